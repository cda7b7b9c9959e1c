/*
 * Runs a program through the shell and gathers its results: standard output comes through a pipe
 * while it runs, standard error from a scratch file afterwards.
 */
#include "tools/tool_runner.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/fixtures.h"

namespace gamelib::testing {
namespace {

// Inside single quotes the shell takes text as it stands, so only a quote itself needs work:
// close, escaped quote, reopen. The text it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::filesystem::path ToolPath(const std::string& tool) {
  return std::filesystem::path(GAMELIB_BINARY_DIR) / "tools" / tool;
}

ProgramRun RunProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, const std::string& environment) {
  const TempDir scratch;
  const std::filesystem::path errFile = scratch.Path() / "stderr.txt";
  // Left unquoted so that the shell splits it into separate NAME=value words for env.
  std::string command = environment.empty() ? "" : "env " + environment + " ";
  command += ShellQuoted(program.string());
  for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
  command += " 2>" + ShellQuoted(errFile.string());
  ProgramRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[65536];
  // Reads to the end first: pclose closes the pipe, and output still unread would be lost.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

}  // namespace gamelib::testing
