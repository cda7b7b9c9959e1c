// Loading what render-scene draws: the stage, the character with its motion (physics baked in)
// and the camera motion, from a folder laid out like the viewer's or from explicit files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "anim/motion_clip.h"
#include "assets/model_asset.h"
#include "formats/motion_data.h"
#include "render_options.h"

namespace render_scene {

struct Scene {
  gamelib::ModelAsset stage;
  gamelib::ModelAsset character;
  std::filesystem::path motionFile;                 // empty: the character stands in its rest pose
  std::shared_ptr<const gamelib::MotionClip> clip;  // null with no motion
  std::vector<gamelib::CameraKey> cameraKeys;       // empty: the viewer's fixed camera
  uint32_t cameraFrames = 0;                        // the last camera key's frame
};

// Loads the stage and the character on threads of their own (textures decode while the motion
// is baked). False with `error` naming the file and what is wrong with it.
bool LoadScene(const RenderOptions& options, Scene& scene, std::string& error);

}  // namespace render_scene
