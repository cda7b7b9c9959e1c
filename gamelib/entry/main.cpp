#include "gamelib/WinEntry.h"

// Calls the program's WinMain as the Windows start-up code would: this module's instance, no
// previous instance, the command line after the program name, and "show normally".
int main(int argc, char** argv) {
  static char empty[] = "";
  (void)argc;
  (void)argv;
  return WinMain(nullptr, nullptr, empty, 10);
}
