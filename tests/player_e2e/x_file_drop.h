// Files dropped on a window the way a file manager drops them under X: the drag-and-drop
// protocol's enter, position and drop messages, and the file list handed over as a selection
// (text/uri-list) when the window asks for it.
//
//   std::string why;
//   ASSERT_TRUE(DropFiles(display->Name(), window, {dir / "a.pmd", dir / "a.vmd"}, why)) << why;
#pragma once

#include <X11/Xlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gamelib::testing {

// True once the window took the files and said it was finished with them; else false with `why`.
bool DropFiles(const std::string& displayName, Window target,
               const std::vector<std::filesystem::path>& files, std::string& why);

}  // namespace gamelib::testing
