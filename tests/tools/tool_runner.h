// Runs one of the built tools with arguments and collects what it printed and returned.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gamelib::testing {

struct ProgramRun {
  int exitCode = -1;  // -1 when the program could not be started or did not exit normally
  std::string out;
  std::string err;
};

// build/tools/`tool` (with .exe on Windows).
std::filesystem::path ToolPath(const std::string& tool);

// Runs `program`; `environment` ("NAME=value ...", may be empty) is set for it alone.
ProgramRun RunProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::string& environment = "");

// Runs build/tools/`tool`, as RunProgram does.
inline ProgramRun RunTool(const std::string& tool, const std::vector<std::string>& arguments,
                          const std::string& environment = "") {
  return RunProgram(ToolPath(tool), arguments, environment);
}

}  // namespace gamelib::testing
