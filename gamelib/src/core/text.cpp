/*
 * Converts text by way of single code points: a decoder takes one from the input, and an appender
 * writes it in the target encoding. Only the code page tables lie outside, behind DecodeCodePage
 * and EncodeCodePage. Pure ASCII input is returned unchanged by the narrow conversions, which
 * spares them the decoding.
 */
#include "core/text.h"

#include <cstdint>

#include "os/os.h"

namespace gamelib {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The code point at `at`, moving `at` past it. An invalid sequence gives U+FFFD and moves past
// its longest valid start only (at least one byte), so what follows it decodes again. The second
// byte's range rules out overlong forms, surrogates and values past U+10FFFF.
char32_t NextCodePoint(std::string_view utf8, size_t& at) {
  // The caller must make sure that `at` is inside the text.
  const auto lead = static_cast<unsigned char>(utf8[at++]);
  if (lead < 0x80) return lead;
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kReplacement;
  }
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. E3 81 82 gives
  // 3, then 0xC1, then U+3042.
  char32_t value = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if (at >= utf8.size()) return kReplacement;
    const auto byte = static_cast<unsigned char>(utf8[at]);
    // The offending byte is not consumed, because it may itself start a valid character.
    if (byte < low || byte > high) return kReplacement;
    // Only the second byte has a narrowed range; later ones may be any continuation byte.
    low = 0x80;
    high = 0xBF;
    value = value << 6 | (byte & 0x3F);
    ++at;
  }
  return value;
}

// Does not check for surrogates, so callers replace them first. U+3042 becomes E3 81 82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16Le(std::string& out, char32_t c) {
  const auto unit = [&out](uint32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  if (c < 0x10000) {
    unit(c);
  } else {
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits give D83D and its lower ten DE00.
    unit(0xD800 | (c - 0x10000) >> 10);
    unit(0xDC00 | ((c - 0x10000) & 0x3FF));
  }
}

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes) { return CodePageToUtf8(932, bytes); }

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  // A 2-byte unit grows to at most 3 bytes, and a surrogate pair stays at 4.
  out.reserve(bytes.size() * 3 / 2);
  const auto unitAt = [&bytes](size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8);
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = unitAt(i);
    // A pair is tried only when the second unit is complete. If that is no low surrogate, only the
    // first becomes U+FFFD and the second is read again by itself.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unitAt(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10 | (low - 0xDC00)));
        // Together with the loop's own step this passes both units of the pair.
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
  }
  if (i < bytes.size()) AppendUtf8(out, kReplacement);  // a cut-off last unit
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  // Sanitised first so that the encoder is given valid UTF-8 only.
  return EncodeCodePage(932, SanitizeUtf8(utf8));
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
  std::string out;
  // Enough for any input, since no UTF-8 byte yields more than one 2-byte unit.
  out.reserve(utf8.size() * 2);
  for (size_t at = 0; at < utf8.size();) AppendUtf16Le(out, NextCodePoint(utf8, at));
  return out;
}

std::string SanitizeUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) AppendUtf8(out, NextCodePoint(bytes, at));
  return out;
}

std::string CodePageToUtf8(int codePage, std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  switch (codePage) {
    case 32764:
    case 65001:
      return SanitizeUtf8(bytes);
    case 936:
    case 949:
    case 950:
    case 1252:
      return DecodeCodePage(codePage, bytes);
    // Page 932 itself arrives here, and so does any page not listed: unknown ones are read as 932.
    default:
      return DecodeCodePage(932, bytes);
  }
}

}  // namespace gamelib
