// DepthChanges: where a frame's depth may differ from the frame's before it. A renderer that
// shows what stands still from a held picture (render/still_picture.h) knows this: only where the
// models drawn over that picture drew, this frame or the one before. Passes that keep what they
// worked out from the previous frame's depth (render/edge_smoothing_pass.h) then redo it there
// alone.
//
// Frames are numbered across the process, so that a pass told of the changes since a frame it
// did not see (one it was not shown, or another renderer's) works everything out afresh.
//
//   changes.DrawnOver(stillPicture, rect);   // per flush; or changes.Anywhere()
//   FrameDepthChanges frame = changes.EndFrame();   // once a frame, after its last flush
//   if (frame.KnownSince(lastSeen)) ...redo within frame.region...; lastSeen = frame.frame;
#pragma once

#include <cstdint>

#include "render/pixel_rect.h"

namespace gamelib {

struct FrameDepthChanges {
  uint64_t frame = 0;  // this frame's number, never 0
  uint64_t since = 0;  // the frame compared with; 0 when none is
  PixelRect region;    // where the depth may differ from that frame's, when `since` is not 0
  // Whether the depth is known to differ from frame `seen`'s only within `region`.
  bool KnownSince(uint64_t seen) const { return since != 0 && since == seen; }
};

class DepthChanges {
 public:
  // This frame's depth may differ anywhere: the still models were drawn directly, say.
  void Anywhere() { anywhere_ = true; }
  // A flush showed the still picture as its `picture`th drawing left it (never 0), and drew
  // models over it within `drawn`.
  void DrawnOver(uint64_t picture, const PixelRect& drawn);
  // Ends the frame against the one before: it is comparable where both showed the same drawing
  // of the still picture, and differs where either drew models over it. The next frame starts.
  FrameDepthChanges EndFrame();

 private:
  bool anywhere_ = false;
  uint64_t picture_ = 0;
  PixelRect drawn_;
  uint64_t previousFrame_ = 0;  // 0 when the previous frame cannot be compared with
  uint64_t previousPicture_ = 0;
  PixelRect previousDrawn_;
};

}  // namespace gamelib
