/*
 * Lends a caller's vector to stb_image through a per-thread record: the StbOutputBuffer
 * constructor arms it, StbMalloc hands it out once, and the destructor clears it. After that the
 * vector's block is no longer recognised, so it must not reach StbFree.
 */
#include "images/stb_allocation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace gamelib {
namespace {

struct Target {
  std::vector<uint8_t>* buffer = nullptr;
  size_t size = 0;
  bool handedOut = false;
};

thread_local Target target;

bool IsTarget(const void* block) {
  return block != nullptr && target.handedOut && block == target.buffer->data();
}

}  // namespace

StbOutputBuffer::StbOutputBuffer(std::vector<uint8_t>& buffer, size_t imageBytes) {
  target = Target{&buffer, imageBytes, false};
}

StbOutputBuffer::~StbOutputBuffer() { target = Target{}; }

void* StbMalloc(size_t size) {
  if (target.buffer == nullptr || target.handedOut || size != target.size) return std::malloc(size);
  try {
    target.buffer->resize(size);
  } catch (const std::bad_alloc&) {
    return nullptr;  // stb_image reports it as out of memory
  }
  target.handedOut = true;
  return target.buffer->data();
}

void* StbRealloc(void* block, size_t size) {
  if (!IsTarget(block)) return std::realloc(block, size);
  // The buffer cannot move or grow: the block leaves it for the heap.
  void* moved = std::malloc(size);
  // A failed allocation leaves the old block intact, as realloc does.
  if (moved != nullptr) std::memcpy(moved, block, std::min(size, target.size));
  return moved;
}

void StbFree(void* block) {
  // The vector still owns its block, and handedOut stays set, so a later request of the same size
  // goes to the heap.
  if (!IsTarget(block)) std::free(block);
}

}  // namespace gamelib
