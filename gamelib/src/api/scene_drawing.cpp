/*
 * Checks an engine scene, uploads its models and draws them in two separate steps. PrepareScene
 * does all that can be refused, so a view can give up before touching its target; DrawSceneModels
 * then submits and flushes without further checks. Both must be given the same GpuModelCopies and
 * renderer, since the copies made by the first are used by the second.
 */
#include "api/scene_drawing.h"

#include <cmath>

#include "api/engine_access.h"
#include "render/light.h"

namespace gamelib::engine {

namespace {

glm::vec3 ToGlm(const Vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

Status PrepareModel(const Model& model, GpuModelCopies& copies, Renderer& renderer) {
  // A failed upload is cached as null too, so the same model fails again without a new attempt
  // until the copies are cleared.
  if (copies.CopyOf(model, renderer) != nullptr) return {};
  return Status::Failure(EngineAccess::Of(model).asset->file.string() +
                         ": the model does not fit the renderer (see the log above)");
}

Status PrepareScene(const Scene& scene, GpuModelCopies& copies, Renderer& renderer) {
  const glm::vec3 lightColor = ToGlm(scene.light.color);
  const glm::vec3 lightDirection = ToGlm(scene.light.direction);
  // The dot product of a vector with itself is not finite as soon as one component is not, so one
  // test covers all three.
  if (!std::isfinite(glm::dot(lightColor, lightColor)) ||
      !std::isfinite(glm::dot(lightDirection, lightDirection)) ||
      glm::length(lightDirection) == 0.0f) {
    return Status::Failure("the light has no direction or a colour that is not a number");
  }
  const glm::vec3 direction = ToGlm(scene.camera.target) - ToGlm(scene.camera.eye);
  // The cross product is zero for a zero or parallel vector: looking along (0, 2, 0) with up (0,
  // 1, 0) is refused.
  if (glm::length(glm::cross(direction, ToGlm(scene.camera.up))) == 0.0f) {
    return Status::Failure("the camera looks nowhere: its eye is at its target or along its up");
  }
  for (const SceneModel& item : scene.models) {
    if (item.actor == nullptr) return Status::Failure("a scene model without an actor");
    if (Status prepared = PrepareModel(item.actor->GetModel(), copies, renderer); !prepared) {
      return prepared;
    }
  }
  return {};
}

void DrawSceneModels(const Scene& scene, const ViewSetup& view, GpuModelCopies& copies,
                     Renderer& renderer) {
  // Only the colour is clamped: (1.5, -0.2, 0.5) becomes (1, 0, 0.5).
  renderer.SetLight(DirectionalLight{glm::clamp(ToGlm(scene.light.color), 0.0f, 1.0f),
                                     ToGlm(scene.light.direction)});
  for (const SceneModel& item : scene.models) {
    Actor::Impl& actor = EngineAccess::Of(*item.actor);
    if (const SelfShadowKey* key = actor.animator->SelfShadowKeyNow()) {
      renderer.SetSelfShadow(SelfShadowFromKey(key->mode, key->distance));
    }
    glm::mat4 world(1.0f);
    world[3] = glm::vec4(actor.position, 1.0f);
    // CopyOf is dereferenced untested, which holds only because PrepareScene found each copy
    // non-null.
    renderer.Submit(*copies.CopyOf(actor.model, renderer), actor.animator->CurrentPose(), world,
                    view);
  }
  renderer.Flush();
  renderer.SetSelfShadow({});  // the next scene's models key it anew
}

}  // namespace gamelib::engine
