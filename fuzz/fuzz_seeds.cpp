// Writes small writer-made seed files into a folder for the fuzz corpora: models and motions
// that use what the real files lack (each morph type, UTF-8 text, PMX 2.1, the old VMD header).
//   fuzz_seeds <folder>   ->  <folder>/{pmd,pmx,vmd}/*.{pmd,pmx,vmd}
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/fixtures.h"
#include "formats/writers.h"

namespace {

using namespace gamelib;

// Creates the parent folder first, because an ofstream makes no missing folders. A file already at
// the path is replaced. Binary mode keeps Windows from turning 0x0A bytes into two.
void Save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Extends the quad model with one linked example of each feature, so the indices below must agree
// with the order in which the lists are filled. A PMD model gets two morphs; a PMX model gets six.
ModelData RichModel(ModelFormat format) {
  ModelData m = testing::MakeQuadModel(format);
  const int32_t child = testing::AddBone(m, "子", {0.0f, 1.0f, 0.0f}, 0);
  m.bones[child].flags |= BoneFlag::Ik;
  // The IK bone is the new child; its target and its only link are both bone 0.
  m.bones[child].ikTarget = 0;
  m.bones[child].ikLinks = {IkLink{0, true, glm::vec3(-1.0f), glm::vec3(1.0f)}};
  m.textures = {"a.png", "b.sph"};
  m.materials[0].texture = 0;
  m.materials[0].sphereTexture = 1;
  Morph base;
  base.name = "base";
  Morph vertex;
  vertex.name = "あ";
  vertex.panel = 3;
  vertex.vertexOffsets = {{1, glm::vec3(0.0f, 0.5f, 0.0f)}};
  m.morphs = {base, vertex};
  if (format == ModelFormat::Pmx) {
    Morph group;
    group.type = MorphType::Group;
    // Morph 1 is the vertex morph, second in the list assigned above, so reordering that list
    // would change what the group refers to.
    group.groupOffsets = {{1, 0.5f}};
    Morph material;
    material.type = MorphType::Material;
    material.materialOffsets = {MaterialMorphOffset{}};
    Morph bone;
    bone.type = MorphType::Bone;
    bone.boneOffsets = {BoneMorphOffset{}};
    Morph uv;
    uv.type = MorphType::Uv;
    uv.uvOffsets = {UvMorphOffset{}};
    m.morphs.insert(m.morphs.end(), {group, material, bone, uv});
  }
  RigidBody body;
  body.bone = 0;
  // Two copies of one body, so that the joint below can connect bodies 0 and 1.
  m.rigidBodies = {body, body};
  Joint joint;
  joint.bodyA = 0;
  joint.bodyB = 1;
  m.joints = {joint};
  m.displayFrames.push_back({"枠", "frame", false, {{DisplayFrameElement::Kind::Bone, child}}});
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  Save(dir / "pmd" / "quad.pmd", WritePmd(testing::MakeQuadModel(ModelFormat::Pmd)));
  Save(dir / "pmd" / "rich.pmd", WritePmd(RichModel(ModelFormat::Pmd)));

  ModelData pmx = RichModel(ModelFormat::Pmx);
  // Both of these saves must come before the changes below, which alter the same model in place.
  Save(dir / "pmx" / "rich.pmx", WritePmx(pmx));
  Save(dir / "pmx" / "rich4.pmx", WritePmx(pmx, 4));
  pmx.encoding = TextEncoding::Utf8;
  pmx.version = 2.1f;
  pmx.additionalUvCount = 1;
  // One entry per vertex is right for a count of 1; a count of 2 would need twice as many.
  pmx.additionalUvs.assign(pmx.vertices.size(), glm::vec4(0.5f));
  pmx.vertices[0].deform = DeformType::Sdef;
  // QDEF and soft bodies exist only from PMX 2.1 on, hence the version set above.
  pmx.vertices[1].deform = DeformType::Qdef;
  pmx.softBodies = {SoftBody{"布", "cloth"}};
  Save(dir / "pmx" / "utf8_21.pmx", WritePmx(pmx, 2));

  MotionData motion;
  testing::AddBoneKey(motion, "センター", 0).physicsOff = true;
  testing::AddBoneKey(motion, "センター", 30, glm::vec3(1.0f));
  testing::AddMorphKey(motion, "あ", 10, 1.0f);
  motion.cameraKeys = {CameraKey{}};
  motion.lightKeys = {LightKey{}};
  motion.selfShadowKeys = {SelfShadowKey{}};
  PropertyKey property;
  // Names the bone that RichModel turns into an IK bone.
  property.ik = {IkSwitch{"子", "\x8E\x71", false}};
  motion.propertyKeys = {property};
  Save(dir / "vmd" / "every_section.vmd", WriteVmd(motion));
  // The keys stay as they were, so the two VMD seeds differ only through this flag.
  motion.oldHeader = true;
  Save(dir / "vmd" / "old_header.vmd", WriteVmd(motion));
  return 0;
}
