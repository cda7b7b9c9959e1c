// A fresh folder under the system's temporary directory, removed with everything in it at the end
// of the test, and small helpers to fill it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace gamelib::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to `relative` (UTF-8, '/' separated), creating its folders; returns the path.
  std::filesystem::path Write(std::string_view relative, std::span<const uint8_t> bytes) const;
  std::filesystem::path Write(std::string_view relative, std::string_view text = {}) const;
  std::filesystem::path MakeFolder(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace gamelib::testing
