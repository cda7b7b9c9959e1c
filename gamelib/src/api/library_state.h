// The library's state between calls: the session (window, GL context, input), the renderer, the
// models and the camera. One per process, used from one thread.
#pragma once

#include <memory>

#include "api/camera.h"
#include "api/model_table.h"
#include "physics/bake_scheduler.h"
#include "platform/platform_session.h"
#include "platform/single_instance_lock.h"
#include "render/render_settings.h"
#include "render/renderer.h"
#include "targets/window_target.h"

namespace gamelib {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr const char* kWindowCaption = "GameLib";

struct LibraryState {
  // The look, as both the renderer and the window's frames (targets/window_target.h) draw it.
  RenderSettings renderSettings;
  std::unique_ptr<SingleInstanceLock> lock;
  std::unique_ptr<PlatformSession> session;  // null before start, after the end, or refused
  WindowTarget* frames = nullptr;            // the session's frames, while it lives
  std::unique_ptr<Renderer> renderer;        // null while graphics is stopped or unsupported
  std::unique_ptr<BakeScheduler> bakes;      // the models' physics bakes while the library runs
  ModelTable models;
  CameraState camera = DefaultCamera(kScreenWidth, kScreenHeight);
  bool missingRendererLogged = false;
};

LibraryState& Library();

// Renderer for the current context, and every model's GPU copy (logged when unavailable).
void StartRenderer(LibraryState& library);
// Drops the GPU copies and the renderer while their context is still current.
void StopRenderer(LibraryState& library);
// Draws the models drawn since the last flush into the drawing target, where a renderer runs.
void FlushScene(LibraryState& library);
// Uploads one model to the running renderer, if any, reading its textures again when their
// pixels are gone; then lets their pixels go.
void UploadModel(LibraryState& library, ModelInstance& model);

}  // namespace gamelib
