// A look at each file named to the player: what it is (told by its content, sound files by their
// ending) and, for motions, which keys it holds; a folder laid out like the viewer's stands for
// its character and stage.
#pragma once

#include <filesystem>
#include <vector>

#include "scene_plan.h"

namespace player {

FileFacts ProbeFile(const std::filesystem::path& file);

// The files a name on the command line stands for: itself, or a viewer-style folder's two.
std::vector<std::filesystem::path> ExpandFolder(const std::filesystem::path& file);

}  // namespace player
