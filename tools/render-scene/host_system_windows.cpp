#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <system_error>

#include "gamelib/engine.h"
#include "host_system.h"

namespace render_scene {

// The C run time sets a signal back to its default before calling the handler, so a second
// Ctrl+C ends the program. Ctrl+Break counts as Ctrl+C.
void CatchInterrupts(void (*handler)(int)) {
  std::signal(SIGINT, handler);
  std::signal(SIGBREAK, handler);
  std::signal(SIGTERM, handler);
}

// The Windows heap has no setting for it: frames come and go as it sees fit.
void KeepFreedFrames(size_t) {}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

bool CanMakeFilesIn(const std::filesystem::path& folder) {
  constexpr int kWrite = 2;
  return _waccess(folder.c_str(), kWrite) == 0;
}

bool WriteScratchFile(const std::string& prefix, const std::string& text,
                      std::filesystem::path& file, std::string& error) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // Made here, new (it fails on any name that is there already, a link included).
  if (length == 0 || length > MAX_PATH ||
      GetTempFileNameW(folder, gamelib::engine::PathFromUtf8(prefix).c_str(), 0, name) == 0) {
    error = std::system_category().message(static_cast<int>(GetLastError()));
    return false;
  }
  file = name;
  std::FILE* stream = gamelib::engine::CreateFileForWriting(file, error);
  if (stream == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  const bool closed = std::fclose(stream) == 0;
  if (!written || !closed) error = "cannot be written";
  return written && closed;
}

}  // namespace render_scene
