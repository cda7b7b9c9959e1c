/*
 * Passes frames from one producer to writer threads under a single mutex and condition variable.
 * Push adds at the back, Work takes from the front and writes unlocked, and Drain closes the queue
 * and joins the threads. With several workers, frames may be finished out of order, so the index
 * travels with each one.
 */
#include "frame_queue.h"

#include <algorithm>
#include <system_error>

namespace render_scene {

FrameQueue::FrameQueue(size_t workers, size_t capacity, std::function<WriteFrame()> makeWriter)
    : makeWriter_(std::move(makeWriter)), capacity_(std::max<size_t>(capacity, 1)) {
  try {
    for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i)
      workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Fewer writers than asked for; one is enough to finish.
  }
}

FrameQueue::~FrameQueue() {
  std::string ignored;
  Drain(ignored);
}

bool FrameQueue::Push(NumberedFrame frame) {
  std::unique_lock lock(mutex_);
  if (workers_.empty()) {
    // No thread could start: write here.
    lock.unlock();
    if (!ownWriter_) ownWriter_ = makeWriter_();
    std::string error;
    if (ownWriter_(frame, error)) return true;
    lock.lock();
    failed_ = true;
    error_ = error;
    return false;
  }
  // Also wakes on failure, or a producer facing a full queue could wait for workers that have
  // gone.
  changed_.wait(lock, [&] { return frames_.size() < capacity_ || failed_; });
  if (failed_) return false;
  frames_.push_back(std::move(frame));
  changed_.notify_all();
  return true;
}

bool FrameQueue::Drain(std::string& error) {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  std::lock_guard lock(mutex_);
  if (failed_) error = error_;
  return !failed_;
}

void FrameQueue::Work() {
  const WriteFrame write = makeWriter_();
  for (;;) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !frames_.empty() || closed_ || failed_; });
    // Closing alone does not end a worker: queued frames are still written. A failure abandons
    // them.
    if (failed_ || frames_.empty()) return;
    NumberedFrame frame = std::move(frames_.front());
    frames_.pop_front();
    changed_.notify_all();
    lock.unlock();
    std::string error;
    if (write(frame, error)) continue;
    lock.lock();
    // Several workers can fail at once; the first error is kept.
    if (!failed_) error_ = error;
    failed_ = true;
    changed_.notify_all();
    return;
  }
}

}  // namespace render_scene
