// ByteWriter: little-endian appends to a byte vector, shared by the writers.
#pragma once

#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace gamelib {

// Collects the output in one growing vector, which Take hands over at the end.
class ByteWriter {
 public:
  template <typename T>
  void Put(const T& value) {
    const size_t at = bytes_.size();
    bytes_.resize(at + sizeof(T));
    // Copies the value's bytes as they lie in memory, so the output is little-endian only on a
    // little-endian machine, and T must be trivially copyable.
    std::memcpy(bytes_.data() + at, &value, sizeof(T));
  }

  void U8(uint8_t v) { Put(v); }
  void U16(uint16_t v) { Put(v); }
  void I16(int16_t v) { Put(v); }
  void U32(uint32_t v) { Put(v); }
  void I32(int32_t v) { Put(v); }
  void F32(float v) { Put(v); }
  void Vec2(glm::vec2 v) { Put(v); }
  void Vec3(glm::vec3 v) { Put(v); }
  void Vec4(glm::vec4 v) { Put(v); }

  void Bytes(std::string_view data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  void Bytes(const uint8_t* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }

  // A fixed-size field: `data` cut to `size` bytes, then NUL-padded.
  void FixedText(std::string_view data, size_t size) {
    // "abcde" in a field of 8 gets three NULs. Text that fills the field has no terminator, which
    // ByteReader::FixedText accepts.
    const size_t used = std::min(data.size(), size);
    Bytes(data.substr(0, used));
    bytes_.resize(bytes_.size() + (size - used), 0);
  }

  // Moves the bytes out without copying and leaves the writer empty.
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace gamelib
