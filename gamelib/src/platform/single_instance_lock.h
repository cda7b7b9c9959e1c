// One copy of a GameLib program per user and display.
//
// The lock is an flock() on a file named after the user id and the display, in $XDG_RUNTIME_DIR
// (or /tmp). The kernel drops it when the holder's process ends, however it ends, so a crashed
// run never blocks the next start.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace gamelib {

class SingleInstanceLock {
 public:
  // The lock, or nullptr with `why`: `heldByAnother` tells a running copy apart from a lock file
  // that cannot be made.
  static std::unique_ptr<SingleInstanceLock> Acquire(const std::filesystem::path& file,
                                                     std::string& why, bool& heldByAnother);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

 private:
  explicit SingleInstanceLock(int fd) : fd_(fd) {}
  int fd_;
};

// "<runtime dir>/gamelib-<uid>-<display>.lock"; characters of the display other than letters,
// digits, '.' and '-' become '_'.
std::filesystem::path SingleInstanceLockPath(const std::filesystem::path& runtimeDir, unsigned uid,
                                             std::string_view display);
// The path for this process: $XDG_RUNTIME_DIR or /tmp, the real user id, $DISPLAY.
std::filesystem::path DefaultSingleInstanceLockPath();

}  // namespace gamelib
