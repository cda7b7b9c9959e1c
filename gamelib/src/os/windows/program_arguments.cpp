/*
 * Gives the arguments as UTF-8, split by Windows from the UTF-16 command line; `argv` serves only
 * when that split fails.
 */
#include "os/os.h"

// shellapi.h needs what windows.h declares.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "os/windows/wide_text.h"

namespace gamelib {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    arguments.push_back(WideToUtf8(wide[i]));
  }
  // The pointers and their strings are one block, freed once after the last conversion.
  LocalFree(wide);
  return arguments;
}

}  // namespace gamelib
