// A bounded queue of numbered frames drained by worker threads. Push waits while the queue is
// full, so a slow writer holds the renderer back instead of memory growing. Each worker writes
// through a writer of its own, which may keep what it needs from frame to frame.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gamelib/pixel_image.h"

namespace render_scene {

struct NumberedFrame {
  size_t index = 0;
  gamelib::PixelImage image;
};

class FrameQueue {
 public:
  // A writer; returning false (with its error) stops the queue.
  using WriteFrame = std::function<bool(NumberedFrame&, std::string&)>;
  // `makeWriter` is called once on each worker (or here, for the frames Push writes itself when
  // no worker could start).
  FrameQueue(size_t workers, size_t capacity, std::function<WriteFrame()> makeWriter);
  ~FrameQueue();
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  // False once a write has failed.
  bool Push(NumberedFrame frame);
  // Waits until every frame pushed is written and stops the workers. False with the first error.
  bool Drain(std::string& error);

 private:
  void Work();

  std::function<WriteFrame()> makeWriter_;
  WriteFrame ownWriter_;  // Push's, without workers
  size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<NumberedFrame> frames_;
  bool closed_ = false;
  bool failed_ = false;
  std::string error_;
  std::vector<std::thread> workers_;
};

}  // namespace render_scene
