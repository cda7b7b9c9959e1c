/*
 * Turns the argument strings into PlayerOptions in one pass, stopping at the first mistake. When
 * nothing is returned, `help` tells a request for the usage text from an error, and `error` holds
 * the text in both cases. Arguments that are not options are kept as paths in the order given.
 */
#include <cstdio>

#include "gamelib/engine.h"
#include "player_app.h"

namespace player {

const char* const kUsage =
    "usage: player [--size WxH] [--frame-log FILE] [FILES or FOLDERS...]\n"
    "  models (PMD, PMX): the first with motions is the character; more stand side by side;\n"
    "    a model without motions is a stage\n"
    "  motions (VMD): bone and morph keys play on the last model named before them (several\n"
    "    play together); camera keys move the camera\n"
    "  a song (WAV, MP3, OGG, FLAC) plays with the motion and is its clock\n"
    "  a folder laid out like the viewer's stands for its character and stage\n"
    "Press F1 in the window for the keys.\n";

std::optional<PlayerOptions> ParseCommandLine(const std::vector<std::string>& arguments,
                                              std::string& error, bool& help) {
  PlayerOptions options;
  help = false;
  // Argument 0 is the program's own name.
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      help = true;
      error = kUsage;
      return std::nullopt;
    }
    if (argument == "--size" || argument == "--frame-log") {
      if (i + 1 == arguments.size()) {
        error = argument + " needs a value";
        return std::nullopt;
      }
      // Stepping `i` consumes the value, so even one that begins with dashes is not read as an
      // option.
      const std::string& value = arguments[++i];
      if (argument == "--frame-log") {
        options.frameLog = gamelib::engine::PathFromUtf8(value);
        continue;
      }
      int width = 0;
      int height = 0;
      char rest = 0;
      // The trailing %c catches leftovers: "1280x720" fills two fields, "1280x720p" fills three
      // and "1280" one, and only two is accepted.
      if (std::sscanf(value.c_str(), "%dx%d%c", &width, &height, &rest) != 2 || width < 64 ||
          height < 64 || width > 16384 || height > 16384) {
        error = "--size wants WIDTHxHEIGHT, 64 to 16384 each: " + value;
        return std::nullopt;
      }
      options.width = width;
      options.height = height;
      continue;
    }
    // Only a double dash marks an option here; something like "-x" is taken as a file name.
    if (argument.rfind("--", 0) == 0) {
      error = "unknown option " + argument + "\n" + kUsage;
      return std::nullopt;
    }
    options.files.push_back(gamelib::engine::PathFromUtf8(argument));
  }
  return options;
}

}  // namespace player
