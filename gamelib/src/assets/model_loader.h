// Loading a model from disk the way its authors' systems find files: narrow paths in the
// library's code page, '\' or '/' separators, names matched ignoring ASCII case, and the motions
// named after the model beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/model_asset.h"

namespace gamelib {

// The code page narrow strings are read in: the OEM code page when it is 936, 949, 950, 1252 or
// 32764, else 932. `oemCodePage` is what the platform reports (0: none, as on Linux).
int LibraryCodePage(int oemCodePage);
// A narrow path in `codePage` as a file-system path, resolved against the current directory.
std::filesystem::path NarrowPathToFileSystem(const char* path, int codePage);
// A name a model gives (relative to its folder) as an existing file, or nullopt.
std::optional<std::filesystem::path> ResolveModelRelativePath(const std::filesystem::path& folder,
                                                              std::string_view name);
// For k = 0, 1, ...: the first file in the model's folder named <model name without its last
// extension><k as 3 digits><anything>.vmd (any case); stops at the first k without one.
std::vector<std::filesystem::path> FindMotionsBeside(const std::filesystem::path& modelFile);

// Reads the model and the motions beside it; textures are left for DecodeTextures.
bool ReadModelAndMotions(const std::filesystem::path& file, ModelAsset& out, std::string& error);
// Decodes every texture the model names, and its toon ramps, on several threads.
void DecodeTextures(ModelAsset& asset);
// Both of the above.
bool LoadModelAsset(const std::filesystem::path& file, ModelAsset& out, std::string& error);

}  // namespace gamelib
