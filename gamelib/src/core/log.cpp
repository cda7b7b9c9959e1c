#include "core/log.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "os/file_open.h"

namespace gamelib {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool toStderr = true;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

bool OpenLogFile(const std::filesystem::path& path) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.file != nullptr) std::fclose(state.file);
  state.file = OpenFile(path, "wb");
  state.start = std::chrono::steady_clock::now();
  return state.file != nullptr;
}

void CloseLogFile() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.file != nullptr) std::fclose(state.file);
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
  std::fprintf(out, "%8lld: %.*s\n", static_cast<long long>(elapsed.count()),
               static_cast<int>(line.size()), line.data());
  std::fflush(out);
}

}  // namespace gamelib
