// One copy of a GameLib program per user and display.
//
// The lock is an exclusive lock on a file named after the user and the display: flock() in
// $XDG_RUNTIME_DIR (or /tmp) on Linux, LockFileEx in the user's temporary folder on Windows. The
// system drops it when the holder's process ends, however it ends, so a crashed run never blocks
// the next start.
#pragma once

#include <cstdint>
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
  // The system's handle of the locked file: a descriptor on Linux, a HANDLE on Windows.
  explicit SingleInstanceLock(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

// An X display name as the server it names: "[host]:number" without the screen, with "unix" and
// "localhost" (this machine) as no host and the number without leading zeros, so ":100",
// ":100.0" and "unix:100" are one display. A name that is not of that form (a Wayland socket
// name) is kept as it is.
std::string CanonicalDisplayName(std::string_view display);
// "<runtime dir>/gamelib-<uid>-<canonical display>.lock"; characters of the display other than
// letters, digits, '.' and '-' become '_'.
std::filesystem::path SingleInstanceLockPath(const std::filesystem::path& runtimeDir, unsigned uid,
                                             std::string_view display);
// The path for this process: on Linux $XDG_RUNTIME_DIR or /tmp, the real user id, $DISPLAY; on
// Windows the user's temporary folder, the session id, "desktop".
std::filesystem::path DefaultSingleInstanceLockPath();

}  // namespace gamelib
