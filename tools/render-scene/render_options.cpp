#include "render_options.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace render_scene {

const char* const kUsage =
    "usage: render-scene [FOLDER] --output PATH [options]\n"
    "       render-scene --character FILE [--motion FILE] --stage FILE --output PATH [options]\n"
    "\n"
    "Renders the scene the viewer shows in FOLDER (default: the current folder), or the given\n"
    "character, motion and stage, to numbered PNG files in a folder or to a video.\n"
    "\n"
    "  --output PATH    a folder for frame-000000.png, ..., or a .mp4, .webm or .mkv file\n"
    "  --camera FILE    a camera motion (VMD); default: the viewer's fixed camera\n"
    "  --size WxH       picture size, up to 3840x2160 (default 640x480; even for videos)\n"
    "  --fps N          output frames per second, 1 to 240 (default 30)\n"
    "  --from F         first motion frame (default 0)\n"
    "  --to F           motion frame to stop before (default: the end of the motion)\n"
    "  --audio FILE     a sound file muxed into the video, starting at motion frame 0\n"
    "  --antialias A    none, edges (the viewer's), 4x or 16x samples a pixel (default 4x)\n"
    "\n"
    "Exit codes: 0 done, 2 bad command line, 3 bad input file, 4 output cannot be written,\n"
    "5 no headless OpenGL, 130 interrupted (the frames so far are kept, the video playable).\n";

namespace {

bool ParseInt(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFrame(std::string_view text, double& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
         value >= 0.0 && value <= kMaxFrame;
}

bool ParseSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  return x != std::string_view::npos && ParseInt(text.substr(0, x), width) &&
         ParseInt(text.substr(x + 1), height) && width > 0 && height > 0 && width <= kMaxWidth &&
         height <= kMaxHeight;
}

std::optional<gamelib::engine::AntiAliasing> AntiAliasingOf(std::string_view text) {
  using gamelib::engine::AntiAliasing;
  if (text == "none") return AntiAliasing::None;
  if (text == "edges") return AntiAliasing::Edges;
  if (text == "4x") return AntiAliasing::Samples4;
  if (text == "16x") return AntiAliasing::Samples16;
  return std::nullopt;
}

std::optional<OutputKind> OutputKindOf(const std::filesystem::path& output) {
  const std::string extension = output.extension().string();
  if (extension == ".mp4") return OutputKind::Mp4;
  if (extension == ".webm") return OutputKind::Webm;
  if (extension == ".mkv") return OutputKind::Mkv;
  if (extension.empty() || std::filesystem::is_directory(output)) return OutputKind::PngFolder;
  return std::nullopt;
}

// Checks what only makes sense together once every argument is in.
bool CheckCombination(RenderOptions& options, bool folderGiven, std::string& error) {
  if (options.output.empty()) {
    error = "--output is required";
    return false;
  }
  const std::optional<OutputKind> kind = OutputKindOf(options.output);
  if (!kind) {
    error = options.output.string() + ": not a folder, .mp4, .webm or .mkv";
    return false;
  }
  options.outputKind = *kind;
  const bool explicitScene = options.character || options.stage || options.motion;
  if (explicitScene && folderGiven) {
    error = "a scene FOLDER and --character/--motion/--stage exclude each other";
    return false;
  }
  if (explicitScene && (!options.character || !options.stage)) {
    error = "--character and --stage go together (with an optional --motion)";
    return false;
  }
  if (options.to && *options.to <= options.from) {
    error = "--to must be after --from";
    return false;
  }
  const bool video = options.outputKind != OutputKind::PngFolder;
  if (options.audio && !video) {
    error = "--audio needs a video output (.mp4, .webm or .mkv)";
    return false;
  }
  if (video && (options.width % 2 != 0 || options.height % 2 != 0)) {
    error = "video sizes must be even in both directions";
    return false;
  }
  return true;
}

}  // namespace

bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
  options = RenderOptions{};
  std::vector<std::string_view> seen;
  bool folderGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with("--")) {
      if (folderGiven) {
        error = "more than one scene folder: " + std::string(argument);
        return false;
      }
      options.folder = argument;
      folderGiven = true;
      continue;
    }
    for (const std::string_view earlier : seen) {
      if (earlier == argument) {
        error = std::string(argument) + " is given twice";
        return false;
      }
    }
    seen.push_back(argument);
    if (i + 1 == argc) {
      error = std::string(argument) + " needs a value";
      return false;
    }
    const std::string_view value = argv[++i];
    const auto bad = [&](const char* what) {
      error = std::string(argument) + " " + std::string(value) + ": " + what;
      return false;
    };
    if (argument == "--output") {
      options.output = value;
    } else if (argument == "--character") {
      options.character = value;
    } else if (argument == "--motion") {
      options.motion = value;
    } else if (argument == "--stage") {
      options.stage = value;
    } else if (argument == "--camera") {
      options.camera = value;
    } else if (argument == "--audio") {
      options.audio = value;
    } else if (argument == "--size") {
      if (!ParseSize(value, options.width, options.height))
        return bad("expected WxH up to 3840x2160");
    } else if (argument == "--fps") {
      if (!ParseInt(value, options.fps) || options.fps < 1 || options.fps > kMaxFps) {
        return bad("expected a whole number from 1 to 240");
      }
    } else if (argument == "--from" || argument == "--to") {
      double frame = 0.0;
      if (!ParseFrame(value, frame)) return bad("expected a motion frame from 0 to 108000");
      if (argument == "--from") options.from = frame;
      if (argument == "--to") options.to = frame;
    } else if (argument == "--antialias") {
      const auto antiAliasing = AntiAliasingOf(value);
      if (!antiAliasing) return bad("expected none, edges, 4x or 16x");
      options.antiAliasing = *antiAliasing;
    } else {
      error = "unknown option " + std::string(argument);
      return false;
    }
  }
  return CheckCombination(options, folderGiven, error);
}

}  // namespace render_scene
