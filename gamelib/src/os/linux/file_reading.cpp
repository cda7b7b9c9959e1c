#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "os/linux/regular_file.h"
#include "os/os.h"

namespace gamelib {
namespace {

// O_NONBLOCK: opening a FIFO would otherwise wait for a writer. O_NOCTTY: a terminal put here
// must not become this process's controlling terminal.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

std::string OpenFailure(int code) {
  return "cannot be opened (" + std::generic_category().message(code) + ")";
}

// A stream on `descriptor` when it is a regular file; closes it otherwise.
std::FILE* RegularFileStream(int descriptor, uintmax_t& size, std::string& error) {
  struct stat opened {};
  if (!KeptIfRegularFile(descriptor, opened, error)) return nullptr;
  // Reads of a regular file do not wait either way; without the flag no file system can answer a
  // read with "try again".
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags != -1) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* stream = fdopen(descriptor, "rb");
  if (stream == nullptr) {
    error = OpenFailure(errno);
    close(descriptor);
    return nullptr;
  }
  size = static_cast<uintmax_t>(opened.st_size);
  return stream;
}

// `relative` opened beneath `folder` one component at a time, none of them a link: for kernels
// without openat2.
int OpenEachComponentBeneath(int folder, const std::filesystem::path& relative) {
  int at = folder;
  int opened = -1;
  auto component = relative.begin();
  while (component != relative.end()) {
    const std::filesystem::path& name = *component++;
    const bool last = component == relative.end();
    if (name == "..") {
      if (at != folder) close(at);
      errno = EXDEV;
      return -1;
    }
    opened = openat(at, name.c_str(),
                    last ? kReadFlags | O_NOFOLLOW : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int code = errno;
    if (at != folder) close(at);
    if (opened < 0) {
      errno = code;
      return -1;
    }
    at = opened;
  }
  return opened;
}

int OpenBeneath(int folder, const std::filesystem::path& relative) {
  open_how how{};
  how.flags = kReadFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long descriptor = syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how);
  if (descriptor >= 0 || errno != ENOSYS) return static_cast<int>(descriptor);
  return OpenEachComponentBeneath(folder, relative);
}

}  // namespace

std::FILE* OpenRegularFileForReading(const std::filesystem::path& file, uintmax_t& size,
                                     std::string& error) {
  const int descriptor = open(file.c_str(), kReadFlags);
  if (descriptor < 0) {
    error = OpenFailure(errno);
    return nullptr;
  }
  return RegularFileStream(descriptor, size, error);
}

std::unique_ptr<OpenFolder> OpenFolder::Open(const std::filesystem::path& folder,
                                             std::string& error) {
  const int descriptor =
      open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    error = OpenFailure(errno);
    return nullptr;
  }
  return std::unique_ptr<OpenFolder>(new OpenFolder(descriptor, folder));
}

OpenFolder::~OpenFolder() { close(static_cast<int>(handle_)); }

std::FILE* OpenFolder::OpenRegularFileForReading(const std::filesystem::path& relative,
                                                 uintmax_t& size, std::string& error) const {
  const int descriptor = OpenBeneath(static_cast<int>(handle_), relative);
  if (descriptor < 0) {
    // ELOOP: a link on the way (or put there since the name was resolved); EXDEV: a way out.
    error = errno == ELOOP || errno == EXDEV ? std::string(kLeadsOutOfFolder) : OpenFailure(errno);
    return nullptr;
  }
  return RegularFileStream(descriptor, size, error);
}

}  // namespace gamelib
