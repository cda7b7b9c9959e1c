// What a program without a console of its own needs from the desktop: the folder the program
// file is in, and a message box for what the user must read before the program ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gamelib {

// The folder holding the running program; nullopt with `why` when the system cannot tell.
std::optional<std::filesystem::path> RunningProgramFolder(std::string& why);

// A modal message box with an OK button (an error or an information icon); false when none can
// be shown (no desktop).
bool ShowMessageBox(std::string_view title, std::string_view message, bool isError);

}  // namespace gamelib
