// Takes the one-copy lock on the file named by its argument and holds it until killed.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/single_instance_lock.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  std::string why;
  bool heldByAnother = false;
  const auto lock = gamelib::SingleInstanceLock::Acquire(argv[1], why, heldByAnother);
  if (!lock) {
    std::fprintf(stderr, "lock_holder: %s\n", why.c_str());
    return 1;
  }
  Sleep(INFINITE);
  return 0;
}
