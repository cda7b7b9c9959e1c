// Runs the built model-info program with arguments and collects what it printed and returned.
#pragma once

#include <string>
#include <vector>

#include "tools/tool_runner.h"

namespace gamelib::testing {

ProgramRun RunModelInfo(const std::vector<std::string>& arguments);

// Runs it and expects it to end with `exitCode`, print nothing, and say `message` on stderr.
void ExpectRefused(const std::vector<std::string>& arguments, int exitCode,
                   const std::string& message);

}  // namespace gamelib::testing
