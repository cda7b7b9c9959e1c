/*
 * Passes arguments to the shared tool runner under the name model-info; ExpectRefused builds on
 * that.
 */
#include "tools/model_info_runner.h"

#include <gtest/gtest.h>

namespace gamelib::testing {

ProgramRun RunModelInfo(const std::vector<std::string>& arguments) {
  return RunTool("model-info", arguments);
}

void ExpectRefused(const std::vector<std::string>& arguments, int exitCode,
                   const std::string& message) {
  const ProgramRun run = RunModelInfo(arguments);
  // EXPECT throughout, so one mismatch does not hide the others.
  EXPECT_EQ(run.exitCode, exitCode);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
}

}  // namespace gamelib::testing
