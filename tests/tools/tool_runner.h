// Runs one of the built tools with arguments and collects what it printed and returned.
#pragma once

#include <string>
#include <vector>

namespace gamelib::testing {

struct ProgramRun {
  int exitCode = -1;  // -1 when the program could not be started or did not exit normally
  std::string out;
  std::string err;
};

// Runs build/tools/`tool`; `environment` ("NAME=value ...", may be empty) is set for it alone.
ProgramRun RunTool(const std::string& tool, const std::vector<std::string>& arguments,
                   const std::string& environment = "");

}  // namespace gamelib::testing
