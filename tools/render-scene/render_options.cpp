/*
 * Turns the command line into RenderOptions in two stages. ParseRenderOptions walks the arguments
 * once, checks each name against kOptions, stores each value and collects the arguments that
 * belong to no option. CheckCombination then settles the output kind, reads those leftovers as a
 * scene folder or as pieces to join, and refuses options that do not go together. The first
 * problem found ends the parse with its message in `error`. RequestOf is separate and looks only
 * for help and version requests.
 */
#include "render_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "gamelib/engine.h"

namespace render_scene {
namespace fs = std::filesystem;

// The limits, words and defaults in this text are written by hand. A change to kMaxWidth,
// kMaxHeight, kOptions, the RenderOptions defaults or the words a parser accepts has to be made
// here too, and in the messages of ParseRenderOptions.
const char* const kUsage =
    "usage: render-scene [FOLDER] --output PATH [options]\n"
    "       render-scene --character FILE [--motion FILE]... [--character ...] [--stage FILE]\n"
    "                    --output PATH [options]\n"
    "       render-scene --join PIECE... --output FILE [--audio FILE] [--from T]\n"
    "\n"
    "Renders the scene the viewer shows in FOLDER (default: the current folder), or the given\n"
    "characters, each playing its motions together, to numbered PNG files or to a video.\n"
    "\n"
    "  --output PATH       a folder for frame-NNNNNN.png (NNNNNN: the motion frame), or a .mp4,\n"
    "                      .mkv (H.264), .webm (VP9) or .mov (ProRes 4444) file; a folder\n"
    "                      already holding frame-*.png files is refused (exit code 4): frames\n"
    "                      of two runs are never mixed\n"
    "  --character FILE    a character (PMD or PMX); repeat for several\n"
    "  --motion FILE       a motion (VMD) for the character before it; repeat to play several\n"
    "                      together, a later one overriding earlier ones on the same bones;\n"
    "                      default: the motion beside the character\n"
    "  --place X,Y,Z       moves the character before it (default: where its motions put it)\n"
    "  --stage FILE|none   the stage; with --character the stage is left out unless given\n"
    "  --camera FILE       a camera motion (VMD); default: the viewer's fixed camera\n"
    "  --light FILE        a light motion (VMD); default: the camera motion's light keys, if any\n"
    "  --background C      none (transparent: PNG, .mov, .webm), black (default), white,\n"
    "                      #rrggbb or R,G,B\n"
    "  --size WxH          picture size, up to 3840x2160 (default 640x480; even for videos)\n"
    "  --fps RATE          output frames per second, 1 to 240: 25, 30000/1001, 29.97 (default 30)\n"
    "  --from T            first motion time (default 0): a motion frame (150), or a time\n"
    "                      (1:23.5, 0:05, 12.5s)\n"
    "  --to T              motion time to stop before; default: the end of the longest of the\n"
    "                      character motions, the camera motion and the sound\n"
    "  --audio FILE        a sound file muxed into the video, starting at motion frame 0\n"
    "  --antialias A       none, edges (the viewer's), 4x or 16x samples a pixel (default 4x)\n"
    "  --part K/N          renders the K-th of N pieces of the frames, to be joined with --join\n"
    "                      (videos; for PNG frames every part writes into the same folder,\n"
    "                      refusing only frame files numbered as its own frames)\n"
    "  --join PIECE...     joins pieces rendered with --part 1/N ... N/N, in that order, into\n"
    "                      --output, adding --audio once (give the --from the parts had)\n"
    "  --quiet             says nothing but errors\n"
    "  --log FILE          the library's log (default: <output>.log beside the output; - for\n"
    "                      standard error)\n"
    "  --help, -h          this text;  --version  the program's version\n"
    "\n"
    "Exit codes: 0 done, 2 bad command line, 3 bad input file, 4 output cannot be written,\n"
    "5 no headless OpenGL, 6 no ffmpeg (or ffprobe) for a video or a sound, 130 interrupted\n"
    "(the frames so far are kept, the video playable).\n";

namespace {

// What the parser must know of an option before looking at its value.
struct OptionSpec {
  std::string_view name;
  bool takesValue;
  bool repeatable;
  bool joinMayTake;  // allowed with --join
};

// A new option needs a row here and a branch in ParseRenderOptions: without the row it is refused
// as unknown, without the branch its value is read and dropped. --join takes no value because its
// pieces arrive as positional arguments. --place is repeatable since each character may have one.
constexpr OptionSpec kOptions[] = {
    {"--output", true, false, true}, {"--character", true, true, false},
    {"--motion", true, true, false}, {"--place", true, true, false},
    {"--stage", true, false, false}, {"--camera", true, false, false},
    {"--light", true, false, false}, {"--background", true, false, false},
    {"--size", true, false, false},  {"--fps", true, false, false},
    {"--from", true, false, true},   {"--to", true, false, false},
    {"--audio", true, false, true},  {"--part", true, false, false},
    {"--join", false, false, true},  {"--quiet", false, false, true},
    {"--log", true, false, true},    {"--antialias", true, false, false},
};

// A path given on the command line (UTF-8 on every system, see main).
fs::path PathOf(std::string_view utf8) { return gamelib::engine::PathFromUtf8(utf8); }

// Null for an unknown name. The result points into the constant table, so it stays valid for the
// whole run.
const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& spec : kOptions) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

// Tells an option from a value. A lone "-" is a value, as --log uses it for standard error, and so
// is a dash before a digit, so that --place -5,0,0 works.
bool IsOptionName(std::string_view argument) {
  return argument.size() > 1 && argument[0] == '-' && !std::isdigit(argument[1]);
}

std::string LowerCase(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes outside ASCII can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The whole text has to be the number: "640px", an empty text and a value that overflows int all
// fail. A minus sign passes, so callers check the range themselves.
bool ParseInt(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first x, so "640x480x2" leaves "480x2" as the height and fails. Width and height
// are written while parsing and may be changed even when the result is false; the caller then
// gives up the whole command line.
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

// The video extensions are tested first, in any letter case, so out.MP4 is a video even if a
// folder has that name. A name without extension, or ending in a slash, means a PNG folder whether
// or not it exists. Another extension, as in frames.v2, is accepted only for a folder that is
// already there.
std::optional<OutputKind> OutputKindOf(const fs::path& output) {
  const std::string extension = LowerCase(output.extension().string());
  if (extension == ".mp4") return OutputKind::Mp4;
  if (extension == ".webm") return OutputKind::Webm;
  if (extension == ".mkv") return OutputKind::Mkv;
  if (extension == ".mov") return OutputKind::Mov;
  if (extension.empty() || fs::is_directory(output)) return OutputKind::PngFolder;
  return std::nullopt;
}

// Returns false so that a check can set its message and leave in one return statement.
bool Refuse(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

bool CheckJoin(const RenderOptions& options, const std::vector<std::string_view>& seen,
               std::string& error) {
  for (const std::string_view name : seen) {
    // Not null here: `seen` holds only names taken from the table.
    if (!FindOption(name)->joinMayTake) {
      return Refuse(error,
                    "--join takes only the pieces, --output, --audio, --from, --quiet and "
                    "--log, not " +
                        std::string(name));
    }
  }
  if (options.join.empty()) return Refuse(error, "--join needs the pieces to join");
  if (options.outputKind == OutputKind::PngFolder) {
    return Refuse(error, "--join makes a video: PNG frames of all parts share one folder already");
  }
  return true;
}

// Checks what only makes sense together once every argument is in.
bool CheckCombination(RenderOptions& options, const std::vector<std::string_view>& seen,
                      const std::vector<std::string_view>& positional, std::string& error) {
  const auto given = [&](std::string_view name) {
    return std::find(seen.begin(), seen.end(), name) != seen.end();
  };
  // Comes before the checks below because the output kind, which many of them use, is derived from
  // this path.
  if (options.output.empty()) return Refuse(error, "--output is required");
  const std::optional<OutputKind> kind = OutputKindOf(options.output);
  if (!kind) {
    return Refuse(error, options.output.string() + ": not a folder, .mp4, .mkv, .webm or .mov");
  }
  options.outputKind = *kind;
  const bool video = options.outputKind != OutputKind::PngFolder;
  // With --join the positional arguments are pieces, in command-line order and wherever they
  // stand, even before --join itself. The function returns here, so the checks of scene, size and
  // background below apply to rendering only.
  if (given("--join")) {
    for (const std::string_view piece : positional) options.join.push_back(PathOf(piece));
    return CheckJoin(options, seen, error);
  }
  if (positional.size() > 1) {
    return Refuse(error, "more than one scene folder: " + std::string(positional[1]));
  }
  const bool folderGiven = !positional.empty();
  if (folderGiven) options.folder = PathOf(positional.front());
  // options.stage is set only by a file, so a scene folder together with --stage none is accepted
  // and leaves the stage out.
  if (folderGiven && (!options.characters.empty() || options.stage)) {
    return Refuse(error, "a scene FOLDER and --character/--stage exclude each other");
  }
  if (!options.characters.empty() && !options.stage) options.withoutStage = true;
  // --to is not included in the range, so a value equal to --from would leave no frames. The two
  // are compared here because either may come first on the command line.
  if (options.to && *options.to <= options.from) {
    return Refuse(error, "--to must be after --from");
  }
  if (options.audio && !video) {
    return Refuse(error, "--audio needs a video output (.mp4, .mkv, .webm or .mov)");
  }
  if (options.audio && options.part) {
    return Refuse(error,
                  "--part makes pieces without sound: give --audio to --join, which adds it once");
  }
  if (options.part && options.outputKind == OutputKind::Webm) {
    return Refuse(error,
                  "--part cannot make .webm pieces: VP9 carries its state across "
                  "keyframes, so they would not join without a seam; render the parts to "
                  ".mov (transparency kept), .mkv or PNG frames");
  }
  // PNG frames may have odd sizes: 641x480 is refused for a video only.
  if (video && (options.width % 2 != 0 || options.height % 2 != 0)) {
    return Refuse(error, "video sizes must be even in both directions");
  }
  // Only full transparency is tested here, against the kind found from --output above.
  if (options.background.a == 0 && !KeepsAlpha(options.outputKind)) {
    return Refuse(error,
                  "--background none needs an output that keeps transparency: PNG "
                  "frames, .mov or .webm");
  }
  return true;
}

}  // namespace

// Two passes, so that help wins over version whichever comes first. The arguments are compared
// without regard to their place: an -h standing where a value belongs still asks for help.
CommandLineRequest RequestOf(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return CommandLineRequest::Help;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") return CommandLineRequest::Version;
  }
  return CommandLineRequest::Run;
}

// `options` is reset first, so nothing of an earlier parse remains; after a failure it holds
// whatever was read up to then. Order matters only for --motion and --place, which belong to the
// last --character before them, and among positional arguments.
bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
  options = RenderOptions{};
  // Both lists hold views, not copies: `seen` into the option table, `positional` into argv.
  std::vector<std::string_view> seen;
  std::vector<std::string_view> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!IsOptionName(argument)) {
      positional.push_back(argument);
      continue;
    }
    const OptionSpec* spec = FindOption(argument);
    if (spec == nullptr) return Refuse(error, "unknown option " + std::string(argument));
    if (!spec->repeatable && std::find(seen.begin(), seen.end(), argument) != seen.end()) {
      return Refuse(error, std::string(argument) + " is given twice");
    }
    seen.push_back(spec->name);
    if (argument == "--quiet") {
      options.quiet = true;
      continue;
    }
    if (!spec->takesValue) continue;
    // The end is tested first, so the read of the next argument stays within the list. A following
    // option is not taken as the value: "--output --quiet" is an error, and a file whose name
    // starts with a dash and a letter has to be given as ./-name.
    if (i + 1 == argc || IsOptionName(argv[i + 1])) {
      return Refuse(error, std::string(argument) + " needs a value");
    }
    // Steps over the value, so the loop does not meet it again as a positional argument.
    const std::string_view value = argv[++i];
    const auto bad = [&](const std::string& what) {
      return Refuse(error, std::string(argument) + " " + std::string(value) + ": " + what);
    };
    if (argument == "--output") {
      options.output = PathOf(value);
    } else if (argument == "--character") {
      options.characters.push_back(CharacterChoice{PathOf(value), {}, {}});
    } else if (argument == "--motion" || argument == "--place") {
      if (options.characters.empty()) return bad("comes before any --character");
      CharacterChoice& character = options.characters.back();
      if (argument == "--motion") {
        character.motions.push_back(PathOf(value));
      } else if (character.place) {
        return bad("the character is placed twice");
      } else if (!(character.place = ParsePlace(value))) {
        return bad("expected X,Y,Z");
      }
    } else if (argument == "--stage") {
      // The word none is taken before any path, so a stage file of that name has to be given as
      // ./none.
      if (value == "none") {
        options.withoutStage = true;
      } else {
        options.stage = PathOf(value);
      }
    } else if (argument == "--camera") {
      options.camera = PathOf(value);
    } else if (argument == "--light") {
      options.light = PathOf(value);
    } else if (argument == "--audio") {
      options.audio = PathOf(value);
    } else if (argument == "--log") {
      options.log = PathOf(value);
    } else if (argument == "--background") {
      const std::optional<Rgba8> background = ParseBackground(value);
      if (!background) return bad("expected none, black, white, #rrggbb or R,G,B");
      options.background = *background;
    } else if (argument == "--size") {
      if (!ParseSize(value, options.width, options.height)) {
        return bad("expected WxH up to 3840x2160");
      }
    } else if (argument == "--fps") {
      const std::optional<FrameRate> rate = ParseFrameRate(value);
      if (!rate) return bad("expected a rate from 1 to 240 such as 25, 30000/1001 or 29.97");
      options.fps = *rate;
    } else if (argument == "--from" || argument == "--to") {
      const std::optional<double> time = ParseMotionTime(value);
      if (!time) return bad("expected a motion frame (0 to 108000) or a time such as 1:23.5");
      if (argument == "--from") options.from = *time;
      if (argument == "--to") options.to = *time;
    } else if (argument == "--part") {
      // Stored before it is tested, as an empty result means both "not given" and "not valid"; the
      // next line tells the two apart.
      options.part = ParsePart(value);
      if (!options.part) return bad("expected K/N with 1 <= K <= N <= 10000");
    } else if (argument == "--antialias") {
      const auto antiAliasing = AntiAliasingOf(value);
      if (!antiAliasing) return bad("expected none, edges, 4x or 16x");
      options.antiAliasing = *antiAliasing;
    }
  }
  // Left to the end because these checks compare options that may come in any order.
  return CheckCombination(options, seen, positional, error);
}

// CheckCombination refuses a transparent background for a kind not listed here, so a new kind
// counts as opaque until it is added.
bool KeepsAlpha(OutputKind kind) {
  return kind == OutputKind::PngFolder || kind == OutputKind::Mov || kind == OutputKind::Webm;
}

// The suffix is appended, not exchanged: out.mp4 logs to out.mp4.log, so out.mp4 and out.mkv keep
// separate logs.
fs::path LogFile(const RenderOptions& options) {
  if (options.log) return *options.log == "-" ? fs::path() : *options.log;
  fs::path beside = options.output;
  // A trailing slash leaves the file name empty, and the log would become frames/.log inside the
  // folder. Taking the parent drops the slash and gives frames.log beside it.
  if (!beside.has_filename()) beside = beside.parent_path();  // "frames/"
  beside += ".log";
  return beside;
}

}  // namespace render_scene
