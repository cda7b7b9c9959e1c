/*
 * Builds the lock file's name from user and display, then tries to take the lock. Different
 * spellings of one display must reach the same name, or two copies could run side by side.
 */
#include "platform/single_instance_lock.h"

#include <algorithm>
#include <optional>
#include <string>

namespace gamelib {

std::string CanonicalDisplayName(std::string_view display) {
  const size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return std::string(display);
  std::string_view host = display.substr(0, colon);
  const std::string_view rest = display.substr(colon + 1);
  // In "unix:0100.0" the digits end at 4 and ".0" is a valid screen, so the result is ":100".
  // Without a non-digit, npos is cut to the length.
  const size_t digits = std::min(rest.find_first_not_of("0123456789"), rest.size());
  const bool screenOnly = digits == rest.size() ||
                          (rest[digits] == '.' &&
                           rest.find_first_not_of("0123456789", digits + 1) == std::string::npos);
  if (digits == 0 || !screenOnly) return std::string(display);
  if (host == "unix" || host == "localhost") host = {};
  std::string_view number = rest.substr(0, digits);
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  return std::string(host) + ":" + std::string(number);
}

std::filesystem::path SingleInstanceLockPath(const std::filesystem::path& folder, unsigned uid,
                                             std::string_view display) {
  std::string name = "gamelib-" + std::to_string(uid) + "-";
  for (const char c : CanonicalDisplayName(display)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
    // The colon is replaced too: user 1000 on ":100" gets "gamelib-1000-_100.lock".
    name += plain ? c : '_';
  }
  return folder / (name + ".lock");
}

std::unique_ptr<SingleInstanceLock> AcquireSingleInstanceLock(std::string& why,
                                                              bool& heldByAnother) {
  // Cleared first, so that a missing folder is not reported as a lock held by another copy.
  heldByAnother = false;
  const std::optional<std::filesystem::path> folder = LockFolder(why);
  if (!folder) return nullptr;
  return SingleInstanceLock::Acquire(SingleInstanceLockPath(*folder, LockOwnerId(), DisplayName()),
                                     why, heldByAnother);
}

}  // namespace gamelib
