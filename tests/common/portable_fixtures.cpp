#include "common/portable_fixtures.h"

#include <cstdlib>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace gamelib::testing {

void PlaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
#else
  std::filesystem::create_symlink(from, to);
#endif
}

void SetEnvironment(const std::string& name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value.c_str());
#else
  setenv(name.c_str(), value.c_str(), 1);
#endif
}

void StartLibraryIn(const std::filesystem::path& folder) {
  std::filesystem::current_path(folder);
#ifndef _WIN32
  SetEnvironment("SDL_VIDEODRIVER", "offscreen");
  // A display of this process's own, so that test programs running side by side do not meet
  // each other's one-copy lock. Windows has one lock for its one desktop: the tests that start
  // the library there take turns (tests/CMakeLists.txt).
  SetEnvironment("DISPLAY", "test-" + std::to_string(getpid()));
#endif
}

}  // namespace gamelib::testing
