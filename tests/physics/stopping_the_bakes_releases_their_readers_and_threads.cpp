// Bakes stopped while they run (the library ends): the workers end, a reader waiting for a frame
// not baked yet returns and is told not to use the record, and nothing is left running.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "common/fixtures.h"
#include "common/repeated_motion.h"
#include "common/test_models.h"
#include "formats/readers.h"
#include "physics/bake_scheduler.h"

namespace gamelib::testing {
namespace {

size_t ThreadsListed() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

// The threads this process runs on its own, counted after one thread has come and gone, so
// helper threads a runtime starts with the first one (a sanitizer's) are counted too. A joined
// thread stays listed until the kernel has reaped it, so the fewest seen over a short while is
// taken.
size_t SettledThreadCount() {
  std::thread([] {}).join();
  size_t fewest = ThreadsListed();
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    fewest = std::min(fewest, ThreadsListed());
  }
  return fewest;
}

// Whether the listed threads fall back to `count` once ended threads are reaped.
bool ThreadsFallTo(size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ThreadsListed() > count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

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
