#include "os/program_arguments.h"

// shellapi.h needs what windows.h declares.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cwchar>
#include <string_view>

#include "core/text.h"

namespace gamelib {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // UTF-16LE, as wchar_t is on Windows; a lone surrogate becomes U+FFFD.
    const std::string_view units(reinterpret_cast<const char*>(wide[i]),
                                 std::wcslen(wide[i]) * sizeof(wchar_t));
    arguments.push_back(Utf16LeToUtf8(units));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace gamelib
