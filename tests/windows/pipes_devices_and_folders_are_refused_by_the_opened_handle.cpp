// A file that may come from anyone is checked by the handle its open gave: a pipe, a device or a
// folder is refused, and opening a pipe never waits for its server.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "common/fixtures.h"
#include "common/refused_open.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;

TEST(OpenRegularFileForReading, RefusesPipesDevicesAndFolders) {
  const std::wstring pipeName =
      L"\\\\.\\pipe\\gamelib-test-" + std::to_wstring(GetCurrentProcessId());
  HANDLE server =
      CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  testing::TempDir folder;
  const struct {
    const char* what;
    fs::path file;
  } cases[] = {
      {"a pipe whose server never writes", pipeName},
      {"a device", L"NUL"},
      {"a folder", folder.Path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ExpectOpenRefused(c.file, "is not a regular file");
  }
  CloseHandle(server);
}

}  // namespace
}  // namespace gamelib
