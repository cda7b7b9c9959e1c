#include "os/file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace gamelib {

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) {
  return std::fopen(file.c_str(), mode);
}

std::FILE* OpenRegularFileForReading(const std::filesystem::path& file, uintmax_t& size,
                                     std::string& error) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer. O_NOCTTY: a terminal put here
  // must not become this process's controlling terminal.
  const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    error = "cannot be opened (" + std::generic_category().message(errno) + ")";
    return nullptr;
  }
  struct stat opened {};
  if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(descriptor);
    error = "is not a regular file";
    return nullptr;
  }
  // Reads of a regular file do not wait either way; without the flag no file system can answer a
  // read with "try again".
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags != -1) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* stream = fdopen(descriptor, "rb");
  if (stream == nullptr) {
    error = "cannot be opened (" + std::generic_category().message(errno) + ")";
    close(descriptor);
    return nullptr;
  }
  size = static_cast<uintmax_t>(opened.st_size);
  return stream;
}

}  // namespace gamelib
