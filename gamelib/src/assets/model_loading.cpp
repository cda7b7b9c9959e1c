// Reading a model file and the motions beside it into a ModelAsset.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "assets/file_bytes.h"
#include "assets/model_loader.h"
#include "assets/path_resolve.h"
#include "core/log.h"
#include "formats/model_repair.h"
#include "formats/readers.h"

namespace gamelib {
namespace fs = std::filesystem;
namespace {

// Turns a model path into a filled ModelAsset. The path is resolved ignoring case, the bytes are
// read and identified by content, the model is parsed and its non-finite numbers replaced, and
// then the motions beside it are read. LoadModelAsset runs that first and decodes textures after,
// since decoding needs the model's texture names. Helpers report failure as a reason without the
// file name, which ReadModelAndMotions puts in front when it logs.
bool ReadModelFile(const fs::path& file, ModelData& model, std::string& reason) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(file, kMaxModelFileBytes, bytes, reason)) return false;
  switch (DetectFileKind(bytes)) {
    case FileKind::Pmd:
    case FileKind::Pmx:
      break;
    case FileKind::Vmd:
      reason = "is a motion, not a model";
      return false;
    case FileKind::Unknown:
      reason = "is neither a PMD nor a PMX model";
      return false;
  }
  ReadError readError;
  if (!ReadModel(bytes, model, readError)) {
    reason = readError.Describe();
    return false;
  }
  // Repair has to happen here, while the model is still writable: once stored in the asset it is
  // shared as const.
  const std::string repaired = RepairNonFiniteValues(model);
  if (!repaired.empty()) {
    LogLine("Model " + file.string() + ": NaN or infinite values replaced: " + repaired);
  }
  return true;
}

size_t MotionsRead(const ModelAsset& asset) {
  return static_cast<size_t>(std::count_if(asset.motions.begin(), asset.motions.end(),
                                           [](const auto& motion) { return motion != nullptr; }));
}

// One log line naming the motion, how many keys its reader dropped and from which tracks;
// nothing when none were.
void LogDroppedKeys(const std::string& motionName, const MotionData& motion) {
  if (motion.droppedKeys.empty()) return;
  // The total counts keys from every track, but only the first eight tracks are named, to keep the
  // line short. With 10 tracks, eight are listed, followed by "and 2 more tracks".
  constexpr size_t kTracksNamed = 8;
  uint64_t total = 0;
  std::string tracks;
  for (size_t i = 0; i < motion.droppedKeys.size(); ++i) {
    const DroppedKeys& dropped = motion.droppedKeys[i];
    total += dropped.count;
    if (i < kTracksNamed) {
      tracks += (i == 0 ? "" : ", ") + dropped.track + " (" + std::to_string(dropped.count) + ")";
    }
  }
  if (motion.droppedKeys.size() > kTracksNamed) {
    tracks += " and " + std::to_string(motion.droppedKeys.size() - kTracksNamed) + " more tracks";
  }
  LogLine("Motion " + motionName + ": " + std::to_string(total) +
          " keys with NaN, infinite or unusable values dropped, from " + tracks);
}

}  // namespace

std::shared_ptr<const MotionData> ReadMotionFile(const fs::path& file, std::string& reason) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytesBeneath(file.parent_path(), file, kMaxModelFileBytes, bytes, reason)) {
    return nullptr;
  }
  // The content decides, not the .vmd extension by which the file was found.
  if (DetectFileKind(bytes) != FileKind::Vmd) {
    reason = "is not a VMD motion";
    return nullptr;
  }
  auto motion = std::make_shared<MotionData>();
  ReadError readError;
  if (!ReadVmd(bytes, *motion, readError)) {
    reason = readError.Describe();
    return nullptr;
  }
  LogDroppedKeys(file.string(), *motion);
  return motion;
}

bool ReadModelAndMotions(const fs::path& file, ModelAsset& out, std::string& error) {
  // Cleared first, so a failed load leaves an empty asset even if the caller passed a loaded one.
  // `file` must therefore not refer to out.file.
  out = ModelAsset{};
  const std::optional<fs::path> resolved = ResolvePathIgnoringCase(file);
  std::string reason;
  auto model = std::make_shared<ModelData>();
  if (!resolved) {
    reason = "not found";
  } else if (ReadModelFile(*resolved, *model, reason)) {
    // The spelling found on disk is kept, because the motion search takes its folder and name
    // prefix from it. Both fields are set only after a full read, so a half-parsed model never
    // reaches the caller.
    out.file = *resolved;
    out.model = std::move(model);
  }
  if (!out.model) {
    error = file.string() + ": " + reason;
    LogLine("model load failed: " + error);
    return false;
  }
  out.motionFiles = FindMotionsBeside(out.file);
  // One slot per file, null until read, so motions[k] always belongs to motionFiles[k]. If the
  // second of three fails, slots 0 and 2 keep their numbers and the load still succeeds.
  out.motions.resize(out.motionFiles.size());
  for (size_t k = 0; k < out.motionFiles.size(); ++k) {
    out.motions[k] = ReadMotionFile(out.motionFiles[k], reason);
    if (!out.motions[k]) {
      LogLine("Motion " + std::to_string(k) + " of " + out.file.string() +
              " not read: " + out.motionFiles[k].string() + ": " + reason);
    }
  }
  return true;
}

// Only the model itself can make this fail; DecodeTextures returns nothing, and its losses show up
// as the missing count in the log line.
bool LoadModelAsset(const fs::path& file, ModelAsset& out, std::string& error, bool keepPixels) {
  const auto start = std::chrono::steady_clock::now();
  if (!ReadModelAndMotions(file, out, error)) return false;
  DecodeTextures(out, keepPixels);
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  char time[32];
  std::snprintf(time, sizeof time, " (%.1f ms)", elapsed.count());
  LogLine("Model loaded: " + DescribeModelAsset(out) + time);
  return true;
}

std::string DescribeModelAsset(const ModelAsset& asset) {
  std::string text = asset.file.string() + ": ";
  if (!asset.model) return text + "no model";
  const ModelData& model = *asset.model;
  char version[16];
  std::snprintf(version, sizeof version, "%.1f", static_cast<double>(model.version));
  text += model.format == ModelFormat::Pmd ? "PMD " : "PMX ";
  text += version;
  const auto count = [&text](size_t n, const char* what) {
    text += ", " + std::to_string(n) + " " + what;
  };
  count(model.vertices.size(), "vertices");
  // Three indices make a triangle, so 300 indices are reported as 100 faces.
  count(model.indices.size() / 3, "faces");
  count(model.materials.size(), "materials");
  count(model.bones.size(), "bones");
  count(model.morphs.size(), "morphs");
  count(model.rigidBodies.size(), "rigid bodies");
  count(model.joints.size(), "joints");
  count(model.textures.size(), "textures");
  text += " (" + std::to_string(asset.missingTextures.size()) + " missing)";
  const size_t motionsRead = MotionsRead(asset);
  count(motionsRead, "motions");
  // Three files with one unreadable give "2 motions (1 not read)". The subtraction relies on
  // motions never holding more entries than motionFiles, which the resize in ReadModelAndMotions
  // ensures.
  if (motionsRead != asset.motionFiles.size()) {
    text += " (" + std::to_string(asset.motionFiles.size() - motionsRead) + " not read)";
  }
  return text;
}

}  // namespace gamelib
