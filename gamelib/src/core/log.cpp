/*
 * Sends log lines to one process-wide destination: the open file, else stderr unless that is
 * silenced. Each function takes the same mutex, so the destination cannot change halfway through a
 * line and lines from several threads do not mix.
 */
#include "core/log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "core/utf8_path.h"
#include "os/os.h"

namespace gamelib {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool toStderr = true;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Built on first use, so logging also works while other static objects are still being
// constructed.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

bool OpenLogFile(const std::filesystem::path& path) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.file != nullptr) std::fclose(state.file);
  std::string error;
  state.file = CreateFileForWriting(path, error);
  state.start = std::chrono::steady_clock::now();
  // Printed directly because LogLine would lock the mutex this function already holds.
  if (state.file == nullptr && state.toStderr) {
    std::fprintf(stderr, "log file %s %s; logging here instead\n", Utf8FromPath(path).c_str(),
                 error.c_str());
  }
  return state.file != nullptr;
}

void CloseLogFile() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.file != nullptr) std::fclose(state.file);
  // Cleared so that later lines go back to stderr and the file is not closed twice.
  state.file = nullptr;
}

void SetLogToStderr(bool enabled) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.toStderr = enabled;
}

void LogLine(std::string_view line) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::FILE* out = state.file != nullptr ? state.file : (state.toStderr ? stderr : nullptr);
  if (out == nullptr) return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - state.start);
  std::fprintf(out, "%8lld: ", static_cast<long long>(elapsed.count()));
  // Written to its end: a NUL from a file's name shows as "\0" instead of ending the line.
  for (size_t start = 0; start <= line.size();) {
    const size_t nul = std::min(line.find('\0', start), line.size());
    std::fwrite(line.data() + start, 1, nul - start, out);
    if (nul < line.size()) std::fputs("\\0", out);
    start = nul + 1;
  }
  std::fputc('\n', out);
  // Flushed per line so that the last lines are not left in the buffer if the program crashes.
  std::fflush(out);
}

}  // namespace gamelib
