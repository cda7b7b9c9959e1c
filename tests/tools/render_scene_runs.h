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
// "video.nb_read_frames", "audio.nb_read_frames", "format.duration"; empty when it cannot say.
std::map<std::string, std::string> ProbeStreams(const std::filesystem::path& file);

}  // namespace gamelib::testing
