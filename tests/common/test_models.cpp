/*
 * Reads the environment on each call to decide whether model-dependent tests can run and whether
 * skipping is allowed.
 */
#include "common/test_models.h"

#include <cstdlib>
#include <string>

namespace gamelib::testing {

std::optional<std::filesystem::path> ModelsDir() {
  const char* dir = std::getenv("GAMELIB_MODELS");
  // Unset, empty and not a directory all count as absent.
  if (dir == nullptr || *dir == '\0' || !std::filesystem::is_directory(dir)) return std::nullopt;
  return std::filesystem::path(dir);
}

bool EverythingRequired() {
  const char* ci = std::getenv("CI");
  if (ci == nullptr) return false;
  const std::string value = ci;
  return !value.empty() && value != "false" && value != "0";
}

}  // namespace gamelib::testing
