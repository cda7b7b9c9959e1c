// The player: models dancing to their motions and song, with the camera motion, in a window.
#include <cstdio>

#include "gamelib/engine.h"
#include "player_app.h"

int main(int argc, char** argv) {
  std::string error;
  bool help = false;
  const std::optional<player::PlayerOptions> options =
      player::ParseCommandLine(gamelib::engine::CommandLine(argc, argv), error, help);
  if (!options) {
    std::fputs(error.c_str(), help ? stdout : stderr);
    if (!help) std::fputc('\n', stderr);
    return help ? 0 : 2;
  }
  return player::RunPlayer(*options);
}
