// stb_image's memory, and decoding straight into a buffer of ours.
//
// stb_image returns its pixels in a block it allocated itself; copying them into the image's own
// buffer would cost a pass over fresh memory (a page fault every 4 KiB) per texture. While a
// StbOutputBuffer lives on a thread, the first block stb_image asks for of exactly the decoded
// image's size is the buffer, grown to that size at that moment (so a file that fails earlier
// costs no pixel memory), and the decoder writes the final pixels where they stay. If stb_image
// ends up returning another block (it may for some layouts), the caller copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamelib {

// One at a time per thread.
class StbOutputBuffer {
 public:
  StbOutputBuffer(std::vector<uint8_t>& buffer, size_t imageBytes);
  ~StbOutputBuffer();
  StbOutputBuffer(const StbOutputBuffer&) = delete;
  StbOutputBuffer& operator=(const StbOutputBuffer&) = delete;
};

// What stb_image's implementation allocates with.
void* StbMalloc(size_t size);
void* StbRealloc(void* block, size_t size);
void StbFree(void* block);

}  // namespace gamelib
