// Counting this process's threads, to show that work which ends leaves none behind.
#pragma once

#include <cstddef>

namespace gamelib::testing {

// The threads listed for this process now; a joined thread stays listed until the kernel has
// reaped it.
size_t ThreadsListed();

// The threads this process runs on its own, counted after one thread has come and gone, so
// helper threads a runtime starts with the first one (a sanitizer's) are counted too; the fewest
// listed over a short while, so threads that just ended are not.
size_t SettledThreadCount();

// Whether the listed threads fall to `count` or fewer within a few seconds, as ended threads are
// reaped.
bool ThreadsFallTo(size_t count);

}  // namespace gamelib::testing
