/*
 * Takes an exclusive flock on a regular file and holds it for as long as the descriptor stays
 * open. LockFolder gives such files a per-user place by passing a name built from the real user id
 * to PrivateFolder, which makes the folder and then checks what it opened. Failures come back as
 * an empty result with the reason in `why`.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/os.h"

namespace gamelib {

std::unique_ptr<FileLock> FileLock::Acquire(const std::filesystem::path& file, std::string& why,
                                            bool& heldByAnother) {
  heldByAnother = false;
  // O_CLOEXEC matters for the lock itself: a program started by exec would otherwise inherit the
  // descriptor and could keep the file locked after this process ends.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    why = "cannot open " + file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    why = "cannot lock " + file.string() + ": it is not a regular file";
    ::close(fd);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Under LOCK_NB this is flock's answer when another open of the file holds the lock, so a
    // second Acquire within this process is refused too.
    heldByAnother = errno == EWOULDBLOCK;
    why = heldByAnother ? "another copy is running (" + file.string() + " is locked)"
                        : "cannot lock " + file.string() + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

// The file stays on disk, so its presence does not mean that a copy is running.
FileLock::~FileLock() { ::close(static_cast<int>(handle_)); }

std::optional<std::filesystem::path> PrivateFolder(const std::filesystem::path& folder,
                                                   std::string& why) {
  // EEXIST passes whatever stands there; the checks below decide about it.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    why = "cannot make " + folder.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Checked on the opened folder, which a link in its place cannot be (O_NOFOLLOW).
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat opened {};
  // Others may read but not write: mode 0755 passes, 0775 fails on the group's write bit.
  const bool ok = fd >= 0 && fstat(fd, &opened) == 0 && S_ISDIR(opened.st_mode) &&
                  opened.st_uid == ::getuid() && (opened.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  if (fd >= 0) ::close(fd);
  if (!ok) {
    why = folder.string() +
          " is not a folder of this user's that only this user may write in; it is not used";
    return std::nullopt;
  }
  return folder;
}

std::optional<std::filesystem::path> LockFolder(std::string& why) {
  // /tmp itself and not $TMPDIR or $XDG_RUNTIME_DIR: every process of the user on one display
  // must find the same lock, whatever its environment.
  return PrivateFolder("/tmp/gamelib-" + std::to_string(::getuid()), why);
}

unsigned LockOwnerId() { return static_cast<unsigned>(::getuid()); }

std::string DisplayName() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) display = std::getenv("WAYLAND_DISPLAY");
  return display != nullptr ? display : "";
}

}  // namespace gamelib
