// demo-scene [OUTPUT_DIR]: writes the demo character, its dance and the stage, with their
// textures, into OUTPUT_DIR at the paths the viewer opens. Without OUTPUT_DIR (a double-click on
// Windows) it writes them into the program's own folder and says where, in a message box too when
// the console is the program's own and closes with it.
#include <cstdio>
#include <string>
#include <vector>

#include "demo_scene.h"
#include "gamelib/engine.h"

namespace {

// Prints `message` and, where the console would take it away at once, also shows it.
void Tell(bool failed, const std::string& message) {
  std::fprintf(failed ? stderr : stdout, "%s\n", message.c_str());
  if (gamelib::engine::ConsoleClosesWithProgram())
    gamelib::engine::ShowMessageBox("demo-scene", message, failed);
}

}  // namespace

int main(int argc, char** argv) {
  const gamelib::engine::Utf8Console console;
  const std::vector<std::string> arguments = gamelib::engine::CommandLine(argc, argv);
  if (arguments.size() > 2) {
    std::fprintf(stderr, "usage: demo-scene [OUTPUT_DIR]\n");
    return 2;
  }
  std::string folder;
  if (arguments.size() == 2) {
    folder = arguments[1];
  } else {
    const gamelib::engine::Result<std::filesystem::path> own = gamelib::engine::ProgramFolder();
    if (!own) {
      Tell(true, "demo-scene: " + own.Error() + "\nusage: demo-scene [OUTPUT_DIR]");
      return 2;
    }
    folder = gamelib::engine::Utf8FromPath(*own);
  }
  const std::vector<gamelib::demo::SceneFile> files = gamelib::demo::BuildDemoScene();
  std::string error;
  if (!gamelib::demo::WriteSceneFiles(gamelib::engine::PathFromUtf8(folder), files, error)) {
    Tell(true, "demo-scene: " + error);
    return 1;
  }
  Tell(false, "demo-scene: wrote " + std::to_string(files.size()) + " files into " + folder +
                  (arguments.size() == 2 ? "" : "\nStart the viewer from that folder."));
  return 0;
}
