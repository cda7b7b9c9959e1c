// render-scene on Mei with mei_wait (120 motion frames, 4 s at 30 frames per second) on the
// tatami room, to PNG files and to an .mp4, at 640 x 480 and 1920 x 1080. Needs GAMELIB_MODELS
// and a built render-scene; the .mp4 cases need ffmpeg.
//
//   output_fps    frames written per second of the render (models loaded and baked before it)
//   realtime_x    output_fps / 30: how many times faster than the motion plays
//   run_s         the whole run, loading included
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

struct Run {
  bool ok = false;
  double outputFps = 0.0;
  std::string output;
};

// Runs the tool and reads the rate off its summary line "... in 2.0 s (60.0 fps)".
Run RenderScene(const std::string& arguments) {
  const std::string command =
      std::string(GAMELIB_BINARY_DIR "/tools/render-scene ") + arguments + " 2>&1";
  Run run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, n);
  const int status = pclose(pipe);
  const size_t rate = run.output.rfind(" s (");
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && rate != std::string::npos;
  if (run.ok) run.outputFps = std::atof(run.output.c_str() + rate + 4);
  return run;
}

void BM_RenderScene(benchmark::State& state, const char* size, const char* outputName) {
  const char* models = std::getenv("GAMELIB_MODELS");
  if (models == nullptr) {
    state.SkipWithError("GAMELIB_MODELS is not set");
    return;
  }
  const fs::path dir(models);
  const fs::path output = fs::temp_directory_path() / outputName;
  const std::string arguments = "--character '" + (dir / "mei/mei.pmd").string() + "' --motion '" +
                                (dir / "mei/motion/mei_wait.vmd").string() + "' --stage '" +
                                (dir / "tatami_room/tatami_room.pmd").string() + "' --size " +
                                size + " --output '" + output.string() + "'";
  double fps = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const Run run = RenderScene(arguments);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!run.ok) {
      state.SkipWithError(run.output.c_str());
      break;
    }
    fps = run.outputFps;
    state.counters["run_s"] = seconds;
    fs::remove_all(output);
  }
  state.counters["output_fps"] = fps;
  state.counters["realtime_x"] = fps / 30.0;
}

BENCHMARK_CAPTURE(BM_RenderScene, Png640x480, "640x480", "render-scene-bench-frames")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderScene, Mp4640x480, "640x480", "render-scene-bench.mp4")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderScene, Png1920x1080, "1920x1080", "render-scene-bench-frames")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderScene, Mp41920x1080, "1920x1080", "render-scene-bench.mp4")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
