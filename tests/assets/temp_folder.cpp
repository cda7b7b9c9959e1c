/*
 * Makes a folder of its own for each object, writes files below it, and removes the whole tree on
 * destruction.
 */
#include "assets/temp_folder.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>

namespace gamelib::testing {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // The process id separates test programs running side by side; the counter separates folders
  // within one, even across threads.
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          ("gamelib-assets-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // An earlier process with the same id may have left files behind.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports failure without throwing, which in a destructor would
  // end the program.
  std::error_code error;
  fs::remove_all(path_, error);
}

fs::path TempFolder::Write(std::string_view relative, std::span<const uint8_t> bytes) const {
  const fs::path file = path_ / fs::path(std::string(relative));
  fs::create_directories(file.parent_path());
  // The stream is a temporary, so the file is closed before the path is returned.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file;
}

fs::path TempFolder::Write(std::string_view relative, std::string_view text) const {
  return Write(relative, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

fs::path TempFolder::MakeFolder(std::string_view relative) const {
  const fs::path folder = path_ / fs::path(std::string(relative));
  fs::create_directories(folder);
  return folder;
}

}  // namespace gamelib::testing
