// The viewer's scene drawn headless for picture tests: a stage and a character standing at the
// origin, the character playing one motion bound to it the way the viewer binds its motions
// (physics baked in), seen from the viewer's camera on a 640 x 480 picture.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "anim/model_animator.h"
#include "assets/model_asset.h"
#include "render/renderer.h"
#include "targets/headless_target.h"

namespace gamelib::testing {

inline constexpr int kScenePictureWidth = 640;
inline constexpr int kScenePictureHeight = 480;

// Eye (0, 9, -22) looking at (0, 10, 0), 60-degree vertical field of view, clip range 0.1 .. 10000.
ViewSetup ViewerSceneView();

class ScenePictures {
 public:
  // Null, with `why` set, when this machine cannot render headless.
  static std::unique_ptr<ScenePictures> Create(std::string& why,
                                               const RenderSettings& settings = {});
  ~ScenePictures();
  ScenePictures(const ScenePictures&) = delete;
  ScenePictures& operator=(const ScenePictures&) = delete;

  // Load with textures, bind (and bake), upload. False with `error` naming what failed.
  bool LoadStage(const std::filesystem::path& file, std::string& error);
  bool LoadCharacter(const std::filesystem::path& file, const std::filesystem::path& motion,
                     std::string& error);

  ModelAnimator& Character() { return *characterAnimator_; }
  const std::shared_ptr<const ModelData>& CharacterModel() const { return character_.asset.model; }
  int CharacterSlot() const { return characterSlot_; }
  const MotionClip& CharacterClip() const { return *characterClip_; }

  // On black, the stage, then the character at its animator's current times.
  PixelImage Render();
  // The character alone on a plain `background`: where it covers the picture.
  PixelImage RenderCharacterOn(const glm::vec4& background);
  // On black, the stage without the character.
  PixelImage RenderStageAlone();

 private:
  struct Placed {
    ModelAsset asset;
    std::unique_ptr<GpuModel> gpu;
  };
  ScenePictures() = default;
  PixelImage Draw(const glm::vec4& background, bool withStage, bool withCharacter);
  bool Upload(Placed& placed, const MorphLayout& layout, std::string& error);

  // Declared before what the renderer made, so they go away after it.
  std::unique_ptr<HeadlessTarget> target_;
  std::unique_ptr<Renderer> renderer_;
  Placed stage_;
  Pose stagePose_;
  Placed character_;
  std::unique_ptr<ModelAnimator> characterAnimator_;
  std::shared_ptr<const MotionClip> characterClip_;
  int characterSlot_ = -1;
};

// Writes `picture` as a PNG into the test program's temporary folder and returns its path, for
// a look at a picture that failed. `name` is prefixed with the running test's name.
std::filesystem::path SaveFailingPicture(const PixelImage& picture, const std::string& name);

// Pixels that differ in some channel between two pictures of the same size.
size_t CountDifferingPixels(const PixelImage& a, const PixelImage& b);

// Adds a test failure unless the pictures are the same byte for byte; then saves both (as
// `name`_expected and `name`_actual) and says where, and how many pixels differ.
void ExpectSamePicture(const PixelImage& expected, const PixelImage& actual,
                       const std::string& name);

}  // namespace gamelib::testing
