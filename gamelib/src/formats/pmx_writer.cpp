// PMX writer: 2.0, or 2.1 with soft bodies; UTF-16LE or UTF-8 text; index sizes 1, 2 or 4.
#include <string>

#include "core/text.h"
#include "formats/byte_writer.h"
#include "formats/physics_records.h"
#include "formats/writers.h"

namespace gamelib {
namespace {

// The order is part of the format: Header() writes size_ in it, and the constructor lists its
// counts the same way. kIndexKinds stays last so that it equals the number of kinds and can size
// both arrays.
enum IndexKind : uint8_t { kVertex, kTexture, kMaterial, kBone, kMorph, kRigidBody, kIndexKinds };

// The smallest index size that holds `count` entries (vertex indices are unsigned at 1 and 2
// bytes, the others signed so that -1 stays free for "none").
int SmallestIndexSize(IndexKind kind, size_t count) {
  // The limits are counts, so the highest index is one less: 128 bones end at index 127 and fit
  // one signed byte, while 129 bones need two. 256 vertices end at 255, which fits one unsigned
  // byte.
  const size_t limit1 = kind == kVertex ? 256 : 128;
  const size_t limit2 = kind == kVertex ? 65536 : 32768;
  if (count <= limit1) return 1;
  if (count <= limit2) return 2;
  return 4;
}

// Builds the whole file in memory. The constructor settles index widths, text encoding and version
// before any byte is written, because the header announces them and Text() and Index() depend on
// them afterwards.
class PmxWriter {
 public:
  // indexSize is a request: a value other than 1, 2 or 4 becomes 0, which lets each table take its
  // smallest width. The model is held by reference and must outlive the writer.
  PmxWriter(const ModelData& model, int indexSize) : m_(model) {
    const int forced = (indexSize == 1 || indexSize == 2 || indexSize == 4) ? indexSize : 0;
    const size_t counts[kIndexKinds] = {model.vertices.size(),  model.textures.size(),
                                        model.materials.size(), model.bones.size(),
                                        model.morphs.size(),    model.rigidBodies.size()};
    for (int k = 0; k < kIndexKinds; ++k) {
      const int smallest = SmallestIndexSize(static_cast<IndexKind>(k), counts[k]);
      // A request can widen an index but never narrow it below what the table needs. With
      // indexSize 1 and 300 bones the smallest is 2, so 2 is used; with indexSize 4 and 10 bones,
      // 4 is used.
      size_[k] = static_cast<uint8_t>(forced >= smallest ? forced : smallest);
    }
    utf8_ = model.encoding == TextEncoding::Utf8;
    v21_ = model.version >= 2.1f;
  }

  // After the header each section starts with a count but carries no tag, so a reader finds its
  // place only through this order.
  std::vector<uint8_t> Write() {
    Header();
    Vertices();
    Faces();
    w_.I32(static_cast<int32_t>(m_.textures.size()));
    for (const std::string& path : m_.textures) Text(path);
    Materials();
    Bones();
    Morphs();
    DisplayFrames();
    RigidBodies();
    Joints();
    // In a 2.0 file the section is left out entirely, without even a zero count; in a 2.1 file the
    // count is written even when there are no soft bodies.
    if (v21_) SoftBodies();
    return w_.Take();
  }

 private:
  // The length prefix counts encoded bytes, not characters: "ab" gives 2 in UTF-8 and 4 in
  // UTF-16LE. There is no terminator, and an empty string is just a length of 0.
  void Text(const std::string& text) {
    const std::string bytes = utf8_ ? text : Utf8ToUtf16Le(text);
    w_.I32(static_cast<int32_t>(bytes.size()));
    w_.Bytes(bytes);
  }

  // The index must lie within its table, since the width came from the table's count and the casts
  // keep only the low bytes. -1 becomes 0xFF, 0xFFFF or 0xFFFFFFFF, which reads back as -1 when
  // sign-extended.
  void Index(IndexKind kind, int32_t index) {
    switch (size_[kind]) {
      case 1:
        w_.U8(static_cast<uint8_t>(index));
        break;
      case 2:
        w_.U16(static_cast<uint16_t>(index));
        break;
      default:
        w_.I32(index);
        break;
    }
  }

  void Header() {
    w_.Bytes("PMX ");
    // One of two fixed versions is written rather than the model's own number, so it always agrees
    // with whether the soft body section is present.
    w_.F32(v21_ ? 2.1f : 2.0f);
    // Number of one-byte settings that follow: encoding, additional UV count and six index sizes,
    // 1 + 1 + 6 = 8.
    w_.U8(8);
    w_.U8(utf8_ ? 1 : 0);
    w_.U8(m_.additionalUvCount);
    for (const uint8_t size : size_) w_.U8(size);
    Text(m_.name);
    Text(m_.nameEnglish);
    Text(m_.comment);
    Text(m_.commentEnglish);
  }

  void Vertices() {
    w_.I32(static_cast<int32_t>(m_.vertices.size()));
    const size_t uvCount = m_.additionalUvCount;
    for (size_t i = 0; i < m_.vertices.size(); ++i) {
      const Vertex& v = m_.vertices[i];
      w_.Vec3(v.position);
      w_.Vec3(v.normal);
      w_.Vec2(v.uv);
      for (size_t k = 0; k < uvCount; ++k) {
        // The additional UVs lie in one flat array grouped by vertex: with two per vertex, the
        // second one of vertex 3 is at 3 * 2 + 1 = 7. Missing entries are written as zeros,
        // because the header has promised uvCount of them for every vertex.
        const size_t at = i * uvCount + k;
        w_.Vec4(at < m_.additionalUvs.size() ? m_.additionalUvs[at] : glm::vec4(0.0f));
      }
      // The enum value goes out unchanged, so it must equal the format's type code. It also tells
      // the reader which of the layouts below follows.
      w_.U8(static_cast<uint8_t>(v.deform));
      switch (v.deform) {
        case DeformType::Bdef1:
          Index(kBone, v.bones[0]);
          break;
        case DeformType::Bdef2:
        case DeformType::Sdef:
          Index(kBone, v.bones[0]);
          Index(kBone, v.bones[1]);
          // Only the first weight is stored; the second bone's share is implied as 1 minus it.
          // SDEF is this same record with three vectors added.
          w_.F32(v.weights[0]);
          if (v.deform == DeformType::Sdef) {
            w_.Vec3(v.sdefC);
            w_.Vec3(v.sdefR0);
            w_.Vec3(v.sdefR1);
          }
          break;
        case DeformType::Bdef4:
        case DeformType::Qdef:
          // All bones come before all weights, and unused slots are written too, since the record
          // has no count of its own.
          for (const int32_t bone : v.bones) Index(kBone, bone);
          for (const float weight : v.weights) w_.F32(weight);
          break;
      }
      w_.F32(v.edgeScale);
    }
  }

  void Faces() {
    // Counts indices, not triangles: two triangles are written as 6.
    w_.I32(static_cast<int32_t>(m_.indices.size()));
    for (const uint32_t index : m_.indices) Index(kVertex, static_cast<int32_t>(index));
  }

  void Materials() {
    w_.I32(static_cast<int32_t>(m_.materials.size()));
    for (const Material& mat : m_.materials) {
      Text(mat.name);
      Text(mat.nameEnglish);
      w_.Vec4(mat.diffuse);
      w_.Vec3(mat.specular);
      w_.F32(mat.specularPower);
      w_.Vec3(mat.ambient);
      w_.U8(mat.flags);
      w_.Vec4(mat.edgeColor);
      w_.F32(mat.edgeSize);
      Index(kTexture, mat.texture);
      Index(kTexture, mat.sphereTexture);
      w_.U8(static_cast<uint8_t>(mat.sphereMode));
      // This byte must come before the toon field, because it decides both the meaning and the
      // width of that field: a one-byte shared toon number, or a texture index at the texture
      // width.
      w_.U8(mat.sharedToon ? 1 : 0);
      if (mat.sharedToon) {
        w_.U8(static_cast<uint8_t>(mat.toon));
      } else {
        Index(kTexture, mat.toon);
      }
      Text(mat.memo);
      // Materials take consecutive runs of the face list in their own order, so this count also
      // fixes where the next material starts.
      w_.I32(static_cast<int32_t>(mat.indexCount));
    }
  }

  void Bones() {
    w_.I32(static_cast<int32_t>(m_.bones.size()));
    for (const Bone& bone : m_.bones) {
      Text(bone.name);
      Text(bone.nameEnglish);
      w_.Vec3(bone.position);
      Index(kBone, bone.parent);
      w_.I32(bone.deformLayer);
      // The flags go out before the fields they govern. The tests below must use this same word
      // and keep this order, or a reader would lose its place in the bone.
      w_.U16(bone.flags);
      if (bone.flags & BoneFlag::TailIsBone) {
        Index(kBone, bone.tailBone);
      } else {
        w_.Vec3(bone.tailOffset);
      }
      // Rotation and translation share one parent and ratio, so the pair is written once even when
      // both flags are set.
      if (bone.flags & (BoneFlag::InheritRotation | BoneFlag::InheritTranslation)) {
        Index(kBone, bone.inheritParent);
        w_.F32(bone.inheritRatio);
      }
      if (bone.flags & BoneFlag::FixedAxis) w_.Vec3(bone.fixedAxis);
      if (bone.flags & BoneFlag::LocalAxes) {
        w_.Vec3(bone.localAxisX);
        w_.Vec3(bone.localAxisZ);
      }
      if (bone.flags & BoneFlag::ExternalParent) w_.I32(bone.externalParentKey);
      if (bone.flags & BoneFlag::Ik) {
        Index(kBone, bone.ikTarget);
        w_.I32(bone.ikLoopCount);
        w_.F32(bone.ikLimitAngle);
        w_.I32(static_cast<int32_t>(bone.ikLinks.size()));
        for (const IkLink& link : bone.ikLinks) {
          Index(kBone, link.bone);
          w_.U8(link.hasLimit ? 1 : 0);
          // Link records vary in length: with one-byte bone indices a free link takes 2 bytes and
          // a limited one 2 + 24 = 26.
          if (link.hasLimit) {
            w_.Vec3(link.lowerLimit);
            w_.Vec3(link.upperLimit);
          }
        }
      }
    }
  }

  void Morphs() {
    w_.I32(static_cast<int32_t>(m_.morphs.size()));
    for (const Morph& morph : m_.morphs) {
      Text(morph.name);
      Text(morph.nameEnglish);
      w_.U8(morph.panel);
      w_.U8(static_cast<uint8_t>(morph.type));
      // The type selects the one offset list that is written; entries in the morph's other lists
      // do not reach the file.
      switch (morph.type) {
        case MorphType::Group:
        case MorphType::Flip:
          w_.I32(static_cast<int32_t>(morph.groupOffsets.size()));
          for (const GroupMorphOffset& o : morph.groupOffsets) {
            Index(kMorph, o.morph);
            w_.F32(o.ratio);
          }
          break;
        case MorphType::Vertex:
          w_.I32(static_cast<int32_t>(morph.vertexOffsets.size()));
          for (const VertexMorphOffset& o : morph.vertexOffsets) {
            Index(kVertex, static_cast<int32_t>(o.vertex));
            w_.Vec3(o.offset);
          }
          break;
        case MorphType::Bone:
          w_.I32(static_cast<int32_t>(morph.boneOffsets.size()));
          for (const BoneMorphOffset& o : morph.boneOffsets) {
            Index(kBone, o.bone);
            w_.Vec3(o.translation);
            // The components are named one by one, so the file gets x, y, z, w whatever order the
            // quaternion type uses in memory.
            w_.Vec4(glm::vec4(o.rotation.x, o.rotation.y, o.rotation.z, o.rotation.w));
          }
          break;
        case MorphType::Material:
          w_.I32(static_cast<int32_t>(morph.materialOffsets.size()));
          for (const MaterialMorphOffset& o : morph.materialOffsets) {
            // An index of -1 makes the offset apply to every material.
            Index(kMaterial, o.material);
            w_.U8(static_cast<uint8_t>(o.operation));
            w_.Vec4(o.diffuse);
            w_.Vec3(o.specular);
            w_.F32(o.specularPower);
            w_.Vec3(o.ambient);
            w_.Vec4(o.edgeColor);
            w_.F32(o.edgeSize);
            w_.Vec4(o.textureTint);
            w_.Vec4(o.sphereTint);
            w_.Vec4(o.toonTint);
          }
          break;
        case MorphType::Impulse:
          w_.I32(static_cast<int32_t>(morph.impulseOffsets.size()));
          for (const ImpulseMorphOffset& o : morph.impulseOffsets) {
            Index(kRigidBody, o.rigidBody);
            w_.U8(o.local ? 1 : 0);
            w_.Vec3(o.velocity);
            w_.Vec3(o.torque);
          }
          break;
        // These types share one four-component record; the type byte written above tells which UV
        // set it changes.
        default:  // UV and additional UV 1-4
          w_.I32(static_cast<int32_t>(morph.uvOffsets.size()));
          for (const UvMorphOffset& o : morph.uvOffsets) {
            Index(kVertex, static_cast<int32_t>(o.vertex));
            w_.Vec4(o.offset);
          }
          break;
      }
    }
  }

  void DisplayFrames() {
    w_.I32(static_cast<int32_t>(m_.displayFrames.size()));
    for (const DisplayFrame& frame : m_.displayFrames) {
      Text(frame.name);
      Text(frame.nameEnglish);
      w_.U8(frame.special ? 1 : 0);
      w_.I32(static_cast<int32_t>(frame.elements.size()));
      for (const DisplayFrameElement& element : frame.elements) {
        const bool bone = element.kind == DisplayFrameElement::Kind::Bone;
        // The kind byte comes first because the index after it has the bone or the morph width,
        // and the two can differ, for example 2 bytes for 300 bones and 1 for 50 morphs.
        w_.U8(bone ? 0 : 1);
        Index(bone ? kBone : kMorph, element.index);
      }
    }
  }

  void RigidBodies() {
    w_.I32(static_cast<int32_t>(m_.rigidBodies.size()));
    for (const RigidBody& body : m_.rigidBodies) {
      Text(body.name);
      Text(body.nameEnglish);
      Index(kBone, body.bone);
      // Names and bone index depend on the header's encoding and widths, so they are written here;
      // the shared helper gets only the writer and the body's values.
      WriteRigidBodyPhysics(w_, body, body.position);
    }
  }

  void Joints() {
    w_.I32(static_cast<int32_t>(m_.joints.size()));
    for (const Joint& joint : m_.joints) {
      Text(joint.name);
      Text(joint.nameEnglish);
      w_.U8(joint.type);
      Index(kRigidBody, joint.bodyA);
      Index(kRigidBody, joint.bodyB);
      WriteJointGeometry(w_, joint);
    }
  }

  // Soft bodies keep only their names; the rest is written as a plain rope with no anchors.
  void SoftBodies() {
    w_.I32(static_cast<int32_t>(m_.softBodies.size()));
    for (const SoftBody& body : m_.softBodies) {
      Text(body.name);
      Text(body.nameEnglish);
      w_.U8(1);                                       // shape: rope
      Index(kMaterial, -1);                           // material
      w_.U8(0);                                       // group
      w_.U16(0xFFFF);                                 // collision mask
      w_.U8(0);                                       // flags
      w_.I32(2);                                      // bending-link distance
      w_.I32(0);                                      // cluster count
      w_.F32(1.0f);                                   // total mass
      w_.F32(0.05f);                                  // collision margin
      w_.I32(0);                                      // aero model
      // The record has no size field, so each block is written at full length even when it says
      // nothing: 18 floats take 72 bytes, then come 16 bytes of iterations and 12 of stiffness.
      for (int i = 0; i < 12 + 6; ++i) w_.F32(0.0f);  // config and cluster parameters
      for (int i = 0; i < 4; ++i) w_.I32(1);          // iterations
      for (int i = 0; i < 3; ++i) w_.F32(1.0f);       // material stiffness
      w_.I32(0);                                      // anchors
      w_.I32(0);                                      // pins
    }
  }

  const ModelData& m_;
  ByteWriter w_;
  // Index width in bytes per IndexKind. Header() announces these and Index() applies them, so they
  // must not change once the constructor has set them.
  uint8_t size_[kIndexKinds] = {};
  bool utf8_ = false;
  bool v21_ = false;
};

}  // namespace

std::vector<uint8_t> WritePmx(const ModelData& model, int indexSize) {
  return PmxWriter(model, indexSize).Write();
}

}  // namespace gamelib
