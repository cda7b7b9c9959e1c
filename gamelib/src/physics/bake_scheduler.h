// BakeScheduler: worker threads that bake physics into motions ahead of their play heads.
//
// Bakes are submitted as motions load and run in the background; their records fill from frame
// 0 on (see PhysicsBake). Each worker holds at most one Bullet world at a time. Work is taken in
// this order: a bake whose record a reader is waiting for, then a bake with no frame published
// yet (so every motion can show its frame 0 soon), then the rest in the order submitted. A run
// gives its worker up after a frame when more urgent work is queued and the run is not itself
// awaited; it goes on later from where it stopped (its world is rebuilt and its frames
// simulated again, not rewritten). A bake nobody holds the record of any more is dropped.
//
// Work ahead of the play heads can be held back while something more urgent has the cores (a
// program's loading until its first picture shows): then only frames 0 and frames a reader
// waits for are baked; a run past its frame 0 waits with its world (so nothing is simulated
// twice) and goes on once the hold is released.
#pragma once

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "physics/physics_bake.h"

namespace gamelib {

class BakeScheduler {
 public:
  // `threads`: how many workers at most; 0: one per core.
  explicit BakeScheduler(unsigned threads = 0);
  // Stops the bakes still running or queued (their records stop: readers ignore them) and ends
  // the workers.
  ~BakeScheduler();
  BakeScheduler(const BakeScheduler&) = delete;
  BakeScheduler& operator=(const BakeScheduler&) = delete;

  // Queues the bake and returns its record, which fills in the background. Without workers
  // (threads could not be started) the bake runs to its end here.
  std::shared_ptr<const BakedPhysics> Submit(std::unique_ptr<PhysicsBake> bake);
  // Holds back (true) or lets go on (false) the frames past 0 that no reader waits for.
  void HoldWorkAhead(bool hold);

 private:
  struct Entry {
    std::unique_ptr<PhysicsBake> bake;
    bool running = false;
    bool headRun = false;  // the run started before the bake had published a frame
  };

  void Work();
  // The queued entry to run next, or null. Needs the lock.
  Entry* Next();
  // Whether the entry may run now. Needs the lock.
  bool Runnable(const Entry& entry) const;
  bool KeepGoing(const Entry& entry);

  const size_t maxThreads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::list<Entry> entries_;
  std::vector<std::thread> workers_;
  unsigned idle_ = 0;
  bool stopping_ = false;
  bool holdingWorkAhead_ = false;
};

}  // namespace gamelib
