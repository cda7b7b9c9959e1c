// The command line of render-scene: what to render, how, and where to; or which rendered pieces
// to join into one video.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gamelib/engine.h"
#include "option_values.h"

namespace render_scene {

enum class OutputKind { PngFolder, Mp4, Webm, Mkv, Mov };

// One character of an explicit scene and the motions it plays together.
struct CharacterChoice {
  std::filesystem::path model;
  std::vector<std::filesystem::path> motions;  // empty: the motion beside the model, if any
  std::optional<std::array<float, 3>> place;   // else where its motions put it
};

struct RenderOptions {
  // The scene: a folder laid out like the viewer's, or explicit characters (and a stage).
  std::filesystem::path folder = ".";
  std::vector<CharacterChoice> characters;
  std::optional<std::filesystem::path> stage;
  bool withoutStage = false;  // --stage none, or explicit characters without --stage
  std::optional<std::filesystem::path> camera;
  std::optional<std::filesystem::path> light;  // else the camera motion's light keys, if any
  std::optional<std::filesystem::path> audio;
  Rgba8 background;  // alpha 0: transparent
  std::filesystem::path output;
  OutputKind outputKind = OutputKind::PngFolder;
  int width = 640;
  int height = 480;
  FrameRate fps;
  double from = 0.0;         // motion frames
  std::optional<double> to;  // motion frames, not included; default: the scene's end
  std::optional<PartNumber> part;
  gamelib::engine::AntiAliasing antiAliasing = gamelib::engine::AntiAliasing::Samples4;
  std::vector<std::filesystem::path> join;  // pieces to join instead of rendering
  bool quiet = false;
  std::optional<std::filesystem::path> log;  // "-": standard error; default: beside the output
};

inline constexpr int kMaxWidth = 3840;
inline constexpr int kMaxHeight = 2160;

extern const char* const kUsage;

enum class CommandLineRequest { Run, Help, Version };
// --help, -h or --version anywhere on the command line wins over everything else.
CommandLineRequest RequestOf(int argc, char** argv);

// False with `error` saying what is wrong with the command line.
bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error);

// Whether the output kind keeps an alpha channel (PNG frames, ProRes 4444, VP9).
bool KeepsAlpha(OutputKind kind);
// Where the library's log goes: --log, else "<output>.log" beside the output; empty for
// standard error.
std::filesystem::path LogFile(const RenderOptions& options);

}  // namespace render_scene
