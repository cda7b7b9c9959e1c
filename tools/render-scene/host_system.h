// What render-scene asks of the system beside the library and its child processes: Ctrl+C, the
// allocator's habits, the terminal, folder permissions and scratch files. One file per system:
// host_system.cpp (POSIX) and host_system_windows.cpp.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace render_scene {

// `handler` runs on the first Ctrl+C (or SIGTERM); a second one ends the program at once. A child
// that stops reading shows as a failed write, never as a signal.
void CatchInterrupts(void (*handler)(int));
// Keeps freed blocks of up to `bytesInFlight` in all for reuse rather than handing them back to
// the system at once (frames are allocated on one thread and freed on another).
void KeepFreedFrames(size_t bytesInFlight);
bool StandardErrorIsTerminal();
// Whether files can be made in `folder` (which exists).
bool CanMakeFilesIn(const std::filesystem::path& folder);
// Writes `text` into a new file of our own in the temporary folder, named `prefix` and a unique
// ending, and sets `file` to it; the caller removes it. False with `error` when it cannot.
bool WriteScratchFile(const std::string& prefix, const std::string& text,
                      std::filesystem::path& file, std::string& error);

}  // namespace render_scene
