// Counts every call of the global operator new in the program that links allocation_counter.cpp
// (it replaces the global operator new and delete, so exactly one translation unit of a program
// may define them: link it only into programs that count).
#pragma once

#include <cstdint>

namespace gamelib::testing {

// The number of operator new calls made so far, on any thread.
uint64_t AllocationsSoFar();

}  // namespace gamelib::testing
