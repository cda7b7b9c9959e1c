#include "os/os.h"

#include <system_error>

namespace gamelib {

bool ExistsSpeltExactly(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace gamelib
