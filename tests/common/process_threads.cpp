#include "common/process_threads.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace gamelib::testing {

size_t ThreadsListed() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

size_t SettledThreadCount() {
  std::thread([] {}).join();
  size_t fewest = ThreadsListed();
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    fewest = std::min(fewest, ThreadsListed());
  }
  return fewest;
}

bool ThreadsFallTo(size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ThreadsListed() > count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace gamelib::testing
