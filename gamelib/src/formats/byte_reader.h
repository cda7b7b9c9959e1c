// ByteReader: bounds-checked little-endian reads over a byte span, shared by the readers.
//
// The first failure (a read past the end, a bad count, a bad index) is kept with the section
// being read and the offset where it happened; after it every read returns zero and the offset
// stays put, so a reader may check Failed() once per record instead of after every field.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <string_view>

#include "formats/read_error.h"

namespace gamelib {

static_assert(std::endian::native == std::endian::little, "the readers load little-endian data");

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Left() const { return bytes_.size() - offset_; }
  bool Failed() const { return failed_; }
  const ReadError& Error() const { return error_; }

  // Names the section that the following reads belong to (a string literal).
  void Section(const char* name) { section_ = name; }

  // Records the first failure; always returns false.
  bool Fail(std::string message) {
    if (!failed_) {
      failed_ = true;
      error_ = ReadError{section_, offset_, std::move(message)};
    }
    return false;
  }

  // A count is acceptable when `count` records of at least `minRecordSize` bytes fit in what is
  // left; this is what keeps a corrupt count from allocating or looping without end.
  bool CheckCount(int64_t count, size_t minRecordSize) {
    if (failed_) return false;
    if (count < 0) return Fail("negative count " + std::to_string(count));
    const uint64_t need = static_cast<uint64_t>(count) * minRecordSize;
    if (static_cast<uint64_t>(count) > Left() || need > Left()) {
      return Fail("count " + std::to_string(count) + " exceeds the " + std::to_string(Left()) +
                  " bytes left");
    }
    return true;
  }

  [[gnu::always_inline]] bool Has(size_t size) {
    if (failed_ || size > Left()) [[unlikely]] {
      return FailShort();
    }
    return true;
  }

  template <typename T>
  [[gnu::always_inline]] T Read() {
    T value{};
    if (!Has(sizeof(T))) return value;
    std::memcpy(&value, bytes_.data() + offset_, sizeof(T));
    offset_ += sizeof(T);
    return value;
  }

  uint8_t U8() { return Read<uint8_t>(); }
  uint16_t U16() { return Read<uint16_t>(); }
  int16_t I16() { return Read<int16_t>(); }
  uint32_t U32() { return Read<uint32_t>(); }
  int32_t I32() { return Read<int32_t>(); }
  float F32() { return Read<float>(); }
  glm::vec2 Vec2() { return Read<glm::vec2>(); }
  glm::vec3 Vec3() { return Read<glm::vec3>(); }
  glm::vec4 Vec4() { return Read<glm::vec4>(); }

  // `size` raw bytes (empty after a failure).
  std::string_view Bytes(size_t size) {
    if (!Has(size)) return {};
    std::string_view view(reinterpret_cast<const char*>(bytes_.data() + offset_), size);
    offset_ += size;
    return view;
  }

  // A fixed-size text field: its bytes up to the first NUL.
  std::string_view FixedText(size_t size) {
    std::string_view field = Bytes(size);
    const size_t nul = field.find('\0');
    return nul == std::string_view::npos ? field : field.substr(0, nul);
  }

  void Skip(size_t size) {
    if (Has(size)) offset_ += size;
  }

 private:
  [[gnu::noinline, gnu::cold]] bool FailShort() { return Fail("unexpected end of file"); }

  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  bool failed_ = false;
  const char* section_ = "header";
  ReadError error_;
};

}  // namespace gamelib
