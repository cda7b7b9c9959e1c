// Where the library's own log lines go while render-scene runs: into a file (by default beside
// the output), so that they neither mix with the progress line nor reach a pipe reading
// standard error; to standard error only when asked (--log -).
#pragma once

#include <string>

#include "render_options.h"

namespace render_scene {

// False with `error` when the log file cannot be made.
bool RouteLibraryLog(const RenderOptions& options, std::string& error);

}  // namespace render_scene
