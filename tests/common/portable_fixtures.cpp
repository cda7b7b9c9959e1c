#include "common/portable_fixtures.h"

#include <cstdlib>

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
#ifdef _WIN32
  // The lock lives in the temporary folder.
  SetEnvironment("TMP", folder.string());
  SetEnvironment("TEMP", folder.string());
#else
  SetEnvironment("SDL_VIDEODRIVER", "offscreen");
  SetEnvironment("XDG_RUNTIME_DIR", folder.string());
#endif
}

}  // namespace gamelib::testing
