#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/fixtures.h"
#include "core/utf8_path.h"
#include "tools/tool_runner.h"

namespace gamelib::testing {
namespace {

namespace fs = std::filesystem;

// One argument as the C run time splits a command line: in quotes, with backslashes doubled only
// where they precede a quote.
std::wstring Quoted(const std::wstring& argument) {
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
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

HANDLE InheritableFile(const fs::path& file, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, creation,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// build-windows/tools/<tool>.exe, beside this program's folder.
fs::path ToolPath(const std::string& tool) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(std::wstring(self, length)).parent_path().parent_path() / L"tools" /
         PathFromUtf8(tool + ".exe");
}

// Standard output and error go to files, so neither can fill a pipe and stall the program.
ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                      const std::string& environment) {
  ProgramRun run;
  if (!environment.empty()) {
    ADD_FAILURE() << "a tool's own environment is not supported on Windows";
    return run;
  }
  const TempDir scratch;
  const fs::path outFile = scratch.Path() / "stdout.txt";
  const fs::path errFile = scratch.Path() / "stderr.txt";
  std::wstring command = Quoted(program.wstring());
  for (const std::string& argument : arguments)
    command += L" " + Quoted(PathFromUtf8(argument).native());
  HANDLE out = InheritableFile(outFile, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = InheritableFile(errFile, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // Wine now and then fails to start a program at all; that says nothing of the tool, so the
  // start is tried again before the run counts as failed.
  bool started = false;
  DWORD startError = 0;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process);
    if (!started) startError = GetLastError();
  }
  CloseHandle(out);
  CloseHandle(err);
  if (!started) {
    ADD_FAILURE() << program.string() << " could not be started (error " << startError << ")";
    return run;
  }
  DWORD code = 0;
  if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(process.hProcess, &code)) {
    run.exitCode = static_cast<int>(code);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  run.out = ReadWhole(outFile);
  run.err = ReadWhole(errFile);
  return run;
}

}  // namespace gamelib::testing
