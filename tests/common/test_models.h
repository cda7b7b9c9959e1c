// Where the real models live: $GAMELIB_MODELS. A test that needs them, or a program such as
// ffmpeg, skips with a message when they are absent, except where everything must be there: with
// CI set (CI=true), a run that could not make a check has found a fault, and the test fails.
#pragma once

#include <filesystem>
#include <optional>

namespace gamelib::testing {

std::optional<std::filesystem::path> ModelsDir();

// Whether this run must have everything its tests need: CI is set to anything but "false" or "0".
bool EverythingRequired();

}  // namespace gamelib::testing

// Ends the current test because `why` (a streamable reason) is missing: a skip on a developer's
// machine, a failure where everything is required.
#define END_TEST_FOR_WANT_OF(why)                              \
  do {                                                         \
    if (::gamelib::testing::EverythingRequired())              \
      FAIL() << why << " (CI is set, so every test must run)"; \
    GTEST_SKIP() << why;                                       \
  } while (false)

// Ends the current test unless the real models are available; binds `dir` to their folder.
#define REQUIRE_MODELS(dir)                                                                    \
  const auto dir##_optional = ::gamelib::testing::ModelsDir();                                 \
  if (!dir##_optional) END_TEST_FOR_WANT_OF("GAMELIB_MODELS is not set to the models folder"); \
  const std::filesystem::path& dir = *dir##_optional
