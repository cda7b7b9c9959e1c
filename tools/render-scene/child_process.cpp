/*
 * Runs a program with posix_spawnp, optionally feeding it through a pipe, and collects what it
 * prints in a scratch file. The order is Start, then WriteAll as often as needed, then Wait, which
 * closes the pipe, reaps the child and returns the end of its output. A file takes output of any
 * length without the parent having to read along, so the child does not stall on a full pipe. The
 * members hold -1 when there is nothing to close or wait for.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

extern char** environ;

namespace render_scene {
namespace {

constexpr off_t kKeptOutputBytes = 4096;

std::string ReadTail(int fd) {
  const off_t end = lseek(fd, 0, SEEK_END);
  if (end <= 0) return {};
  // Only the end is kept: of 10000 bytes, reading starts at 5904.
  const off_t start = end > kKeptOutputBytes ? end - kKeptOutputBytes : 0;
  std::string text(static_cast<size_t>(end - start), '\0');
  const ssize_t got = pread(fd, text.data(), text.size(), start);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// An unnamed temporary file: gone with its last descriptor.
int OpenScratchFile() {
  // mkostemp replaces the X's in place, so the name must be a writable string, and unlink then
  // uses the changed name.
  std::string name = (std::filesystem::temp_directory_path() / "render-scene-XXXXXX").string();
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

}  // namespace

bool IsOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "";
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    // An empty entry between colons means the current folder: "/bin::/usr/bin" tries "./" second.
    const std::string_view folder = folders.substr(0, colon);
    const std::string file = std::string(folder.empty() ? "." : folder) + "/" + program;
    // Folders can carry the execute permission too, so access alone is not enough.
    if (access(file.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(file)) return true;
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return false;
}

// The prefix keeps ffmpeg from reading a name with a colon as a protocol, or one with a leading
// dash as an option.
std::string FfmpegFileName(const std::filesystem::path& file) { return "file:" + file.string(); }

ChildProcess::~ChildProcess() {
  std::string ignored;
  // Blocks until the child has ended, so none is left behind unreaped.
  Wait(ignored);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, bool pipeInput, std::string& error,
                         int passedFile) {
  int pipeEnds[2] = {-1, -1};
  output_ = OpenScratchFile();
  // Above the standard three and 3 itself, so that the dup2 below always makes a copy, which
  // does not keep the close-on-exec flag.
  const int passed = passedFile >= 0 ? fcntl(passedFile, F_DUPFD_CLOEXEC, 10) : -1;
  if (output_ < 0 || (pipeInput && pipe2(pipeEnds, O_CLOEXEC) != 0) ||
      (passedFile >= 0 && passed < 0)) {
    error = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
    if (passed >= 0) close(passed);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (pipeInput) {
    // The child gets only this copy of the read end. The close-on-exec flag removes the write end
    // from it; otherwise it would hold its own input open and never see the end.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, output_, STDOUT_FILENO);
  // Both streams share one open file and thus one offset, so they append after each other instead
  // of overwriting.
  posix_spawn_file_actions_adddup2(&actions, output_, STDERR_FILENO);
  if (passed >= 0) posix_spawn_file_actions_adddup2(&actions, passed, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  // Ignored signals stay ignored across exec, so the child would otherwise inherit that from the
  // parent.
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Zero gives the child a process group of its own, so Ctrl-C in the terminal does not reach it
  // directly.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int failure = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (passed >= 0) close(passed);
  if (pipeInput) {
    // With the parent's read end closed, writing to a child that has gone fails instead of filling
    // the pipe and blocking.
    close(pipeEnds[0]);
    input_ = pipeEnds[1];
  }
  if (failure != 0) {
    // posix_spawnp returns its error number. Resetting pid_ makes Wait skip waitpid but still
    // close the descriptors.
    pid_ = -1;
    error = std::string("cannot start ") + argv[0] + ": " + std::strerror(failure);
    return false;
  }
  return true;
}

bool ChildProcess::WriteAll(const void* bytes, size_t size) {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = write(input_, next, size);
    // A signal may interrupt a write, and a pipe may take only part of the data, so the loop goes
    // on from where it stopped.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool ChildProcess::Wait(std::string& output) {
  // Must come before waitpid: a child that reads its input to the end would wait for more while
  // the parent waits for it.
  if (input_ >= 0) close(input_);
  input_ = -1;
  bool exitedWithZero = false;
  if (pid_ > 0) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal counts as failed, like one with a nonzero exit code.
    exitedWithZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = -1;
  }
  if (output_ >= 0) {
    output = ReadTail(output_);
    close(output_);
    output_ = -1;
  }
  return exitedWithZero;
}

}  // namespace render_scene
