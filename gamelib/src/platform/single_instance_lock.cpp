#include "platform/single_instance_lock.h"

#include <string>

namespace gamelib {

std::filesystem::path SingleInstanceLockPath(const std::filesystem::path& runtimeDir, unsigned uid,
                                             std::string_view display) {
  std::string name = "gamelib-" + std::to_string(uid) + "-";
  for (const char c : display) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
    name += plain ? c : '_';
  }
  return runtimeDir / (name + ".lock");
}

}  // namespace gamelib
