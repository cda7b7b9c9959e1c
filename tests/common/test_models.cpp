#include "common/test_models.h"

#include <cstdlib>

namespace gamelib::testing {

std::optional<std::filesystem::path> ModelsDir() {
  const char* dir = std::getenv("GAMELIB_MODELS");
  if (dir == nullptr || *dir == '\0' || !std::filesystem::is_directory(dir)) return std::nullopt;
  return std::filesystem::path(dir);
}

}  // namespace gamelib::testing
