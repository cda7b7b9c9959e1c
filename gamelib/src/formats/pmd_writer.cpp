// PMD writer: the inverse of the PMD reader for models that PMD can express.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

#include "core/text.h"
#include "formats/byte_writer.h"
#include "formats/physics_records.h"
#include "formats/pmd_conventions.h"
#include "formats/writers.h"

namespace gamelib {
namespace {

constexpr uint16_t kNone16 = 0xFFFF;
// Toon byte of a material that has no toon, or whose own toon texture found no free slot.
constexpr uint8_t kNoToon = 255;

// Bytes 0xA1 to 0xDF fall between the two ranges because they are single-byte half-width katakana
// in CP932.
bool IsCp932LeadByte(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0; }

// CP932 text cut to at most `size` bytes without splitting a double-byte character.
std::string Cp932Field(std::string_view utf8, size_t size) {
  // Convert before measuring: `size` limits CP932 bytes, and the same text has a different length
  // in UTF-8.
  std::string bytes = Utf8ToCp932(utf8);
  size_t end = 0;
  while (end < bytes.size()) {
    const size_t length = IsCp932LeadByte(static_cast<uint8_t>(bytes[end])) ? 2 : 1;
    // With size 20 and 19 bytes taken, a double-byte character would need 21, so the text ends at
    // 19.
    if (end + length > size) break;
    end += length;
  }
  // If the last byte is a lead byte with no partner, `end` is one past the string; without the
  // min, resize would append a zero byte.
  bytes.resize(std::min(end, bytes.size()));
  return bytes;
}

uint16_t Index16(int32_t index) { return index < 0 ? kNone16 : static_cast<uint16_t>(index); }

// Turns a model into PMD bytes in two phases. PlanMorphs and PlanToons first scan the whole model
// and settle the base vertex list and the toon slots, because sections written early need facts
// from data that comes later. The section methods then append to w_ in file order. DisplayLists
// also leaves the frame order for English, so it has to run first. The plans accumulate in the
// members and the buffer is taken at the end, so an object serves a single Write, and the model
// must outlive it.
class PmdWriter {
 public:
  explicit PmdWriter(const ModelData& model) : m_(model) {}

  std::vector<uint8_t> Write() {
    PlanMorphs();
    PlanToons();
    w_.Bytes("Pmd");
    w_.F32(1.0f);
    Text(m_.name, 20);
    Text(m_.comment, 256);
    Vertices();
    w_.U32(static_cast<uint32_t>(m_.indices.size()));
    for (const uint32_t index : m_.indices) w_.U16(static_cast<uint16_t>(index));
    Materials();
    Bones();
    Ik();
    Morphs();
    DisplayLists();
    English();
    // Written in slot order, so a name's position matches the number ToonSlot put in the material.
    for (const std::string& name : toonNames_) Text(name, 100);
    RigidBodies();
    Joints();
    return w_.Take();
  }

 private:
  void Text(std::string_view text, size_t size) { w_.FixedText(Cp932Field(text, size), size); }

  // Gives an empty string for -1 or an index past the table, so callers can pass a missing texture
  // without checking.
  std::string TextureName(int32_t texture) const {
    return texture >= 0 && static_cast<size_t>(texture) < m_.textures.size() ? m_.textures[texture]
                                                                             : std::string();
  }

  void Vertices() {
    w_.U32(static_cast<uint32_t>(m_.vertices.size()));
    for (const Vertex& v : m_.vertices) {
      w_.Vec3(v.position);
      w_.Vec3(v.normal);
      w_.Vec2(v.uv);
      // A vertex has to name a bone here, so a missing one falls back to bone 0.
      const uint16_t b0 = static_cast<uint16_t>(std::max(v.bones[0], 0));
      // A lone bone fills both slots with full weight. Vertices with more than two bones keep the
      // first two and the first weight; the second bone gets the remainder implicitly.
      const bool single = v.deform == DeformType::Bdef1 || v.bones[1] < 0;
      w_.U16(b0);
      w_.U16(single ? b0 : static_cast<uint16_t>(v.bones[1]));
      const float weight = single ? 1.0f : std::clamp(v.weights[0], 0.0f, 1.0f);
      // Hundredths for the first bone: 0.333 becomes 33. The clamp above holds the result to 0 to
      // 100, which fits the byte.
      w_.U8(static_cast<uint8_t>(std::lround(weight * 100.0f)));
      // The byte is inverted: 1 turns the edge off. Scales other than 0 are not kept, so 0.5 is
      // written like 1.
      w_.U8(v.edgeScale == 0.0f ? 1 : 0);
    }
  }

  // Shared ramps keep their own slot of the toon list; a material's own toon texture takes one of
  // the slots no material uses as a shared ramp (none left: the material gets no toon).
  void PlanToons() {
    // Gathered over all materials first, so that an own texture cannot take a slot that a later
    // material needs for its shared ramp.
    std::array<bool, pmd::kToonCount> sharedUsed{};
    for (const Material& mat : m_.materials) {
      if (mat.sharedToon && mat.toon >= 0 && mat.toon < pmd::kToonCount)
        sharedUsed[mat.toon] = true;
    }
    for (int i = 0; i < pmd::kToonCount; ++i) toonNames_[i] = pmd::SharedToonName(i);
    // With shared ramps 0 and 2 in use, the first two own textures get slots 1 and 3.
    int nextFree = 0;
    for (const Material& mat : m_.materials) {
      if (mat.sharedToon || mat.toon < 0) continue;
      const std::string name = TextureName(mat.toon);
      // Keyed by name, not by texture index, so materials with the same toon path share one slot.
      if (ownToonSlot_.count(name) != 0) continue;
      while (nextFree < pmd::kToonCount && sharedUsed[nextFree]) ++nextFree;
      if (nextFree == pmd::kToonCount) continue;
      toonNames_[nextFree] = name;
      ownToonSlot_[name] = static_cast<uint8_t>(nextFree++);
    }
  }

  uint8_t ToonSlot(const Material& mat) const {
    if (mat.toon < 0) return kNoToon;
    if (mat.sharedToon)
      return mat.toon < pmd::kToonCount ? static_cast<uint8_t>(mat.toon) : kNoToon;
    // Uses the same TextureName key as PlanToons; no entry means the slots had run out.
    const auto slot = ownToonSlot_.find(TextureName(mat.toon));
    return slot == ownToonSlot_.end() ? kNoToon : slot->second;
  }

  void Materials() {
    w_.U32(static_cast<uint32_t>(m_.materials.size()));
    for (const Material& mat : m_.materials) {
      w_.Vec4(mat.diffuse);
      w_.F32(mat.specularPower);
      w_.Vec3(mat.specular);
      w_.Vec3(mat.ambient);
      w_.U8(ToonSlot(mat));
      w_.U8((mat.flags & MaterialFlag::Edge) ? 1 : 0);
      w_.U32(mat.indexCount);
      // Both names share one 20-byte field, so a long pair loses its end.
      Text(pmd::JoinTextureName(TextureName(mat.texture), TextureName(mat.sphereTexture)), 20);
    }
  }

  void Bones() {
    w_.U16(static_cast<uint16_t>(m_.bones.size()));
    for (const Bone& bone : m_.bones) {
      // A PMD bone has one type, so the first matching flag below wins: an IK bone that also
      // inherits rotation is written as type 2. A plain visible bone stays 0.
      uint8_t type = 0;
      uint16_t target = 0;
      if (bone.flags & BoneFlag::Ik) {
        type = 2;
      } else if (bone.flags & BoneFlag::InheritRotation) {
        // Type 9 uses `target` for the ratio in percent, and the source bone is found through the
        // tail field. Ratio 0.5 gives 50, and -0.5 gives -50, stored as 0xFFCE.
        if (bone.inheritParent == bone.tailBone && bone.inheritRatio != 1.0f) {
          type = 9;
          target =
              static_cast<uint16_t>(static_cast<int16_t>(std::lround(bone.inheritRatio * 100.0f)));
        } else {
          // Type 5 stores the source bone and has no room for a ratio, so the ratio is dropped.
          type = 5;
          target = Index16(bone.inheritParent);
        }
      } else if (bone.flags & BoneFlag::FixedAxis) {
        type = 8;
      } else if (!(bone.flags & BoneFlag::Visible)) {
        type = 7;
      } else if (bone.flags & BoneFlag::Translatable) {
        type = 1;
      }
      Text(bone.name, 20);
      w_.U16(Index16(bone.parent));
      // A tail given as an offset cannot be expressed and is written as none.
      w_.U16((bone.flags & BoneFlag::TailIsBone) ? Index16(bone.tailBone) : kNone16);
      w_.U8(type);
      w_.U16(target);
      w_.Vec3(bone.position);
    }
  }

  void Ik() {
    const auto count = std::count_if(m_.bones.begin(), m_.bones.end(),
                                     [](const Bone& b) { return (b.flags & BoneFlag::Ik) != 0; });
    w_.U16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < m_.bones.size(); ++i) {
      const Bone& bone = m_.bones[i];
      if (!(bone.flags & BoneFlag::Ik)) continue;
      w_.U16(static_cast<uint16_t>(i));
      w_.U16(Index16(bone.ikTarget));
      w_.U8(static_cast<uint8_t>(bone.ikLinks.size()));
      w_.U16(static_cast<uint16_t>(bone.ikLoopCount));
      // The file holds a quarter of the model's angle: 2.0 is written as 0.5.
      w_.F32(bone.ikLimitAngle / 4.0f);
      for (const IkLink& link : bone.ikLinks) w_.U16(Index16(link.bone));
    }
  }

  // The base morph lists every vertex any vertex morph moves; the others index that list.
  void PlanMorphs() {
    // The first morph on panel 0 is taken as the model's own base; it keeps its place, so the
    // morph numbers do not shift.
    for (size_t i = 0; i < m_.morphs.size(); ++i) {
      if (m_.morphs[i].panel == 0) {
        baseMorph_ = static_cast<int32_t>(i);
        break;
      }
    }
    for (const Morph& morph : m_.morphs) {
      if (morph.type != MorphType::Vertex) continue;
      for (const VertexMorphOffset& o : morph.vertexOffsets) {
        // The size is read before the push, so the entry number equals the position in
        // baseVertices_. Vertices 7, 3, 7 give 7 entry 0 and 3 entry 1; the repeat adds nothing.
        const auto [it, added] =
            baseEntry_.try_emplace(o.vertex, static_cast<uint32_t>(baseVertices_.size()));
        if (added) baseVertices_.push_back(o.vertex);
      }
    }
    addedBase_ = baseMorph_ < 0 && !baseVertices_.empty();
  }

  // Morph indices in the file: one more than in the model when a base morph was added in front.
  uint16_t FileMorphIndex(int32_t morph) const {
    return static_cast<uint16_t>(morph + (addedBase_ ? 1 : 0));
  }

  void BaseMorph(std::string_view name) {
    Text(name, 20);
    w_.U32(static_cast<uint32_t>(baseVertices_.size()));
    w_.U8(0);
    for (const uint32_t vertex : baseVertices_) {
      // Base entries hold a model vertex index and its rest position, whereas the other morphs
      // hold an entry number and an offset.
      w_.U32(vertex);
      w_.Vec3(vertex < m_.vertices.size() ? m_.vertices[vertex].position : glm::vec3(0.0f));
    }
  }

  void Morphs() {
    w_.U16(static_cast<uint16_t>(m_.morphs.size() + (addedBase_ ? 1 : 0)));
    if (addedBase_) BaseMorph("base");
    for (size_t i = 0; i < m_.morphs.size(); ++i) {
      const Morph& morph = m_.morphs[i];
      if (static_cast<int32_t>(i) == baseMorph_) {
        BaseMorph(morph.name);
        continue;
      }
      const bool vertex = morph.type == MorphType::Vertex;
      Text(morph.name, 20);
      // Morphs of other types stay as empty entries, so that the numbers used by the display lists
      // and the order of the English names still match.
      w_.U32(vertex ? static_cast<uint32_t>(morph.vertexOffsets.size()) : 0);
      w_.U8(morph.panel);
      if (!vertex) continue;
      for (const VertexMorphOffset& o : morph.vertexOffsets) {
        // at() finds its key because PlanMorphs entered the vertices of each vertex morph.
        w_.U32(baseEntry_.at(o.vertex));
        w_.Vec3(o.offset);
      }
    }
  }

  void DisplayLists() {
    std::vector<uint16_t> morphs;
    std::vector<const DisplayFrame*> boneFrames;
    std::vector<std::pair<uint16_t, uint8_t>> bones;
    for (const DisplayFrame& frame : m_.displayFrames) {
      // Ordinary frames count from 1 because the size is taken after the push; special frames
      // share number 0. Frames special, A, B give 0, 1, 2.
      if (!frame.special) boneFrames.push_back(&frame);
      const uint8_t number = frame.special ? 0 : static_cast<uint8_t>(boneFrames.size());
      for (const DisplayFrameElement& element : frame.elements) {
        if (element.kind == DisplayFrameElement::Kind::Morph) {
          morphs.push_back(FileMorphIndex(element.index));
        } else {
          bones.emplace_back(static_cast<uint16_t>(element.index), number);
        }
      }
    }
    w_.U8(static_cast<uint8_t>(morphs.size()));
    for (const uint16_t morph : morphs) w_.U16(morph);
    w_.U8(static_cast<uint8_t>(boneFrames.size()));
    for (const DisplayFrame* frame : boneFrames) Text(frame->name, 50);
    w_.U32(static_cast<uint32_t>(bones.size()));
    for (const auto& [bone, frame] : bones) {
      w_.U16(bone);
      w_.U8(frame);
    }
    // Kept for English, which must list the frame names in this same order.
    boneFrames_ = std::move(boneFrames);
  }

  void English() {
    w_.U8(1);
    Text(m_.nameEnglish, 20);
    Text(m_.commentEnglish, 256);
    for (const Bone& bone : m_.bones) Text(bone.nameEnglish, 20);
    for (size_t i = 0; i < m_.morphs.size(); ++i) {
      // The base morph has no English name in the file, whether it came from the model or was
      // added.
      if (static_cast<int32_t>(i) != baseMorph_) Text(m_.morphs[i].nameEnglish, 20);
    }
    for (const DisplayFrame* frame : boneFrames_) Text(frame->nameEnglish, 50);
  }

  void RigidBodies() {
    w_.U32(static_cast<uint32_t>(m_.rigidBodies.size()));
    for (const RigidBody& body : m_.rigidBodies) {
      // Body positions are stored relative to their bone, or to bone 0 if they have none. A body
      // at height 12 on a bone at height 10 is written as 2.
      const int32_t reference = body.bone >= 0 ? body.bone : 0;
      const glm::vec3 origin = static_cast<size_t>(reference) < m_.bones.size()
                                   ? m_.bones[reference].position
                                   : glm::vec3(0.0f);
      Text(body.name, 20);
      w_.U16(Index16(body.bone));
      WriteRigidBodyPhysics(w_, body, body.position - origin);
    }
  }

  void Joints() {
    w_.U32(static_cast<uint32_t>(m_.joints.size()));
    for (const Joint& joint : m_.joints) {
      Text(joint.name, 20);
      w_.U32(static_cast<uint32_t>(joint.bodyA));
      w_.U32(static_cast<uint32_t>(joint.bodyB));
      WriteJointGeometry(w_, joint);
    }
  }

  const ModelData& m_;
  ByteWriter w_;
  std::array<std::string, pmd::kToonCount> toonNames_;
  std::unordered_map<std::string, uint8_t> ownToonSlot_;
  std::vector<uint32_t> baseVertices_;
  // Inverse of baseVertices_: model vertex index to entry number.
  std::unordered_map<uint32_t, uint32_t> baseEntry_;
  int32_t baseMorph_ = -1;
  bool addedBase_ = false;
  // Points into the model's displayFrames; empty until DisplayLists has run.
  std::vector<const DisplayFrame*> boneFrames_;
};

}  // namespace

std::vector<uint8_t> WritePmd(const ModelData& model) { return PmdWriter(model).Write(); }

}  // namespace gamelib
