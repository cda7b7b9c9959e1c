// Whole files into memory, refusing ones larger than a caller's limit before allocating.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace gamelib {

inline constexpr uintmax_t kMaxModelFileBytes = uintmax_t{1} << 30;
inline constexpr uintmax_t kMaxTextureFileBytes = uintmax_t{1} << 28;

// Only regular files are read, and opening never waits (a FIFO or a device is refused, not waited
// on). On failure `error` says why ("cannot be read (why)", "is not a regular file", "is larger
// than ...").
bool ReadFileBytes(const std::filesystem::path& file, uintmax_t maxBytes,
                   std::vector<uint8_t>& bytes, std::string& error);

// The rest of ReadFileBytes for a stream already opened (and checked) with `size` bytes; closes
// it.
bool ReadOpenedFile(std::FILE* opened, uintmax_t size, uintmax_t maxBytes,
                    std::vector<uint8_t>& bytes, std::string& error);

}  // namespace gamelib
