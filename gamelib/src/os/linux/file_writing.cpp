#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "os/linux/regular_file.h"
#include "os/os.h"

namespace gamelib {

std::FILE* CreateFileForWriting(const std::filesystem::path& file, std::string& error) {
  // O_NOFOLLOW: a link in the file's place is refused, not written through. O_NONBLOCK: a FIFO
  // without a reader fails at once instead of waiting for one. No O_TRUNC: nothing is cut before
  // the opened file is known to be a regular one.
  const int descriptor =
      open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (descriptor < 0) {
    // ENXIO: a FIFO without a reader (or a device without its driver).
    error = errno == ELOOP   ? "cannot be created (it is a symbolic link)"
            : errno == ENXIO ? "is not a regular file"
                             : "cannot be created (" + std::generic_category().message(errno) + ")";
    return nullptr;
  }
  struct stat opened {};
  if (!KeptIfRegularFile(descriptor, opened, error)) return nullptr;
  const int flags = fcntl(descriptor, F_GETFL);
  std::FILE* stream = nullptr;
  if (ftruncate(descriptor, 0) == 0 && flags != -1 &&
      fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) {
    stream = fdopen(descriptor, "wb");
  }
  if (stream == nullptr) {
    error = "cannot be created (" + std::generic_category().message(errno) + ")";
    close(descriptor);
  }
  return stream;
}

std::FILE* CreateNewFileForWriting(const std::filesystem::path& file, std::string& error) {
  // O_EXCL: refused when anything, a link included, already stands at the name.
  const int descriptor =
      open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (descriptor < 0) {
    error = errno == EEXIST ? "already exists"
                            : "cannot be created (" + std::generic_category().message(errno) + ")";
    return nullptr;
  }
  std::FILE* stream = fdopen(descriptor, "wb");
  if (stream == nullptr) {
    error = "cannot be created (" + std::generic_category().message(errno) + ")";
    close(descriptor);
  }
  return stream;
}

}  // namespace gamelib
