// UTF-16 text as Windows gives it, to UTF-8 for messages and arguments; unpaired surrogates
// become U+FFFD.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace gamelib {

inline std::string WideToUtf8(std::wstring_view wide) {
  std::string utf8;
  if (wide.empty()) return utf8;
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return utf8;
  utf8.resize(static_cast<size_t>(length));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

inline std::string PathText(const std::filesystem::path& path) { return WideToUtf8(path.native()); }

}  // namespace gamelib
