// demo-scene [OUTPUT_DIR]: writes the demo character, its dance and the stage, with their
// textures, into OUTPUT_DIR at the paths the viewer opens. Without OUTPUT_DIR (a double-click on
// Windows) it writes them into the program's own folder and says where, in a message box too when
// the console is the program's own and closes with it.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "demo_scene.h"
#include "gamelib/engine.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The folder holding the program, in UTF-8; "" when the system cannot tell.
std::string ProgramFolder() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return "";
  std::string folder = base;
  SDL_free(base);
  return folder;
}

// True when what is printed goes to a console nothing else uses: one opened for this program (a
// double-click), which vanishes with what was printed when the program ends.
bool ConsoleIsOurOwn() {
#ifdef _WIN32
  DWORD processes[2];
  return GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR &&
         GetConsoleProcessList(processes, 2) == 1;
#else
  return false;
#endif
}

// Prints `message` and, where the console would take it away at once, also shows it.
void Tell(bool failed, const std::string& message) {
  std::fprintf(failed ? stderr : stdout, "%s\n", message.c_str());
  if (ConsoleIsOurOwn()) {
    SDL_ShowSimpleMessageBox(failed ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                             "demo-scene", message.c_str(), nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const gamelib::engine::Utf8Console console;
  const std::vector<std::string> arguments = gamelib::engine::CommandLine(argc, argv);
  if (arguments.size() > 2) {
    std::fprintf(stderr, "usage: demo-scene [OUTPUT_DIR]\n");
    return 2;
  }
  const std::string folder = arguments.size() == 2 ? arguments[1] : ProgramFolder();
  if (folder.empty()) {
    Tell(true, std::string("demo-scene: cannot tell which folder the program is in: ") +
                   SDL_GetError() + "\nusage: demo-scene [OUTPUT_DIR]");
    return 2;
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
