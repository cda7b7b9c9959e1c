// Everything the library asks of the operating system, in one list. A port to another system
// implements each declaration below in os/<system>/*.cpp; nothing else in the library calls the
// system for these. This layer uses no other part of the library (it sits below core), so each
// function reports failure through its result and an error text, never through the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamelib {

// ---- The process --------------------------------------------------------------------------

// How many cores this process may run on (its affinity, a container's CPU set, a job object):
// at least 1.
size_t UsableCores();

// The program's command-line arguments in UTF-8, argv[0] included, whatever the system's code
// page (on Windows they are read from the wide command line).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Switches the console's output to UTF-8 and returns the code page it had; 0, with nothing done,
// where consoles take UTF-8 as it is (Linux).
unsigned SwitchConsoleOutputToUtf8();
// Gives the console back the code page SwitchConsoleOutputToUtf8 returned (0: nothing to do).
void RestoreConsoleOutput(unsigned codePage);
// Whether standard output is a console this process alone uses: one the system opened for a
// program started by a double-click, which closes, with what was printed, when it ends. False
// where there is no such console (Linux).
bool ConsoleIsThisProgramsOwn();

// ---- Text in code pages ------------------------------------------------------------------

// Narrow text in a Windows code page with one or two bytes a character (932, 936, 949, 950 or
// 1252) to UTF-8; each sequence the code page cannot decode becomes one U+FFFD.
std::string DecodeCodePage(int codePage, std::string_view bytes);
// Valid UTF-8 to one of those code pages; each character it cannot hold becomes one '?' (no
// best-fit look-alikes).
std::string EncodeCodePage(int codePage, std::string_view utf8);

// ---- Reading files ------------------------------------------------------------------------

// Opens a file that may come from anyone for reading in binary. The open never waits (a FIFO
// without a writer opens at once) and the type is checked on what was opened, so a FIFO, device
// or folder is refused. `size` is the opened file's size; on failure nullptr and `error` is
// "cannot be opened (why)" or "is not a regular file".
std::FILE* OpenRegularFileForReading(const std::filesystem::path& file, uintmax_t& size,
                                     std::string& error);

// Whether `path` names an existing entry spelt exactly as given: any existing path where names
// tell case apart; on Windows the stored names are compared too.
bool ExistsSpeltExactly(const std::filesystem::path& path);

// The error OpenFolder::OpenRegularFileForReading gives for a name whose resolution would leave
// the folder's tree.
inline constexpr std::string_view kLeadsOutOfFolder =
    "leads out of the model's folder through a symbolic link";

// A folder held open, so that names beneath it are resolved on the opened folder and not on its
// path again: whatever is renamed or replaced by a link meanwhile, nothing outside its tree is
// opened.
class OpenFolder {
 public:
  // nullptr with `error` when `folder` cannot be opened as a folder.
  static std::unique_ptr<OpenFolder> Open(const std::filesystem::path& folder, std::string& error);
  ~OpenFolder();
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  // As the free OpenRegularFileForReading, for `relative` (no root, no "..") beneath the folder.
  // Where the system can resolve a name beneath a descriptor (Linux) every symbolic link on the
  // way is refused, so callers pass names with their links already resolved; elsewhere the
  // opened file's final path is checked to lie inside the folder's. Either way a name that
  // would leave the tree gives kLeadsOutOfFolder.
  std::FILE* OpenRegularFileForReading(const std::filesystem::path& relative, uintmax_t& size,
                                       std::string& error) const;

 private:
  OpenFolder(std::intptr_t handle, std::filesystem::path path)
      : handle_(handle), path_(std::move(path)) {}
  std::intptr_t handle_;  // a descriptor on Linux, a HANDLE on Windows
  std::filesystem::path path_;
};

// ---- Writing files ------------------------------------------------------------------------

// Creates `file`, or empties it when it is a regular file already, for writing in binary. A
// symbolic link (or other reparse point) as its last component is refused, never followed; the
// open never waits (a FIFO is refused at once), and what was opened is checked to be a regular
// file before anything in it is cut. nullptr with `error` ("cannot be created (why)", "is not a
// regular file") on failure.
std::FILE* CreateFileForWriting(const std::filesystem::path& file, std::string& error);
// Creates `file` for writing in binary only where nothing at all stands at its name (a link
// neither), so that nothing is ever overwritten. nullptr with `error` ("already exists", "cannot be
// created (why)") on failure.
std::FILE* CreateNewFileForWriting(const std::filesystem::path& file, std::string& error);

// ---- The one-copy lock --------------------------------------------------------------------

// An exclusive lock on a file, dropped by the system when the holder's process ends however it
// ends.
class FileLock {
 public:
  // The lock, or nullptr with `why`; `heldByAnother` tells a running holder apart from a file
  // that cannot be made. The file is never reached through a link.
  static std::unique_ptr<FileLock> Acquire(const std::filesystem::path& file, std::string& why,
                                           bool& heldByAnother);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

// The folder every process of this user keeps its one-copy locks in, the same whatever the
// process's environment: on Linux /tmp/gamelib-<uid>, made if missing and refused unless it is a
// real folder of this user's that no one else may write in; on Windows the user's local
// application-data folder. nullopt with `why` when there is none to trust.
std::optional<std::filesystem::path> LockFolder(std::string& why);
// The same check on any folder (made if missing, mode 0700); for tests and LockFolder.
std::optional<std::filesystem::path> PrivateFolder(const std::filesystem::path& folder,
                                                   std::string& why);
// The user (Linux: the real user id) or session (Windows) locks are kept for.
unsigned LockOwnerId();
// The display this process shows on: $DISPLAY, else $WAYLAND_DISPLAY, on Linux; "desktop" on
// Windows, where the session already tells displays apart.
std::string DisplayName();

// ---- Graphics -----------------------------------------------------------------------------

// An OpenGL 3.3 core context with nothing to show on, made current on the calling thread: for
// drawing into framebuffers without a display (tests, benchmarks, tools).
class OffscreenContext {
 public:
  // nullptr, with `why`, when the system has no such context to give.
  static std::unique_ptr<OffscreenContext> Create(std::string& why);
  virtual ~OffscreenContext() = default;
  virtual bool IsCurrent() const = 0;
};

// Tells the GL function loader that another context became current on this thread (made current
// by SDL rather than through the loader): on Windows its function pointers belong to a context.
void NoteContextMadeCurrent();

}  // namespace gamelib
