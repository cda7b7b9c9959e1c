/*
 * Runs render-scene and turns what it wrote into values that tests can compare. Pictures are read
 * back through the texture decoder, videos through ffmpeg and ffprobe, run as shell commands whose
 * text or raw pixels are captured from a pipe. The video helpers do not check that those programs
 * exist, which is what HaveFfmpeg is for.
 */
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
  // With the error_code overload, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure)) {
    files.push_back(entry.path());
  }
  // Directory order is unspecified. Frame numbers are padded with zeros, as in frame-000007.png,
  // so name order is also frame order.
  std::sort(files.begin(), files.end());
  return files;
}

PixelImage ReadPng(const fs::path& file) {
  TextureImage texture;
  EXPECT_TRUE(DecodeTextureBytes(ReadFileBytes(file), texture)) << file;
  return PixelImage{texture.width, texture.height, std::move(texture.rgba)};
}

bool HaveFfmpeg() {
  // The shell returns 127 for a program it cannot find, so 0 means that the program was found and
  // ran.
  return std::system("ffmpeg -version >/dev/null 2>&1") == 0 &&
         std::system("ffprobe -version >/dev/null 2>&1") == 0;
}

std::map<std::string, std::string> ProbeStreams(const fs::path& file) {
  const std::string command =
      "ffprobe -v error -count_frames -show_entries "
      "stream=codec_type,width,height,r_frame_rate,nb_read_frames,duration:format=duration '" +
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
    // A codec_type line opens a stream's section and [FORMAT] the container's, so width=64 after
    // codec_type=video is stored as video.width. This relies on codec_type coming before the
    // stream's other fields. A second stream of the same type overwrites the first one's values.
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

std::string CommandOutput(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    // The framemd5 listing starts with # lines that describe the streams and are not frames.
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::vector<std::string> DecodedFrameSums(const fs::path& video) {
  std::vector<std::string> sums;
  for (const std::string& line :
       Lines(CommandOutput("ffmpeg -v error -i '" + video.string() + "' -f framemd5 -"))) {
    // The checksum is the last comma-separated field.
    sums.push_back(line.substr(line.rfind(',') + 1));
  }
  return sums;
}

std::vector<std::string> PacketTimes(const fs::path& video) {
  return Lines(
      CommandOutput("ffprobe -v error -select_streams v -show_entries "
                    "packet=pts,dts,duration -of csv=p=0 '" +
                    video.string() + "'"));
}

PixelImage DecodeFirstFrame(const fs::path& video, int width, int height) {
  const std::string decoder = video.extension() == ".webm" ? "-c:v libvpx-vp9 " : "";
  const std::string bytes = CommandOutput(
      "ffmpeg -v error " + decoder + "-i '" + video.string() +
      "' -frames:v 1 -sws_flags accurate_rnd+full_chroma_int+bitexact -f rawvideo -pix_fmt rgba -");
  PixelImage image{width, height, std::vector<uint8_t>(bytes.begin(), bytes.end())};
  // Four bytes a pixel, so 160x120 needs 76800. If ffmpeg fails and prints no pixels, this check
  // reports it.
  EXPECT_EQ(image.rgba.size(), static_cast<size_t>(width * height * 4)) << video;
  return image;
}

}  // namespace gamelib::testing
