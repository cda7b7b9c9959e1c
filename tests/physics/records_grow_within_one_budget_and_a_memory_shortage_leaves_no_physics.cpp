// Physics records take memory as their bakes fill them, all of them within one budget; a bake
// that runs out of memory leaves its motion without physics and says so, and the process goes on.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "api/model_loading.h"
#include "common/captured_log.h"
#include "physics/chain_fixture.h"
#include "physics/physics_bake.h"
#include "physics/record_budget.h"

namespace gamelib {
namespace {

constexpr uint32_t kHour = 108000;  // frames

size_t RecordBytes(const BakedPhysics& record) {
  return record.samples.size() * sizeof(BakedTransform);
}

TEST(PhysicsRecords, GrowAsTheyFill) {
  const auto model = testing::HangingChainModel(1.0f, 1.0f);
  std::string failure;
  std::unique_ptr<PhysicsBake> bake =
      PhysicsBake::Prepare(model, testing::StillClip(*model, kHour), failure);
  ASSERT_TRUE(bake) << failure;
  const BakedPhysics& record = *bake->Record();
  EXPECT_LT(record.samples.AllocatedBytes(), RecordBytes(record) / 100) << "nothing filled yet";
  uint32_t frames = 0;
  EXPECT_EQ(bake->Run([&] { return ++frames < 2000; }), PhysicsBake::Outcome::Paused);
  EXPECT_GT(record.progress.Ready(), 0u);
  EXPECT_LT(record.samples.AllocatedBytes(), RecordBytes(record) / 10);
  EXPECT_GE(record.samples.AllocatedBytes(),
            record.progress.Ready() * record.bones.size() * sizeof(BakedTransform));
}

TEST(PhysicsRecords, ShareOneBudgetAndGiveTheirShareBackWhenGone) {
  const auto model = testing::HangingChainModel(1.0f, 1.0f);
  const auto clip = testing::StillClip(*model, kHour);
  std::string failure;
  std::unique_ptr<PhysicsBake> probe = PhysicsBake::Prepare(model, clip, failure);
  ASSERT_TRUE(probe) << failure;
  const size_t one = RecordBytes(*probe->Record());
  probe.reset();

  const std::shared_ptr<RecordBudget> budget = RecordBudget::Make(one + one / 2);
  std::unique_ptr<PhysicsBake> first = PhysicsBake::Prepare(model, clip, failure, *budget);
  ASSERT_TRUE(first) << failure;
  EXPECT_EQ(budget->InUse(), one);
  EXPECT_FALSE(PhysicsBake::Prepare(model, clip, failure, *budget));
  EXPECT_NE(failure.find("does not fit in what is left of the"), std::string::npos) << failure;
  EXPECT_NE(failure.find("MiB all physics records may take"), std::string::npos) << failure;
  // A record lives as long as anyone holds it, and its share with it.
  std::shared_ptr<const BakedPhysics> held = first->Record();
  first.reset();
  EXPECT_EQ(budget->InUse(), one);
  held.reset();
  EXPECT_EQ(budget->InUse(), 0u);
  EXPECT_TRUE(PhysicsBake::Prepare(model, clip, failure, *budget)) << failure;
}

// The address space this process has mapped, in bytes.
rlim_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

TEST(PhysicsRecords, RunningOutOfMemoryLeavesTheMotionWithoutPhysicsAndSaysSo) {
  const auto model = testing::HangingChainModel(1.0f, 1.0f);
  const auto clip = testing::StillClip(*model, kHour);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    testing::CapturedLog log;
    // Room for the world and a few blocks of the record, not for an hour of it.
    const rlimit limit{MappedBytes() + (rlim_t{3} << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    const std::shared_ptr<const MotionClip> baked = WithBakedPhysics(model, clip);
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &none);
    const bool logged = log.Text().find("physics not baked into a motion") != std::string::npos &&
                        log.Text().find("out of memory") != std::string::npos;
    _exit(baked && !baked->physics ? (logged ? 0 : 2) : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended on signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: the motion kept physics, 2: no log line says why, 3: no limit could be set";
}

}  // namespace
}  // namespace gamelib
