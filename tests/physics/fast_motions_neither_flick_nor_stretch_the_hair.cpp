#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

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

float AngleDegrees(const glm::quat& q) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w))));
}

struct Extremes {
  float bangsDegrees = 0.0f;  // the front bangs' turn against their parent
  float stretch = 0.0f;       // bone-to-parent distance over rest, bones other than counterweights
  float counterweightStretch = 0.0f;
};

// Plays the baked motion as the viewer does and notes the extremes over every frame.
Extremes PlayBaked(const std::shared_ptr<ModelData>& model, const std::filesystem::path& motionPath,
                   const std::string& bangs) {
  auto motion = std::make_shared<MotionData>();
  ReadError error;
  EXPECT_TRUE(ReadVmd(FileBytes(motionPath), *motion, error));
  auto clip = std::make_shared<MotionClip>(*BindMotion(*model, motion));
  std::string failure;
  clip->physics = BakePhysics(model, clip, failure);
  Extremes result;
  if (!clip->physics) {
    ADD_FAILURE() << failure;
    return result;
  }
  ModelAnimator animator(model);
  const int slot = animator.Attach(clip);
  for (uint32_t s = 0; s < clip->physics->sampleCount; ++s) {
    animator.SetTime(slot, static_cast<float>(s));
    const std::vector<glm::mat4>& globals = animator.CurrentPose().globals;
    for (int32_t index : clip->physics->bones) {
      const Bone& bone = model->bones[static_cast<size_t>(index)];
      if (bone.parent < 0) continue;
      const auto parent = static_cast<size_t>(bone.parent);
      const glm::mat4& global = globals[static_cast<size_t>(index)];
      const float rest = glm::distance(bone.position, model->bones[parent].position);
      if (rest > 0.01f) {
        const float ratio =
            glm::distance(glm::vec3(global[3]), glm::vec3(globals[parent][3])) / rest;
        float& worst = bone.name.find("錘") != std::string::npos ? result.counterweightStretch
                                                                 : result.stretch;
        worst = std::max(worst, ratio);
      }
      if (bone.name == bangs) {
        const glm::quat local = glm::quat_cast(glm::inverse(globals[parent]) * global);
        result.bangsDegrees = std::max(result.bangsDegrees, AngleDegrees(local));
      }
    }
  }
  return result;
}

// Motions with sudden bows and laughs: the bangs swing but never flick up against the head, no
// hair or cloth bone pulls away from its parent, and counterweights hang close to their joints.
TEST(FastMotions, NeitherFlickTheBangsNorStretchTheHair) {
  REQUIRE_MODELS(dir);
  auto model = std::make_shared<ModelData>();
  ReadError error;
  ASSERT_TRUE(ReadModel(FileBytes(dir / "gene_light/Gene_light.pmx"), *model, error));
  for (const char* name : {"02_laugh.vmd", "22_apology.vmd"}) {
    SCOPED_TRACE(name);
    const Extremes e = PlayBaked(model, dir / "gene_light/motion" / name, "前髪1_2");
    std::cout << name << ": bangs " << e.bangsDegrees << " deg, stretch " << e.stretch
              << ", counterweights " << e.counterweightStretch << "\n";
    EXPECT_LT(e.bangsDegrees, 50.0f);
    EXPECT_LT(e.stretch, 1.05f);
    EXPECT_LT(e.counterweightStretch, 1.3f);
  }
}

}  // namespace
}  // namespace gamelib::testing
