// The command line of render-scene: what to render, how, and where to.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "gamelib/engine.h"

namespace render_scene {

enum class OutputKind { PngFolder, Mp4, Webm, Mkv };

struct RenderOptions {
  // The scene: a folder laid out like the viewer's, or explicit files.
  std::filesystem::path folder = ".";
  std::optional<std::filesystem::path> character;
  std::optional<std::filesystem::path> motion;  // explicit; else the motion beside the character
  std::optional<std::filesystem::path> stage;
  std::optional<std::filesystem::path> camera;
  std::optional<std::filesystem::path> audio;
  std::filesystem::path output;
  OutputKind outputKind = OutputKind::PngFolder;
  int width = 640;
  int height = 480;
  int fps = 30;
  double from = 0.0;         // motion frames
  std::optional<double> to;  // motion frames, not included; default: the motion's end
  gamelib::engine::AntiAliasing antiAliasing = gamelib::engine::AntiAliasing::Samples4;
};

inline constexpr int kMaxWidth = 3840;
inline constexpr int kMaxHeight = 2160;
inline constexpr int kMaxFps = 240;
inline constexpr double kMaxFrame = 108000.0;  // an hour of motion at 30 frames per second

extern const char* const kUsage;

// False with `error` saying what is wrong with the command line.
bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error);

}  // namespace render_scene
