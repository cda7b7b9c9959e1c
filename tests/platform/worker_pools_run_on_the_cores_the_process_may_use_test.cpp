// Worker pools size themselves by the cores this process may run on, not the machine's: pinned to
// one core (as with taskset), there is one.
#include <gtest/gtest.h>
#include <sched.h>

#include "os/os.h"

namespace gamelib::testing {
namespace {

TEST(UsableCores, FollowTheCpuAffinityOfTheProcess) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(UsableCores(), static_cast<size_t>(CPU_COUNT(&allowed)));

  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(UsableCores(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

}  // namespace
}  // namespace gamelib::testing
