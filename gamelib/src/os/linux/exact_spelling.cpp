/*
 * Answers by existence alone; a lookup that fails counts as absent.
 */
#include <system_error>

#include "os/os.h"

namespace gamelib {

bool ExistsSpeltExactly(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace gamelib
