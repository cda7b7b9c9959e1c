// PMD 1.0 reader: fills ModelData the way a PMX model would state the same content (bone types
// become flags, the IK list moves into the IK bones, morph indices are resolved through the base
// morph, rigid bodies are made model-space, material draw flags are derived).
#include <algorithm>
#include <array>
#include <glm/gtc/constants.hpp>
#include <string>
#include <unordered_map>

#include "core/text.h"
#include "formats/byte_reader.h"
#include "formats/physics_records.h"
#include "formats/pmd_conventions.h"
#include "formats/readers.h"

namespace gamelib {
namespace {

constexpr uint16_t kNone16 = 0xFFFF;
constexpr uint8_t kNoToon = 255;

// Three signature bytes, a 4-byte version, a 20-byte name and a 256-byte comment.
constexpr size_t kHeaderSize = 283;
// Bytes per record, for checking a count before its records are read: a vertex is 12 + 12 + 8 for
// its vectors, 2 + 2 for bones and 1 + 1 for weight and edge flag.
constexpr size_t kVertexSize = 38;
constexpr size_t kMaterialSize = 70;
constexpr size_t kBoneSize = 39;
constexpr size_t kIkMinSize = 11;
constexpr size_t kMorphMinSize = 25;
constexpr size_t kMorphOffsetSize = 16;
constexpr size_t kFrameNameSize = 50;
constexpr size_t kBoneDisplaySize = 3;
constexpr size_t kToonNameSize = 100;
constexpr size_t kRigidBodySize = 83;
constexpr size_t kJointSize = 124;

// The type byte as stored. Bones() turns it into flags; Rotate, Unknown and UnderIk add nothing to
// the flags a bone starts with.
enum class BoneType : uint8_t {
  Rotate = 0,
  RotateTranslate = 1,
  Ik = 2,
  Unknown = 3,
  UnderIk = 4,
  UnderRotation = 5,
  IkConnection = 6,
  Hidden = 7,
  Twist = 8,
  FollowRotation = 9,
};

// Reads the sections strictly in file order through one ByteReader, filling the model as it goes.
// Some facts are needed before the file supplies them, so members carry them forward: the largest
// vertex bone until the bones are known, toon slots until the toon list is, and the base morph's
// vertex list for later morphs. An instance serves a single Read, since those members are not
// reset.
class PmdReader {
 public:
  PmdReader(std::span<const uint8_t> bytes, ModelData& model) : r_(bytes), m_(model) {}

  bool Read(ReadError& error) {
    m_ = ModelData{};
    m_.format = ModelFormat::Pmd;
    m_.encoding = TextEncoding::ShiftJis;
    m_.version = 1.0f;
    // The chain stops at the first section that fails, and the order cannot change: each section
    // has to start where the one before it ended, and later ones check indices against tables
    // filled earlier.
    const bool ok = Header() && Vertices() && Faces() && Materials() && Bones() && Ik() &&
                    Morphs() && DisplayLists() && Optional();
    if (!ok) {
      error = r_.Error();
      m_ = ModelData{};
    }
    return ok;
  }

 private:
  std::string Text(size_t size) { return Cp932ToUtf8(r_.FixedText(size)); }

  bool Header() {
    r_.Section("header");
    if (!r_.Has(kHeaderSize)) return false;
    if (r_.Bytes(3) != "Pmd") return r_.Fail("not a PMD file");
    if (r_.F32() != 1.0f) return r_.Fail("unsupported PMD version");
    m_.name = Text(20);
    m_.comment = Text(256);
    return true;
  }

  bool Vertices() {
    r_.Section("vertices");
    const uint32_t count = r_.U32();
    // The count is checked before the resize, so a damaged number is refused before memory is
    // requested for it.
    if (!r_.CheckCount(count, kVertexSize)) return false;
    m_.vertices.resize(count);
    for (Vertex& v : m_.vertices) {
      v.position = r_.Vec3();
      v.normal = r_.Vec3();
      v.uv = r_.Vec2();
      v.deform = DeformType::Bdef2;
      v.bones[0] = r_.U16();
      v.bones[1] = r_.U16();
      // The byte is a percentage for the first bone: 30 gives weights 0.3 and 0.7.
      const float weight = static_cast<float>(r_.U8()) / 100.0f;
      v.weights = {weight, 1.0f - weight, 0.0f, 0.0f};
      // The stored flag is inverted: 0 draws the edge, anything else removes it.
      v.edgeScale = r_.U8() == 0 ? 1.0f : 0.0f;
      // The bone table comes later in the file, so the largest index is remembered and Bones()
      // checks it. It stays -1 without vertices, which any bone count satisfies.
      maxVertexBone_ = std::max({maxVertexBone_, v.bones[0], v.bones[1]});
    }
    return !r_.Failed();
  }

  bool Faces() {
    r_.Section("face indices");
    const uint32_t count = r_.U32();
    if (!r_.CheckCount(count, 2)) return false;
    m_.indices.resize(count);
    const size_t vertexCount = m_.vertices.size();
    for (uint32_t& index : m_.indices) {
      index = r_.U16();
      if (index >= vertexCount) {
        return r_.Fail("vertex index " + std::to_string(index) + " out of range");
      }
    }
    return !r_.Failed();
  }

  // Gives equal names one entry, numbered in order of first use. The map and the table grow
  // together, so the size taken before the push is the new entry's index. Materials() and
  // ResolveToons() share it; names differing in case are separate entries.
  int32_t TextureIndex(const std::string& name) {
    const auto [it, added] =
        textureIndex_.try_emplace(name, static_cast<int32_t>(m_.textures.size()));
    if (added) m_.textures.push_back(name);
    return it->second;
  }

  bool Materials() {
    r_.Section("materials");
    const uint32_t count = r_.U32();
    if (!r_.CheckCount(count, kMaterialSize)) return false;
    m_.materials.resize(count);
    toonSlots_.resize(count);
    uint64_t indexSum = 0;
    for (uint32_t i = 0; i < count; ++i) {
      Material& mat = m_.materials[i];
      mat.diffuse = r_.Vec4();
      mat.specularPower = r_.F32();
      mat.specular = r_.Vec3();
      mat.ambient = r_.Vec3();
      toonSlots_[i] = r_.U8();
      const bool edge = r_.U8() != 0;
      mat.indexCount = r_.U32();
      const pmd::TextureName names = pmd::SplitTextureName(Text(20));
      if (r_.Failed()) return false;
      // 255 means no toon; other values must be a slot 0..9, because ResolveToons() uses them as
      // array indices without checking.
      if (toonSlots_[i] != kNoToon && toonSlots_[i] >= pmd::kToonCount) {
        return r_.Fail("material " + std::to_string(i) + ": toon index " +
                       std::to_string(toonSlots_[i]) + " out of range");
      }
      if (!names.texture.empty()) mat.texture = TextureIndex(names.texture);
      if (!names.sphere.empty()) mat.sphereTexture = TextureIndex(names.sphere);
      mat.sphereMode = names.sphereMode;
      mat.flags = MaterialFlag::GroundShadow | MaterialFlag::ReceiveShadow;
      // Alpha 1.0 gives a single-sided material that casts a shadow, 0.5 a double-sided one that
      // casts too, and exactly 0.98 a double-sided one that casts none.
      if (mat.diffuse.a < 1.0f) mat.flags |= MaterialFlag::DoubleSided;
      if (mat.diffuse.a != 0.98f) mat.flags |= MaterialFlag::CastShadow;
      if (edge) mat.flags |= MaterialFlag::Edge;
      mat.edgeColor = {0.0f, 0.0f, 0.0f, 1.0f};
      mat.edgeSize = 1.0f;
      // Summed in 64 bits: two counts of 0x80000000 would wrap to 0 in 32 bits and pass the test
      // below. A sum smaller than the index table is accepted.
      indexSum += mat.indexCount;
    }
    if (indexSum > m_.indices.size()) {
      return r_.Fail("materials use " + std::to_string(indexSum) + " face indices of " +
                     std::to_string(m_.indices.size()));
    }
    return true;
  }

  // Usable once Bones() has sized the table. `what` starts the error text, and the false from Fail
  // can be returned straight to the caller.
  bool CheckBone(uint32_t index, const std::string& what) {
    if (index < m_.bones.size()) return true;
    return r_.Fail(what + " bone " + std::to_string(index) + " out of range");
  }

  bool Bones() {
    r_.Section("bones");
    const uint16_t count = r_.U16();
    if (!r_.CheckCount(count, kBoneSize)) return false;
    // Sized to the full count first, so CheckBone accepts a parent or tail that appears later in
    // the table.
    m_.bones.resize(count);
    std::vector<uint16_t> targets(count);
    std::vector<BoneType> types(count);
    for (uint16_t i = 0; i < count; ++i) {
      Bone& bone = m_.bones[i];
      bone.name = Text(20);
      const uint16_t parent = r_.U16();
      const uint16_t tail = r_.U16();
      types[i] = static_cast<BoneType>(r_.U8());
      targets[i] = r_.U16();
      bone.position = r_.Vec3();
      if (r_.Failed()) return false;
      if (parent != kNone16 && !CheckBone(parent, "parent")) return false;
      if (tail != kNone16 && !CheckBone(tail, "tail")) return false;
      if (static_cast<uint8_t>(types[i]) > static_cast<uint8_t>(BoneType::FollowRotation)) {
        return r_.Fail("bone " + std::to_string(i) + ": unknown type " +
                       std::to_string(static_cast<int>(types[i])));
      }
      bone.parent = parent == kNone16 ? -1 : parent;
      // 0 also stands for "no tail" in PMD files.
      bone.tailBone = (tail == kNone16 || tail == 0) ? -1 : tail;
      bone.flags =
          BoneFlag::TailIsBone | BoneFlag::Rotatable | BoneFlag::Visible | BoneFlag::Operable;
    }
    // A second pass, because a twist axis needs the tail bone's position and that bone may come
    // later in the table.
    for (uint16_t i = 0; i < count; ++i) {
      Bone& bone = m_.bones[i];
      switch (types[i]) {
        case BoneType::RotateTranslate:
        case BoneType::Ik:
          bone.flags |= BoneFlag::Translatable;
          break;
        case BoneType::UnderRotation:
          // The target number is a bone index for this type and is checked here alone;
          // FollowRotation reads the same field as a percentage.
          if (!CheckBone(targets[i], "rotation source")) return false;
          bone.flags |= BoneFlag::InheritRotation;
          bone.inheritParent = targets[i];
          bone.inheritRatio = 1.0f;
          break;
        case BoneType::FollowRotation:
          if (bone.tailBone >= 0) {
            bone.flags |= BoneFlag::InheritRotation;
            bone.inheritParent = bone.tailBone;
            // A signed percentage: 50 gives 0.5, and 65436 read as int16_t is -100 and gives -1.0.
            bone.inheritRatio = static_cast<float>(static_cast<int16_t>(targets[i])) / 100.0f;
          }
          break;
        case BoneType::Twist:
          if (bone.tailBone >= 0) {
            const glm::vec3 axis = m_.bones[bone.tailBone].position - bone.position;
            // With the tail at the bone's own position there is no direction, and normalising
            // would divide by zero; the bone then gets no fixed axis.
            if (glm::dot(axis, axis) > 0.0f) {
              bone.flags |= BoneFlag::FixedAxis;
              bone.fixedAxis = glm::normalize(axis);
            }
          }
          break;
        case BoneType::IkConnection:
        case BoneType::Hidden:
          bone.flags &= static_cast<uint16_t>(~(BoneFlag::Visible | BoneFlag::Operable));
          break;
        default:
          break;
      }
    }
    if (maxVertexBone_ >= static_cast<int32_t>(count)) {
      r_.Section("vertices");
      return r_.Fail("vertex bone " + std::to_string(maxVertexBone_) + " out of range");
    }
    return true;
  }

  bool Ik() {
    r_.Section("IK list");
    const uint16_t count = r_.U16();
    if (!r_.CheckCount(count, kIkMinSize)) return false;
    for (uint16_t i = 0; i < count; ++i) {
      const uint16_t goal = r_.U16();
      const uint16_t effector = r_.U16();
      const uint8_t linkCount = r_.U8();
      const uint16_t iterations = r_.U16();
      const float limit = r_.F32();
      if (!r_.Has(size_t{2} * linkCount)) return false;
      if (!CheckBone(goal, "IK") || !CheckBone(effector, "IK target")) return false;
      Bone& bone = m_.bones[goal];
      bone.flags |= BoneFlag::Ik;
      bone.ikTarget = effector;
      bone.ikLoopCount = iterations;
      bone.ikLimitAngle = limit * 4.0f;
      // Assigning replaces earlier links, so if two records name the same goal bone the last one
      // wins.
      bone.ikLinks.assign(linkCount, IkLink{});
      for (IkLink& link : bone.ikLinks) {
        const uint16_t linkBone = r_.U16();
        if (!CheckBone(linkBone, "IK link")) return false;
        link.bone = linkBone;
        // The PMD record holds no link limits, so the decoded bone name decides; a match anywhere
        // in the name also covers knees with a prefix or suffix.
        if (m_.bones[linkBone].name.find(pmd::kKneeName) != std::string::npos) {
          link.hasLimit = true;
          link.lowerLimit = {-glm::pi<float>(), 0.0f, 0.0f};
          link.upperLimit = {glm::radians(-0.5f), 0.0f, 0.0f};
        }
      }
    }
    return !r_.Failed();
  }

  bool Morphs() {
    r_.Section("morphs");
    const uint16_t count = r_.U16();
    if (!r_.CheckCount(count, kMorphMinSize)) return false;
    m_.morphs.resize(count);
    for (uint16_t i = 0; i < count; ++i) {
      Morph& morph = m_.morphs[i];
      morph.name = Text(20);
      const uint32_t offsetCount = r_.U32();
      morph.panel = r_.U8();
      morph.type = MorphType::Vertex;
      if (!r_.CheckCount(offsetCount, kMorphOffsetSize)) return false;
      if (morph.panel > 4) {
        return r_.Fail("morph " + std::to_string(i) + ": unknown type " +
                       std::to_string(morph.panel));
      }
      // The first morph of panel 0 is the base: a list of vertex numbers, not a shape. It keeps
      // its place in the table with no offsets, so morph numbers in the display list still fit.
      const bool isBase = morph.panel == 0 && baseMorph_ < 0;
      if (isBase) {
        baseMorph_ = i;
        baseVertices_.resize(offsetCount);
        for (uint32_t& vertex : baseVertices_) {
          vertex = r_.U32();
          r_.Skip(12);  // the vertex's rest position, which the vertex table already holds
          if (vertex >= m_.vertices.size()) {
            return r_.Fail("base morph vertex " + std::to_string(vertex) + " out of range");
          }
        }
        continue;
      }
      morph.vertexOffsets.resize(offsetCount);
      for (VertexMorphOffset& offset : morph.vertexOffsets) {
        const uint32_t entry = r_.U32();
        offset.offset = r_.Vec3();
        // Offsets name an entry of the base list, not a vertex: with a base of {12, 40, 7}, entry
        // 2 moves vertex 7. Before a base has been read the list is empty and any entry is
        // refused.
        if (entry >= baseVertices_.size()) {
          return r_.Fail("morph " + std::to_string(i) + ": base entry " + std::to_string(entry) +
                         " out of range");
        }
        offset.vertex = baseVertices_[entry];
      }
    }
    return !r_.Failed();
  }

  bool DisplayLists() {
    r_.Section("morph display list");
    DisplayFrame root{pmd::kRootFrameName, pmd::kRootFrameName, true, {}};
    DisplayFrame expressions{pmd::kMorphFrameName, pmd::kMorphFrameNameEnglish, true, {}};
    const uint8_t morphCount = r_.U8();
    if (!r_.CheckCount(morphCount, 2)) return false;
    for (uint8_t i = 0; i < morphCount; ++i) {
      const uint16_t morph = r_.U16();
      if (morph >= m_.morphs.size()) {
        return r_.Fail("morph " + std::to_string(morph) + " out of range");
      }
      expressions.elements.push_back({DisplayFrameElement::Kind::Morph, morph});
    }
    // These two must stay first, in this order: frame n of the file lands at index n + 1, so frame
    // 1 is at 2, while frame 0 is the root at 0.
    m_.displayFrames.push_back(std::move(root));
    m_.displayFrames.push_back(std::move(expressions));

    r_.Section("bone display frames");
    frameCount_ = r_.U8();
    if (!r_.CheckCount(frameCount_, kFrameNameSize)) return false;
    for (uint8_t i = 0; i < frameCount_; ++i) {
      m_.displayFrames.push_back(DisplayFrame{Text(kFrameNameSize), {}, false, {}});
    }

    r_.Section("bone display list");
    const uint32_t boneCount = r_.U32();
    if (!r_.CheckCount(boneCount, kBoneDisplaySize)) return false;
    for (uint32_t i = 0; i < boneCount; ++i) {
      const uint16_t bone = r_.U16();
      const uint8_t frame = r_.U8();
      if (!CheckBone(bone, "displayed")) return false;
      // A number equal to the count is valid, because numbering starts at 1.
      if (frame > frameCount_) return r_.Fail("frame " + std::to_string(frame) + " out of range");
      // Frame numbers count from 1; 0 is the implicit root frame.
      const size_t target = frame == 0 ? 0 : size_t{frame} + 1;
      m_.displayFrames[target].elements.push_back({DisplayFrameElement::Kind::Bone, bone});
    }
    return !r_.Failed();
  }

  // Sections 11-14: each present only while bytes remain.
  bool Optional() {
    // A file may end before any of these sections, but a section that has begun must be complete.
    // Toons are resolved whenever the sections succeed, so a file without a toon list uses the
    // default names.
    const bool ok = (r_.Left() == 0 || English()) && (r_.Left() == 0 || Toons()) &&
                    (r_.Left() == 0 || RigidBodies()) && (r_.Left() == 0 || Joints());
    return ok && ResolveToons();
  }

  bool English() {
    r_.Section("English names");
    if (r_.U8() == 0) return true;
    // The base morph has no English name, so it is left out of both the size and the loop below.
    const size_t namedMorphs = m_.morphs.size() - (baseMorph_ >= 0 ? 1 : 0);
    if (!r_.Has(20 + 256 + 20 * (m_.bones.size() + namedMorphs) + kFrameNameSize * frameCount_)) {
      return false;
    }
    m_.nameEnglish = Text(20);
    m_.commentEnglish = Text(256);
    for (Bone& bone : m_.bones) bone.nameEnglish = Text(20);
    for (size_t i = 0; i < m_.morphs.size(); ++i) {
      if (static_cast<int>(i) != baseMorph_) m_.morphs[i].nameEnglish = Text(20);
    }
    for (uint8_t i = 0; i < frameCount_; ++i) {
      m_.displayFrames[size_t{i} + 2].nameEnglish = Text(kFrameNameSize);
    }
    return !r_.Failed();
  }

  bool Toons() {
    r_.Section("toon textures");
    if (!r_.Has(kToonNameSize * pmd::kToonCount)) return false;
    for (std::string& name : toonNames_) name = Text(kToonNameSize);
    return true;
  }

  // Materials name toon list slots; the list (or its default) is known only after section 12.
  bool ResolveToons() {
    for (size_t i = 0; i < m_.materials.size(); ++i) {
      Material& mat = m_.materials[i];
      if (toonSlots_[i] == kNoToon) continue;
      // With the default list slot 3 is "toon04.bmp" and becomes shared ramp 3; a custom name
      // becomes a texture index, and an empty one leaves toon at -1.
      const std::string& name = toonNames_[toonSlots_[i]];
      if (const auto shared = pmd::SharedToonIndex(name)) {
        mat.sharedToon = true;
        mat.toon = *shared;
      } else if (!name.empty()) {
        mat.toon = TextureIndex(name);
      }
    }
    return true;
  }

  bool RigidBodies() {
    r_.Section("rigid bodies");
    const uint32_t count = r_.U32();
    if (!r_.CheckCount(count, kRigidBodySize)) return false;
    m_.rigidBodies.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      RigidBody& body = m_.rigidBodies[i];
      body.name = Text(20);
      const uint16_t bone = r_.U16();
      // Also reports a failure from the name and bone reads above, which are not checked on their
      // own.
      if (!ReadRigidBodyPhysics(r_, body)) return false;
      if (bone != kNone16 && !CheckBone(bone, "related")) return false;
      body.bone = bone == kNone16 ? -1 : bone;
      // The stored position is an offset from the related bone, or from bone 0 for bodies
      // without one.
      const int32_t reference = body.bone >= 0 ? body.bone : 0;
      // An offset of (0, 1, 0) from a bone at (0, 10, 0) becomes (0, 11, 0). Without bones there
      // is nothing to add, and bone 0 must not be touched.
      if (!m_.bones.empty()) body.position += m_.bones[reference].position;
    }
    return true;
  }

  bool Joints() {
    r_.Section("joints");
    const uint32_t count = r_.U32();
    if (!r_.CheckCount(count, kJointSize)) return false;
    m_.joints.resize(count);
    for (Joint& joint : m_.joints) {
      joint.name = Text(20);
      const uint32_t a = r_.U32();
      const uint32_t b = r_.U32();
      ReadJointGeometry(r_, joint);
      if (r_.Failed()) return false;
      if (a >= m_.rigidBodies.size() || b >= m_.rigidBodies.size()) {
        // If just one index is out of range it is the larger, so this reports a wrong one either
        // way.
        return r_.Fail("rigid body " + std::to_string(std::max(a, b)) + " out of range");
      }
      joint.bodyA = static_cast<int32_t>(a);
      joint.bodyB = static_cast<int32_t>(b);
    }
    return true;
  }

  ByteReader r_;
  ModelData& m_;
  std::unordered_map<std::string, int32_t> textureIndex_;
  std::vector<uint8_t> toonSlots_;
  std::array<std::string, pmd::kToonCount> toonNames_ = DefaultToonNames();
  std::vector<uint32_t> baseVertices_;
  int32_t baseMorph_ = -1;
  int32_t maxVertexBone_ = -1;
  uint8_t frameCount_ = 0;

  static std::array<std::string, pmd::kToonCount> DefaultToonNames() {
    std::array<std::string, pmd::kToonCount> names;
    for (int i = 0; i < pmd::kToonCount; ++i) names[i] = pmd::SharedToonName(i);
    return names;
  }
};

}  // namespace

bool ReadPmd(std::span<const uint8_t> bytes, ModelData& out, ReadError& error) {
  return PmdReader(bytes, out).Read(error);
}

}  // namespace gamelib
