/*
 * Asks LogFile for the path and opens the library's log there; an empty path changes nothing and
 * counts as success.
 */
#include "library_log.h"

#include "gamelib/engine.h"

namespace render_scene {

bool RouteLibraryLog(const RenderOptions& options, std::string& error) {
  const std::filesystem::path file = LogFile(options);
  if (file.empty()) return true;
  const gamelib::engine::Status opened = gamelib::engine::LogToFile(file);
  if (!opened) error = opened.Error();
  return opened.Ok();
}

}  // namespace render_scene
