/*
 * Tries the open and checks both the stream and the reason; an unexpected stream is closed so a
 * failing test leaks none.
 */
#include "common/refused_open.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "os/os.h"

namespace gamelib::testing {

void ExpectOpenRefused(const std::filesystem::path& file, const std::string& error) {
  uintmax_t size = 0;
  std::string why;
  std::FILE* stream = OpenRegularFileForReading(file, size, why);
  EXPECT_EQ(stream, nullptr);
  if (stream != nullptr) std::fclose(stream);
  EXPECT_EQ(why, error);
}

}  // namespace gamelib::testing
