// Runs the built model-info program with arguments and collects what it printed and returned
// (model_info_runner.cpp on Linux, model_info_runner_windows.cpp on Windows).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tool_runner.h"

namespace gamelib::testing {

ProgramRun RunModelInfo(const std::vector<std::string>& arguments);

// Runs it and expects it to end with `exitCode`, print nothing, and say `message` on stderr.
inline void ExpectRefused(const std::vector<std::string>& arguments, int exitCode,
                          const std::string& message) {
  const ProgramRun run = RunModelInfo(arguments);
  EXPECT_EQ(run.exitCode, exitCode);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
}

}  // namespace gamelib::testing
