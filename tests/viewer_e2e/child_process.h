// A child process for end-to-end tests: started with extra environment in a working folder,
// waited for with a time limit, killed if still running when the test ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gamelib::testing {

class ChildProcess {
 public:
  // `environment`: "NAME=value" entries added to (or replacing those of) this process's.
  ChildProcess(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const std::filesystem::path& folder);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Running();
  // The exit code once the process ends within `limit` (a signal gives 128 + its number).
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// Runs a command to its end (at most 10 s); its exit code, or -1.
int RunCommand(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment);

}  // namespace gamelib::testing
