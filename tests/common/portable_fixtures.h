// What tests need from the system, the same on Linux and Windows: files placed in a fixture
// folder, the environment, and the library started headless in a folder of its own.
//
//   PlaceFile(models / "mei" / "mei.pmd", root / "later" / "mei.pmd");
//   StartLibraryIn(root);  // then InitGameLib()
#pragma once

#include <filesystem>
#include <string>

namespace gamelib::testing {

// `to` (a file or a folder) becomes `from`'s contents: a symbolic link where making one needs no
// privilege, a copy elsewhere (Windows).
void PlaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

void SetEnvironment(const std::string& name, const std::string& value);

// Prepares the library's start in `folder`: it becomes the current folder (for the log and the
// models' relative paths); where the one-copy lock is per display (Linux) the process gets a
// display of its own, so tests running at once do not meet; the video is SDL's offscreen driver
// where there is one (Linux), else the system's own.
void StartLibraryIn(const std::filesystem::path& folder);

}  // namespace gamelib::testing
