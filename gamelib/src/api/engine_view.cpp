// The engine's headless drawing target: scenes of posed actors drawn offscreen and read back.

#include "api/engine_access.h"
#include "api/gpu_model_copies.h"
#include "api/scene_drawing.h"
#include "api/scene_view_setup.h"
#include "core/log.h"
#include "render/renderer.h"
#include "targets/headless_target.h"

namespace gamelib::engine {
namespace {

// Larger pictures than any display shows are refused before a framebuffer is asked for.
constexpr int kMaxViewSide = 16384;

}  // namespace

struct HeadlessView::Impl {
  int width = 0;
  int height = 0;
  int samplesPerSide = 1;  // the target draws a picture this many times as wide and high
  // Declared before what the renderer made, so they go away after it.
  std::unique_ptr<HeadlessTarget> target;
  std::unique_ptr<Renderer> renderer;
  GpuModelCopies copies;

  ~Impl() {
    if (renderer) renderer->Discard();
  }

  ViewSetup ViewOf(const Camera& camera) const {
    ViewSetup view = CameraViewSetup(camera, width, height);
    // The renderer draws the samples as it would a picture of their size.
    view.viewportWidth *= samplesPerSide;
    view.viewportHeight *= samplesPerSide;
    return view;
  }
};

HeadlessView::HeadlessView(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HeadlessView::HeadlessView(HeadlessView&&) noexcept = default;
HeadlessView& HeadlessView::operator=(HeadlessView&&) noexcept = default;
HeadlessView::~HeadlessView() = default;

Result<HeadlessView> HeadlessView::Create(int width, int height, AntiAliasing antiAliasing) {
  if (width < 1 || height < 1 || width > kMaxViewSide || height > kMaxViewSide) {
    return Status::Failure("a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels cannot be drawn (1 to " + std::to_string(kMaxViewSide) +
                           " on each side)");
  }
  auto impl = std::make_unique<Impl>();
  impl->width = width;
  impl->height = height;
  impl->samplesPerSide = antiAliasing == AntiAliasing::Samples16  ? 4
                         : antiAliasing == AntiAliasing::Samples4 ? 2
                                                                  : 1;
  impl->target = HeadlessTarget::Create(width, height, ColorFormat::Rgba8,
                                        antiAliasing == AntiAliasing::Edges, impl->samplesPerSide);
  RenderSettings settings;
  settings.stillPicture = false;
  if (impl->target) impl->renderer = Renderer::Create(settings);
  if (!impl->renderer) {
    return Status::Failure("no headless OpenGL 3.3 context on this machine (see the log above)");
  }
  return HeadlessView(std::move(impl));
}

int HeadlessView::Width() const { return impl_->width; }
int HeadlessView::Height() const { return impl_->height; }

Status HeadlessView::Prepare(const Model& model) {
  return PrepareModel(model, impl_->copies, *impl_->renderer);
}

Result<PixelImage> HeadlessView::Draw(const Scene& scene) {
  if (Status ready = PrepareScene(scene, impl_->copies, *impl_->renderer); !ready) return ready;
  const Color& background = scene.background;
  impl_->target->Clear(glm::vec4(background.r, background.g, background.b, background.a));
  DrawSceneModels(scene, impl_->ViewOf(scene.camera), impl_->copies, *impl_->renderer);
  return impl_->target->ReadPixels();
}

}  // namespace gamelib::engine
