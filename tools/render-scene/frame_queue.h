// A bounded queue of numbered frames drained by worker threads. Push waits while the queue is
// full, so a slow writer holds the renderer back instead of memory growing.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/headless_target.h"

namespace render_scene {

struct NumberedFrame {
  size_t index = 0;
  gamelib::PixelImage image;
};

class FrameQueue {
 public:
  // `write` runs on the workers; returning false (with its error) stops the queue.
  using WriteFrame = std::function<bool(NumberedFrame&, std::string&)>;
  FrameQueue(size_t workers, size_t capacity, WriteFrame write);
  ~FrameQueue();
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  // False once a write has failed.
  bool Push(NumberedFrame frame);
  // Waits until every frame pushed is written and stops the workers. False with the first error.
  bool Drain(std::string& error);

 private:
  void Work();

  WriteFrame write_;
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
