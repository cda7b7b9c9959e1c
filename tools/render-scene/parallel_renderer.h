// Rendering frames on several threads at once. The software renderer transforms vertices on
// the thread that draws and shades pixels on threads of its own; with two contexts drawing
// alternate frames, one transforms while the other shades. Each thread has its own headless
// context, copy of the models on it and animator; the frames come out in order. render-scene
// runs one thread for now: two contexts side by side now and then crash inside the software GL.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame_range.h"
#include "gamelib/engine.h"
#include "gamelib/pixel_image.h"
#include "scene_loading.h"

namespace render_scene {

class ParallelRenderer {
 public:
  // Starts `threads` threads, each making its context at once (while the scene loads).
  ParallelRenderer(int width, int height, gamelib::engine::AntiAliasing antiAliasing,
                   size_t threads);
  ~ParallelRenderer();
  ParallelRenderer(const ParallelRenderer&) = delete;
  ParallelRenderer& operator=(const ParallelRenderer&) = delete;

  // Hands the loaded scene to every thread, which uploads it and renders its share of `range`.
  // False with `error` when a context could not be made or the scene not uploaded; `noRenderer`
  // tells the first from the second.
  bool Begin(const Scene& scene, const FrameRange& range, std::string& error, bool& noRenderer);
  // The next frame in order, waiting for it; false when no more will come.
  bool Next(gamelib::PixelImage& frame);
  // Stops the threads after the frames they are drawing; returns once they have ended.
  void Stop();

 private:
  struct Lane;
  void Run(Lane& lane, size_t index);

  int width_;
  int height_;
  gamelib::engine::AntiAliasing antiAliasing_;
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::promise<void> begin_;
  std::shared_future<void> begun_;
  const Scene* scene_ = nullptr;
  FrameRange range_;
  std::atomic<bool> stopping_{false};
  size_t next_ = 0;
};

}  // namespace render_scene
