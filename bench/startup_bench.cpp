// Time from process start to the first presented frame of the full-size scene: Gene_light (with
// its 10 s apology, that motion written 24 times back to back, or its six motions; with her
// textures as shipped or her five largest enlarged to 4096 x 4096) on the tatami room, copied
// into a scratch folder (bench/fixtures), started the way the viewer starts. Every run is a fresh
// process (this program started again with --start-once), so nothing cached in the process helps
// the next run.
//
// Time: from just before the fork to the return of the first PresentFrame. Counters, in ms after
// the fork unless named otherwise: init, window_mode, draw_target, character (LoadModel and
// AttachAnimation), stage, first_draws (the frame's calls up to its present), first_frame; the
// log's own figures for the character: load_ms (reading, textures and bakes, the latter two side
// by side), textures_ms, bake_ms (summed over its bakes), upload_ms; peak_rss_mib, and per step
// peak_mib_ (the peak resident set so far) and anon_mib_ (the process's own memory then);
// textures_decoded (all models) and textures_white: a run with a white texture gives no figure.
// Each case is 7 fresh starts, reported as mean, median, stddev, cv and spread (max - min).
// Runs headless on SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise; pin it with
// taskset to see a smaller machine. Needs GAMELIB_MODELS.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/bench_scenes.h"
#include "fixtures/fresh_starts.h"
#include "gamelib/GameLib.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kChildFlag = "--start-once";
constexpr const char* kCharacter = gamelib::bench::kSceneCharacter;
constexpr const char* kStage = gamelib::bench::kSceneStage;
using gamelib::bench::SceneMotions;
using gamelib::bench::SceneTextures;

// The sum of the numbers before " ms" on the log's lines that hold `marker`.
double LoggedMilliseconds(const std::string& log, const std::string& marker) {
  double total = 0.0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(marker) == std::string::npos) continue;
    const size_t ms = line.rfind(" ms");
    if (ms == std::string::npos) continue;
    size_t start = ms;
    while (start > 0 &&
           (std::isdigit(static_cast<unsigned char>(line[start - 1])) || line[start - 1] == '.'))
      --start;
    total += std::atof(line.substr(start, ms - start).c_str());
  }
  return total;
}

// A field of /proc/self/status in kB ("VmHWM:", the peak resident set; "RssAnon:", the
// process's own memory now, without mapped files such as the GL driver's code), in MiB.
double StatusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
  }
  return 0.0;
}

// The child: the viewer's start-up and first frame, then one line per figure on `out`.
int StartOnce(const char* spawnNanoseconds, int out) {
  const Clock::time_point spawned{Clock::duration{std::strtoll(spawnNanoseconds, nullptr, 10)}};
  std::map<std::string, double> figures;
  const auto mark = [&](const char* name) {
    figures[name] = std::chrono::duration<double, std::milli>(Clock::now() - spawned).count();
    figures[std::string("peak_mib_") + name] = StatusMiB("VmHWM:");
    figures[std::string("anon_mib_") + name] = StatusMiB("RssAnon:");
  };
  mark("main");
  InitGameLib();
  mark("init");
  ChangeWindowMode(1);
  mark("window_mode");
  SelectDrawTarget(kDrawTargetBackBuffer);
  mark("draw_target");
  const int character = LoadModel(kCharacter);
  const int attach = AttachAnimation(character, 0, -1, 0);
  mark("character");
  const int stage = LoadModel(kStage);
  mark("stage");
  SetCameraClipRange(0.1f, 10000.0f);
  PlaceCamera({0.0f, 9.0f, -22.0f}, {0.0f, 10.0f, 0.0f});
  PumpMessages();
  ClearDrawTarget();
  SetAnimationTime(character, attach, 0.0f);
  DrawModel(stage);
  DrawModel(character);
  mark("first_draws");
  PresentFrame();
  mark("first_frame");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  figures["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  EndGameLib();

  std::ifstream file("Log.txt");
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const gamelib::bench::TextureTally textures = gamelib::bench::TallyTextures(log);
  figures["textures_decoded"] = textures.Decoded();
  figures["textures_white"] = textures.white;
  figures["textures_ms"] = LoggedMilliseconds(log, "textures of Gene_light.pmx");
  figures["bake_ms"] = LoggedMilliseconds(log, "baked");
  figures["load_ms"] =
      LoggedMilliseconds(log, "loaded model " + (fs::current_path() / kCharacter).string());
  figures["upload_ms"] =
      LoggedMilliseconds(log, "uploaded model " + (fs::current_path() / kCharacter).string());
  std::string text;
  for (const auto& [name, value] : figures) text += name + " " + std::to_string(value) + "\n";
  if (std::getenv("GAMELIB_BENCH_LOG") != nullptr) text += log;
  return write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
}

// Starts this program once in `scene`; its figures, or empty when it failed.
std::map<std::string, double> RunChild(const fs::path& scene) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const auto spawn = Clock::now();
  const std::string spawnText = std::to_string(spawn.time_since_epoch().count());
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (chdir(scene.c_str()) != 0) _exit(2);
    // A display of its own, so that a viewer on this display does not hold its one-copy lock.
    setenv("DISPLAY", ("bench-" + std::to_string(getpid())).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string fd = std::to_string(pipeEnds[1]);
    execl("/proc/self/exe", "startup_bench", kChildFlag, spawnText.c_str(), fd.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(n));
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::map<std::string, double> figures;
  std::istringstream lines(text);
  std::string name;
  double value = 0.0;
  while (lines >> name >> value) figures[name] = value;
  if (std::getenv("GAMELIB_BENCH_LOG") != nullptr) std::fputs(text.c_str(), stderr);
  return figures;
}

// Each repetition is one fresh start; the aggregates give its median and spread (max - min).
// A start whose scene did not load completely (a texture missing or white) gives no figure.
void TimeToFirstFrame(benchmark::State& state, SceneMotions motions, SceneTextures textures) {
  char folder[] = "/tmp/startup-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr || !gamelib::bench::MakeStartupScene(folder, motions, textures)) {
    state.SkipWithError("the scene could not be made (is GAMELIB_MODELS the models folder?)");
    return;
  }
  std::map<std::string, double> sums;
  for (auto _ : state) {
    const std::map<std::string, double> figures = RunChild(folder);
    if (figures.empty()) {
      state.SkipWithError("the start-up run failed");
      break;
    }
    if (figures.at("textures_white") > 0 || figures.at("textures_decoded") <= 0) {
      state.SkipWithError("the scene did not load completely: a texture is missing or white");
      break;
    }
    state.SetIterationTime(figures.at("first_frame") / 1000.0);
    for (const auto& [name, value] : figures) sums[name] += value;
  }
  for (const auto& [name, value] : sums) {
    if (name != "main") state.counters[name] = value / static_cast<double>(state.iterations());
  }
  fs::remove_all(folder);
}

void Register(const char* name, SceneMotions motions, SceneTextures textures) {
  gamelib::bench::AsFreshStarts(
      benchmark::RegisterBenchmark(name, TimeToFirstFrame, motions, textures));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0) {
    return StartOnce(argv[2], std::atoi(argv[3]));
  }
  Register("TimeToFirstFrame/apology_10s", SceneMotions::Apology, SceneTextures::AsShipped);
  Register("TimeToFirstFrame/apology_looped_4min", SceneMotions::ApologyLoopedFourMinutes,
           SceneTextures::AsShipped);
  Register("TimeToFirstFrame/six_motions", SceneMotions::AllSix, SceneTextures::AsShipped);
  Register("TimeToFirstFrame/full_size_10s", SceneMotions::Apology, SceneTextures::FullSize);
  Register("TimeToFirstFrame/full_size_4min", SceneMotions::ApologyLoopedFourMinutes,
           SceneTextures::FullSize);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
