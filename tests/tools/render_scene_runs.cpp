#include "tools/render_scene_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "demo_scene.h"
#include "images/texture_decode.h"

namespace gamelib::testing {
namespace fs = std::filesystem;

ProgramRun RunRenderScene(const std::vector<std::string>& arguments,
                          const std::string& environment) {
  return RunTool("render-scene", arguments, environment);
}

void WriteDemoScene(const fs::path& folder) {
  std::string error;
  ASSERT_TRUE(demo::WriteSceneFiles(folder, demo::BuildDemoScene(), error)) << error;
}

std::vector<fs::path> FrameFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code failure;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure)) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

PixelImage ReadPng(const fs::path& file) {
  TextureImage texture;
  EXPECT_TRUE(DecodeTextureBytes(ReadFileBytes(file), texture)) << file;
  return PixelImage{texture.width, texture.height, std::move(texture.rgba)};
}

bool HaveFfmpeg() {
  return std::system("ffmpeg -version >/dev/null 2>&1") == 0 &&
         std::system("ffprobe -version >/dev/null 2>&1") == 0;
}

std::map<std::string, std::string> ProbeStreams(const fs::path& file) {
  const std::string command =
      "ffprobe -v error -count_frames -show_entries "
      "stream=codec_type,width,height,r_frame_rate,nb_read_frames:format=duration '" +
      file.string() + "' 2>&1";
  std::map<std::string, std::string> values;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return values;
  std::string output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  std::istringstream lines(output);
  std::string section;
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (line == "[FORMAT]") section = "format";
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "codec_type") {
      section = value;
    } else {
      values[section + "." + key] = value;
    }
  }
  return values;
}

}  // namespace gamelib::testing
