// Bakes stopped while they run (the library ends): the workers end, a reader waiting for a frame
// not baked yet returns and is told not to use the record, and nothing is left running.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "chain_fixture.h"
#include "common/process_threads.h"
#include "common/repeated_motion.h"
#include "physics/bake_scheduler.h"

namespace gamelib::testing {
namespace {

TEST(StoppingTheBakes, EndsTheWorkersAndReleasesAReaderWaitingForAFrame) {
  const std::shared_ptr<ModelData> model = HangingChainModel(0.5f, 0.5f);
  const auto clip = BindMotion(  // half an hour of swaying
      *model, std::make_shared<MotionData>(RepeatedMotion(*SwayingClip(*model)->motion, 450)));

  const size_t threadsBefore = SettledThreadCount();
  std::vector<std::shared_ptr<const BakedPhysics>> records;
  std::future<bool> reader;
  {
    BakeScheduler bakes(2);
    for (int i = 0; i < 3; ++i) {
      std::string failure;
      std::unique_ptr<PhysicsBake> bake = PhysicsBake::Prepare(model, clip, failure);
      ASSERT_TRUE(bake) << failure;
      records.push_back(bakes.Submit(std::move(bake)));
    }
    for (const auto& record : records) ASSERT_TRUE(record->progress.WaitFor(0));
    const std::shared_ptr<const BakedPhysics> last = records.back();
    reader = std::async(std::launch::async,
                        [last] { return last->progress.WaitFor(last->sampleCount - 1); });
  }
  EXPECT_FALSE(reader.get()) << "the reader was told to use a record that stopped";
  for (const auto& record : records) {
    EXPECT_TRUE(record->progress.Stopped());
    EXPECT_LT(record->progress.Ready(), record->sampleCount) << "the bake had finished";
  }
  EXPECT_TRUE(ThreadsFallTo(threadsBefore))
      << ThreadsListed() << " threads run, " << threadsBefore << " before the bakes";
}

}  // namespace
}  // namespace gamelib::testing
