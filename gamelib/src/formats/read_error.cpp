/*
 * Joins the parts of a ReadError into one line of text.
 */
#include "formats/read_error.h"

namespace gamelib {

std::string ReadError::Describe() const {
  return section + " at byte " + std::to_string(offset) + ": " + message;
}

}  // namespace gamelib
