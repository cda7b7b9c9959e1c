// ModelData: the one in-memory form of a PMD or PMX model.
//
// Both readers fill it; everything after loading (animation, physics, rendering) reads only this.
// Names and paths are UTF-8. Positions are in the file's left-handed coordinates (+Y up, models
// face -Z). Indices into other tables are -1 where the file says "none"; the readers guarantee
// every other index is in range, so later stages need not check again.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace gamelib {

enum class ModelFormat : uint8_t { Pmd, Pmx };
enum class TextEncoding : uint8_t { ShiftJis, Utf16Le, Utf8 };

enum class DeformType : uint8_t { Bdef1, Bdef2, Bdef4, Sdef, Qdef };

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  DeformType deform = DeformType::Bdef1;
  std::array<int32_t, 4> bones{-1, -1, -1, -1};  // -1 contributes nothing
  std::array<float, 4> weights{1.0f, 0.0f, 0.0f, 0.0f};
  // SDEF parameters, model space; meaningful only for DeformType::Sdef.
  glm::vec3 sdefC{0.0f};
  glm::vec3 sdefR0{0.0f};
  glm::vec3 sdefR1{0.0f};
  float edgeScale = 1.0f;  // multiplies the material's edge size (PMD: 0 or 1 from the edge flag)
  bool operator==(const Vertex&) const = default;
};

namespace MaterialFlag {
inline constexpr uint8_t DoubleSided = 0x01;
inline constexpr uint8_t GroundShadow = 0x02;
inline constexpr uint8_t CastShadow = 0x04;
inline constexpr uint8_t ReceiveShadow = 0x08;
inline constexpr uint8_t Edge = 0x10;
inline constexpr uint8_t VertexColor = 0x20;
inline constexpr uint8_t Points = 0x40;
inline constexpr uint8_t Lines = 0x80;
}  // namespace MaterialFlag

enum class SphereMode : uint8_t { None = 0, Multiply = 1, Add = 2, SubTexture = 3 };

struct Material {
  std::string name;
  std::string nameEnglish;
  glm::vec4 diffuse{1.0f};
  glm::vec3 specular{0.0f};
  float specularPower = 0.0f;
  glm::vec3 ambient{0.0f};
  uint8_t flags = 0;  // MaterialFlag bits (derived for PMD as the formats guide says)
  glm::vec4 edgeColor{0.0f, 0.0f, 0.0f, 1.0f};
  float edgeSize = 1.0f;
  int32_t texture = -1;        // index into ModelData::textures
  int32_t sphereTexture = -1;  // index into ModelData::textures
  SphereMode sphereMode = SphereMode::None;
  // Toon: with sharedToon, `toon` is 0..9 for the shared ramps toon01.bmp .. toon10.bmp;
  // otherwise it is an index into ModelData::textures, or -1 for none (a white ramp).
  bool sharedToon = false;
  int32_t toon = -1;
  std::string memo;
  uint32_t indexCount = 0;  // face indices drawn by this material, consecutive in material order
  bool operator==(const Material&) const = default;
};

namespace BoneFlag {
inline constexpr uint16_t TailIsBone = 0x0001;
inline constexpr uint16_t Rotatable = 0x0002;
inline constexpr uint16_t Translatable = 0x0004;
inline constexpr uint16_t Visible = 0x0008;
inline constexpr uint16_t Operable = 0x0010;
inline constexpr uint16_t Ik = 0x0020;
inline constexpr uint16_t LocalInherit = 0x0080;
inline constexpr uint16_t InheritRotation = 0x0100;
inline constexpr uint16_t InheritTranslation = 0x0200;
inline constexpr uint16_t FixedAxis = 0x0400;
inline constexpr uint16_t LocalAxes = 0x0800;
inline constexpr uint16_t AfterPhysics = 0x1000;
inline constexpr uint16_t ExternalParent = 0x2000;
}  // namespace BoneFlag

struct IkLink {
  int32_t bone = -1;
  bool hasLimit = false;
  glm::vec3 lowerLimit{0.0f};  // Euler radians, file coordinates
  glm::vec3 upperLimit{0.0f};
  bool operator==(const IkLink&) const = default;
};

struct Bone {
  std::string name;
  std::string nameEnglish;
  glm::vec3 position{0.0f};  // absolute bind-pose position, model space
  int32_t parent = -1;
  int32_t deformLayer = 0;
  uint16_t flags = 0;          // BoneFlag bits
  int32_t tailBone = -1;       // with BoneFlag::TailIsBone
  glm::vec3 tailOffset{0.0f};  // without it
  int32_t inheritParent = -1;  // with InheritRotation / InheritTranslation
  float inheritRatio = 0.0f;
  glm::vec3 fixedAxis{0.0f};               // with FixedAxis (unit length as stored)
  glm::vec3 localAxisX{1.0f, 0.0f, 0.0f};  // with LocalAxes
  glm::vec3 localAxisZ{0.0f, 0.0f, 1.0f};
  int32_t externalParentKey = 0;  // with ExternalParent
  // IK (with BoneFlag::Ik): the effector that must reach this bone, links from the effector's
  // parent towards the root. PMD's per-iteration limit is already multiplied by 4, and PMD knees
  // ("ひざ") carry the X-only limits [-pi, -0.5 degrees] as explicit link limits.
  int32_t ikTarget = -1;
  int32_t ikLoopCount = 0;
  float ikLimitAngle = 0.0f;  // radians per iteration
  std::vector<IkLink> ikLinks;
  bool operator==(const Bone&) const = default;
};

enum class MorphType : uint8_t {
  Group = 0,
  Vertex = 1,
  Bone = 2,
  Uv = 3,
  AdditionalUv1 = 4,
  AdditionalUv2 = 5,
  AdditionalUv3 = 6,
  AdditionalUv4 = 7,
  Material = 8,
  Flip = 9,
  Impulse = 10,
};

struct VertexMorphOffset {
  uint32_t vertex = 0;
  glm::vec3 offset{0.0f};
  bool operator==(const VertexMorphOffset&) const = default;
};

struct UvMorphOffset {  // Uv (only .xy used) and AdditionalUv1..4
  uint32_t vertex = 0;
  glm::vec4 offset{0.0f};
  bool operator==(const UvMorphOffset&) const = default;
};

struct BoneMorphOffset {
  int32_t bone = 0;
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const BoneMorphOffset&) const = default;
};

enum class MaterialMorphOperation : uint8_t { Multiply = 0, Add = 1 };

struct MaterialMorphOffset {
  int32_t material = -1;  // -1: every material
  MaterialMorphOperation operation = MaterialMorphOperation::Multiply;
  glm::vec4 diffuse{0.0f};
  glm::vec3 specular{0.0f};
  float specularPower = 0.0f;
  glm::vec3 ambient{0.0f};
  glm::vec4 edgeColor{0.0f};
  float edgeSize = 0.0f;
  glm::vec4 textureTint{0.0f};
  glm::vec4 sphereTint{0.0f};
  glm::vec4 toonTint{0.0f};
  bool operator==(const MaterialMorphOffset&) const = default;
};

struct GroupMorphOffset {  // Group and Flip
  int32_t morph = 0;
  float ratio = 0.0f;
  bool operator==(const GroupMorphOffset&) const = default;
};

struct ImpulseMorphOffset {
  int32_t rigidBody = 0;
  bool local = false;
  glm::vec3 velocity{0.0f};
  glm::vec3 torque{0.0f};
  bool operator==(const ImpulseMorphOffset&) const = default;
};

struct Morph {
  std::string name;
  std::string nameEnglish;
  uint8_t panel = 0;  // 0 hidden/system (PMD base), 1 eyebrow, 2 eye, 3 mouth, 4 other
  MorphType type = MorphType::Vertex;
  // Exactly the vector matching `type` is filled.
  std::vector<VertexMorphOffset> vertexOffsets;
  std::vector<UvMorphOffset> uvOffsets;
  std::vector<BoneMorphOffset> boneOffsets;
  std::vector<MaterialMorphOffset> materialOffsets;
  std::vector<GroupMorphOffset> groupOffsets;
  std::vector<ImpulseMorphOffset> impulseOffsets;
  bool operator==(const Morph&) const = default;
};

struct DisplayFrameElement {
  enum class Kind : uint8_t { Bone = 0, Morph = 1 };
  Kind kind = Kind::Bone;
  int32_t index = 0;
  bool operator==(const DisplayFrameElement&) const = default;
};

struct DisplayFrame {
  std::string name;
  std::string nameEnglish;
  bool special = false;
  std::vector<DisplayFrameElement> elements;
  bool operator==(const DisplayFrame&) const = default;
};

enum class RigidBodyShape : uint8_t { Sphere = 0, Box = 1, Capsule = 2 };
enum class RigidBodyMode : uint8_t { FollowBone = 0, Physics = 1, PhysicsWithBonePosition = 2 };

struct RigidBody {
  std::string name;
  std::string nameEnglish;
  int32_t bone = -1;
  uint8_t group = 0;                // 0..15
  uint16_t collisionMask = 0xFFFF;  // bit i set: collides with group i
  RigidBodyShape shape = RigidBodyShape::Sphere;
  glm::vec3 size{1.0f};
  glm::vec3 position{0.0f};  // model space (PMD offsets are already resolved)
  glm::vec3 rotation{0.0f};  // Euler radians, R = Ry * Rx * Rz
  float mass = 1.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  float restitution = 0.0f;
  float friction = 0.5f;
  RigidBodyMode mode = RigidBodyMode::FollowBone;
  bool operator==(const RigidBody&) const = default;
};

struct Joint {
  std::string name;
  std::string nameEnglish;
  uint8_t type = 0;  // 0 spring 6DOF
  int32_t bodyA = -1;
  int32_t bodyB = -1;
  glm::vec3 position{0.0f};  // model space
  glm::vec3 rotation{0.0f};  // Euler radians, R = Ry * Rx * Rz
  glm::vec3 translationLower{0.0f};
  glm::vec3 translationUpper{0.0f};
  glm::vec3 rotationLower{0.0f};
  glm::vec3 rotationUpper{0.0f};
  glm::vec3 springTranslation{0.0f};
  glm::vec3 springRotation{0.0f};
  bool operator==(const Joint&) const = default;
};

// PMX 2.1 soft bodies are parsed for their size and kept only by name; nothing simulates them.
struct SoftBody {
  std::string name;
  std::string nameEnglish;
  bool operator==(const SoftBody&) const = default;
};

struct ModelData {
  ModelFormat format = ModelFormat::Pmx;
  float version = 2.0f;
  TextEncoding encoding = TextEncoding::Utf16Le;
  uint8_t additionalUvCount = 0;

  std::string name;
  std::string nameEnglish;
  std::string comment;
  std::string commentEnglish;

  std::vector<Vertex> vertices;
  // additionalUvs[v * additionalUvCount + k] is additional UV k of vertex v.
  std::vector<glm::vec4> additionalUvs;
  std::vector<uint32_t> indices;  // three per triangle, clockwise front faces
  // Texture paths as the file names them (UTF-8, separators untouched); materials index these.
  std::vector<std::string> textures;
  std::vector<Material> materials;
  std::vector<Bone> bones;
  std::vector<Morph> morphs;
  std::vector<DisplayFrame> displayFrames;
  std::vector<RigidBody> rigidBodies;
  std::vector<Joint> joints;
  std::vector<SoftBody> softBodies;
  bool operator==(const ModelData&) const = default;
};

}  // namespace gamelib
