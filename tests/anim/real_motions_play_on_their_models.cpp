// The real motions on their models, at every frame: finite matrices, Mei's feet on their IK
// goals, and Gene's mouth moved by the face morphs of 02_laugh.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "anim_fixtures.h"
#include "common/skinned_model.h"
#include "common/test_models.h"
#include "formats/readers.h"

namespace gamelib::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error, so it is left to the reader
// that gets the bytes to refuse them.
std::vector<uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns null on a failed read and puts the file's path and the reader's reason in `failure`; on
// success `failure` is left as it was.
std::shared_ptr<ModelData> LoadModel(const fs::path& file, std::string& failure) {
  auto model = std::make_shared<ModelData>();
  ReadError error;
  if (!ReadModel(Bytes(file), *model, error)) {
    failure = file.string() + ": " + error.Describe();
    return nullptr;
  }
  return model;
}

std::shared_ptr<MotionData> LoadMotion(const fs::path& file, std::string& failure) {
  auto motion = std::make_shared<MotionData>();
  ReadError error;
  if (!ReadVmd(Bytes(file), *motion, error)) {
    failure = file.string() + ": " + error.Describe();
    return nullptr;
  }
  return motion;
}

// Looks at the folder itself, not its subfolders, and matches the extension by exact case.
// Directory iteration has no set order, so the sort keeps runs and their first failure repeatable.
// A folder that cannot be opened throws.
std::vector<fs::path> VmdsIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".vmd") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool Finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!std::isfinite(m[c][r])) return false;
    }
  }
  return true;
}

// Declares two variables in the caller's scope, `var` and `var_failure`, so it needs a block of
// its own and cannot be the lone body of an `if`. The assertion returns from the enclosing
// function, which must therefore return void; code after the macro can dereference `var` without a
// check.
#define LOAD_OR_FAIL(var, loader, file)         \
  std::string var##_failure;                    \
  const auto var = loader(file, var##_failure); \
  ASSERT_TRUE(var) << "cannot read: " << var##_failure

TEST(RealMotions, EveryMotionPlaysWithFiniteMatricesAtEveryFrame) {
  REQUIRE_MODELS(dir);
  const std::pair<fs::path, fs::path> sets[] = {
      {dir / "mei" / "mei.pmd", dir / "mei" / "motion"},
      {dir / "gene_light" / "Gene_light.pmx", dir / "gene_light" / "motion"},
      {dir / "mei" / "mei.pmd", dir / "motions"},
  };
  for (const auto& [modelFile, motionFolder] : sets) {
    LOAD_OR_FAIL(model, LoadModel, modelFile);
    for (const fs::path& file : VmdsIn(motionFolder)) {
      LOAD_OR_FAIL(motion, LoadMotion, file);
      // A new animator for each motion keeps state left by the previous one out of this one's
      // poses; the model itself is shared.
      ModelAnimator animator(model);
      const auto clip = BindMotion(*model, motion);
      const int slot = animator.Attach(clip);
      ASSERT_GE(slot, 0);
      ASSERT_GT(animator.TotalTime(slot), 0.0f) << file;
      // Whole frames are exact in a float, so the steps do not drift and the last frame is posed
      // too when the total is a whole number.
      for (float t = 0.0f; t <= animator.TotalTime(slot); t += 1.0f) {
        animator.SetTime(slot, t);
        const Pose& pose = animator.CurrentPose();
        for (size_t b = 0; b < pose.globals.size(); ++b) {
          ASSERT_TRUE(Finite(pose.globals[b]) && Finite(pose.skinning[b]))
              << file << " frame " << t << " bone " << model->bones[b].name;
        }
        for (const glm::vec4& d : pose.positionDeltas) {
          ASSERT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z)) << file;
        }
      }
    }
  }
}

// Gives the first bone of that name, or -1 when there is none; callers must rule out -1 before
// they index with it.
int32_t BoneNamed(const ModelData& model, const std::string& name) {
  for (size_t b = 0; b < model.bones.size(); ++b) {
    if (model.bones[b].name == name) return static_cast<int32_t>(b);
  }
  return -1;
}

// Poses the greeting every half frame and compares the ankle with the IK bone, skipping times when
// the goal is out of the leg's reach or the motion has switched that IK off.
TEST(RealMotions, MeisFeetStayOnTheirIkGoalsWhereverTheyAreReachable) {
  REQUIRE_MODELS(dir);
  LOAD_OR_FAIL(model, LoadModel, dir / "mei" / "mei.pmd");
  LOAD_OR_FAIL(motion, LoadMotion, dir / "mei" / "motion" / "mei_greeting.vmd");
  ModelAnimator animator(model);
  const auto clip = BindMotion(*model, motion);
  const int slot = animator.Attach(clip);
  int checked = 0;
  for (const char* name : {"右足ＩＫ", "左足ＩＫ"}) {
    const int32_t ik = BoneNamed(*model, name);
    ASSERT_GE(ik, 0) << name;
    const Bone& bone = model->bones[ik];
    ASSERT_EQ(bone.ikLinks.size(), 2u) << name;
    // Links run from the effector upwards, so the knee comes first and the hip second; the size
    // check above makes both indices valid.
    const int32_t knee = bone.ikLinks[0].bone, hip = bone.ikLinks[1].bone;
    const auto length = [&](int32_t a, int32_t b) {
      return glm::length(model->bones[a].position - model->bones[b].position);
    };
    // Lengths come from the bones' rest positions and serve for all frames, since turning a joint
    // does not change them.
    const float thigh = length(hip, knee), shin = length(knee, bone.ikTarget);
    for (float t = 0.0f; t <= animator.TotalTime(slot); t += 0.5f) {
      animator.SetTime(slot, t);
      const Pose& pose = animator.CurrentPose();
      const glm::vec3 goal = PositionOf(pose, ik);
      // Measured from the posed hip, which moves with the body. With a thigh of 5 and a shin of 4,
      // say, reaches from 1.1 to 8.991 would be checked and others skipped.
      const float reach = glm::length(goal - PositionOf(pose, hip));
      // Reachable: within the straight leg (less the knee's least bend) and past the fold.
      if (reach > (thigh + shin) * 0.999f || reach < std::abs(thigh - shin) + 0.1f) continue;
      // A bone that no switch track names keeps its IK on.
      bool enabled = true;
      for (const IkSwitchTrack& s : clip->ikSwitches) {
        if (s.bone == ik) enabled = IkEnabledAt(s, t);
      }
      if (!enabled) continue;
      ++checked;
      ASSERT_TRUE(Near(PositionOf(pose, bone.ikTarget), goal, 1e-2f)) << name << " frame " << t;
    }
  }
  // Guards against a pass in which nearly all times were skipped; the count takes both feet
  // together.
  EXPECT_GT(checked, 100);
}

// Skins the same pose twice, with and without its morph deltas, and measures how far apart the
// mouth vertices end up. Bone motion is in both results and cancels out, so what remains comes
// from morphs.
TEST(RealMotions, GenesFaceMorphsMoveTheMouthIn02Laugh) {
  REQUIRE_MODELS(dir);
  LOAD_OR_FAIL(model, LoadModel, dir / "gene_light" / "Gene_light.pmx");
  LOAD_OR_FAIL(motion, LoadMotion, dir / "gene_light" / "motion" / "02_laugh.vmd");
  ModelAnimator animator(model);
  const int slot = animator.Attach(BindMotion(*model, motion));
  const MorphLayout& layout = animator.Layout();
  // Vertices moved by the mouth panel's vertex morphs.
  std::vector<uint32_t> mouth;
  for (const Morph& m : model->morphs) {
    if (m.panel != 3) continue;
    // A vertex that several morphs move is listed more than once, which does no harm because only
    // the largest distance is kept.
    for (const VertexMorphOffset& o : m.vertexOffsets) mouth.push_back(o.vertex);
  }
  ASSERT_FALSE(mouth.empty());
  float largest = 0.0f;
  for (float t = 0.0f; t <= animator.TotalTime(slot); t += 5.0f) {
    animator.SetTime(slot, t);
    // A copy, not a reference, because the deltas are overwritten below and the animator's own
    // pose must stay intact.
    Pose pose = animator.CurrentPose();
    const std::vector<SkinnedGpuVertex> skinned = SkinnedModel(*model, layout, pose);
    std::fill(pose.positionDeltas.begin(), pose.positionDeltas.end(), glm::vec4(0.0f));
    const std::vector<SkinnedGpuVertex> unmorphed = SkinnedModel(*model, layout, pose);
    for (uint32_t v : mouth) {
      largest = std::max(largest, glm::length(skinned[v].position - unmorphed[v].position));
    }
  }
  // One mouth vertex moving this far at one sampled time is enough; the face may be at rest for
  // the remainder.
  EXPECT_GT(largest, 0.05f);
}

}  // namespace
}  // namespace gamelib::testing
