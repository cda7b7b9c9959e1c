#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "anim/model_animator.h"
#include "common/test_models.h"
#include "formats/readers.h"
#include "physics/physics_bake.h"

namespace gamelib::testing {
namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::filesystem::path> MotionsIn(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> sorted;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".vmd") sorted.insert(entry.path());
  return {sorted.begin(), sorted.end()};
}

bool Finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

struct RealCase {
  std::string name;
  std::filesystem::path model;
  std::vector<std::filesystem::path> motionFolders;
  std::vector<std::string> movingParts;  // name parts of bones physics must visibly move
};

class RealModel : public ::testing::TestWithParam<RealCase> {};

// Every motion beside the model, baked and played as the viewer plays it (the animator applies
// the record): at every frame each physics-driven bone is finite and within twice its rest
// distance of its parent, and over the motions each moving part (hair, a cloak) swings against
// its parent and moves in space.
TEST_P(RealModel, PhysicsBonesStayNearTheirParentsAndHairAndCloakMove) {
  REQUIRE_MODELS(dir);
  const RealCase& c = GetParam();
  auto model = std::make_shared<ModelData>();
  ReadError error;
  ASSERT_TRUE(ReadModel(FileBytes(dir / c.model), *model, error))
      << (dir / c.model) << ": " << error.Describe();

  std::vector<std::filesystem::path> motions;
  for (const auto& folder : c.motionFolders)
    for (const auto& motion : MotionsIn(dir / folder)) motions.push_back(motion);
  ASSERT_FALSE(motions.empty());

  // Degrees, per moving part: the most any of its bones turned against its parent, and in the
  // model's space. A part that rigidly follows its parent fails the first; bodies stuck in space
  // fail the second. Counterweights ("錘", bones without vertices on locked joints) are left out.
  std::map<std::string, float> swing, turn;
  for (const auto& path : motions) {
    SCOPED_TRACE(path.filename().string());
    auto motion = std::make_shared<MotionData>();
    ASSERT_TRUE(ReadVmd(FileBytes(path), *motion, error));
    auto clip = std::make_shared<MotionClip>(*BindMotion(*model, motion));
    std::string failure;
    clip->physics = BakePhysics(model, clip, failure);
    ASSERT_TRUE(clip->physics) << failure;
    const BakedPhysics& record = *clip->physics;
    ASSERT_EQ(record.sampleCount, static_cast<uint32_t>(clip->totalTime) + 1);

    ModelAnimator animator(model);
    const int slot = animator.Attach(clip);
    std::map<size_t, std::pair<glm::quat, glm::quat>> first;  // local and global at frame 0
    for (uint32_t s = 0; s < record.sampleCount; ++s) {
      animator.SetTime(slot, static_cast<float>(s));
      const std::vector<glm::mat4>& globals = animator.CurrentPose().globals;
      for (int32_t index : record.bones) {
        const auto bone = static_cast<size_t>(index);
        const Bone& b = model->bones[bone];
        ASSERT_TRUE(Finite(globals[bone])) << b.name << " at frame " << s;
        if (b.parent < 0) continue;
        const auto parent = static_cast<size_t>(b.parent);
        const float rest = glm::distance(b.position, model->bones[parent].position);
        const float now = glm::distance(glm::vec3(globals[bone][3]), glm::vec3(globals[parent][3]));
        ASSERT_LE(now, 2.0f * rest + 0.05f) << b.name << " at frame " << s << ", rest " << rest;
        if (b.name.find("錘") != std::string::npos) continue;
        const glm::quat local = glm::quat_cast(glm::inverse(globals[parent]) * globals[bone]);
        const glm::quat global = glm::quat_cast(globals[bone]);
        if (s == 0) first[bone] = {local, global};
        for (const std::string& part : c.movingParts) {
          if (b.name.find(part) == std::string::npos) continue;
          swing[part] = std::max(swing[part], AngleDegrees(local, first[bone].first));
          turn[part] = std::max(turn[part], AngleDegrees(global, first[bone].second));
        }
      }
    }
  }
  for (const std::string& part : c.movingParts) {
    ASSERT_TRUE(swing.count(part)) << "no physics-driven bone named like " << part;
    EXPECT_GT(swing[part], 5.0f) << part << " only follows its parent";
    EXPECT_GT(turn[part], 5.0f) << part << " stays frozen in place";
  }
}

// Cases print as their names in test listings.
void PrintTo(const RealCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Models, RealModel,
    ::testing::Values(
        RealCase{"Mei", "mei/mei.pmd", {"mei/motion", "motions"}, {"髪"}},
        RealCase{"Gene", "gene_light/Gene_light.pmx", {"gene_light/motion"}, {"髪", "クローク"}}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace gamelib::testing
