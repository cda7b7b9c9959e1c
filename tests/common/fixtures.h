// Small models and motions made in code, and the means to turn them into files, for every test
// folder: build a ModelData / MotionData with the helpers below, change what the test needs, then
// write it with the format writers (to bytes, or to a file in a temporary folder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/model_data.h"
#include "formats/motion_data.h"

namespace gamelib::testing {

// A unit quad in the XY plane facing -Z (two triangles, clockwise), one material drawing it, and
// one root bone "センター" at the origin that every vertex follows with weight 1. The format
// decides the encoding and the derived PMD material flags, so the model survives a round trip
// through that format's writer and reader unchanged.
ModelData MakeQuadModel(ModelFormat format = ModelFormat::Pmx);

// Appends a bone (rotatable, visible, operable; PMD-style tail -1) and returns its index.
int32_t AddBone(ModelData& model, std::string_view name, glm::vec3 position, int32_t parent = -1);

// Appends a key to the named bone / morph track (made on first use, rawName in CP932), keeping
// the track sorted by frame, and keeps boneKeyCount / morphKeyCount / totalFrames up to date.
BoneKey& AddBoneKey(MotionData& motion, std::string_view bone, uint32_t frame,
                    glm::vec3 translation = glm::vec3(0.0f),
                    glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
MorphKey& AddMorphKey(MotionData& motion, std::string_view morph, uint32_t frame, float weight);

// The model written in its own format (PMX in model.encoding, smallest index sizes).
std::vector<uint8_t> ModelBytes(const ModelData& model);
std::vector<uint8_t> MotionBytes(const MotionData& motion);

// The whole file, or an empty vector when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes `bytes` to Path() / relativePath (making folders as needed) and returns the full path.
  std::filesystem::path Write(const std::filesystem::path& relativePath,
                              std::span<const uint8_t> bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace gamelib::testing
