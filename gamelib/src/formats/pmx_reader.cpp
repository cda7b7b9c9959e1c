// PMX 2.0 / 2.1 reader.
#include <string>

#include "core/text.h"
#include "formats/byte_reader.h"
#include "formats/physics_records.h"
#include "formats/readers.h"

namespace gamelib {
namespace {

// The order is that of the size bytes in the file header and of kIndexKindNames. Header relies on
// it when it reads size k from global 2 + k, so a reordering would mix up the widths.
enum IndexKind : uint8_t { kVertex, kTexture, kMaterial, kBone, kMorph, kRigidBody, kIndexKinds };

constexpr const char* kIndexKindNames[kIndexKinds] = {"vertex", "texture", "material",
                                                      "bone",   "morph",   "rigid body"};

// Parses a PMX file front to back into the model. The section methods run in file order because
// later ones depend on earlier results: Header sets the text encoding and index widths, and the
// finished tables bound the indices that refer to them. References to tables that come later are
// only tracked by their highest value and checked afterwards. Errors collect in r_, so the methods
// read a group of fields and then test r_.Failed() once, before they act on the values or go on to
// the next record.
class PmxReader {
 public:
  PmxReader(std::span<const uint8_t> bytes, ModelData& model) : r_(bytes), m_(model) {}

  bool Read(ReadError& error) {
    // Cleared at the start so nothing of the caller's old model survives, and again on failure so
    // that a half-read model is not handed out.
    m_ = ModelData{};
    m_.format = ModelFormat::Pmx;
    // The && chain stops at the first section that fails, which leaves that section's error in r_.
    // CheckLateIndices comes last because it needs the final morph and body counts.
    const bool ok = Header() && Vertices() && Faces() && Textures() && Materials() && Bones() &&
                    Morphs() && DisplayFrames() && RigidBodies() && Joints() && SoftBodies() &&
                    CheckLateIndices();
    if (!ok) {
      error = r_.Error();
      m_ = ModelData{};
    }
    return ok;
  }

 private:
  std::string Text() {
    const int32_t length = r_.I32();
    if (r_.Failed()) return {};
    // A negative length cast to size_t would turn into a huge one, so it is refused before the
    // cast.
    if (length < 0) {
      r_.Fail("negative text length " + std::to_string(length));
      return {};
    }
    // The length counts bytes, not characters: "ab" has length 2 in UTF-8 and 4 in UTF-16.
    const std::string_view bytes = r_.Bytes(static_cast<size_t>(length));
    return utf8_ ? SanitizeUtf8(bytes) : Utf16LeToUtf8(bytes);
  }

  // A raw index of the given kind: vertex indices are unsigned at 1 and 2 bytes, the others are
  // signed, and any negative value of theirs means "none" (-1).
  int32_t RawIndex(IndexKind kind) {
    switch (indexSize_[kind]) {
      case 1:
        // Byte 0xFF is vertex 255, but for a bone it is -1, meaning none.
        return kind == kVertex ? int32_t{r_.U8()} : int32_t{r_.Read<int8_t>()};
      case 2:
        return kind == kVertex ? int32_t{r_.U16()} : int32_t{r_.I16()};
      default:
        // Header admits only sizes 1, 2 and 4, so this is the 4-byte case. It is signed for
        // vertices too: a value of 2^31 or more comes out negative, and Index and Faces reject it.
        return r_.I32();
    }
  }

  // An index that must name an entry of a table of `size` entries (or be none, if allowed).
  int32_t Index(IndexKind kind, size_t size, bool noneAllowed) {
    // The result -1 stands for both "none" and "failed"; callers tell them apart by r_.Failed().
    const int32_t index = RawIndex(kind);
    if (r_.Failed()) return -1;
    if (index < 0) {
      // Vertices have no "none" value, so a negative vertex index is an error even where none is
      // allowed.
      if (noneAllowed && kind != kVertex) return -1;
      r_.Fail(std::string(kIndexKindNames[kind]) + " index " + std::to_string(index) +
              " is not allowed here");
      return -1;
    }
    // Negative values are gone by now, so the cast keeps the value. In a table of 10 entries, 9
    // passes and 10 fails.
    if (static_cast<size_t>(index) >= size) {
      r_.Fail(std::string(kIndexKindNames[kind]) + " index " + std::to_string(index) +
              " out of range (" + std::to_string(size) + " entries)");
      return -1;
    }
    return index;
  }
  int32_t VertexIndex() { return Index(kVertex, m_.vertices.size(), false); }
  int32_t TextureIndex() { return Index(kTexture, m_.textures.size(), true); }
  // Bones and morphs may refer forwards, so those are checked once the table is complete.
  int32_t BoneIndex(bool noneAllowed) {
    // boneLimit_ sets how strict this is: SIZE_MAX while the vertices are read lets any
    // non-negative index through, and Bones lowers it to the real count.
    const int32_t index = Index(kBone, boneLimit_, noneAllowed);
    return index;
  }

  bool Header() {
    r_.Section("header");
    // If the file is shorter than four bytes, the error of the read itself is kept instead of "not
    // a PMX file".
    if (r_.Bytes(4) != "PMX ") return r_.Failed() ? false : r_.Fail("not a PMX file");
    m_.version = r_.F32();
    if (r_.Failed()) return false;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(m_.version >= 2.0f && m_.version < 2.2f)) {
      return r_.Fail("unsupported PMX version " + std::to_string(m_.version));
    }
    const uint8_t globals = r_.U8();
    if (r_.Failed()) return false;
    // Eight are needed: the encoding, the extra UV count and six index sizes. Further globals are
    // read along with them and ignored, so the position stays right for the texts that follow.
    if (globals < 8) return r_.Fail("only " + std::to_string(globals) + " header globals");
    const std::string_view g = r_.Bytes(globals);
    if (r_.Failed()) return false;
    if (g[0] > 1) return r_.Fail("unknown text encoding " + std::to_string(int{g[0]}));
    // Must be set before the first Text call below, which picks its decoder by this flag.
    utf8_ = g[0] == 1;
    m_.encoding = utf8_ ? TextEncoding::Utf8 : TextEncoding::Utf16Le;
    m_.additionalUvCount = static_cast<uint8_t>(g[1]);
    if (m_.additionalUvCount > 4) {
      return r_.Fail("additional UV count " + std::to_string(m_.additionalUvCount));
    }
    for (int k = 0; k < kIndexKinds; ++k) {
      const uint8_t size = static_cast<uint8_t>(g[2 + k]);
      if (size != 1 && size != 2 && size != 4) {
        return r_.Fail(std::string(kIndexKindNames[k]) + " index size " + std::to_string(size));
      }
      indexSize_[k] = size;
    }
    m_.name = Text();
    m_.nameEnglish = Text();
    m_.comment = Text();
    m_.commentEnglish = Text();
    return !r_.Failed();
  }

  bool Vertices() {
    r_.Section("vertices");
    const int32_t count = r_.I32();
    const size_t uvCount = m_.additionalUvCount;
    // The second argument is the smallest size of one vertex: 32 bytes for position, normal and
    // UV, 16 per extra UV, the deform type, one bone index and the edge scale. With one extra UV
    // and 2-byte bone indices that is 55. It has to pass before the resizes, which cast the count
    // to an unsigned size.
    if (!r_.CheckCount(count, 32 + 16 * uvCount + 1 + indexSize_[kBone] + 4)) return false;
    m_.vertices.resize(static_cast<size_t>(count));
    // One flat array for all vertices: extra UV k of vertex i is at i * uvCount + k.
    m_.additionalUvs.resize(static_cast<size_t>(count) * uvCount);
    // Bone indices are checked against the bone count once it is known.
    boneLimit_ = SIZE_MAX;
    // Advances through the flat array in step with the vertex loop; with no extra UVs it is not
    // dereferenced.
    glm::vec4* extraUv = m_.additionalUvs.data();
    for (Vertex& v : m_.vertices) {
      v.position = r_.Vec3();
      v.normal = r_.Vec3();
      v.uv = r_.Vec2();
      for (size_t k = 0; k < uvCount; ++k) *extraUv++ = r_.Vec4();
      const uint8_t type = r_.U8();
      switch (type) {
        case 0:
          v.deform = DeformType::Bdef1;
          v.bones[0] = BoneIndex(true);
          break;
        case 1:
        // SDEF has the layout of BDEF2 followed by three vectors, so both share this branch.
        case 3:
          v.deform = type == 1 ? DeformType::Bdef2 : DeformType::Sdef;
          v.bones[0] = BoneIndex(true);
          v.bones[1] = BoneIndex(true);
          v.weights[0] = r_.F32();
          // The file stores the first weight only: 0.75 gives the second bone 0.25.
          v.weights[1] = 1.0f - v.weights[0];
          if (type == 3) {
            v.sdefC = r_.Vec3();
            v.sdefR0 = r_.Vec3();
            v.sdefR1 = r_.Vec3();
          }
          break;
        case 2:
        case 4:
          v.deform = type == 2 ? DeformType::Bdef4 : DeformType::Qdef;
          for (int32_t& bone : v.bones) bone = BoneIndex(true);
          // All four weights are stored and taken as they are, without scaling their sum to 1.
          for (float& weight : v.weights) weight = r_.F32();
          break;
        default:
          return r_.Fail("unknown deform type " + std::to_string(type));
      }
      v.edgeScale = r_.F32();
      // Remembers the highest bone any vertex names, for the check at the end of Bones. Missing
      // bones are -1 and do not raise it.
      for (const int32_t bone : v.bones) maxVertexBone_ = std::max(maxVertexBone_, bone);
      if (r_.Failed()) return false;
    }
    return true;
  }

  bool Faces() {
    r_.Section("face indices");
    const int32_t count = r_.I32();
    if (!r_.CheckCount(count, indexSize_[kVertex])) return false;
    m_.indices.resize(static_cast<size_t>(count));
    const size_t vertexCount = m_.vertices.size();
    uint32_t maxIndex = 0;
    bool negative = false;
    // The loop only gathers the maximum and a sign flag, so the range is tested once for the whole
    // list instead of once per index.
    for (uint32_t& index : m_.indices) {
      const int32_t raw = RawIndex(kVertex);
      negative |= raw < 0;
      // A negative value wraps to 2^31 or more and so becomes the maximum; the error message casts
      // it back, so -1 is shown as -1.
      index = static_cast<uint32_t>(raw);
      maxIndex = std::max(maxIndex, index);
    }
    if (r_.Failed()) return false;
    // Without the count test, a model with no faces and no vertices would be refused, as its
    // maximum 0 is not below 0.
    if (negative || (count > 0 && maxIndex >= vertexCount)) {
      return r_.Fail("vertex index " + std::to_string(static_cast<int32_t>(maxIndex)) +
                     " out of range");
    }
    return true;
  }

  bool Textures() {
    r_.Section("textures");
    const int32_t count = r_.I32();
    // The smallest entry is an empty path, which is just its 4-byte length.
    if (!r_.CheckCount(count, 4)) return false;
    m_.textures.resize(static_cast<size_t>(count));
    for (std::string& path : m_.textures) path = Text();
    return !r_.Failed();
  }

  bool Materials() {
    r_.Section("materials");
    const int32_t count = r_.I32();
    const size_t textureIndex = indexSize_[kTexture];
    // Smallest material: texts count as their 4-byte lengths and the toon as a single byte. With
    // 1-byte texture indices this comes to 86 bytes.
    if (!r_.CheckCount(count,
                       4 + 4 + 16 + 12 + 4 + 12 + 1 + 16 + 4 + 2 * textureIndex + 3 + 4 + 4)) {
      return false;
    }
    m_.materials.resize(static_cast<size_t>(count));
    uint64_t indexSum = 0;
    for (Material& mat : m_.materials) {
      mat.name = Text();
      mat.nameEnglish = Text();
      mat.diffuse = r_.Vec4();
      mat.specular = r_.Vec3();
      mat.specularPower = r_.F32();
      mat.ambient = r_.Vec3();
      mat.flags = r_.U8();
      mat.edgeColor = r_.Vec4();
      mat.edgeSize = r_.F32();
      mat.texture = TextureIndex();
      mat.sphereTexture = TextureIndex();
      const uint8_t sphereMode = r_.U8();
      mat.sharedToon = r_.U8() != 0;
      // The flag read just before decides the width: a shared ramp is one byte, an own toon is a
      // texture index of the header's width. A wrong choice would shift the fields after it.
      mat.toon = mat.sharedToon ? int32_t{r_.U8()} : TextureIndex();
      mat.memo = Text();
      const int32_t indexCount = r_.I32();
      // Tested before the range checks so that a truncated file is reported as such and not as a
      // bad value.
      if (r_.Failed()) return false;
      if (sphereMode > 3) return r_.Fail("unknown sphere mode " + std::to_string(sphereMode));
      if (mat.sharedToon && mat.toon > 9) {
        return r_.Fail("shared toon " + std::to_string(mat.toon) + " out of range");
      }
      // Faces are triangles, so a material must cover a multiple of three indices.
      if (indexCount < 0 || indexCount % 3 != 0) {
        return r_.Fail("face index count " + std::to_string(indexCount));
      }
      mat.sphereMode = static_cast<SphereMode>(sphereMode);
      mat.indexCount = static_cast<uint32_t>(indexCount);
      // Summed in 64 bits because three counts of 2147483646 would already overflow 32 bits and
      // could slip under the limit.
      indexSum += mat.indexCount;
    }
    // Using fewer indices than the model has is accepted; only a sum beyond the list is an error.
    if (indexSum > m_.indices.size()) {
      return r_.Fail("materials use " + std::to_string(indexSum) + " face indices of " +
                     std::to_string(m_.indices.size()));
    }
    return true;
  }

  bool Bones() {
    r_.Section("bones");
    const int32_t count = r_.I32();
    const size_t boneIndex = indexSize_[kBone];
    // The last term takes the tail as a bone index, which at 1, 2 or 4 bytes is shorter than the
    // 12-byte offset it may be instead.
    if (!r_.CheckCount(count, 4 + 4 + 12 + boneIndex + 4 + 2 + boneIndex)) return false;
    m_.bones.resize(static_cast<size_t>(count));
    // The table already has its full size here, so a parent, tail or IK bone may name a bone that
    // is read later.
    boneLimit_ = m_.bones.size();
    for (Bone& bone : m_.bones) {
      bone.name = Text();
      bone.nameEnglish = Text();
      bone.position = r_.Vec3();
      bone.parent = BoneIndex(true);
      bone.deformLayer = r_.I32();
      bone.flags = r_.U16();
      // From here on the flags decide which fields exist in the file, so the order of these tests
      // must follow the file layout.
      if (bone.flags & BoneFlag::TailIsBone) {
        bone.tailBone = BoneIndex(true);
      } else {
        bone.tailOffset = r_.Vec3();
      }
      // The file has a single parent and ratio even when both inherit flags are set, hence one
      // test for the two.
      if (bone.flags & (BoneFlag::InheritRotation | BoneFlag::InheritTranslation)) {
        bone.inheritParent = BoneIndex(false);
        bone.inheritRatio = r_.F32();
      }
      if (bone.flags & BoneFlag::FixedAxis) bone.fixedAxis = r_.Vec3();
      if (bone.flags & BoneFlag::LocalAxes) {
        bone.localAxisX = r_.Vec3();
        bone.localAxisZ = r_.Vec3();
      }
      if (bone.flags & BoneFlag::ExternalParent) bone.externalParentKey = r_.I32();
      if (bone.flags & BoneFlag::Ik) {
        bone.ikTarget = BoneIndex(false);
        bone.ikLoopCount = r_.I32();
        bone.ikLimitAngle = r_.F32();
        const int32_t linkCount = r_.I32();
        // A link takes at least its bone index and the limit byte; the two limit vectors are
        // optional.
        if (!r_.CheckCount(linkCount, boneIndex + 1)) return false;
        bone.ikLinks.resize(static_cast<size_t>(linkCount));
        for (IkLink& link : bone.ikLinks) {
          link.bone = BoneIndex(false);
          // The two vectors are read for the value 1 only; any other value counts as no limit.
          link.hasLimit = r_.U8() == 1;
          if (link.hasLimit) {
            link.lowerLimit = r_.Vec3();
            link.upperLimit = r_.Vec3();
          }
        }
      }
      if (r_.Failed()) return false;
    }
    // With 12 bones the indices run from 0 to 11, so a maximum of 12 fails. If no vertex names a
    // bone, the maximum is -1 and passes even with an empty bone table.
    if (maxVertexBone_ >= count) {
      // The bad index stands in the vertex data, so the error is filed under that section although
      // bones were read last.
      r_.Section("vertices");
      return r_.Fail("vertex bone " + std::to_string(maxVertexBone_) + " out of range");
    }
    return true;
  }

  bool Morphs() {
    r_.Section("morphs");
    const int32_t count = r_.I32();
    if (!r_.CheckCount(count, 4 + 4 + 1 + 1 + 4)) return false;
    m_.morphs.resize(static_cast<size_t>(count));
    const size_t bones = m_.bones.size();
    const size_t materials = m_.materials.size();
    const size_t vertexIndex = indexSize_[kVertex];
    for (Morph& morph : m_.morphs) {
      morph.name = Text();
      morph.nameEnglish = Text();
      morph.panel = r_.U8();
      const uint8_t type = r_.U8();
      const int32_t offsetCount = r_.I32();
      if (r_.Failed()) return false;
      // Impulse is the highest type accepted, so the cast below yields a known value.
      if (type > static_cast<uint8_t>(MorphType::Impulse)) {
        return r_.Fail("unknown morph type " + std::to_string(type));
      }
      morph.type = static_cast<MorphType>(type);
      // Keeps a negative count from turning into a huge size. Each case still checks offsetCount
      // itself before it resizes to n.
      const size_t n = static_cast<size_t>(std::max(offsetCount, 0));
      switch (morph.type) {
        case MorphType::Group:
        case MorphType::Flip:
          if (!r_.CheckCount(offsetCount, indexSize_[kMorph] + 4)) return false;
          morph.groupOffsets.resize(n);
          for (GroupMorphOffset& o : morph.groupOffsets) {
            // SIZE_MAX lifts the upper bound here; the highest index is kept and compared with the
            // morph count by CheckLateIndices.
            o.morph = Index(kMorph, SIZE_MAX, false);
            o.ratio = r_.F32();
            maxGroupMorph_ = std::max(maxGroupMorph_, o.morph);
          }
          break;
        case MorphType::Vertex:
          if (!r_.CheckCount(offsetCount, vertexIndex + 12)) return false;
          morph.vertexOffsets.resize(n);
          for (VertexMorphOffset& o : morph.vertexOffsets) {
            // On failure the -1 becomes 4294967295, but the test after the switch ends the read
            // and the model is cleared.
            o.vertex = static_cast<uint32_t>(VertexIndex());
            o.offset = r_.Vec3();
          }
          break;
        case MorphType::Bone:
          if (!r_.CheckCount(offsetCount, indexSize_[kBone] + 28)) return false;
          morph.boneOffsets.resize(n);
          for (BoneMorphOffset& o : morph.boneOffsets) {
            o.bone = Index(kBone, bones, false);
            o.translation = r_.Vec3();
            const glm::vec4 q = r_.Vec4();
            // The file stores x, y, z, w, while the glm constructor takes w first.
            o.rotation = glm::quat(q.w, q.x, q.y, q.z);
          }
          break;
        case MorphType::Material:
          // 113 is the operation byte plus 28 floats of 4 bytes.
          if (!r_.CheckCount(offsetCount, indexSize_[kMaterial] + 113)) return false;
          morph.materialOffsets.resize(n);
          for (MaterialMorphOffset& o : morph.materialOffsets) {
            // None is accepted here: PMX uses -1 for a morph that acts on all materials.
            o.material = Index(kMaterial, materials, true);
            const uint8_t operation = r_.U8();
            if (operation > 1) return r_.Fail("unknown material operation");
            o.operation = static_cast<MaterialMorphOperation>(operation);
            o.diffuse = r_.Vec4();
            o.specular = r_.Vec3();
            o.specularPower = r_.F32();
            o.ambient = r_.Vec3();
            o.edgeColor = r_.Vec4();
            o.edgeSize = r_.F32();
            o.textureTint = r_.Vec4();
            o.sphereTint = r_.Vec4();
            o.toonTint = r_.Vec4();
          }
          break;
        case MorphType::Impulse:
          if (!r_.CheckCount(offsetCount, indexSize_[kRigidBody] + 25)) return false;
          morph.impulseOffsets.resize(n);
          for (ImpulseMorphOffset& o : morph.impulseOffsets) {
            // Rigid bodies come after the morphs in the file, so their number is not known yet.
            o.rigidBody = Index(kRigidBody, SIZE_MAX, false);
            o.local = r_.U8() != 0;
            o.velocity = r_.Vec3();
            o.torque = r_.Vec3();
            maxImpulseBody_ = std::max(maxImpulseBody_, o.rigidBody);
          }
          break;
        default:  // UV and additional UV 1-4
          if (!r_.CheckCount(offsetCount, vertexIndex + 16)) return false;
          morph.uvOffsets.resize(n);
          for (UvMorphOffset& o : morph.uvOffsets) {
            o.vertex = static_cast<uint32_t>(VertexIndex());
            o.offset = r_.Vec4();
          }
          break;
      }
      if (r_.Failed()) return false;
    }
    return true;
  }

  bool DisplayFrames() {
    r_.Section("display frames");
    const int32_t count = r_.I32();
    if (!r_.CheckCount(count, 4 + 4 + 1 + 4)) return false;
    m_.displayFrames.resize(static_cast<size_t>(count));
    for (DisplayFrame& frame : m_.displayFrames) {
      frame.name = Text();
      frame.nameEnglish = Text();
      frame.special = r_.U8() != 0;
      const int32_t elementCount = r_.I32();
      // Smallest element: the kind byte and a 1-byte index.
      if (!r_.CheckCount(elementCount, 2)) return false;
      frame.elements.resize(static_cast<size_t>(elementCount));
      for (DisplayFrameElement& element : frame.elements) {
        const uint8_t kind = r_.U8();
        if (r_.Failed()) return false;
        if (kind > 1) return r_.Fail("unknown display element kind " + std::to_string(kind));
        element.kind = static_cast<DisplayFrameElement::Kind>(kind);
        // The bone and morph tables are complete at this point, so both kinds are checked at once.
        // An element must name an entry.
        element.index = kind == 0 ? Index(kBone, m_.bones.size(), false)
                                  : Index(kMorph, m_.morphs.size(), false);
      }
      if (r_.Failed()) return false;
    }
    return true;
  }

  bool RigidBodies() {
    r_.Section("rigid bodies");
    const int32_t count = r_.I32();
    // The terms after the bone index, 61 bytes in sum, are the record that ReadRigidBodyPhysics
    // reads.
    if (!r_.CheckCount(count, 4 + 4 + indexSize_[kBone] + 1 + 2 + 1 + 36 + 20 + 1)) return false;
    m_.rigidBodies.resize(static_cast<size_t>(count));
    for (RigidBody& body : m_.rigidBodies) {
      body.name = Text();
      body.nameEnglish = Text();
      // A body may have no bone, unlike a joint, which must name two existing bodies.
      body.bone = Index(kBone, m_.bones.size(), true);
      if (!ReadRigidBodyPhysics(r_, body)) return false;
    }
    return true;
  }

  bool Joints() {
    r_.Section("joints");
    const int32_t count = r_.I32();
    if (!r_.CheckCount(count, 4 + 4 + 1 + 2 * indexSize_[kRigidBody] + 96)) return false;
    m_.joints.resize(static_cast<size_t>(count));
    const size_t bodies = m_.rigidBodies.size();
    for (Joint& joint : m_.joints) {
      joint.name = Text();
      joint.nameEnglish = Text();
      joint.type = r_.U8();
      joint.bodyA = Index(kRigidBody, bodies, false);
      joint.bodyB = Index(kRigidBody, bodies, false);
      // Its outcome is picked up from r_ on the next line, together with the reads above it.
      ReadJointGeometry(r_, joint);
      if (r_.Failed()) return false;
      if (joint.type > 5) return r_.Fail("unknown joint type " + std::to_string(joint.type));
    }
    return true;
  }

  // PMX 2.1 soft bodies: read exactly, kept by name only.
  bool SoftBodies() {
    // Files before 2.1 have no such section, and a 2.1 file that ends after the joints counts as
    // having no soft bodies.
    if (m_.version < 2.1f || r_.Left() == 0) return true;
    r_.Section("soft bodies");
    const int32_t count = r_.I32();
    // Bytes of a soft body between its names and its lists. The last two terms are the anchor and
    // pin counts. With 1-byte material indices the sum is 134.
    const size_t fixedSize =
        1 + indexSize_[kMaterial] + 1 + 2 + 1 + 4 * 5 + 4 * 12 + 4 * 6 + 4 * 4 + 4 * 3 + 4 + 4;
    if (!r_.CheckCount(count, 4 + 4 + fixedSize)) return false;
    m_.softBodies.resize(static_cast<size_t>(count));
    for (SoftBody& body : m_.softBodies) {
      body.name = Text();
      body.nameEnglish = Text();
      // Leaves out the two counts, which are read separately below, so 126 of the 134 bytes are
      // skipped.
      r_.Skip(fixedSize - 8);
      const int32_t anchors = r_.I32();
      if (!r_.CheckCount(anchors, indexSize_[kRigidBody] + indexSize_[kVertex] + 1)) return false;
      // An anchor is a body index, a vertex index and one byte. The skip has to be exact, because
      // the pins and the next body's name are read from where it ends.
      r_.Skip(static_cast<size_t>(anchors) * (indexSize_[kRigidBody] + indexSize_[kVertex] + 1));
      const int32_t pins = r_.I32();
      if (!r_.CheckCount(pins, indexSize_[kVertex])) return false;
      r_.Skip(static_cast<size_t>(pins) * indexSize_[kVertex]);
      if (r_.Failed()) return false;
    }
    return true;
  }

  // Group members and impulse bodies may name entries that come later in the file.
  bool CheckLateIndices() {
    // The size is cast to signed on purpose: compared as unsigned, the initial -1 would look huge
    // and fail every model without group morphs.
    if (maxGroupMorph_ >= static_cast<int32_t>(m_.morphs.size())) {
      r_.Section("morphs");
      return r_.Fail("morph index " + std::to_string(maxGroupMorph_) + " out of range");
    }
    if (maxImpulseBody_ >= static_cast<int32_t>(m_.rigidBodies.size())) {
      // The body index stands in an impulse morph, so the error belongs to the morph section.
      r_.Section("morphs");
      return r_.Fail("rigid body index " + std::to_string(maxImpulseBody_) + " out of range");
    }
    return true;
  }

  ByteReader r_;
  ModelData& m_;
  bool utf8_ = false;
  // Bytes per index for each IndexKind, set by Header before the first index is read.
  uint8_t indexSize_[kIndexKinds] = {};
  size_t boneLimit_ = 0;
  // The three maxima start at -1, which means no reference has been seen and passes the later
  // checks.
  int32_t maxVertexBone_ = -1;
  int32_t maxGroupMorph_ = -1;
  int32_t maxImpulseBody_ = -1;
};

}  // namespace

// `out` is overwritten even when reading fails, and is then empty; `error` is set only on failure.
bool ReadPmx(std::span<const uint8_t> bytes, ModelData& out, ReadError& error) {
  return PmxReader(bytes, out).Read(error);
}

}  // namespace gamelib
