// Running render-scene in tests: the demo scene written to a folder, the tool's PNG frames read
// back, ffprobe's view of a video.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/fixtures.h"
#include "targets/headless_target.h"
#include "tools/tool_runner.h"

namespace gamelib::testing {

// Exit codes of render-scene.
inline constexpr int kRenderUsageError = 2;
inline constexpr int kRenderInputError = 3;
inline constexpr int kRenderOutputError = 4;
inline constexpr int kRenderInterrupted = 130;

ProgramRun RunRenderScene(const std::vector<std::string>& arguments,
                          const std::string& environment = "");

// Writes the demo scene under `folder` (the viewer's layout); fails the test when it cannot.
void WriteDemoScene(const std::filesystem::path& folder);

// The frame files in `folder`, sorted by name.
std::vector<std::filesystem::path> FrameFiles(const std::filesystem::path& folder);
PixelImage ReadPng(const std::filesystem::path& file);

// Whether ffmpeg and ffprobe can be run here.
bool HaveFfmpeg();
// What ffprobe says of `file`: "video.width", "video.height", "video.r_frame_rate",
// "video.nb_read_frames", "audio.nb_read_frames", "video.duration", "audio.duration",
// "format.duration"; empty when it cannot say.
std::map<std::string, std::string> ProbeStreams(const std::filesystem::path& file);

// What a shell command prints on standard output.
std::string CommandOutput(const std::string& command);
// One checksum per decoded video frame, in order (ffmpeg's framemd5).
std::vector<std::string> DecodedFrameSums(const std::filesystem::path& video);
// Each video packet's "pts,dts,duration", in order.
std::vector<std::string> PacketTimes(const std::filesystem::path& video);
// The first frame decoded to 8-bit RGBA with an exact colour conversion (libvpx's decoder for
// VP9, which keeps its alpha).
PixelImage DecodeFirstFrame(const std::filesystem::path& video, int width, int height);

}  // namespace gamelib::testing
