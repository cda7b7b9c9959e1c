/*
 * Keeps an exclusive flock on one file for the life of the object, so that a second copy trying
 * the same path is turned away. The default path depends on the user id, the runtime folder and
 * the display, so copies meet at one lock only when their environments agree on these.
 */
#include "platform/single_instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gamelib {

std::unique_ptr<SingleInstanceLock> SingleInstanceLock::Acquire(const std::filesystem::path& file,
                                                                std::string& why,
                                                                bool& heldByAnother) {
  heldByAnother = false;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    why = "cannot open " + file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  // LOCK_NB makes a taken lock fail at once instead of waiting for its holder to exit.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    heldByAnother = errno == EWOULDBLOCK;
    why = heldByAnother ? "another copy is running (" + file.string() + " is locked)"
                        : "cannot lock " + file.string() + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(fd));
}

SingleInstanceLock::~SingleInstanceLock() { ::close(static_cast<int>(handle_)); }

std::filesystem::path DefaultSingleInstanceLockPath() {
  std::filesystem::path dir = "/tmp";
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != 0) {
    std::error_code error;
    // A value that names no folder leaves /tmp in place; the error_code overload does not throw.
    if (std::filesystem::is_directory(runtime, error)) dir = runtime;
  }
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) display = std::getenv("WAYLAND_DISPLAY");
  // With DISPLAY ":0" and WAYLAND_DISPLAY "wayland-0" the name passed is ":0"; with neither set it
  // is empty.
  return SingleInstanceLockPath(dir, static_cast<unsigned>(::getuid()),
                                display != nullptr ? display : "");
}

}  // namespace gamelib
