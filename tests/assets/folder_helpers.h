// Filling a test's temporary folder with text files and empty folders, named in UTF-8.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/fixtures.h"
#include "core/utf8_path.h"

namespace gamelib::testing {

inline std::filesystem::path WriteText(const TempDir& dir, std::string_view relative,
                                       std::string_view text = {}) {
  return dir.Write(PathFromUtf8(relative),
                   std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

inline std::filesystem::path MakeFolder(const TempDir& dir, std::string_view relative) {
  const std::filesystem::path folder = dir.Path() / PathFromUtf8(relative);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace gamelib::testing
