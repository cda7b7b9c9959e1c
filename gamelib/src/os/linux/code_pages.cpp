// Code pages through iconv. Consoles take UTF-8 as it is.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "os/os.h"

namespace gamelib {
namespace {

// One open descriptor per (to, from) pair and thread: iconv_t keeps conversion state, so threads
// cannot share one, and opening a descriptor costs far more than converting a short name.
class ConverterCache {
 public:
  ConverterCache() = default;
  ConverterCache(const ConverterCache&) = delete;
  ConverterCache& operator=(const ConverterCache&) = delete;
  ~ConverterCache() {
    for (auto& [key, descriptor] : descriptors_) {
      if (descriptor != Invalid()) iconv_close(descriptor);
    }
  }

  // Returns (iconv_t)-1 when iconv does not know one of the encodings.
  iconv_t Get(const char* to, const char* from) {
    const auto key = std::make_pair(to, from);
    const auto found = descriptors_.find(key);
    if (found != descriptors_.end()) return found->second;
    iconv_t descriptor = iconv_open(to, from);
    descriptors_.emplace(key, descriptor);
    return descriptor;
  }

  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

 private:
  // Keys are the string literals below, compared by address.
  std::map<std::pair<const char*, const char*>, iconv_t> descriptors_;
};

thread_local ConverterCache cache;

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

enum class InputUnit : uint8_t { Byte, Utf8 };

// Bytes to skip past a sequence iconv refused: one byte, or for UTF-8 the lead byte and its
// continuation bytes, so one unrepresentable character gives one replacement.
size_t SkipLength(InputUnit unit, const char* in, size_t left) {
  size_t skip = 1;
  if (unit == InputUnit::Utf8) {
    while (skip < left && skip < 4 && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
  }
  return skip;
}

// Converts with iconv; each sequence that cannot be converted (invalid, cut off at the end, or not
// representable in the target) becomes `replacement`.
std::string Convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement, InputUnit unit = InputUnit::Byte) {
  std::string out;
  if (input.empty()) return out;
  iconv_t descriptor = cache.Get(to, from);
  if (descriptor == ConverterCache::Invalid()) return std::string(input);
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);  // reset shift state

  out.resize(input.size() * 4 + 8);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  size_t written = 0;
  while (inLeft > 0) {
    char* outPtr = out.data() + written;
    size_t outLeft = out.size() - written;
    const size_t result = iconv(descriptor, &in, &inLeft, &outPtr, &outLeft);
    written = out.size() - outLeft;
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    if (out.size() - written < replacement.size()) out.resize(out.size() * 2 + replacement.size());
    std::memcpy(out.data() + written, replacement.data(), replacement.size());
    written += replacement.size();
    if (errno == EINVAL) break;  // incomplete sequence at the end of the input
    const size_t skip = SkipLength(unit, in, inLeft);
    in += skip;
    inLeft -= skip;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(written);
  return out;
}

const char* CodePageName(int codePage) {
  switch (codePage) {
    case 936:
      return "GBK";
    case 949:
      return "CP949";
    case 950:
      return "BIG5";
    case 1252:
      return "CP1252";
    default:
      return "CP932";
  }
}

}  // namespace

std::string DecodeCodePage(int codePage, std::string_view bytes) {
  return Convert("UTF-8", CodePageName(codePage), bytes, kReplacementUtf8);
}

std::string EncodeCodePage(int codePage, std::string_view utf8) {
  return Convert(CodePageName(codePage), "UTF-8", utf8, "?", InputUnit::Utf8);
}

unsigned SwitchConsoleOutputToUtf8() { return 0; }

void RestoreConsoleOutput(unsigned) {}

bool ConsoleIsThisProgramsOwn() { return false; }

}  // namespace gamelib
