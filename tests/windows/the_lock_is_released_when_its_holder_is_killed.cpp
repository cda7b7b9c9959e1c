/*
 * Proves across two processes that the lock excludes others and does not outlive its holder. The
 * test starts the helper, waits for the file by which it reports holding the lock, sees its own
 * attempt refused, kills the helper and then takes the lock itself.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/fixtures.h"
#include "platform/single_instance_lock.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;

// A failure for some other reason gives false, so it cannot pass for a held lock.
bool HeldByAnother(const fs::path& file) {
  std::string why;
  bool heldByAnother = false;
  return !SingleInstanceLock::Acquire(file, why, heldByAnother) && heldByAnother;
}

fs::path HelperBesideThisProgram() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(std::wstring(self, length)).parent_path() / L"lock_holder.exe";
}

// The helper program beside this test takes the lock and waits to be killed.
TEST(OneCopyLock, IsHeldByAnotherProcessAndFreedWhenThatProcessIsKilled) {
  testing::TempDir folder;
  const fs::path lockFile = folder.Path() / "gamelib-1-desktop.lock";
  const fs::path ready = folder.Path() / "holding";
  // The quotes keep a path with spaces in one piece; the helper accepts exactly two arguments.
  std::wstring command = L"\"" + HelperBesideThisProgram().wstring() + L"\" \"" +
                         lockFile.wstring() + L"\" \"" + ready.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer.
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process))
      << GetLastError();
  const std::unique_ptr<void, decltype(&CloseHandle)> processHandle(process.hProcess, &CloseHandle);
  CloseHandle(process.hThread);

  // Waiting for the helper's word, not by trying the lock: a try would take it while it is free.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // WAIT_TIMEOUT means the helper still runs; if it has ended, waiting on is pointless.
  while (!fs::exists(ready) && std::chrono::steady_clock::now() < end &&
         WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(fs::exists(ready)) << "the helper never took the lock";
  EXPECT_TRUE(HeldByAnother(lockFile));

  ASSERT_TRUE(TerminateProcess(process.hProcess, 9));
  // TerminateProcess returns before the process is gone.
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
  std::string why;
  // Starts as true so that the last check shows Acquire cleared it.
  bool heldByAnother = true;
  EXPECT_NE(SingleInstanceLock::Acquire(lockFile, why, heldByAnother), nullptr) << why;
  EXPECT_FALSE(heldByAnother);
}

}  // namespace
}  // namespace gamelib
