// demo-scene OUTPUT_DIR: writes the demo character, its dance and the stage, with their
// textures, into OUTPUT_DIR at the paths the viewer opens.
#include <cstdio>
#include <string>
#include <vector>

#include "demo_scene.h"
#include "gamelib/engine.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = gamelib::engine::CommandLine(argc, argv);
  if (arguments.size() != 2) {
    std::fprintf(stderr, "usage: demo-scene OUTPUT_DIR\n");
    return 2;
  }
  const std::vector<gamelib::demo::SceneFile> files = gamelib::demo::BuildDemoScene();
  std::string error;
  if (!gamelib::demo::WriteSceneFiles(gamelib::engine::PathFromUtf8(arguments[1]), files, error)) {
    std::fprintf(stderr, "demo-scene: %s\n", error.c_str());
    return 1;
  }
  std::printf("demo-scene: wrote %zu files into %s\n", files.size(), arguments[1].c_str());
  return 0;
}
