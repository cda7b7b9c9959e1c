// The whole demo scene as files: the character with its dance and textures, and the stage with
// its textures, at the relative paths the viewer opens (UTF-8 names).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gamelib::demo {

inline constexpr const char* kCharacterPath = "那珂ver1.01/那珂ver1.0.1.pmd";
inline constexpr const char* kDancePath = "那珂ver1.01/那珂ver1.0.1000_dance.vmd";
inline constexpr const char* kStagePath = "かぼちゃステージ/カボチャステージ(空セット）.pmx";

struct SceneFile {
  std::string path;  // relative, '/' separated, UTF-8
  std::vector<uint8_t> bytes;
};

// Same bytes on every run.
std::vector<SceneFile> BuildDemoScene();
// Writes every file under `folder`, making the folders it needs. On failure says why in `error`.
bool WriteSceneFiles(const std::filesystem::path& folder, const std::vector<SceneFile>& files,
                     std::string& error);

}  // namespace gamelib::demo
