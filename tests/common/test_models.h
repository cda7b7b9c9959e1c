// Where the real models live: $GAMELIB_MODELS. Tests that need them skip with a message when unset.
#pragma once

#include <filesystem>
#include <optional>

namespace gamelib::testing {

std::optional<std::filesystem::path> ModelsDir();

}  // namespace gamelib::testing

// Skips the current test unless the real models are available; binds `dir` to their folder.
#define REQUIRE_MODELS(dir)                                                              \
  const auto dir##_optional = ::gamelib::testing::ModelsDir();                           \
  if (!dir##_optional) GTEST_SKIP() << "GAMELIB_MODELS is not set to the models folder"; \
  const std::filesystem::path& dir = *dir##_optional
