// The engine's models and motions: loading them and what they tell about themselves.
#include <algorithm>
#include <fstream>

#include "api/engine_access.h"
#include "assets/file_bytes.h"
#include "assets/model_loader.h"
#include "formats/readers.h"

namespace gamelib::engine {
namespace {

// Unqualified names here are the engine's public enum, a separate type from the gamelib one. Utf8
// leaves the switch for the shared return, which also serves a value outside the enum.
TextEncoding PublicEncoding(gamelib::TextEncoding encoding) {
  switch (encoding) {
    case gamelib::TextEncoding::ShiftJis:
      return TextEncoding::ShiftJis;
    case gamelib::TextEncoding::Utf16Le:
      return TextEncoding::Utf16Le;
    case gamelib::TextEncoding::Utf8:
      break;
  }
  return TextEncoding::Utf8;
}

// PMX header globals 2..7: the byte sizes of vertex, texture, material, bone, morph and
// rigid-body indices (ModelData keeps indices, not their sizes).
std::optional<std::array<uint8_t, 6>> PmxIndexSizes(const std::filesystem::path& file) {
  constexpr size_t kGlobalCount = 8;
  constexpr size_t kFirstGlobal = 9;
  // Room for 17 bytes: the 9 up to and including the count of globals, then the 8 globals
  // themselves.
  std::array<char, kFirstGlobal + kGlobalCount> header{};
  std::ifstream in(file, std::ios::binary);
  // A file too short for this fails the read, and a count below 8 means that not all index sizes
  // are present. The cast reads the count as 0 to 255 even where char is signed.
  if (!in.read(header.data(), header.size()) ||
      static_cast<uint8_t>(header[kFirstGlobal - 1]) < kGlobalCount) {
    return std::nullopt;
  }
  std::array<uint8_t, 6> sizes{};
  // Adding 2 skips globals 0 and 1, so the six sizes come from bytes 11 to 16.
  std::copy_n(header.begin() + kFirstGlobal + 2, sizes.size(), sizes.begin());
  return sizes;
}

}  // namespace

// The kind is judged from the file's bytes, not from its extension. A file that cannot be read is
// a failure, while one that is read but not recognised is a success with the value Unknown.
Result<FileKind> IdentifyFile(const std::filesystem::path& file) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadFileBytes(file, kMaxModelFileBytes, bytes, reason)) {
    return Status::Failure(file.string() + ": " + reason);
  }
  switch (DetectFileKind(bytes)) {
    case gamelib::FileKind::Pmd:
    case gamelib::FileKind::Pmx:
      return FileKind::Model;
    case gamelib::FileKind::Vmd:
      return FileKind::Motion;
    case gamelib::FileKind::Unknown:
      break;
  }
  return FileKind::Unknown;
}

Result<Model> Model::Load(const std::filesystem::path& file) {
  auto asset = std::make_shared<ModelAsset>();
  std::string error;
  if (!LoadModelAsset(file, *asset, error)) return Status::Failure(error);
  auto impl = std::make_shared<Impl>();
  // The layout is built while asset still points to the model; the next line moves that pointer
  // into impl, where the asset becomes const.
  impl->layout = BuildMorphLayout(*asset->model);
  impl->asset = std::move(asset);
  return Model(std::move(impl));
}

ModelSummary Model::Summary() const {
  const ModelAsset& asset = *impl_->asset;
  const ModelData& model = *asset.model;
  ModelSummary summary;
  summary.file = asset.file;
  summary.format = model.format == gamelib::ModelFormat::Pmx ? ModelFormat::Pmx : ModelFormat::Pmd;
  summary.version = model.version;
  summary.encoding = PublicEncoding(model.encoding);
  summary.additionalUvs = model.additionalUvCount;
  // This opens the model file again, because the loaded data lacks the sizes. If the file can no
  // longer be read, the field stays empty and the rest of the summary is still good.
  if (summary.format == ModelFormat::Pmx) summary.indexSizes = PmxIndexSizes(asset.file);
  summary.name = model.name;
  summary.nameEnglish = model.nameEnglish;
  summary.vertices = model.vertices.size();
  summary.indices = model.indices.size();
  summary.textures = model.textures.size();
  summary.materials = model.materials.size();
  summary.bones = model.bones.size();
  // The flag test is the one IkChains() uses, so this count equals the length of its list.
  summary.ikChains = static_cast<size_t>(
      std::count_if(model.bones.begin(), model.bones.end(),
                    [](const Bone& bone) { return (bone.flags & BoneFlag::Ik) != 0; }));
  summary.morphs = model.morphs.size();
  summary.displayFrames = model.displayFrames.size();
  summary.rigidBodies = model.rigidBodies.size();
  summary.joints = model.joints.size();
  summary.softBodies = model.softBodies.size();
  // An unreadable motion gets an empty entry instead of being left out, so positions here match
  // the k that MotionBeside takes.
  for (size_t k = 0; k < asset.motionFiles.size(); ++k) {
    summary.motionsBeside.push_back(asset.motions[k] ? std::optional(asset.motionFiles[k])
                                                     : std::nullopt);
  }
  summary.missingTextures = asset.missingTextures;
  return summary;
}

// Names keep the model's bone order, so a position in this list is the bone index that IkChains()
// reports.
std::vector<std::string> Model::BoneNames() const {
  std::vector<std::string> names;
  for (const Bone& bone : impl_->asset->model->bones) names.push_back(bone.name);
  return names;
}

std::vector<std::string> Model::MorphNames() const {
  std::vector<std::string> names;
  for (const Morph& morph : impl_->asset->model->morphs) names.push_back(morph.name);
  return names;
}

std::vector<IkChain> Model::IkChains() const {
  const ModelData& model = *impl_->asset->model;
  const auto boneIndex = [&model](int32_t bone) {
    // An index outside the model becomes -1 rather than being dropped, so a chain keeps its number
    // of links. With 50 bones, 49 stays as it is while 50 and -3 both become -1.
    return bone >= 0 && static_cast<size_t>(bone) < model.bones.size() ? bone : -1;
  };
  std::vector<IkChain> chains;
  for (size_t g = 0; g < model.bones.size(); ++g) {
    const Bone& bone = model.bones[g];
    if ((bone.flags & BoneFlag::Ik) == 0) continue;
    IkChain& chain = chains.emplace_back();
    chain.goal = static_cast<int>(g);
    chain.effector = boneIndex(bone.ikTarget);
    for (const IkLink& link : bone.ikLinks) chain.links.push_back(boneIndex(link.bone));
  }
  return chains;
}

// Unreadable motions count too, so MotionBeside can still fail for a k below this number.
size_t Model::MotionsBeside() const { return impl_->asset->motions.size(); }

Result<Motion> Model::MotionBeside(size_t k) const {
  const ModelAsset& asset = *impl_->asset;
  // The range test must come first, since the lines below index both motions and motionFiles with
  // k.
  if (k >= asset.motions.size()) {
    return Status::Failure(asset.file.string() + ": has no motion " + std::to_string(k) +
                           " beside it");
  }
  if (!asset.motions[k]) {
    return Status::Failure(asset.motionFiles[k].string() +
                           ": the motion beside the model cannot be read");
  }
  auto impl = std::make_shared<Motion::Impl>();
  impl->file = asset.motionFiles[k];
  // The motion shares the data loaded with the model, so nothing is read again and it stays valid
  // after the model is gone.
  impl->data = asset.motions[k];
  return EngineAccess::MakeMotion(std::move(impl));
}

Result<Motion> Motion::Load(const std::filesystem::path& file) {
  std::string reason;
  auto impl = std::make_shared<Impl>();
  impl->file = file;
  impl->data = ReadMotionFile(file, reason);
  // Null data is the sign of failure, and a Motion is made only past this test, so its other
  // methods use the data unchecked.
  if (!impl->data) return Status::Failure(file.string() + ": " + reason);
  return Motion(std::move(impl));
}

MotionSummary Motion::Summary() const {
  const MotionData& motion = *impl_->data;
  MotionSummary summary;
  summary.file = impl_->file;
  summary.oldHeader = motion.oldHeader;
  summary.modelName = motion.modelName;
  summary.boneKeys = motion.boneKeyCount;
  summary.morphKeys = motion.morphKeyCount;
  summary.cameraKeys = static_cast<uint32_t>(motion.cameraKeys.size());
  summary.lightKeys = static_cast<uint32_t>(motion.lightKeys.size());
  summary.selfShadowKeys = static_cast<uint32_t>(motion.selfShadowKeys.size());
  summary.propertyKeys = static_cast<uint32_t>(motion.propertyKeys.size());
  summary.boneTracks = motion.boneTracks.size();
  summary.morphTracks = motion.morphTracks.size();
  summary.totalFrames = motion.totalFrames;
  return summary;
}

float Motion::TotalFrames() const { return static_cast<float>(impl_->data->totalFrames); }

}  // namespace gamelib::engine
