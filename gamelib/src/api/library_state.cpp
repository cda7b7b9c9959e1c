/*
 * Keeps the process's one LibraryState and the renderer's life within it. StartRenderer makes the
 * renderer and passes each model in the table through UploadModel; StopRenderer undoes that.
 * Between them FlushScene draws what was submitted, and it does nothing without a renderer, so
 * callers need no test of their own.
 */
#include "api/library_state.h"

#include <chrono>
#include <string>

#include "assets/model_loader.h"
#include "core/log.h"

namespace gamelib {
namespace {

// steady_clock does not follow changes to the system time. The cast truncates, so 1.9 ms is logged
// as 1.
long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

}  // namespace

LibraryState& Library() {
  static LibraryState library;
  return library;
}

void UploadModel(LibraryState& library, ModelInstance& model) {
  ModelAsset& asset = *model.asset;
  if (library.renderer) {
    const auto start = std::chrono::steady_clock::now();
    // The case of a model whose pixels were let go earlier, for instance one loaded while no
    // renderer ran and uploaded once StartRenderer reaches it.
    if (asset.texturePixelsReleased) DecodeTextures(asset);
    model.gpu = library.renderer->UploadFreeingPixels(asset, model.animator->Layout());
    LogLine((model.gpu ? "uploaded model " : "model upload failed: ") + asset.file.string() + " (" +
            std::to_string(MillisecondsSince(start)) + " ms)");
  }
  // Nothing keeps decoded pixels: the GPU has its copy, and graphics that start later read the
  // files again.
  ReleaseTexturePixels(asset);
}

void StartRenderer(LibraryState& library) {
  if (!library.session || !library.session->GraphicsRunning()) return;
  const auto start = std::chrono::steady_clock::now();
  library.renderer = Renderer::Create(library.renderSettings);
  if (!library.renderer) {
    LogLine("no renderer: models will not be drawn");
    return;
  }
  LogLine("renderer ready (" + std::to_string(MillisecondsSince(start)) + " ms)");
  library.models.ForEach([&](ModelInstance& model) { UploadModel(library, model); });
  library.session->BindDrawTarget();
}

void FlushScene(LibraryState& library) {
  if (!library.renderer) return;
  library.renderer->Flush();
  // The next frame's models key it anew, or it is the default.
  library.renderer->SetSelfShadow({});
}

void StopRenderer(LibraryState& library) {
  // Pending draws go first, then the GPU copies, and last the renderer that made them.
  if (library.renderer) library.renderer->Discard();
  library.models.ForEach([](ModelInstance& model) { model.gpu.reset(); });
  library.renderer.reset();
}

}  // namespace gamelib
