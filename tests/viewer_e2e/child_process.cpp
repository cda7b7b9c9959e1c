/*
 * Starts a program with fork and exec, then follows it by polling waitpid without blocking. The
 * poll that finds it ended also reaps it and stores its exit code. Later polls and the destructor
 * go by that code, so a process id already given back is not waited for or signalled again.
 */
#include "viewer_e2e/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

extern char** environ;

namespace gamelib::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment,
                           const std::filesystem::path& folder) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    bool replaced = false;
    for (const std::string& extra : environment) {
      replaced = replaced || extra.substr(0, extra.find('=')) == name;
    }
    if (!replaced) variables.push_back(variable);
  }
  variables.insert(variables.end(), environment.begin(), environment.end());
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Built before the fork, so that the child need not allocate memory, which could hang if another
  // thread held the heap's lock.
  std::vector<char*> envp;
  for (const std::string& variable : variables) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || exitCode_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // A child killed by SIGKILL (9) gives 137.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (Running() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One more poll catches a child that ended after the loop's last one.
  Running();
  return exitCode_;
}

int RunCommand(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment) {
  ChildProcess child(arguments, environment, std::filesystem::current_path());
  // On a timeout there is no code, which gives -1, and the destructor then kills the child.
  return child.WaitForExit(std::chrono::seconds(10)).value_or(-1);
}

}  // namespace gamelib::testing
