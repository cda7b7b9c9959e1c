// Time from process start to the first picture on the screen, the player beside a program on
// the library's classic interface (the viewer's way of starting), on one scene: Gene_light with
// her 10 s apology, or that motion 24 times back to back (4 minutes), on the tatami room, copied
// into a scratch folder (bench/fixtures). Every run is a fresh process.
//
// The player is started as its users start it (player character/Gene_light.pmx
// stage/tatami_room.pmd, its motion found beside the model), its first picture being the first
// line of its frame log (written once the picture is presented); then it is asked to close. The
// classic start is this program started again with --classic-once: init, window, the character
// with its motion attached, the stage, one frame drawn and presented. Both draw 640 x 480 on SDL's
// offscreen driver unless SDL_VIDEODRIVER says otherwise; the player's audio goes to SDL's dummy
// driver. Each case is 7 fresh starts: mean, median, stddev, cv and spread (max - min) of the
// milliseconds to the first picture. A start whose scene did not load completely (a texture
// missing or white, by the log) gives no figure. Pin it with taskset to see a smaller machine.
// Needs GAMELIB_MODELS.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/bench_scenes.h"
#include "gamelib/GameLib.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using gamelib::bench::SceneMotions;

constexpr const char* kClassicFlag = "--classic-once";
constexpr const char* kCharacter = gamelib::bench::kSceneCharacter;
constexpr const char* kStage = gamelib::bench::kSceneStage;

struct Start {
  double firstPictureMs = -1.0;  // -1: the run failed
  std::string log;               // the library's log of the run
};

double MillisecondsSince(Clock::time_point spawned, Clock::time_point then) {
  return std::chrono::duration<double, std::milli>(then - spawned).count();
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The child of a classic start: the viewer's calls up to its first presented frame; writes the
// milliseconds since `spawnNanoseconds` on `out`.
int ClassicOnce(const char* spawnNanoseconds, int out) {
  const Clock::time_point spawned{Clock::duration{std::strtoll(spawnNanoseconds, nullptr, 10)}};
  InitGameLib();
  ChangeWindowMode(1);
  SelectDrawTarget(kDrawTargetBackBuffer);
  const int character = LoadModel(kCharacter);
  const int attach = AttachAnimation(character, 0, -1, 0);
  const int stage = LoadModel(kStage);
  SetCameraClipRange(0.1f, 10000.0f);
  PlaceCamera({0.0f, 9.0f, -22.0f}, {0.0f, 10.0f, 0.0f});
  PumpMessages();
  ClearDrawTarget();
  SetAnimationTime(character, attach, 0.0f);
  DrawModel(stage);
  DrawModel(character);
  PresentFrame();
  const std::string text = std::to_string(MillisecondsSince(spawned, Clock::now()));
  EndGameLib();
  return write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
}

void CommonEnvironment(const fs::path& scene) {
  setenv("XDG_RUNTIME_DIR", scene.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

Start RunClassic(const fs::path& scene) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const std::string spawn = std::to_string(Clock::now().time_since_epoch().count());
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (chdir(scene.c_str()) != 0) _exit(2);
    CommonEnvironment(scene);
    const std::string fd = std::to_string(pipeEnds[1]);
    execl("/proc/self/exe", "player_startup_bench", kClassicFlag, spawn.c_str(), fd.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(n));
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return {};
  return {std::atof(text.c_str()), ReadText(scene / "Log.txt")};
}

// The first line of the player's frame log: steady-clock nanoseconds of its first picture.
std::optional<long long> FirstPictureNanoseconds(const fs::path& frameLog) {
  std::ifstream in(frameLog);
  long long ns = 0;
  if (in >> ns) return ns;
  return std::nullopt;
}

Start RunPlayer(const fs::path& scene) {
  const fs::path frameLog = scene / "frames.txt";
  fs::remove(frameLog);
  const auto spawned = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(scene.c_str()) != 0) _exit(2);
    CommonEnvironment(scene);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(GAMELIB_PLAYER_PATH, "player", "--size", "640x480", "--frame-log", frameLog.c_str(),
          kCharacter, kStage, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::optional<long long> first;
  const auto limit = spawned + std::chrono::seconds(120);
  int status = 0;
  bool ended = false;
  while (!first && Clock::now() < limit) {
    if (waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    first = FirstPictureNanoseconds(frameLog);
  }
  if (!ended) {
    kill(child, SIGTERM);  // closes the window, as the user would
    waitpid(child, &status, 0);
  }
  if (!first || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  const Clock::time_point shown{Clock::duration{*first}};
  return {MillisecondsSince(spawned, shown), ReadText(scene / "Log.txt")};
}

double Spread(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return *high - *low;
}

enum class Program { Player, Classic };

void TimeToFirstPicture(benchmark::State& state, Program program, SceneMotions motions) {
  char folder[] = "/tmp/player-startup-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr ||
      !gamelib::bench::MakeStartupScene(folder, motions,
                                        gamelib::bench::SceneTextures::AsShipped)) {
    state.SkipWithError("the scene could not be made (is GAMELIB_MODELS the models folder?)");
    return;
  }
  for (auto _ : state) {
    const Start start = program == Program::Player ? RunPlayer(folder) : RunClassic(folder);
    if (start.firstPictureMs < 0.0) {
      state.SkipWithError("the start failed");
      break;
    }
    const gamelib::bench::TextureTally textures = gamelib::bench::TallyTextures(start.log);
    if (textures.white > 0 || textures.Decoded() <= 0) {
      state.SkipWithError("the scene did not load completely: a texture is missing or white");
      break;
    }
    state.SetIterationTime(start.firstPictureMs / 1000.0);
  }
  fs::remove_all(folder);
}

void Register(const char* name, Program program, SceneMotions motions) {
  benchmark::RegisterBenchmark(name, TimeToFirstPicture, program, motions)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("spread", Spread);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], kClassicFlag) == 0) {
    return ClassicOnce(argv[2], std::atoi(argv[3]));
  }
  Register("FirstPicture/classic/apology_10s", Program::Classic, SceneMotions::Apology);
  Register("FirstPicture/player/apology_10s", Program::Player, SceneMotions::Apology);
  Register("FirstPicture/classic/apology_looped_4min", Program::Classic,
           SceneMotions::ApologyLoopedFourMinutes);
  Register("FirstPicture/player/apology_looped_4min", Program::Player,
           SceneMotions::ApologyLoopedFourMinutes);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
