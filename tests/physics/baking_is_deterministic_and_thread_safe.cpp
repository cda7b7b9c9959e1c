/*
 * Bakes one swaying chain several times and demands exactly equal records, with no tolerance for
 * rounding. One test bakes twice in a row, the other compares four bakes running at once with one
 * finished before they start. Both hand their results to ExpectSameRecord.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "physics/chain_fixture.h"
#include "physics/physics_bake.h"

namespace gamelib::testing {
namespace {

void ExpectSameRecord(const BakedPhysics& a, const BakedPhysics& b) {
  ASSERT_EQ(a.bones, b.bones);
  ASSERT_EQ(a.sampleCount, b.sampleCount);
  // Equal sizes let the loop below index both records with one counter.
  ASSERT_EQ(a.samples.size(), b.samples.size());
  for (size_t i = 0; i < a.samples.size(); ++i) {
    ASSERT_EQ(a.samples[i].translation, b.samples[i].translation) << "sample entry " << i;
    ASSERT_EQ(a.samples[i].rotation, b.samples[i].rotation) << "sample entry " << i;
  }
}

TEST(BakingIsDeterministic, TheSameModelAndMotionGiveIdenticalRecords) {
  auto model = HangingChainModel(2.0f, 2.0f);
  auto clip = SwayingClip(*model);
  std::string failure;
  auto first = BakePhysics(model, clip, failure);
  ASSERT_TRUE(first) << failure;
  auto second = BakePhysics(model, clip, failure);
  ASSERT_TRUE(second) << failure;
  ExpectSameRecord(*first, *second);
}

TEST(BakingIsThreadSafe, BakesOnSeveralThreadsAtOnceMatchOneAlone) {
  auto model = HangingChainModel(2.0f, 2.0f);
  auto clip = SwayingClip(*model);
  std::string failure;
  auto alone = BakePhysics(model, clip, failure);
  ASSERT_TRUE(alone) << failure;

  std::vector<std::shared_ptr<const BakedPhysics>> records(4);
  std::vector<std::thread> threads;
  for (auto& record : records) {
    // Each thread writes only its own element of a vector that no longer grows, so the captured
    // reference stays valid. All four share one model and one clip.
    threads.emplace_back([&record, model, clip] {
      std::string threadFailure;
      record = BakePhysics(model, clip, threadFailure);
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& record : records) {
    ASSERT_TRUE(record);
    ExpectSameRecord(*alone, *record);
  }
}

}  // namespace
}  // namespace gamelib::testing
