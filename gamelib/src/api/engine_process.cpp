// The engine's process-wide helpers: cores, the command line, UTF-8 paths and console, new files
// and the log.
#include "api/engine_access.h"
#include "core/log.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "os/os.h"
#include "platform/user_messages.h"

namespace gamelib::engine {

// Actors take their own share of this state, so the bake workers outlive the Engine object while
// an actor still needs them.
Engine::Engine(unsigned bakeThreads) : impl_(std::make_shared<Impl>(bakeThreads)) {}
Engine::~Engine() = default;

// The gamelib:: prefix is essential here and in the wrappers below that share a name with what
// they call: without it the call would find the wrapper itself and recurse without end.
size_t UsableCores() { return gamelib::UsableCores(); }

std::vector<std::string> CommandLine(int argc, char** argv) {
  return gamelib::ProgramArguments(argc, argv);
}

std::filesystem::path PathFromUtf8(std::string_view utf8) { return gamelib::PathFromUtf8(utf8); }

std::string Utf8FromPath(const std::filesystem::path& path) { return gamelib::Utf8FromPath(path); }

std::string ValidUtf8(std::string_view bytes) { return SanitizeUtf8(bytes); }

std::FILE* CreateFileForWriting(const std::filesystem::path& file, std::string& error) {
  return gamelib::CreateFileForWriting(file, error);
}

std::FILE* CreateNewFileForWriting(const std::filesystem::path& file, std::string& error) {
  return gamelib::CreateNewFileForWriting(file, error);
}

Result<std::filesystem::path> ProgramFolder() {
  std::string why;
  std::optional<std::filesystem::path> folder = RunningProgramFolder(why);
  if (!folder) return Status::Failure("cannot tell which folder the program is in: " + why);
  return *folder;
}

bool ConsoleClosesWithProgram() { return ConsoleIsThisProgramsOwn(); }

bool ShowMessageBox(std::string_view title, std::string_view message, bool isError) {
  return gamelib::ShowMessageBox(title, message, isError);
}

void LogToStandardError(bool on) { SetLogToStderr(on); }

Status LogToFile(const std::filesystem::path& file) {
  if (OpenLogFile(file)) return {};
  // The path is converted to UTF-8 because path::string() would use the local code page on
  // Windows.
  return Status::Failure(gamelib::Utf8FromPath(file) + ": the log cannot be written there");
}

// The code page in use before is kept for the destructor, so the switch lasts as long as this
// object.
Utf8Console::Utf8Console() : previousCodePage_(SwitchConsoleOutputToUtf8()) {}

Utf8Console::~Utf8Console() {
  // Buffered text must go out while the console still reads UTF-8; flushed after the restore, it
  // would be shown in the old code page.
  std::fflush(stdout);
  std::fflush(stderr);
  RestoreConsoleOutput(previousCodePage_);
}

void Log(std::string_view line) { LogLine(line); }

}  // namespace gamelib::engine
