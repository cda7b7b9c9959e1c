/*
 * Counts this process's threads from the system's own list and waits for that list to settle,
 * since an ended thread can stay on it briefly.
 */
#include "common/process_threads.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on
#endif

namespace gamelib::testing {

#ifdef _WIN32
size_t ThreadsListed() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  const DWORD self = GetCurrentProcessId();
  size_t count = 0;
  THREADENTRY32 thread{};
  // Thread32First fails unless the structure's size is filled in first.
  thread.dwSize = sizeof thread;
  // The snapshot covers the threads of every process, so the owner has to be compared.
  for (BOOL more = Thread32First(snapshot, &thread); more; more = Thread32Next(snapshot, &thread))
    if (thread.th32OwnerProcessID == self) ++count;
  CloseHandle(snapshot);
  return count;
}
#else
size_t ThreadsListed() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}
#endif

size_t SettledThreadCount() {
  std::thread([] {}).join();
  // Takes the lowest of 21 readings spread over at least 100 ms.
  size_t fewest = ThreadsListed();
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    fewest = std::min(fewest, ThreadsListed());
  }
  return fewest;
}

bool ThreadsFallTo(size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Counts before looking at the clock, so a count already low enough succeeds at once.
  while (ThreadsListed() > count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace gamelib::testing
