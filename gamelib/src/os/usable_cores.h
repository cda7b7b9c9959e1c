// How many cores this process may run on: fewer than the machine has when it is pinned to some
// (taskset, a container's CPU set, a job object), so worker pools do not start more threads than
// can run at once.
#pragma once

#include <cstddef>

namespace gamelib {

// At least 1.
size_t UsableCores();

}  // namespace gamelib
