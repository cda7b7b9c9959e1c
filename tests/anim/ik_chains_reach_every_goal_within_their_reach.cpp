// Every IK chain of two or more links, on every shared model with every shared motion that plays
// on it, at every frame: while its solver is on, no physics moves it and its goal lies well inside
// the chain's reach, the effector ends on the goal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "anim_fixtures.h"
#include "common/fixtures.h"
#include "common/test_models.h"
#include "formats/readers.h"

namespace gamelib::testing {
namespace {

namespace fs = std::filesystem;

// How close the effector must end to a goal within reach (model units).
constexpr float kOnGoal = 0.05f;
// Goals nearer than this share of the chain's reach to its outer or inner limit are left out.
constexpr float kReachMargin = 0.05f;

std::vector<fs::path> FilesUnder(const fs::path& folder, const std::set<std::string>& extensions) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    if (entry.is_regular_file() && extensions.count(extension) > 0) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// An IK chain as the solver sees it: the links on the effector's path to the root, outermost
// first, then the effector.
struct Chain {
  int32_t ik = -1;
  std::vector<int32_t> joints;
};

std::vector<Chain> ChainsOf(const ModelData& model) {
  std::vector<Chain> chains;
  for (size_t g = 0; g < model.bones.size(); ++g) {
    const Bone& bone = model.bones[g];
    if ((bone.flags & BoneFlag::Ik) == 0 || bone.ikTarget < 0) continue;
    Chain chain{static_cast<int32_t>(g), {}};
    std::set<int32_t> links;
    for (const IkLink& link : bone.ikLinks) links.insert(link.bone);
    int32_t b = bone.ikTarget;
    for (size_t steps = 0; b >= 0 && steps < model.bones.size(); ++steps) {
      if (b == bone.ikTarget || links.count(b) > 0) chain.joints.insert(chain.joints.begin(), b);
      b = model.bones[static_cast<size_t>(b)].parent;
    }
    if (chain.joints.size() >= 3) chains.push_back(chain);
  }
  return chains;
}

std::set<int32_t> SimulatedBones(const ModelData& model) {
  std::set<int32_t> bones;
  for (const RigidBody& body : model.rigidBodies) {
    if (body.mode != RigidBodyMode::FollowBone) bones.insert(body.bone);
  }
  return bones;
}

bool IkOn(const MotionClip& clip, int32_t ik, float time) {
  for (const IkSwitchTrack& track : clip.ikSwitches) {
    if (track.bone == ik) return IkEnabledAt(track, time);
  }
  return true;
}

// Whether the goal lies well inside what the chain can reach from its outermost link, posed.
bool WithinReach(const Pose& pose, const Chain& chain, glm::vec3 goal) {
  float reach = 0.0f, longest = 0.0f;
  for (size_t i = 0; i + 1 < chain.joints.size(); ++i) {
    const float segment =
        glm::length(PositionOf(pose, chain.joints[i + 1]) - PositionOf(pose, chain.joints[i]));
    reach += segment;
    longest = std::max(longest, segment);
  }
  const float nearest = std::max(0.0f, 2.0f * longest - reach);
  const float distance = glm::length(goal - PositionOf(pose, chain.joints.front()));
  return distance >= nearest + kReachMargin * reach && distance <= (1.0f - kReachMargin) * reach;
}

struct ChainRecord {
  int checked = 0, missed = 0;
  float worst = 0.0f;
  float worstFrame = 0.0f;
};

TEST(IkReach, EveryChainReachesEveryGoalWithinItsReachOnEverySharedMotion) {
  REQUIRE_MODELS(dir);
  const std::vector<fs::path> motionFiles = FilesUnder(dir, {".vmd"});
  int pairs = 0, checked = 0;
  for (const fs::path& modelFile : FilesUnder(dir, {".pmd", ".pmx"})) {
    auto model = std::make_shared<ModelData>();
    ReadError error;
    ASSERT_TRUE(ReadModel(ReadFileBytes(modelFile), *model, error)) << error.Describe();
    const std::vector<Chain> chains = ChainsOf(*model);
    const std::set<int32_t> simulated = SimulatedBones(*model);
    for (const fs::path& motionFile : motionFiles) {
      auto motion = std::make_shared<MotionData>();
      ASSERT_TRUE(ReadVmd(ReadFileBytes(motionFile), *motion, error)) << error.Describe();
      const auto clip = BindMotion(*model, motion);
      const auto bound = [](int32_t track) { return track >= 0; };
      if (std::none_of(clip->boneTrackOfBone.begin(), clip->boneTrackOfBone.end(), bound)) continue;
      ++pairs;
      ModelAnimator animator(model);
      const int slot = animator.Attach(clip);
      ASSERT_GE(slot, 0);
      std::map<int32_t, ChainRecord> records;
      for (float t = 0.0f; t <= animator.TotalTime(slot); t += 1.0f) {
        animator.SetTime(slot, t);
        const Pose& pose = animator.CurrentPose();
        for (const Chain& chain : chains) {
          const auto isSimulated = [&](int32_t b) { return simulated.count(b) > 0; };
          if (!IkOn(*clip, chain.ik, t) ||
              std::any_of(chain.joints.begin(), chain.joints.end(), isSimulated)) {
            continue;
          }
          const glm::vec3 goal = PositionOf(pose, chain.ik);
          if (!WithinReach(pose, chain, goal)) continue;
          ChainRecord& record = records[chain.ik];
          ++record.checked;
          const float off = glm::length(PositionOf(pose, chain.joints.back()) - goal);
          if (off <= kOnGoal) continue;
          ++record.missed;
          if (off > record.worst) {
            record.worst = off;
            record.worstFrame = t;
          }
        }
      }
      for (const auto& [ik, record] : records) {
        checked += record.checked;
        if (record.missed == 0) continue;
        ADD_FAILURE() << modelFile.filename() << " with " << motionFile.filename() << ": "
                      << model->bones[static_cast<size_t>(ik)].name << " misses its goal at "
                      << record.missed << " of " << record.checked << " frames, by up to "
                      << record.worst << " at frame " << record.worstFrame;
      }
    }
  }
  EXPECT_GT(pairs, 0);
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace gamelib::testing
