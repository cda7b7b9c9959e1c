/*
 * Lends the current thread's registered vector memory to the first allocation of exactly its size.
 * Other requests go to the heap, and realloc and free recognise the lent block by its address.
 */
#include "assets/stb_allocation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gamelib {
namespace {

struct Target {
  uint8_t* data = nullptr;
  size_t size = 0;
  bool handedOut = false;
};

thread_local Target target;

bool IsTarget(const void* block) { return block != nullptr && block == target.data; }

}  // namespace

StbOutputBuffer::StbOutputBuffer(std::vector<uint8_t>& buffer) {
  target = Target{buffer.data(), buffer.size(), false};
}

StbOutputBuffer::~StbOutputBuffer() { target = Target{}; }

void* StbMalloc(size_t size) {
  // handedOut stays set even after StbFree, so a second request of this size cannot overlap the
  // decoded pixels.
  if (target.data != nullptr && !target.handedOut && size == target.size) {
    target.handedOut = true;
    return target.data;
  }
  return std::malloc(size);
}

void* StbRealloc(void* block, size_t size) {
  if (!IsTarget(block)) return std::realloc(block, size);
  // The buffer cannot move or grow: the block leaves it for the heap.
  void* moved = std::malloc(size);
  if (moved != nullptr) std::memcpy(moved, block, std::min(size, target.size));
  return moved;
}

void StbFree(void* block) {
  // The vector still owns the lent block, so freeing it must do nothing.
  if (!IsTarget(block)) std::free(block);
}

}  // namespace gamelib
