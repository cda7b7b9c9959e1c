// HeldImages: what the renderer keeps drawn from one flush to the next so that what stands still
// (a stage under a fixed camera) is not drawn again every frame, and the one rule for when a
// held image may be reused: it holds exactly what is to be drawn now, under the same key.
//
// Two images are held. The still casters' shadow map: the casters that stand as they stood in
// the last shadow pass, drawn from the light under one fit, copied into the frame's map while
// they and the fit stay so. The still picture (render/still_picture.h): the leading models of a
// scene that stand as in the last flush, seen by the same camera into a frame of the same size,
// shaded the same way: without self shadow, or by the still casters' map under the same fit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "render/scene_model.h"

namespace gamelib {

// A model as a pass drew it. `model` is GlModel::Serial(), which no later model reuses as it
// may an address.
struct PlacedModel {
  uint64_t model;
  const Pose* pose;
  uint64_t revision;
  glm::mat4 world;
  bool operator==(const PlacedModel&) const = default;
};

// ... and as the camera saw it.
struct SeenModel {
  PlacedModel placed;
  glm::mat4 view;
  glm::mat4 projection;
  bool operator==(const SeenModel&) const = default;
};

// What a flush drew into besides its models.
struct FrameKey {
  glm::ivec2 size{0};
  glm::vec3 lightColor{0.0f};
  glm::vec3 lightDirection{0.0f};
  bool operator==(const FrameKey&) const = default;
};

// How the still picture's models are shaded: without self shadow, or by the still casters' map
// (as its `casterMap`th drawing left it) under `fit`.
struct StillShading {
  bool selfShadow = false;
  glm::mat4 fit{0.0f};
  uint64_t casterMap = 0;
  bool operator==(const StillShading&) const = default;
};

class HeldImages {
 public:
  // Room for scenes of up to `models`, so that flushes allocate nothing.
  void Reserve(size_t models);
  // Forgets every flush seen and what both images hold.
  void Forget();

  // Finds the scene's models that stand as in the last shadow pass.
  void FindStillCasters(std::span<const SceneModel> scene);
  bool AnyStillCaster() const { return !stillCasters_.empty(); }
  bool IsStillCaster(const SceneModel& item) const;
  // Whether the still casters' map must be drawn again for them under `fit`.
  bool StillCasterMapStale(const glm::mat4& fit) const;
  void StillCasterMapDrawn(const glm::mat4& fit);
  // How many times the still casters' map has been drawn: what it holds now.
  uint64_t StillCasterMapDrawings() const { return casterMapDrawings_; }
  // The scene as the shadow pass drew it, for the next pass to compare with.
  void RememberCasters(std::span<const SceneModel> scene);

  // How many leading models of `scene` stand as in the last flush, in the same frame.
  size_t StillPictureCount(std::span<const SceneModel> scene, const FrameKey& frame) const;
  // Whether the still picture holds those `count` models in `frame`, shaded so, already.
  bool StillPictureHolds(size_t count, const FrameKey& frame, const StillShading& shading) const;
  void StillPictureDrawn(size_t count, const FrameKey& frame, const StillShading& shading);
  void StillPictureLost() { picture_.contents.clear(); }
  // The scene as this flush drew it.
  void RememberSeen(std::span<const SceneModel> scene, const FrameKey& frame);

 private:
  template <typename Content, typename Key>
  struct Held {
    std::vector<Content> contents;
    Key key;
    // The one rule for both images.
    bool Holds(std::span<const Content> wanted, const Key& wantedKey) const {
      return key == wantedKey &&
             std::equal(contents.begin(), contents.end(), wanted.begin(), wanted.end());
    }
  };

  std::vector<PlacedModel> lastCasters_;
  std::vector<PlacedModel> stillCasters_;
  Held<PlacedModel, glm::mat4> casterMap_{{}, glm::mat4(0.0f)};
  uint64_t casterMapDrawings_ = 0;
  std::vector<SeenModel> lastSeen_;
  FrameKey lastFrame_;
  struct PictureKey {
    FrameKey frame;
    StillShading shading;
    bool operator==(const PictureKey&) const = default;
  };
  Held<SeenModel, PictureKey> picture_;
};

}  // namespace gamelib
