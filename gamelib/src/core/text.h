// Text conversion between the code pages model files use and UTF-8: UTF-8 and UTF-16 here, the
// code pages through the system's tables (os.h).
// Invalid or cut-off byte sequences never fail a conversion: they become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace gamelib {

std::string Cp932ToUtf8(std::string_view bytes);
std::string Utf16LeToUtf8(std::string_view bytes);
// Characters CP932 cannot hold become '?'.
std::string Utf8ToCp932(std::string_view utf8);
std::string Utf8ToUtf16Le(std::string_view utf8);
// Bytes that should be UTF-8, with every invalid sequence replaced.
std::string SanitizeUtf8(std::string_view bytes);
// Narrow strings in a Windows code page (932, 936, 949, 950, 1252, ...) to UTF-8.
std::string CodePageToUtf8(int codePage, std::string_view bytes);

}  // namespace gamelib
