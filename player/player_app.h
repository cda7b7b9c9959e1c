// PlayerApp: the player's window and everything on it: the scene at the play clock's frame, the
// controls (keys, mouse, dropped files), the timeline, help and messages over the picture.
//
//   PlayerApp app(options);
//   return app.Run();   // until the window is closed
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace player {

struct PlayerOptions {
  std::vector<std::filesystem::path> files;
  int width = 1280;
  int height = 720;
  // One line per shown frame: steady-clock nanoseconds, motion frame, song seconds (-1: none).
  std::optional<std::filesystem::path> frameLog;
};

// The options, or nothing with `error` (the usage when asked for with --help, and `help` set).
std::optional<PlayerOptions> ParseCommandLine(const std::vector<std::string>& arguments,
                                              std::string& error, bool& help);

extern const char* const kUsage;

int RunPlayer(const PlayerOptions& options);

}  // namespace player
