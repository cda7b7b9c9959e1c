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
// A name a model gives (relative to its folder, '\' or '/' between components) as an existing
// regular file in that folder or below it, or nullopt with `why`: absolute names, names whose ".."
// climb out of the folder, and names that lead out through a symbolic link are refused, as are
// directories, FIFOs and devices. `why` is kNameNotFound when nothing has that name.
inline constexpr std::string_view kNameNotFound = "not found";
std::optional<std::filesystem::path> ResolveModelRelativePath(const std::filesystem::path& folder,
                                                              std::string_view name,
                                                              std::string& why);
// For k = 0, 1, ...: the first file in the model's folder named <model name without its last
// extension><k as 3 digits><anything>.vmd (any case); stops at the first k without one. "First"
// is in the order the file system lists the folder (readdir order), as on the models' home system.
std::vector<std::filesystem::path> FindMotionsBeside(const std::filesystem::path& modelFile);

// Reads a VMD motion beside a model; null with `reason` (without the file name) when it cannot be
// read. A link leading out of the motion's folder is refused, as for textures.
std::shared_ptr<const MotionData> ReadMotionFile(const std::filesystem::path& file,
                                                 std::string& reason);
// Reads the model (PMD or PMX, recognised from the content) and the motions beside it; textures
// are left for DecodeTextures. A motion that cannot be read is logged and leaves its motions[k]
// null. On failure `error` names the file and, for a bad file, the section and byte offset; the
// failure is logged too.
bool ReadModelAndMotions(const std::filesystem::path& file, ModelAsset& out, std::string& error);
// Decodes every texture the model names, and its toon ramps, on several threads. A texture that
// cannot be read becomes plain white, is logged once and is listed in asset.missingTextures.
// The smaller mipmap levels are left to the upload. Without `keepPixels` each image's pixels go
// as soon as it is decoded (sizes and flags stay), for a caller that will not draw it; at most
// one image per decoding thread is alive then. Reading the files again after
// ReleaseTexturePixels gives the same textures (the files permitting).
void DecodeTextures(ModelAsset& asset, bool keepPixels = true);
// Frees every texture's and toon ramp's pixels, keeping their sizes and flags.
void ReleaseTexturePixels(ModelAsset& asset);
// Both of the above; logs one line for the load (DescribeModelAsset and the time it took).
bool LoadModelAsset(const std::filesystem::path& file, ModelAsset& out, std::string& error,
                    bool keepPixels = true);

// "<file>: PMD 1.0, 8983 vertices, ..., 12 textures (1 missing), 0 motions" for the log; only
// motions that were read are counted.
std::string DescribeModelAsset(const ModelAsset& asset);

}  // namespace gamelib
