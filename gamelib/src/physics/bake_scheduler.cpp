#include "physics/bake_scheduler.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>

#include "core/log.h"
#include "os/os.h"

namespace gamelib {
namespace {

bool Headless(const PhysicsBake& bake) { return bake.Record()->progress.Ready() == 0; }
bool Awaited(const PhysicsBake& bake) { return bake.Record()->progress.Awaited(); }
// While work ahead is held, how soon a reader that comes to wait for held work is noticed:
// readers waiting for a frame do not wake the scheduler.
constexpr auto kHeldRecheck = std::chrono::milliseconds(2);

}  // namespace

BakeScheduler::BakeScheduler(unsigned threads)
    : maxThreads_(threads > 0 ? threads : UsableCores()) {
  LogLine("physics: records of all motions may take " +
          std::to_string(RecordBudget::ForAllRecords().Limit() >> 20) + " MiB together");
}

BakeScheduler::~BakeScheduler() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  for (Entry& entry : entries_) entry.bake->Stop();
}

std::shared_ptr<const BakedPhysics> BakeScheduler::Submit(std::unique_ptr<PhysicsBake> bake) {
  std::shared_ptr<const BakedPhysics> record = bake->Record();
  std::unique_lock lock(mutex_);
  entries_.push_back({std::move(bake)});
  // A new worker unless an idle one is left for this bake (idle workers woken for bakes queued
  // just before have not taken them yet).
  const auto queued = static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.running; }));
  if (idle_ < queued && workers_.size() < maxThreads_) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Fewer workers than asked for; with none at all the bake runs here.
    }
  }
  if (workers_.empty()) {
    Entry entry = std::move(entries_.back());
    entries_.pop_back();
    lock.unlock();
    entry.bake->Run([] { return true; });
    return record;
  }
  lock.unlock();
  wake_.notify_one();
  return record;
}

void BakeScheduler::HoldWorkAhead(bool hold) {
  {
    std::lock_guard lock(mutex_);
    if (holdingWorkAhead_ == hold) return;
    holdingWorkAhead_ = hold;
  }
  if (!hold) wake_.notify_all();
}

bool BakeScheduler::Runnable(const Entry& entry) const {
  return !holdingWorkAhead_ || Headless(*entry.bake) || Awaited(*entry.bake);
}

BakeScheduler::Entry* BakeScheduler::Next() {
  Entry* headless = nullptr;
  Entry* first = nullptr;
  for (Entry& entry : entries_) {
    if (entry.running || !Runnable(entry)) continue;
    if (Awaited(*entry.bake)) return &entry;
    if (!headless && Headless(*entry.bake)) headless = &entry;
    if (!first) first = &entry;
  }
  return headless ? headless : first;
}

bool BakeScheduler::KeepGoing(const Entry& entry) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_ || entry.bake->Abandoned()) return false;
    if (Awaited(*entry.bake)) return true;
    // Yield to a bake a reader waits for, always; to a bake that has no frame yet, only when
    // this run has published its own first frame and started from nothing itself (so giving up
    // costs little), or when this run is held anyway.
    const bool shortRun = entry.headRun && !Headless(*entry.bake);
    bool headlessWaiting = false;
    for (const Entry& other : entries_) {
      if (other.running) continue;
      if (Awaited(*other.bake)) return false;
      headlessWaiting = headlessWaiting || Headless(*other.bake);
    }
    if (Runnable(entry)) return !(shortRun && headlessWaiting);
    if (headlessWaiting) return false;
    wake_.wait_for(lock, kHeldRecheck);
  }
}

void BakeScheduler::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    Entry* entry = nullptr;
    ++idle_;
    // Held work is looked at again now and then: a reader that comes to wait for it does not
    // wake the workers.
    while (!stopping_ && (entry = Next()) == nullptr) {
      if (holdingWorkAhead_)
        wake_.wait_for(lock, kHeldRecheck);
      else
        wake_.wait(lock);
    }
    --idle_;
    if (stopping_) return;
    entry->running = true;
    entry->headRun = Headless(*entry->bake);
    lock.unlock();
    const PhysicsBake::Outcome outcome = entry->bake->Run([&] { return KeepGoing(*entry); });
    lock.lock();
    entry->running = false;
    const bool dropped = outcome == PhysicsBake::Outcome::Paused && entry->bake->Abandoned();
    if (outcome != PhysicsBake::Outcome::Paused || dropped) {
      entries_.remove_if([&](const Entry& e) { return &e == entry; });
    } else {
      wake_.notify_all();  // paused for more urgent work, which another worker may be waiting for
    }
  }
}

}  // namespace gamelib
