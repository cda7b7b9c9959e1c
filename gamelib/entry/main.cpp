#include <string>

#include "gamelib/WinEntry.h"

// Calls the program's WinMain as the Windows start-up code would: this module's instance (none
// here), no previous instance, the command line after the program name, and "show normally".
int main(int argc, char** argv) {
  constexpr int kShowNormal = 10;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(nullptr, nullptr, commandLine.data(), kShowNormal);
}
