/*
 * Builds small models and motions in memory, turns them into file bytes with the format writers,
 * and keeps temporary folders for tests that need real files. A key takes one path: its track is
 * found or made by name, the key is inserted in frame order, and the motion's key count and length
 * are then brought up to date. The folder code clears a path both before using it and when the
 * object goes away.
 */
#include "common/fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/text.h"
#include "formats/writers.h"

namespace gamelib::testing {

// The two formats differ in more than the tag: PMD gets version 1.0, Shift-JIS, an empty material
// name, a shared toon and two display frames, while every other format value takes the PMX
// settings.
ModelData MakeQuadModel(ModelFormat format) {
  ModelData model;
  model.format = format;
  const bool pmd = format == ModelFormat::Pmd;
  model.version = pmd ? 1.0f : 2.0f;
  model.encoding = pmd ? TextEncoding::ShiftJis : TextEncoding::Utf16Le;
  model.name = "四角";
  model.comment = "a unit quad";

  const glm::vec3 corners[4] = {
      {-0.5f, 0.0f, 0.0f}, {-0.5f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {0.5f, 0.0f, 0.0f}};
  // V grows downwards: the corners at y = 0 have v = 1 and those at y = 1 have v = 0, so an
  // image's top row lands on the quad's upper edge.
  const glm::vec2 uvs[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    Vertex v;
    v.position = corners[i];
    v.normal = {0.0f, 0.0f, -1.0f};
    v.uv = uvs[i];
    // PMD stores two bones and a percentage for every vertex.
    v.deform = pmd ? DeformType::Bdef2 : DeformType::Bdef1;
    // Bone 0 is the root added further down; -1 marks a slot with no bone. PMD names the root
    // twice, since both of its slots are stored.
    v.bones = {0, pmd ? 0 : -1, -1, -1};
    model.vertices.push_back(v);
  }
  // Both triangles share the diagonal from corner 0 to corner 2. The material's indexCount of 6
  // must match this list.
  model.indices = {0, 1, 2, 0, 2, 3};

  Material mat;
  mat.name = pmd ? "" : "材質";
  mat.diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
  mat.ambient = {0.5f, 0.5f, 0.5f};
  mat.flags = MaterialFlag::GroundShadow | MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow;
  mat.indexCount = 6;
  if (pmd) {
    mat.sharedToon = true;
    mat.toon = 0;
  }
  model.materials.push_back(mat);

  // This must be the model's first bone, because the vertices above already refer to index 0.
  AddBone(model, "センター", glm::vec3(0.0f));
  if (pmd) {
    model.displayFrames.push_back({"Root", "Root", true, {}});
    model.displayFrames.push_back({"表情", "Exp", true, {}});
  }
  return model;
}

int32_t AddBone(ModelData& model, std::string_view name, glm::vec3 position, int32_t parent) {
  Bone bone;
  bone.name = std::string(name);
  bone.position = position;
  bone.parent = parent;
  bone.flags = BoneFlag::TailIsBone | BoneFlag::Rotatable | BoneFlag::Visible | BoneFlag::Operable;
  model.bones.push_back(bone);
  return static_cast<int32_t>(model.bones.size() - 1);
}

namespace {

// Finds a track by exact name or appends one. The reference is good only until the next track is
// added, which may move the vector's elements.
template <typename Track>
Track& TrackNamed(std::vector<Track>& tracks, std::string_view name) {
  for (Track& track : tracks) {
    if (track.name == name) return track;
  }
  Track& track = tracks.emplace_back();
  track.name = std::string(name);
  track.rawName = Utf8ToCp932(name);
  return track;
}

// Keeps the keys sorted with one key per frame. With keys at 0, 10 and 20, a key at 15 goes in
// before 20, while a key at 10 overwrites the one there. The returned reference lasts until the
// vector next changes.
template <typename Key>
Key& InsertKey(std::vector<Key>& keys, Key key) {
  auto at = std::lower_bound(keys.begin(), keys.end(), key.frame,
                             [](const Key& k, uint32_t frame) { return k.frame < frame; });
  if (at != keys.end() && at->frame == key.frame) {
    *at = key;
    return *at;
  }
  return *keys.insert(at, key);
}

template <typename Track>
uint32_t CountKeys(const std::vector<Track>& tracks) {
  size_t count = 0;
  for (const Track& track : tracks) count += track.keys.size();
  return static_cast<uint32_t>(count);
}

}  // namespace

BoneKey& AddBoneKey(MotionData& motion, std::string_view bone, uint32_t frame,
                    glm::vec3 translation, glm::quat rotation) {
  BoneKey key;
  key.frame = frame;
  key.translation = translation;
  key.rotation = rotation;
  BoneKey& added = InsertKey(TrackNamed(motion.boneTracks, bone).keys, key);
  // Counted afresh rather than incremented, because a key that replaced another one adds nothing
  // to the total.
  motion.boneKeyCount = CountKeys(motion.boneTracks);
  motion.totalFrames = std::max(motion.totalFrames, frame);
  return added;
}

MorphKey& AddMorphKey(MotionData& motion, std::string_view morph, uint32_t frame, float weight) {
  MorphKey& added = InsertKey(TrackNamed(motion.morphTracks, morph).keys, MorphKey{frame, weight});
  motion.morphKeyCount = CountKeys(motion.morphTracks);
  motion.totalFrames = std::max(motion.totalFrames, frame);
  return added;
}

std::vector<uint8_t> ModelBytes(const ModelData& model) {
  return model.format == ModelFormat::Pmd ? WritePmd(model) : WritePmx(model);
}

std::vector<uint8_t> MotionBytes(const MotionData& motion) { return WriteVmd(motion); }

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  // Stream buffer iterators pass every byte through, whitespace included, and the empty braces
  // make the end-of-stream iterator.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

namespace {

// Removes `folder` with everything in it, read-only copies of read-only files included (Windows
// refuses to delete those).
void RemoveFolder(const std::filesystem::path& folder, std::error_code& error) {
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Setting permissions follows symbolic links, so without this test a link in the folder would
    // have the file it points to, outside the folder, made writable.
    if (!it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(folder, error);
}

}  // namespace

TempDir::TempDir() {
  // The process id keeps test programs running side by side apart, and the counter keeps the
  // objects within one process apart.
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("gamelib-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::error_code error;
  // A process id can come round again, so an earlier run may have left a folder of this name. A
  // folder that does not exist is no error here.
  RemoveFolder(path_, error);
  if (error) throw std::filesystem::filesystem_error("cannot clear the folder", path_, error);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // Errors are dropped because an exception leaving a destructor would end the program.
  std::error_code ignored;
  RemoveFolder(path_, ignored);
}

std::filesystem::path TempDir::Write(const std::filesystem::path& relativePath,
                                     std::span<const uint8_t> bytes) const {
  const std::filesystem::path full = path_ / relativePath;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream file(full, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state too, so this one check also covers a file
  // that could not be created.
  if (!file) throw std::runtime_error("cannot write " + full.string());
  return full;
}

}  // namespace gamelib::testing
