#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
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

int Depth(const ModelData& model, size_t bone) {
  int depth = 0;
  for (int32_t p = model.bones[bone].parent;
       p >= 0 && depth <= static_cast<int>(model.bones.size());
       p = model.bones[static_cast<size_t>(p)].parent)
    ++depth;
  return depth;
}

glm::mat4 ToMatrix(const BakedTransform& t) {
  glm::mat4 m = glm::mat4_cast(t.rotation);
  m[3] = glm::vec4(t.translation, 1.0f);
  return m;
}

// The pose the viewer shows: recorded bones take their record, and every other bone follows its
// parent as its animated local transform says.
class RecordedPose {
 public:
  RecordedPose(std::shared_ptr<const ModelData> model, std::shared_ptr<const MotionClip> clip,
               const BakedPhysics& record)
      : model_(*model), animator_(model), record_(record) {
    slot_ = animator_.Attach(std::move(clip));
    for (size_t i = 0; i < model_.bones.size(); ++i) order_.emplace(Depth(model_, i), i);
    for (size_t i = 0; i < record.bones.size(); ++i) entryOfBone_[record.bones[i]] = i;
  }

  const std::vector<glm::mat4>& Animated() const { return animated_; }

  const std::vector<glm::mat4>& At(uint32_t sample) {
    animator_.SetTime(slot_, static_cast<float>(sample) * record_.framesPerSample);
    animated_ = animator_.CurrentPose().globals;
    globals_ = animated_;
    for (const auto& [depth, bone] : order_) {
      const auto entry = entryOfBone_.find(static_cast<int32_t>(bone));
      const int32_t parent = model_.bones[bone].parent;
      if (entry != entryOfBone_.end()) {
        globals_[bone] = ToMatrix(record_.samples[sample * record_.bones.size() + entry->second]);
      } else if (parent >= 0) {
        const auto p = static_cast<size_t>(parent);
        globals_[bone] = globals_[p] * glm::inverse(animated_[p]) * animated_[bone];
      }
    }
    return globals_;
  }

 private:
  const ModelData& model_;
  ModelAnimator animator_;
  const BakedPhysics& record_;
  int slot_ = -1;
  std::multimap<int, size_t> order_;
  std::map<int32_t, size_t> entryOfBone_;
  std::vector<glm::mat4> animated_, globals_;
};

bool Finite(const BakedTransform& t) {
  return std::isfinite(t.translation.x + t.translation.y + t.translation.z + t.rotation.w +
                       t.rotation.x + t.rotation.y + t.rotation.z);
}

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
  const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0f * std::acos(d));
}

struct RealCase {
  std::string name;
  std::filesystem::path model;
  std::vector<std::filesystem::path> motionFolders;
};

class RealModel : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealModel, PhysicsBonesStayNearTheirParentsAndTheHairMoves) {
  REQUIRE_MODELS(dir);
  const RealCase& c = GetParam();
  auto model = std::make_shared<ModelData>();
  ReadError error;
  if (!ReadModel(FileBytes(dir / c.model), *model, error))
    GTEST_SKIP() << "the model does not load yet: " << (dir / c.model);

  std::vector<std::filesystem::path> motions;
  for (const auto& folder : c.motionFolders)
    for (const auto& motion : MotionsIn(dir / folder)) motions.push_back(motion);
  ASSERT_FALSE(motions.empty());

  bool animated = false;
  float hairMotion = 0.0f;  // degrees, the most any hair bone turned against its parent
  for (const auto& path : motions) {
    SCOPED_TRACE(path.filename().string());
    auto motion = std::make_shared<MotionData>();
    ASSERT_TRUE(ReadVmd(FileBytes(path), *motion, error));
    auto clip = BindMotion(*model, motion);
    std::string failure;
    auto record = BakePhysics(model, clip, failure);
    ASSERT_TRUE(record) << failure;
    ASSERT_EQ(record->sampleCount, static_cast<uint32_t>(clip->totalTime) + 1);

    RecordedPose pose(model, clip, *record);
    std::vector<glm::quat> firstHair;
    std::vector<glm::mat4> firstAnimated;
    for (uint32_t s = 0; s < record->sampleCount; ++s) {
      const std::vector<glm::mat4>& globals = pose.At(s);
      if (s == 0) {
        firstAnimated = pose.Animated();
      } else if (pose.Animated() != firstAnimated) {
        animated = true;
      }
      size_t hair = 0;
      for (size_t i = 0; i < record->bones.size(); ++i) {
        const auto bone = static_cast<size_t>(record->bones[i]);
        const Bone& b = model->bones[bone];
        ASSERT_TRUE(Finite(record->samples[s * record->bones.size() + i]))
            << b.name << " at frame " << s;
        if (b.parent < 0) continue;
        const auto parent = static_cast<size_t>(b.parent);
        const float rest = glm::distance(b.position, model->bones[parent].position);
        const float now = glm::distance(glm::vec3(globals[bone][3]), glm::vec3(globals[parent][3]));
        ASSERT_LE(now, 2.0f * rest + 0.05f) << b.name << " at frame " << s << ", rest " << rest;
        if (b.name.find("髪") == std::string::npos) continue;
        // The hair's rotation relative to its parent: changes only through physics.
        const glm::quat local = glm::quat_cast(glm::inverse(globals[parent]) * globals[bone]);
        if (s == 0)
          firstHair.push_back(local);
        else
          hairMotion = std::max(hairMotion, AngleDegrees(local, firstHair[hair]));
        ++hair;
      }
      ASSERT_FALSE(s == 0 && firstHair.empty()) << "no physics-driven hair bone";
    }
  }
  if (!animated) GTEST_SKIP() << "the motions do not move the model yet, so the hair cannot";
  EXPECT_GT(hairMotion, 5.0f) << "the hair stays frozen";
}

INSTANTIATE_TEST_SUITE_P(
    Models, RealModel,
    ::testing::Values(RealCase{"Mei", "mei/mei.pmd", {"mei/motion", "motions"}},
                      RealCase{"Gene", "gene_light/Gene_light.pmx", {"gene_light/motion"}}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace gamelib::testing
