#include "summary_json.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "assets/file_bytes.h"
#include "assets/model_loader.h"
#include "formats/readers.h"

namespace gamelib::tools {
namespace fs = std::filesystem;
namespace {

constexpr double kFramesPerSecond = 30.0;

const char* EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::ShiftJis:
      return "Shift-JIS";
    case TextEncoding::Utf16Le:
      return "UTF-16LE";
    case TextEncoding::Utf8:
      return "UTF-8";
  }
  return "unknown";
}

// PMX header globals 2..7: the byte sizes of vertex, texture, material, bone, morph and
// rigid-body indices (ModelData keeps indices, not their sizes).
std::optional<std::array<uint8_t, 6>> PmxIndexSizes(const std::vector<uint8_t>& bytes) {
  constexpr size_t kGlobalCount = 8;
  constexpr size_t kFirstGlobal = 9;
  if (bytes.size() < kFirstGlobal + kGlobalCount || bytes[kFirstGlobal - 1] < kGlobalCount) {
    return std::nullopt;
  }
  std::array<uint8_t, 6> sizes{};
  std::copy_n(bytes.begin() + kFirstGlobal + 2, sizes.size(), sizes.begin());
  return sizes;
}

void WriteIndexSizes(const std::array<uint8_t, 6>& sizes, JsonWriter& json) {
  static constexpr std::array<const char*, 6> kNames{"vertex", "texture", "material",
                                                     "bone",   "morph",   "rigidBody"};
  json.Key("indexSizes").BeginObject();
  for (size_t i = 0; i < sizes.size(); ++i) json.Key(kNames[i]).Int(sizes[i]);
  json.EndObject();
}

void WriteStrings(const char* key, const std::vector<std::string>& strings, JsonWriter& json) {
  json.Key(key).BeginArray();
  for (const std::string& s : strings) json.String(s);
  json.EndArray();
}

bool WriteModelSummary(const fs::path& file, const std::vector<uint8_t>& bytes, JsonWriter& json,
                       std::string& error) {
  ModelAsset asset;
  if (!LoadModelAsset(file, asset, error)) return false;
  const ModelData& model = *asset.model;
  const bool pmx = model.format == ModelFormat::Pmx;
  json.BeginObject();
  json.Key("file").String(asset.file.string());
  json.Key("kind").String("model");
  json.Key("format").String(pmx ? "PMX" : "PMD");
  json.Key("version").Float(model.version);
  json.Key("encoding").String(EncodingName(model.encoding));
  if (pmx) {
    json.Key("additionalUvs").Int(model.additionalUvCount);
    if (const auto sizes = PmxIndexSizes(bytes)) WriteIndexSizes(*sizes, json);
  }
  json.Key("name").String(model.name);
  json.Key("nameEnglish").String(model.nameEnglish);
  const auto ikChains = std::count_if(model.bones.begin(), model.bones.end(),
                                      [](const Bone& b) { return (b.flags & BoneFlag::Ik) != 0; });
  json.Key("counts").BeginObject();
  json.Key("vertices").Int(static_cast<int64_t>(model.vertices.size()));
  json.Key("indices").Int(static_cast<int64_t>(model.indices.size()));
  json.Key("faces").Int(static_cast<int64_t>(model.indices.size() / 3));
  json.Key("textures").Int(static_cast<int64_t>(model.textures.size()));
  json.Key("materials").Int(static_cast<int64_t>(model.materials.size()));
  json.Key("bones").Int(static_cast<int64_t>(model.bones.size()));
  json.Key("ikChains").Int(ikChains);
  json.Key("morphs").Int(static_cast<int64_t>(model.morphs.size()));
  json.Key("displayFrames").Int(static_cast<int64_t>(model.displayFrames.size()));
  json.Key("rigidBodies").Int(static_cast<int64_t>(model.rigidBodies.size()));
  json.Key("joints").Int(static_cast<int64_t>(model.joints.size()));
  json.Key("softBodies").Int(static_cast<int64_t>(model.softBodies.size()));
  json.EndObject();
  std::vector<std::string> motions;
  for (size_t k = 0; k < asset.motionFiles.size(); ++k) {
    if (asset.motions[k]) motions.push_back(asset.motionFiles[k].filename().string());
  }
  WriteStrings("motions", motions, json);
  WriteStrings("missingTextures", asset.missingTextures, json);
  json.EndObject();
  return true;
}

bool WriteMotionSummary(const fs::path& file, const std::vector<uint8_t>& bytes, JsonWriter& json,
                        std::string& error) {
  MotionData motion;
  ReadError readError;
  if (!ReadVmd(bytes, motion, readError)) {
    error = file.string() + ": " + readError.Describe();
    return false;
  }
  json.BeginObject();
  json.Key("file").String(file.string());
  json.Key("kind").String("motion");
  json.Key("format").String("VMD");
  json.Key("header").String(motion.oldHeader ? "Vocaloid Motion Data file"
                                             : "Vocaloid Motion Data 0002");
  json.Key("encoding").String(EncodingName(TextEncoding::ShiftJis));
  json.Key("modelName").String(motion.modelName);
  json.Key("keys").BeginObject();
  json.Key("bone").Int(motion.boneKeyCount);
  json.Key("morph").Int(motion.morphKeyCount);
  json.Key("camera").Int(static_cast<int64_t>(motion.cameraKeys.size()));
  json.Key("light").Int(static_cast<int64_t>(motion.lightKeys.size()));
  json.Key("selfShadow").Int(static_cast<int64_t>(motion.selfShadowKeys.size()));
  json.Key("property").Int(static_cast<int64_t>(motion.propertyKeys.size()));
  json.EndObject();
  json.Key("tracks").BeginObject();
  json.Key("bone").Int(static_cast<int64_t>(motion.boneTracks.size()));
  json.Key("morph").Int(static_cast<int64_t>(motion.morphTracks.size()));
  json.EndObject();
  json.Key("totalFrames").Int(motion.totalFrames);
  json.Key("totalSeconds").Double(motion.totalFrames / kFramesPerSecond);
  json.EndObject();
  return true;
}

}  // namespace

bool WriteFileSummary(const fs::path& file, JsonWriter& json, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadFileBytes(file, kMaxModelFileBytes, bytes, reason)) {
    error = file.string() + ": " + reason;
    return false;
  }
  switch (DetectFileKind(bytes)) {
    case FileKind::Pmd:
    case FileKind::Pmx:
      return WriteModelSummary(file, bytes, json, error);
    case FileKind::Vmd:
      return WriteMotionSummary(file, bytes, json, error);
    case FileKind::Unknown:
      break;
  }
  error = file.string() + ": is not a PMD, PMX or VMD file";
  return false;
}

}  // namespace gamelib::tools
