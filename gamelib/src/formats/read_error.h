// What a reader reports when it refuses a file: which section, at which byte, and why.
#pragma once

#include <cstddef>
#include <string>

namespace gamelib {

struct ReadError {
  std::string section;  // e.g. "vertices", "bone keys"
  size_t offset = 0;    // byte offset from the start of the file
  std::string message;  // e.g. "count 4000000 exceeds the 120 bytes left"

  // "section at byte N: message"
  std::string Describe() const;
};

}  // namespace gamelib
