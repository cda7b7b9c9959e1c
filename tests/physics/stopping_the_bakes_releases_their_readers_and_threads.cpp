// Bakes stopped while they run (the library ends): the workers end, a reader waiting for a frame
// not baked yet returns and is told not to use the record, and nothing is left running.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "common/fixtures.h"
#include "common/process_threads.h"
#include "common/repeated_motion.h"
#include "common/test_models.h"
#include "formats/readers.h"
#include "physics/bake_scheduler.h"

namespace gamelib::testing {
namespace {

TEST(StoppingTheBakes, EndsTheWorkersAndReleasesAReaderWaitingForAFrame) {
  REQUIRE_MODELS(models);
  auto model = std::make_shared<ModelData>();
  auto real = std::make_shared<MotionData>();
  ReadError error;
  ASSERT_TRUE(ReadModel(ReadFileBytes(models / "gene_light/Gene_light.pmx"), *model, error));
  ASSERT_TRUE(ReadVmd(ReadFileBytes(models / "gene_light/motion/22_apology.vmd"), *real, error));
  const auto clip =
      BindMotion(*model, std::make_shared<MotionData>(RepeatedMotion(*real, 24)));  // 4 minutes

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
