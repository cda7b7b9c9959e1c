// stb_image's memory, and decoding straight into a buffer of ours.
//
// stb_image returns its pixels in a block it allocated itself; copying them into the image's own
// buffer would cost a pass over fresh memory (a page fault every 4 KiB) per texture. While a
// StbOutputBuffer lives on a thread, the first block stb_image asks for of exactly the buffer's
// size is the buffer's memory instead, so the decoder writes the final pixels where they stay.
// If stb_image ends up returning another block (it does for some layouts), the caller copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamelib {

// One at a time per thread.
class StbOutputBuffer {
 public:
  // `buffer` already has the size of the decoded pixels.
  explicit StbOutputBuffer(std::vector<uint8_t>& buffer);
  ~StbOutputBuffer();
  StbOutputBuffer(const StbOutputBuffer&) = delete;
  StbOutputBuffer& operator=(const StbOutputBuffer&) = delete;
};

// What stb_image's implementation allocates with.
void* StbMalloc(size_t size);
void* StbRealloc(void* block, size_t size);
void StbFree(void* block);

}  // namespace gamelib
