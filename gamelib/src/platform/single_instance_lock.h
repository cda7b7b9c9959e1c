// One copy of a GameLib program per user and display.
//
// The lock is an exclusive lock on a file named after the user and the display (os.h FileLock),
// kept in a folder that is the same for every process of the user whatever its environment
// (os.h LockFolder): /tmp/gamelib-<uid> on Linux, the local application-data folder on Windows.
// The system drops the lock when the holder's process ends, however it ends, so a crashed run
// never blocks the next start.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "os/os.h"

namespace gamelib {

using SingleInstanceLock = FileLock;

// An X display name as the server it names: "[host]:number" without the screen, with "unix" and
// "localhost" (this machine) as no host and the number without leading zeros, so ":100",
// ":100.0" and "unix:100" are one display. A name that is not of that form (a Wayland socket
// name) is kept as it is.
std::string CanonicalDisplayName(std::string_view display);
// "<folder>/gamelib-<uid>-<canonical display>.lock"; characters of the display other than
// letters, digits, '.' and '-' become '_'.
std::filesystem::path SingleInstanceLockPath(const std::filesystem::path& folder, unsigned uid,
                                             std::string_view display);
// The lock for this process's user and display, or nullptr with `why` as FileLock::Acquire
// gives it (or why there is no folder to keep it in).
std::unique_ptr<SingleInstanceLock> AcquireSingleInstanceLock(std::string& why,
                                                              bool& heldByAnother);

}  // namespace gamelib
