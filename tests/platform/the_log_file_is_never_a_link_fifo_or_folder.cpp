// The log file is created in place of whatever has its name only when that is a regular file or
// nothing: a link is not written through, a FIFO is not waited on, a folder is left alone, and
// the library goes on logging to standard error.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/captured_log.h"
#include "common/fixtures.h"
#include "core/log.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;

struct LogPlace {
  const char* name;
  std::function<void(const fs::path& log, const fs::path& outside)> make;
};

void PrintTo(const LogPlace& c, std::ostream* out) { *out << c.name; }

class LogFileIn : public ::testing::TestWithParam<LogPlace> {};

TEST_P(LogFileIn, ThePlaceOfAnythingButARegularFileIsRefused) {
  testing::TempDir root;
  const std::string before = "the file outside";
  const fs::path outside = root.Write(
      "outside.txt", std::span(reinterpret_cast<const uint8_t*>(before.data()), before.size()));
  const fs::path log = root.Path() / "Log.txt";
  GetParam().make(log, outside);
  const fs::file_type type = fs::symlink_status(log).type();

#ifndef _WIN32
  alarm(10);  // a hang on the FIFO ends the test program with a failure
#endif
  EXPECT_FALSE(OpenLogFile(log));
#ifndef _WIN32
  alarm(0);
#endif
  LogLine("a line that must not reach the place");
  CloseLogFile();

  EXPECT_EQ(fs::symlink_status(log).type(), type);
  const std::vector<uint8_t> after = testing::ReadFileBytes(outside);
  EXPECT_EQ(std::string(after.begin(), after.end()), before);
}

const auto kCaseName = [](const auto& param) { return std::string(param.param.name); };

INSTANTIATE_TEST_SUITE_P(Places, LogFileIn,
                         ::testing::Values(LogPlace{"Folder",
                                                    [](const fs::path& log, const fs::path&) {
                                                      fs::create_directory(log);
                                                    }}),
                         kCaseName);

#ifndef _WIN32
// Links and FIFOs, which POSIX systems make without privilege.
INSTANTIATE_TEST_SUITE_P(
    PosixPlaces, LogFileIn,
    ::testing::Values(LogPlace{"LinkToAFileOutside",
                               [](const fs::path& log, const fs::path& outside) {
                                 fs::create_symlink(outside, log);
                               }},
                      LogPlace{"DanglingLink",
                               [](const fs::path& log, const fs::path& outside) {
                                 fs::create_symlink(outside.parent_path() / "made-through-the-link",
                                                    log);
                               }},
                      LogPlace{"Fifo",
                               [](const fs::path& log, const fs::path&) {
                                 ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
                               }}),
    kCaseName);
#endif

// A name read from a file may hold a NUL; the line goes on past it.
TEST(LogFile, ALineWithANulIsWrittenToItsEnd) {
  testing::CapturedLog log;
  using namespace std::string_view_literals;
  LogLine("texture \"a\0b.png\" of m.pmx not found"sv);
  EXPECT_NE(log.Text().find("texture \"a\\0b.png\" of m.pmx not found\n"), std::string::npos)
      << log.Text();
}

}  // namespace
}  // namespace gamelib
