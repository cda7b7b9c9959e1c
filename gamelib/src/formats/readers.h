// The format readers: bytes in, ModelData / MotionData out, or a ReadError.
//
// Readers are pure: no file system, no GL, no globals. They never trust the bytes: every read is
// bounds-checked, every count is checked against the bytes left before allocating, and every index
// is checked against its table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "formats/model_data.h"
#include "formats/motion_data.h"
#include "formats/read_error.h"

namespace gamelib {

enum class FileKind : uint8_t { Unknown, Pmd, Pmx, Vmd };

// Recognises a file from its first bytes, never from its name.
FileKind DetectFileKind(std::span<const uint8_t> bytes);

bool ReadPmd(std::span<const uint8_t> bytes, ModelData& out, ReadError& error);
bool ReadPmx(std::span<const uint8_t> bytes, ModelData& out, ReadError& error);
// Either model format, by content.
bool ReadModel(std::span<const uint8_t> bytes, ModelData& out, ReadError& error);
bool ReadVmd(std::span<const uint8_t> bytes, MotionData& out, ReadError& error);

}  // namespace gamelib
