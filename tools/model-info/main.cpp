// model-info FILE: prints the summary of a model (PMD, PMX) or motion (VMD) as JSON on standard
// output. model-info MODEL [--motion MOTION|none] [--physics on|off] --at T1,T2,...|all: prints
// the model's posed skeleton and morph weights at those motion frames instead, with the physics
// baked into the motion or (off) without it. Exit code 0 on success, 1 when a file cannot be read
// or used, 2 for a wrong command line (a bad time included).
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamelib/engine.h"
#include "json_writer.h"
#include "pose_json.h"
#include "pose_source.h"
#include "pose_times.h"
#include "summary_json.h"

namespace {

constexpr const char* kUsage =
    "usage: model-info FILE\n"
    "       model-info MODEL [--motion MOTION|none] [--physics on|off] --at T1,T2,...|all\n";

struct Options {
  std::string file;
  std::optional<std::string> motion;   // nullopt: the motion beside the model
  std::optional<std::string> at;       // nullopt: print the summary
  std::optional<std::string> physics;  // "on" (nullopt too) or "off"
};

std::optional<Options> ParseArguments(const std::vector<std::string>& arguments) {
  Options options;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    std::optional<std::string>* value = argument == "--motion"    ? &options.motion
                                        : argument == "--at"      ? &options.at
                                        : argument == "--physics" ? &options.physics
                                                                  : nullptr;
    if (value != nullptr) {
      if (value->has_value() || i + 1 == arguments.size()) return std::nullopt;
      *value = arguments[++i];
      continue;
    }
    if (argument.starts_with("-") || !options.file.empty()) return std::nullopt;
    options.file = argument;
  }
  if (options.file.empty() || ((options.motion || options.physics) && !options.at)) {
    return std::nullopt;
  }
  if (options.physics && *options.physics != "on" && *options.physics != "off") return std::nullopt;
  return options;
}

int Fail(int exitCode, const std::string& error) {
  std::fprintf(stderr, "model-info: %s\n", error.c_str());
  return exitCode;
}

int PrintSummary(const Options& options) {
  // The library's own log lines would only repeat what the summary or the error says.
  gamelib::engine::LogToStandardError(false);
  gamelib::tools::JsonWriter json;
  std::string error;
  if (!gamelib::tools::WriteFileSummary(gamelib::engine::PathFromUtf8(options.file), json, error))
    return Fail(1, error);
  std::fputs(json.Text().c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Fail(1, "cannot write the output");
  return 0;
}

// The library logs the load to standard error; standard output carries only the JSON.
int PrintPoses(const Options& options) {
  using namespace gamelib::tools;
  std::string error;
  const std::optional<TimeRequest> times = ParseTimeRequest(*options.at, error);
  if (!times) return Fail(2, error);
  const gamelib::engine::Engine engine;
  PoseSource source;
  const bool physics = options.physics.value_or("on") == "on";
  if (!LoadPoseSource(engine, options.file, options.motion, physics, source, error)) {
    return Fail(1, error);
  }
  const double totalFrames = source.actor->TotalFrames();
  const bool moving = !source.motionFile.empty();
  if (!FitsMotion(*times, totalFrames, moving ? source.motionFile : "the rest pose", error)) {
    return Fail(2, error);
  }
  WritePoses(source, *times, stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Fail(1, "cannot write the output");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const gamelib::engine::Utf8Console console;
  const std::optional<Options> options = ParseArguments(gamelib::engine::CommandLine(argc, argv));
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return options->at ? PrintPoses(*options) : PrintSummary(*options);
}
