/*
 * Runs a program without a visible console and collects its exit status and the end of its output.
 * Start opens a scratch file for both output streams, prepares the child's input (a pipe or NUL),
 * holds the passed file's name and creates the process; WriteAll then feeds the pipe, and Wait
 * ends the input, waits for the exit and reads the scratch file. Because output goes to a file,
 * the child cannot stall on unread output while we are still writing its input. A handle set to
 * INVALID_HANDLE_VALUE has nothing to close, so Wait can follow a failed Start or an earlier Wait.
 */
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "child_process.h"
#include "gamelib/engine.h"

namespace render_scene {
namespace fs = std::filesystem;
namespace {

constexpr LONGLONG kKeptOutputBytes = 4096;
constexpr DWORD kPipeBytes = 1 << 20;

std::string LastError() { return std::system_category().message(static_cast<int>(GetLastError())); }

std::wstring Wide(std::string_view utf8) {
  // An empty text returns early because MultiByteToWideChar treats a length of 0 as an error. With
  // an explicit length it counts no terminating null, so the result has exactly the converted
  // characters.
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// One argument as the C run time splits a command line: in quotes, with backslashes doubled only
// where they precede a quote.
std::wstring Quoted(const std::wstring& argument) {
  // Backslashes are counted until the next character shows what they mean. One backslash before a
  // quote becomes three and the quote, which is read back as one backslash and a literal quote;
  // before a letter it stays one.
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows here, so trailing backslashes are doubled: a folder name ending in
  // one gets two, or the quote would be taken as part of the argument.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

fs::path ProgramFolder() {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    // A path that does not fit is cut off and the returned length equals the buffer's size, so
    // only a smaller length means the whole path; otherwise the buffer doubles and the call is
    // repeated.
    if (length < self.size()) return fs::path(self.substr(0, length)).parent_path();
    self.resize(self.size() * 2);
  }
}

std::wstring PathVariable() {
  // This call counts the terminating null and the one that fills the buffer does not, so the
  // second resize drops it. An unset PATH gives an empty string.
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(L"PATH", value.data(), size));
  return value;
}

// A file of our own in the temporary folder, deleted when its last handle closes.
HANDLE OpenScratchFile(SECURITY_ATTRIBUTES& inherit) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"rsc", 0, name) == 0) {
    return INVALID_HANDLE_VALUE;
  }
  // GetTempFileNameW has already created the file under a unique name, hence OPEN_EXISTING. The
  // handle is inheritable through `inherit`, as the child writes to it directly.
  return CreateFileW(
      name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      &inherit, OPEN_EXISTING,
      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

std::string ReadTail(HANDLE file) {
  LARGE_INTEGER end{};
  if (!GetFileSizeEx(file, &end) || end.QuadPart <= 0) return {};
  LARGE_INTEGER start{};
  // Of 10000 bytes, reading starts at 5904 and takes the last 4096; a shorter file is read from 0.
  // The position must be set because the child's writes moved the one its inherited handle shares
  // with ours.
  start.QuadPart = std::max<LONGLONG>(0, end.QuadPart - kKeptOutputBytes);
  std::string text(static_cast<size_t>(end.QuadPart - start.QuadPart), '\0');
  DWORD got = 0;
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) ||
      !ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) {
    got = 0;
  }
  text.resize(got);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Volume serial number and file index together identify a file, whatever name it was opened by.
// `a` must also not be a link itself, which shows because HoldName opens it without following
// links.
bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow &&
         (first.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// The name of `passed` held open without delete sharing: until the handle closes, nobody can
// rename or delete the file, put a link in its place or rename a folder above it, so the child
// that opens the name writes into the very file made here. Nothing when the name no longer leads
// to that file.
HANDLE HoldName(const PassedFile& passed) {
  // The name is opened before the comparison, so it cannot change between the check and the
  // child's use of it.
  HANDLE held = CreateFileW(passed.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (held == INVALID_HANDLE_VALUE) return held;
  const auto made = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(passed.file)));
  if (SameFile(held, made)) return held;
  CloseHandle(held);
  // A mismatch sets no error code of its own, so this one supplies the reason that Start reports.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}

void Close(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

}  // namespace

// Start fills these in and Wait releases them. When Start fails halfway, what it had already
// stored here stays open until Wait or the destructor.
struct ChildProcess::Handles {
  HANDLE process = INVALID_HANDLE_VALUE;
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE heldName = INVALID_HANDLE_VALUE;
};

std::string MissingProgramMessage(const std::string& program) {
  return program + ".exe is not installed: put it beside render-scene.exe or in a folder on PATH";
}

// Looks beside our own executable first, then through PATH in order; the first regular file wins
// and an empty path means none was found. The error_code overload makes a folder that cannot be
// examined count as a miss instead of throwing.
fs::path FindProgram(const std::string& program) {
  const fs::path file = Wide(program + ".exe");
  std::error_code failure;
  const fs::path beside = ProgramFolder() / file;
  if (fs::is_regular_file(beside, failure)) return beside;
  const std::wstring path = PathVariable();
  std::wstring_view folders = path;
  while (!folders.empty()) {
    const size_t semicolon = folders.find(L';');
    std::wstring folder(folders.substr(0, semicolon));
    // PATH entries may be written in quotes, which are not part of the folder's name.
    folder.erase(std::remove(folder.begin(), folder.end(), L'"'), folder.end());
    if (!folder.empty() && fs::is_regular_file(fs::path(folder) / file, failure)) {
      return fs::path(folder) / file;
    }
    if (semicolon == std::wstring_view::npos) break;
    folders.remove_prefix(semicolon + 1);
  }
  return {};
}

std::string FfmpegFileName(const fs::path& file) {
  return "file:" + gamelib::engine::Utf8FromPath(file);
}

// ffmpeg's output names are files it opens itself: the name is held meanwhile (see HoldName).
std::string PassedFileName(const fs::path& path) { return FfmpegFileName(path); }

ChildProcess::ChildProcess() : handles_(std::make_unique<Handles>()) {}

// Blocks until a child that is still running ends, so none outlives its ChildProcess.
ChildProcess::~ChildProcess() {
  std::string ignored;
  Wait(ignored);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, bool pipeInput, std::string& error,
                         PassedFile passed) {
  // Takes over the passed FILE, so it is closed on every way out of Start, failures included.
  // `argv` must hold at least the program's name.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> given(passed.file, &std::fclose);
  const auto fail = [&](const std::string& why) {
    error = "cannot start " + argv[0] + ": " + why;
    return false;
  };
  const fs::path program = FindProgram(argv[0]);
  if (program.empty()) return fail(MissingProgramMessage(argv[0]));

  // Only the two handles listed below reach the child, whatever else is inheritable meanwhile.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handles& h = *handles_;
  h.output = OpenScratchFile(inherit);
  if (h.output == INVALID_HANDLE_VALUE) return fail(LastError());
  HANDLE childInput = INVALID_HANDLE_VALUE;
  if (pipeInput) {
    if (!CreatePipe(&childInput, &h.input, &inherit, kPipeBytes)) return fail(LastError());
    // CreatePipe made both ends inheritable. Ours must not be: a process holding a copy of the
    // write end would keep the child from ever seeing the end of its input.
    SetHandleInformation(h.input, HANDLE_FLAG_INHERIT, 0);
  } else {
    // Without a pipe the child reads from NUL and meets the end of its input at once.
    childInput = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    if (childInput == INVALID_HANDLE_VALUE) return fail(LastError());
  }
  if (given) {
    h.heldName = HoldName(passed);
    if (h.heldName == INVALID_HANDLE_VALUE) {
      Close(childInput);
      return fail(passed.path.string() + ": " + LastError());
    }
    given.reset();  // the child opens it by its held name
  }

  std::wstring command;
  for (const std::string& argument : argv) {
    command += (command.empty() ? L"" : L" ") + Quoted(Wide(argument));
  }
  // The attribute list keeps a pointer to this array, not a copy, so it must live until the list
  // is deleted. The output handle serves two streams but is listed once.
  HANDLE inherited[] = {childInput, h.output};
  SIZE_T listBytes = 0;
  // This first call is expected to fail; it only reports how many bytes the list needs.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
  std::vector<char> listMemory(listBytes);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = childInput;
  startup.StartupInfo.hStdOutput = h.output;
  startup.StartupInfo.hStdError = h.output;
  bool started = InitializeProcThreadAttributeList(list, 1, 0, &listBytes) &&
                 UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                           sizeof inherited, nullptr, nullptr);
  PROCESS_INFORMATION process{};
  if (started) {
    startup.lpAttributeList = list;
    // A console of its own, never shown: the Ctrl+C typed at ours reaches only us.
    started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                             CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                             &startup.StartupInfo, &process);
    DeleteProcThreadAttributeList(list);
  }
  const std::string why = started ? std::string() : LastError();
  // The child has its own copy of the read end. If ours stayed open, WriteAll would block on a
  // full pipe after the child's exit instead of failing.
  Close(childInput);
  if (!started) return fail(why);
  CloseHandle(process.hThread);
  h.process = process.hProcess;
  return true;
}

// Needs a Start with `pipeInput`. WriteFile takes a 32-bit length, so large buffers go out in
// pieces of at most 1 GiB: 3 GiB takes at least three writes. A size of 0 succeeds without
// writing.
bool ChildProcess::WriteAll(const void* bytes, size_t size) {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const auto chunk = static_cast<DWORD>(std::min<size_t>(size, 1 << 30));
    DWORD written = 0;
    if (!WriteFile(handles_->input, next, chunk, &written, nullptr) || written == 0) return false;
    next += written;
    size -= written;
  }
  return true;
}

bool ChildProcess::Wait(std::string& output) {
  Handles& h = *handles_;
  // Must come before the wait: a child that reads to the end of its input would otherwise never
  // exit.
  Close(h.input);
  bool exitedWithZero = false;
  if (h.process != INVALID_HANDLE_VALUE) {
    DWORD code = 1;
    exitedWithZero = WaitForSingleObject(h.process, INFINITE) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(h.process, &code) && code == 0;
    Close(h.process);
  }
  // Released only now, since the child may open the file by name at any time while it runs.
  Close(h.heldName);
  if (h.output != INVALID_HANDLE_VALUE) {
    output = ReadTail(h.output);
    Close(h.output);
  }
  return exitedWithZero;
}

}  // namespace render_scene
