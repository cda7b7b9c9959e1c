// Screenshots: a window picture written as the next free "player-shot-NNNN.png" in a folder,
// created new (never through a link or over a file already there).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "gamelib/window.h"

namespace player {

// The file written, or nothing with `error` saying why.
std::optional<std::filesystem::path> SaveScreenshot(const gamelib::WindowPicture& picture,
                                                    const std::filesystem::path& folder,
                                                    std::string& error);

}  // namespace player
