// Baking a model's rigid-body physics into one of its motions.
//
// A bake runs in one order from its start: the bodies settle at rest, an unrecorded pass runs up
// to the motion's last frame (over its last second at most), then the recorded
// pass starts at frame 0, continuing from where the first pass ended, so the loop's wrap from the
// last frame to frame 0 is as smooth as the motion; the record's last frames fade into the first
// pass's. Frame 0 is known once the short first pass is done, and each later frame costs one
// frame of simulation: the record fills from the front, so it can be played while it is baked.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "anim/baked_physics.h"
#include "anim/motion_clip.h"
#include "formats/model_data.h"
#include "physics/record_budget.h"

namespace gamelib {

class PhysicsBake {
 public:
  // Null with `failure` empty when there is nothing to simulate (no rigid bodies, or bodies that
  // only follow bones); null with `failure` saying why when the model's physics cannot be built,
  // the motion is longer than an hour, its record does not fit in what is left of `budget`, or
  // memory runs out. The record's size is taken from the budget here; its memory is allocated
  // as the bake fills it.
  static std::unique_ptr<PhysicsBake> Prepare(std::shared_ptr<const ModelData> model,
                                              std::shared_ptr<const MotionClip> clip,
                                              std::string& failure,
                                              RecordBudget& budget = RecordBudget::ForAllRecords());

  // The record this bake fills; its progress says how far.
  const std::shared_ptr<BakedPhysics>& Record() const { return record_; }
  // Nobody but the bake holds the record any more: finishing it would serve no one.
  bool Abandoned() const { return record_.use_count() == 1; }

  enum class Outcome { Finished, Paused, Diverged, OutOfMemory };
  // Simulates from the start in a world of its own that lives only during the call; samples
  // published already are simulated again but not rewritten, so a run after a pause goes on
  // exactly where the last one stopped. `keepGoing` is asked after each frame; false pauses.
  // When finished, logs the bake and its cost; when the simulation diverges or memory runs out,
  // stops the record (readers then ignore it) and logs why.
  Outcome Run(const std::function<bool()>& keepGoing);
  // Gives up before the end: the record stops (readers then ignore it); logged.
  void Stop();

 private:
  PhysicsBake() = default;
  static std::unique_ptr<PhysicsBake> PrepareWithin(std::shared_ptr<const ModelData> model,
                                                    std::shared_ptr<const MotionClip> clip,
                                                    std::string& failure, RecordBudget& budget);
  Outcome Simulate(const std::function<bool()>& keepGoing);

  std::shared_ptr<const ModelData> model_;
  std::shared_ptr<const MotionClip> clip_;  // without physics of its own
  std::shared_ptr<BakedPhysics> record_;
  uint32_t frames_ = 0;  // the motion's last whole frame
  std::chrono::steady_clock::duration spent_{};
  int runs_ = 0;
};

// The whole bake on the calling thread. Thread-safe: every bake builds its own world.
// Null as PhysicsBake::Prepare says, or with `failure` set when the simulation diverges.
std::shared_ptr<const BakedPhysics> BakePhysics(std::shared_ptr<const ModelData> model,
                                                std::shared_ptr<const MotionClip> clip,
                                                std::string& failure);

}  // namespace gamelib
