/*
 * Draws frames on lanes, each a thread with its own renderer and a short queue, and hands them out
 * in order. The constructor starts the threads, which make their contexts and then wait on begun_;
 * Begin stores the scene and range and releases them, Next takes from the lanes in turn, and Stop
 * ends and joins them. Lane k draws frames k, k + lanes, k + 2 * lanes, so with two lanes the
 * first has 0, 2, 4 and the second 1, 3, 5.
 */
#include "parallel_renderer.h"

#include <cstdio>
#include <system_error>

#include "scene_renderer.h"

namespace render_scene {

// One render thread and the frames it has drawn, waiting to be taken in order.
struct ParallelRenderer::Lane {
  static constexpr size_t kFramesAhead = 2;

  std::thread thread;
  std::promise<std::string> made;  // empty: the context is there
  std::promise<std::string> uploaded;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<gamelib::PixelImage> frames;
  bool done = false;

  bool Push(gamelib::PixelImage frame, const std::atomic<bool>& stopping) {
    std::unique_lock lock(mutex);
    // A full queue holds the thread back, which bounds the memory when the consumer is slower.
    changed.wait(lock, [&] { return frames.size() < kFramesAhead || stopping; });
    if (stopping) return false;
    frames.push_back(std::move(frame));
    changed.notify_all();
    return true;
  }

  bool Pop(gamelib::PixelImage& frame) {
    std::unique_lock lock(mutex);
    // Frames still queued are handed out after done is set, so those drawn before a failure are
    // not lost.
    changed.wait(lock, [&] { return !frames.empty() || done; });
    if (frames.empty()) return false;
    frame = std::move(frames.front());
    frames.pop_front();
    changed.notify_all();
    return true;
  }

  void Finish() {
    std::lock_guard lock(mutex);
    done = true;
    changed.notify_all();
  }
};

ParallelRenderer::ParallelRenderer(int width, int height,
                                   gamelib::engine::AntiAliasing antiAliasing, size_t threads)
    : width_(width),
      height_(height),
      antiAliasing_(antiAliasing),
      begun_(begin_.get_future().share()) {
  for (size_t i = 0; i < std::max<size_t>(threads, 1); ++i) {
    auto lane = std::make_unique<Lane>();
    try {
      lane->thread = std::thread([this, i, raw = lane.get()] { Run(*raw, i); });
    } catch (const std::system_error&) {
      break;  // fewer threads; one is enough
    }
    lanes_.push_back(std::move(lane));
  }
}

ParallelRenderer::~ParallelRenderer() { Stop(); }

void ParallelRenderer::Run(Lane& lane, size_t index) {
  std::string error;
  std::unique_ptr<SceneRenderer> renderer =
      SceneRenderer::Create(width_, height_, antiAliasing_, error);
  lane.made.set_value(renderer ? std::string() : error);
  // scene_, range_ and lanes_ may be read only after this wait: Begin writes the first two, and
  // the constructor may still be adding lanes.
  begun_.wait();
  const bool ready =
      renderer && !stopping_ && scene_ != nullptr && renderer->Upload(*scene_, error);
  // Set on every path, because Begin waits for it; a lane without a context has already given its
  // reason through made.
  lane.uploaded.set_value(ready || !renderer ? std::string() : error);
  for (size_t k = index; ready && k < range_.count && !stopping_; k += lanes_.size()) {
    std::optional<gamelib::PixelImage> frame = renderer->Render(range_.Time(k), error);
    if (!frame) {
      // The frames stop here; the caller says how many were written.
      std::fprintf(stderr, "render-scene: frame %zu not drawn: %s\n", k, error.c_str());
      break;
    }
    if (!lane.Push(std::move(*frame), stopping_)) break;
  }
  // Needed even when nothing was drawn, or Pop would wait for ever.
  lane.Finish();
}

// Works once per object, since the promises can be set and read only once; a second render needs a
// new ParallelRenderer.
bool ParallelRenderer::Begin(const Scene& scene, const FrameRange& range, std::string& error,
                             bool& noRenderer) {
  if (lanes_.empty()) {
    error = "no thread to render on";
    noRenderer = true;
    return false;
  }
  scene_ = &scene;
  range_ = range;
  // Threads that could not make a context end without drawing; the first one's reason is told.
  std::string made;
  for (auto& lane : lanes_) {
    const std::string reason = lane->made.get_future().get();
    if (made.empty()) made = reason;
  }
  // Set before the release below, so that lanes with a good context skip the upload.
  if (!made.empty()) stopping_ = true;
  begin_.set_value();
  std::string uploaded;
  for (auto& lane : lanes_) {
    const std::string reason = lane->uploaded.get_future().get();
    if (uploaded.empty()) uploaded = reason;
  }
  noRenderer = !made.empty();
  error = noRenderer ? made : uploaded;
  if (!error.empty()) Stop();
  return error.empty();
}

bool ParallelRenderer::Next(gamelib::PixelImage& frame) {
  // When a lane has ended, next_ stays on its missing frame, so later frames from other lanes
  // never come out with a gap before them.
  if (lanes_.empty() || !lanes_[next_ % lanes_.size()]->Pop(frame)) return false;
  ++next_;
  return true;
}

void ParallelRenderer::Stop() {
  stopping_ = true;
  for (auto& lane : lanes_) {
    {
      // Taking the lock keeps the wake-up from falling between a Push testing stopping_ and going
      // to sleep, which would leave the join below hanging.
      std::lock_guard lock(lane->mutex);
      lane->changed.notify_all();
    }
  }
  try {
    // Throws when Begin or an earlier Stop has already set it; catching that lets Stop run again
    // from the destructor.
    begin_.set_value();  // threads still waiting for a scene end without one
  } catch (const std::future_error&) {
  }
  for (auto& lane : lanes_) {
    if (lane->thread.joinable()) lane->thread.join();
  }
}

}  // namespace render_scene
