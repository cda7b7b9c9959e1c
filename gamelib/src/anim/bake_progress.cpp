/*
 * Readers sleep on one condition variable until their sample is published or the bake stops; a
 * sample already final costs no lock.
 */
#include "anim/bake_progress.h"

namespace gamelib {

bool BakeProgress::WaitFor(uint32_t sample) const {
  if (Stopped()) return false;
  if (sample < Ready()) return true;
  // Raises wanted_ to a maximum: a failed exchange reloads wanted, so asking for 5 when 9 is
  // stored changes nothing.
  for (uint32_t wanted = wanted_.load(std::memory_order_acquire);
       wanted < sample &&
       !wanted_.compare_exchange_weak(wanted, sample, std::memory_order_acq_rel);) {
  }
  waiting_.fetch_add(1, std::memory_order_acq_rel);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return sample < Ready() || Stopped(); });
  waiting_.fetch_sub(1, std::memory_order_acq_rel);
  return !Stopped();
}

void BakeProgress::Publish(uint32_t count) {
  {
    // Without the lock, the store and notify could fall between a reader's test and its sleep, and
    // be missed.
    std::lock_guard lock(mutex_);
    if (count <= ready_.load(std::memory_order_relaxed)) return;
    ready_.store(count, std::memory_order_release);
  }
  changed_.notify_all();
}

void BakeProgress::Stop() {
  {
    // Locked for the same reason as in Publish.
    std::lock_guard lock(mutex_);
    stopped_.store(true, std::memory_order_release);
  }
  changed_.notify_all();
}

}  // namespace gamelib
