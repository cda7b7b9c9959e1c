// Runs the built model-info program with arguments and collects what it printed and returned.
#pragma once

#include <string>
#include <vector>

namespace gamelib::testing {

struct ProgramRun {
  int exitCode = -1;  // -1 when the program could not be started or did not exit normally
  std::string out;
  std::string err;
};

ProgramRun RunModelInfo(const std::vector<std::string>& arguments);

// Runs it and expects it to end with `exitCode`, print nothing, and say `message` on stderr.
void ExpectRefused(const std::vector<std::string>& arguments, int exitCode,
                   const std::string& message);

}  // namespace gamelib::testing
