// BakedSamples: the transforms of a physics record, indexed as one array (sample-major) but held
// in blocks that are allocated as the bake reaches them, so a record takes memory as it fills
// rather than all at once when its bake starts.
//
// The writer calls Reserve(entries) before writing entries below that count; a reader reads only
// entries the bake has published (BakeProgress), whose blocks were therefore allocated before
// the publish. Blocks never move. size() is the record's whole length, filled or not.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace gamelib {

template <typename T>
class BakedSamples {
 public:
  BakedSamples() = default;
  BakedSamples(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  BakedSamples& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }

  // A record of `entries` entries in blocks of `blockEntries`, none of them allocated yet. The
  // table of blocks is the only allocation here.
  void Plan(size_t entries, size_t blockEntries) {
    size_ = entries;
    blockEntries_ = blockEntries > 0 ? blockEntries : 1;
    blocks_.clear();
    blocks_.resize((entries + blockEntries_ - 1) / blockEntries_);
    allocated_ = 0;
  }
  // Allocates the blocks holding entries [0, entries). Throws std::bad_alloc when memory runs out
  // (the blocks allocated before stay).
  void Reserve(size_t entries) {
    const size_t needed = (std::min(entries, size_) + blockEntries_ - 1) / blockEntries_;
    for (; allocated_ < needed; ++allocated_) {
      const size_t count = std::min(blockEntries_, size_ - allocated_ * blockEntries_);
      blocks_[allocated_] = std::make_unique<T[]>(count);
    }
  }
  // Every entry, allocated, set to `value`.
  void assign(size_t entries, const T& value) {
    Plan(entries, entries);
    Reserve(entries);
    for (size_t i = 0; i < entries; ++i) (*this)[i] = value;
  }

  size_t size() const { return size_; }
  // Bytes held by the blocks allocated so far.
  size_t AllocatedBytes() const {
    return std::min(allocated_ * blockEntries_, size_) * sizeof(T) +
           blocks_.capacity() * sizeof(std::unique_ptr<T[]>);
  }
  T& operator[](size_t i) { return blocks_[i / blockEntries_][i % blockEntries_]; }
  const T& operator[](size_t i) const { return blocks_[i / blockEntries_][i % blockEntries_]; }

 private:
  template <typename It>
  void assign(It first, It last) {
    const auto entries = static_cast<size_t>(last - first);
    Plan(entries, entries);
    Reserve(entries);
    for (size_t i = 0; first != last; ++first, ++i) (*this)[i] = *first;
  }

  size_t size_ = 0;
  size_t blockEntries_ = 1;
  size_t allocated_ = 0;  // blocks_[0, allocated_) are allocated
  std::vector<std::unique_ptr<T[]>> blocks_;
};

}  // namespace gamelib
