// Engine scenes drawn into a program window's scene target.
#include <cmath>

#include "api/engine_access.h"
#include "api/gpu_model_copies.h"
#include "api/scene_view_setup.h"
#include "gamelib/window_view.h"
#include "render/renderer.h"
#include "targets/app_window.h"

namespace gamelib::engine {

struct WindowView::Impl {
  AppWindow* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  GpuModelCopies copies;

  ~Impl() {
    copies.Clear();
    if (renderer) renderer->Discard();
  }
};

WindowView::WindowView(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowView::WindowView(WindowView&&) noexcept = default;
WindowView& WindowView::operator=(WindowView&&) noexcept = default;
WindowView::~WindowView() = default;

Result<WindowView> WindowView::Create(Window& window) {
  auto impl = std::make_unique<Impl>();
  impl->window = dynamic_cast<AppWindow*>(&window);
  if (impl->window != nullptr) impl->renderer = Renderer::Create();
  if (!impl->renderer) return Status::Failure("the window's OpenGL context cannot draw scenes");
  return WindowView(std::move(impl));
}

Status WindowView::Prepare(const Model& model) {
  if (impl_->copies.CopyOf(model, *impl_->renderer) != nullptr) return {};
  return Status::Failure(EngineAccess::Of(model).asset->file.string() +
                         ": the model does not fit the renderer (see the log above)");
}

Status WindowView::Draw(const Scene& scene) {
  const glm::vec3 lightColor(scene.light.color.x, scene.light.color.y, scene.light.color.z);
  const glm::vec3 lightDirection(scene.light.direction.x, scene.light.direction.y,
                                 scene.light.direction.z);
  if (!std::isfinite(glm::dot(lightColor, lightColor)) ||
      !std::isfinite(glm::dot(lightDirection, lightDirection)) ||
      glm::length(lightDirection) == 0.0f) {
    return Status::Failure("the light has no direction or a colour that is not a number");
  }
  const Vec3 e = scene.camera.eye;
  const Vec3 t = scene.camera.target;
  const glm::vec3 direction(t.x - e.x, t.y - e.y, t.z - e.z);
  const glm::vec3 up(scene.camera.up.x, scene.camera.up.y, scene.camera.up.z);
  if (glm::length(glm::cross(direction, up)) == 0.0f) {
    return Status::Failure("the camera looks nowhere: its eye is at its target or along its up");
  }
  for (const SceneModel& item : scene.models) {
    if (item.actor == nullptr) return Status::Failure("a scene model without an actor");
    if (Status prepared = Prepare(item.actor->GetModel()); !prepared) return prepared;
  }
  if (!impl_->window->BindSceneTarget()) return Status::Failure("the window has no graphics");
  // A transparent background shows the window's black behind it.
  const Color& back = scene.background;
  impl_->window->FillScene(back.r * back.a, back.g * back.a, back.b * back.a);
  const ViewSetup view =
      CameraViewSetup(scene.camera, impl_->window->Width(), impl_->window->Height());
  impl_->renderer->SetLight(DirectionalLight{glm::clamp(lightColor, 0.0f, 1.0f), lightDirection});
  for (const SceneModel& item : scene.models) {
    Actor::Impl& actor = EngineAccess::Of(*item.actor);
    if (const SelfShadowKey* key = actor.animator->SelfShadowKeyNow()) {
      impl_->renderer->SetSelfShadow(SelfShadowFromKey(key->mode, key->distance));
    }
    glm::mat4 world(1.0f);
    world[3] = glm::vec4(actor.position, 1.0f);
    impl_->renderer->Submit(*impl_->copies.CopyOf(actor.model, *impl_->renderer),
                            actor.animator->CurrentPose(), world, view);
  }
  impl_->renderer->Flush();
  impl_->window->SetSceneDepthChanges(impl_->renderer->TakeDepthChanges());
  impl_->renderer->SetSelfShadow({});
  return {};
}

}  // namespace gamelib::engine
