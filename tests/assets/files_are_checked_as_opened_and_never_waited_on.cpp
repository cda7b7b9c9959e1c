// A model, motion or texture file is checked by what its open gave, not by its name: a FIFO,
// device or folder put in its place after the name was checked is refused, and opening a FIFO
// that nobody writes to returns at once rather than waiting for a writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "assets/folder_helpers.h"
#include "common/refused_open.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;

TEST(OpenRegularFileForReading, RefusesWhatIsNotARegularFileWithoutWaiting) {
  testing::TempDir folder;
  const fs::path pipe = folder.Path() / "pipe.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    const char* what;
    fs::path file;
    std::string error;
  } cases[] = {
      {"a FIFO with no writer", pipe, "is not a regular file"},
      {"a device", "/dev/zero", "is not a regular file"},
      {"a folder", testing::MakeFolder(folder, "folder.png"), "is not a regular file"},
      {"a missing file", folder.Path() / "none.png",
       "cannot be opened (No such file or directory)"},
  };
  // Should the open wait after all, the alarm ends the program: a failure, not a hang.
  alarm(60);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ExpectOpenRefused(c.file, c.error);
  }
  alarm(0);
}

}  // namespace
}  // namespace gamelib
