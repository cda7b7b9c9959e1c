// Work ahead of the play heads held back (while a program loads): every bake gives its frame 0
// and no more, a reader waiting for a later frame still gets it, and letting go finishes them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "chain_fixture.h"
#include "common/repeated_motion.h"
#include "physics/bake_scheduler.h"

namespace gamelib::testing {
namespace {

TEST(HeldBakes, GiveFrameZeroAndWhatAReaderWaitsForAndFinishOnceLetGo) {
  const std::shared_ptr<ModelData> model = HangingChainModel(0.5f, 0.5f);
  const auto clip = BindMotion(  // a minute of swaying
      *model, std::make_shared<MotionData>(RepeatedMotion(*SwayingClip(*model)->motion, 15)));

  BakeScheduler bakes(2);
  bakes.HoldWorkAhead(true);
  std::vector<std::shared_ptr<const BakedPhysics>> records;
  for (int i = 0; i < 3; ++i) {  // more bakes than workers
    std::string failure;
    std::unique_ptr<PhysicsBake> bake = PhysicsBake::Prepare(model, clip, failure);
    ASSERT_TRUE(bake) << failure;
    records.push_back(bakes.Submit(std::move(bake)));
  }
  for (const auto& record : records) ASSERT_TRUE(record->progress.WaitFor(0));
  // Time enough for a bake that was not held to go far past its frame 0.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (const auto& record : records) EXPECT_EQ(record->progress.Ready(), 1u);

  // A reader that waits for a frame of a held bake gets it while the hold lasts.
  const uint32_t middle = records[1]->sampleCount / 2;
  ASSERT_TRUE(records[1]->progress.WaitFor(middle));
  EXPECT_EQ(records[0]->progress.Ready(), 1u) << "a bake nobody waits for went on while held";

  bakes.HoldWorkAhead(false);
  for (const auto& record : records) {
    ASSERT_TRUE(record->progress.WaitFor(record->sampleCount - 1));
    EXPECT_FALSE(record->progress.Stopped());
  }
}

}  // namespace
}  // namespace gamelib::testing
