#include "host_system.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace render_scene {

void CatchInterrupts(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

// Left to itself the allocator hands freed frames back to the system as soon as the writers catch
// up, and the next frames fault their pages in again.
void KeepFreedFrames(size_t bytesInFlight) {
  constexpr int kLargest = 32 << 20;  // the allocator's own ceiling for the setting
  mallopt(M_MMAP_THRESHOLD, kLargest);
  mallopt(M_TRIM_THRESHOLD, 2 * static_cast<int>(bytesInFlight));
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool CanMakeFilesIn(const std::filesystem::path& folder) {
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

bool WriteScratchFile(const std::string& prefix, const std::string& text,
                      std::filesystem::path& file, std::string& error) {
  std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  file = name;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool closed = close(fd) == 0;
  if (!written || !closed) error = "cannot be written";
  return written && closed;
}

}  // namespace render_scene
