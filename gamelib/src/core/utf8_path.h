// Paths to and from UTF-8 text. std::filesystem::path(std::string) reads the bytes in the system's
// narrow encoding, which on Windows is not UTF-8: every path made from, or shown as, UTF-8 goes
// through these.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gamelib {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace gamelib
