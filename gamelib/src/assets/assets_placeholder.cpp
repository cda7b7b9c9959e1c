// Placeholder until the loader lands.
#include "assets/model_loader.h"

namespace gamelib {

// Answers each loader call with a fixed result and never touches the disk. Both load calls return
// false with the same message in error and leave the asset as it was, lookups come back empty, and
// a narrow path passes through without code page conversion.
int LibraryCodePage(int) { return 932; }
std::filesystem::path NarrowPathToFileSystem(const char* path, int) { return path; }
std::optional<std::filesystem::path> ResolveModelRelativePath(const std::filesystem::path&,
                                                              std::string_view) {
  return std::nullopt;
}
std::vector<std::filesystem::path> FindMotionsBeside(const std::filesystem::path&) { return {}; }
bool ReadModelAndMotions(const std::filesystem::path&, ModelAsset&, std::string& error) {
  error = "model loading is not available";
  return false;
}
void DecodeTextures(ModelAsset&) {}
bool LoadModelAsset(const std::filesystem::path&, ModelAsset&, std::string& error) {
  error = "model loading is not available";
  return false;
}

}  // namespace gamelib
