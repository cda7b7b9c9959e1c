/*
 * Counts the cores in the calling thread's affinity mask, falling back to the standard library
 * when that fails.
 */
#include <sched.h>

#include <algorithm>
#include <thread>

#include "os/os.h"

namespace gamelib {

size_t UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
    return static_cast<size_t>(std::max(1, CPU_COUNT(&cores)));
  }
  // hardware_concurrency may return 0 when it cannot tell.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace gamelib
