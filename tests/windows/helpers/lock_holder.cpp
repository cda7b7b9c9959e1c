// Takes the one-copy lock on the file named by its first argument, then makes the file named by
// the second to say so, and holds the lock until killed.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/single_instance_lock.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  std::string why;
  bool heldByAnother = false;
  const auto lock = gamelib::SingleInstanceLock::Acquire(argv[1], why, heldByAnother);
  if (!lock) {
    std::fprintf(stderr, "lock_holder: %s\n", why.c_str());
    return 1;
  }
  HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(ready);
  Sleep(INFINITE);
  return 0;
}
