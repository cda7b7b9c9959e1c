/*
 * Gathers what is drawn over the still picture during a frame, then compares it with the frame
 * before. EndFrame reads the previous values before overwriting them, and resets the current ones
 * last.
 */
#include "render/depth_changes.h"

#include <atomic>

namespace gamelib {

namespace {

uint64_t NextFrameNumber() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

void DepthChanges::DrawnOver(uint64_t picture, const PixelRect& drawn) {
  if (picture_ != 0 && picture_ != picture) anywhere_ = true;
  picture_ = picture;
  drawn_ = Union(drawn_, drawn);
}

FrameDepthChanges DepthChanges::EndFrame() {
  FrameDepthChanges frame;
  frame.frame = NextFrameNumber();
  const bool comparable = !anywhere_ && picture_ != 0;
  if (comparable && previousFrame_ != 0 && picture_ == previousPicture_) {
    frame.since = previousFrame_;
    // A model moved from x 0..10 to 20..30 changes the depth at both places.
    frame.region = Union(drawn_, previousDrawn_);
  }
  previousFrame_ = comparable ? frame.frame : 0;
  previousPicture_ = picture_;
  previousDrawn_ = drawn_;
  anywhere_ = false;
  picture_ = 0;
  drawn_ = {};
  return frame;
}

}  // namespace gamelib
