/*
 * Pairs relative paths with finished file contents and then puts them on disk. BuildDemoScene runs
 * the model, motion and texture builders and encodes their results in memory, so nothing touches
 * the disk until WriteSceneFiles runs. The texture file names here must match the names the model
 * builders store in their materials.
 */
#include "demo_scene.h"

#include <cstdio>
#include <system_error>

#include "character_model.h"
#include "core/utf8_path.h"
#include "dance_motion.h"
#include "formats/writers.h"
#include "os/os.h"
#include "stage_model.h"
#include "textures.h"

namespace gamelib::demo {

std::vector<SceneFile> BuildDemoScene() {
  // These prefixes repeat the folders inside kCharacterPath and kStagePath. They must change
  // together, or the textures land away from their models.
  const std::string character = "那珂ver1.01/";
  const std::string stage = "かぼちゃステージ/";
  return {
      {kCharacterPath, WritePmd(BuildCharacter())},
      {kDancePath, WriteVmd(BuildDanceMotion())},
      {character + "skin.bmp", EncodeBmp(SkinTexture())},
      {character + "eye.png", EncodePng(EyeTexture())},
      {character + "dress.png", EncodePng(DressTexture())},
      {character + "hair.png", EncodePng(HairTexture())},
      {character + "gloss.sph", EncodeBmp(GlossSphere())},
      {kStagePath, WritePmx(BuildStage())},
      {stage + "floor.png", EncodePng(FloorTexture())},
      {stage + "pumpkin.png", EncodePng(PumpkinTexture())},
      {stage + "sky.png", EncodePng(SkyTexture())},
  };
}

bool WriteSceneFiles(const std::filesystem::path& folder, const std::vector<SceneFile>& files,
                     std::string& error) {
  for (const SceneFile& file : files) {
    const std::filesystem::path path = folder / PathFromUtf8(file.path);
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    // A folder that already exists leaves the code clear, so writing into an earlier output folder
    // works.
    if (code) {
      error = "cannot make " + path.parent_path().string() + ": " + code.message();
      return false;
    }
    std::string why;
    std::FILE* out = CreateFileForWriting(path, why);
    if (out == nullptr) {
      error = "cannot write " + path.string() + ": " + why;
      return false;
    }
    const bool written =
        std::fwrite(file.bytes.data(), 1, file.bytes.size(), out) == file.bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write. Its
    // result counts too, because buffered bytes may fail only when they are flushed.
    if (std::fclose(out) != 0 || !written) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

}  // namespace gamelib::demo
