// BakeProgress: how much of a physics record is final while the bake that fills it still runs.
//
// The bake publishes samples in order; once published a sample never changes. A reader that needs
// a sample not published yet waits for it, so what it sees is what a finished bake would give.
// A bake that stops early (its simulation diverged, or it was cancelled) says so, and waiting
// readers return at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace gamelib {

class BakeProgress {
 public:
  // How many samples, from sample 0 on, are final.
  uint32_t Ready() const { return ready_.load(std::memory_order_acquire); }
  bool Stopped() const { return stopped_.load(std::memory_order_acquire); }
  // Waits until sample `sample` is final. False once the bake has stopped early: then the record is
  // not to be used at all, as a bake that fails gives no record.
  bool WaitFor(uint32_t sample) const;
  // Whether a reader is waiting now for a sample not published yet: its bake is the most urgent
  // work. A reader whose sample has just been published but who has not woken yet no longer
  // counts.
  bool Awaited() const {
    return waiting_.load(std::memory_order_acquire) > 0 &&
           wanted_.load(std::memory_order_acquire) >= Ready();
  }

  // Producer side. Samples [0, count) are final; counts only grow.
  void Publish(uint32_t count);
  void Stop();

 private:
  std::atomic<uint32_t> ready_{0};
  std::atomic<bool> stopped_{false};
  mutable std::atomic<uint32_t> waiting_{0};
  mutable std::atomic<uint32_t> wanted_{0};  // the latest sample a reader has waited for
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
};

}  // namespace gamelib
