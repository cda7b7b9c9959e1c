// Text conversion through the Win32 code-page functions. Each byte sequence the code page cannot
// decode becomes one U+FFFD, as with iconv on Linux.
#include "core/text.h"

#include <windows.h>

#include <string>

namespace gamelib {
namespace {

constexpr UINT kUtf8 = CP_UTF8;

bool IsAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Appends the UTF-16 of `bytes`, which must all decode, or returns false without appending.
bool AppendDecoded(UINT codePage, const char* bytes, int count, std::wstring& out) {
  wchar_t units[4];
  const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, count, units, 4);
  if (length <= 0) return false;
  out.append(units, static_cast<size_t>(length));
  return true;
}

std::wstring Utf8ToWide(std::string_view utf8) {
  std::wstring wide;
  if (utf8.empty()) return wide;
  // Without MB_ERR_INVALID_CHARS invalid sequences become U+FFFD.
  const int size = static_cast<int>(utf8.size());
  wide.resize(utf8.size());
  const int length = MultiByteToWideChar(kUtf8, 0, utf8.data(), size, wide.data(), size);
  wide.resize(static_cast<size_t>(length > 0 ? length : 0));
  return wide;
}

// Code pages of one or two bytes per character, one character at a time, so an undecodable one
// gives one replacement and decoding goes on after it.
std::wstring CodePageToWide(UINT codePage, std::string_view bytes) {
  if (codePage == kUtf8) return Utf8ToWide(bytes);
  std::wstring wide;
  wide.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      wide.push_back(static_cast<wchar_t>(byte));
      ++i;
      continue;
    }
    const bool lead = IsDBCSLeadByteEx(codePage, byte) != 0;
    if (lead && i + 1 < bytes.size() && AppendDecoded(codePage, bytes.data() + i, 2, wide)) {
      i += 2;
      continue;
    }
    if (!lead && AppendDecoded(codePage, bytes.data() + i, 1, wide)) {
      ++i;
      continue;
    }
    wide.push_back(L'\xFFFD');
    ++i;
  }
  return wide;
}

// Unpaired surrogates become U+FFFD.
std::string WideToUtf8(std::wstring_view wide) {
  std::string utf8;
  if (wide.empty()) return utf8;
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(kUtf8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return utf8;
  utf8.resize(static_cast<size_t>(length));
  WideCharToMultiByte(kUtf8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

UINT WindowsCodePage(int codePage) {
  switch (codePage) {
    case 936:
    case 949:
    case 950:
    case 1252:
      return static_cast<UINT>(codePage);
    case 32764:
    case 65001:
      return kUtf8;
    default:
      return 932;
  }
}

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  return WideToUtf8(CodePageToWide(932, bytes));
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::wstring wide(bytes.size() / 2, L'\0');
  for (size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  if (bytes.size() % 2 != 0) wide.push_back(L'\xFFFD');  // a cut-off last unit
  return WideToUtf8(wide);
}

std::string Utf8ToCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  const std::wstring wide = Utf8ToWide(utf8);
  std::string out;
  out.reserve(wide.size() * 2);
  // One character at a time, so each one CP932 lacks (no best-fit look-alikes) is one '?'.
  for (size_t i = 0; i < wide.size();) {
    const bool pair =
        i + 1 < wide.size() && IS_HIGH_SURROGATE(wide[i]) && IS_LOW_SURROGATE(wide[i + 1]);
    const int units = pair ? 2 : 1;
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data() + i, units, bytes,
                                           sizeof bytes, "?", &usedDefault);
    if (length <= 0 || usedDefault) {
      out.push_back('?');
    } else {
      out.append(bytes, static_cast<size_t>(length));
    }
    i += static_cast<size_t>(units);
  }
  return out;
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
  const std::wstring wide = Utf8ToWide(utf8);
  std::string out(wide.size() * 2, '\0');
  for (size_t i = 0; i < wide.size(); ++i) {
    out[2 * i] = static_cast<char>(wide[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(wide[i] >> 8);
  }
  return out;
}

std::string SanitizeUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  return WideToUtf8(Utf8ToWide(bytes));
}

std::string CodePageToUtf8(int codePage, std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  return WideToUtf8(CodePageToWide(WindowsCodePage(codePage), bytes));
}

}  // namespace gamelib
