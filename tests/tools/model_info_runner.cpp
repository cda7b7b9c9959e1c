#include "tools/model_info_runner.h"

#include <gtest/gtest.h>

namespace gamelib::testing {

ProgramRun RunModelInfo(const std::vector<std::string>& arguments) {
  return RunTool("model-info", arguments);
}

}  // namespace gamelib::testing
