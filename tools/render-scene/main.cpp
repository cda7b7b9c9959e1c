// render-scene: renders a character dancing on a stage to PNG files or a video, headless, every
// frame at an exact motion time. See kUsage (render_options.cpp) for the command line.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

#include "encoder_settings.h"
#include "frame_output.h"
#include "frame_range.h"
#include "gamelib/engine.h"
#include "host_system.h"
#include "library_log.h"
#include "output_sizing.h"
#include "parallel_renderer.h"
#include "piece_join.h"
#include "progress_report.h"
#include "render_options.h"
#include "scene_loading.h"
#include "sound_track.h"

namespace render_scene {
namespace {

enum ExitCode {
  kDone = 0,
  kUsageError = 2,
  kInputError = 3,
  kOutputError = 4,
  kNoRenderer = 5,
  kNoEncoder = 6,
  kInterrupted = 130,
};

// Set by the handler on whichever thread takes the signal, read on the main thread.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set in a signal handler");

void Interrupt(int) { interrupted = true; }

int Fail(int code, const std::string& error) {
  std::fprintf(stderr, "render-scene: %s\n", error.c_str());
  if (code == kUsageError) std::fputs("run render-scene --help for the options\n", stderr);
  return code;
}

// One context draws every frame. Two contexts drawing side by side on two threads kept the
// software renderer busier, but brought the program down now and then inside the software GL (about
// 1 run in 100 on Linux; under Wine at once), so frames are drawn by one thread until that is
// understood. The software renderer's own threads still rasterise each frame.
constexpr size_t kRenderThreads = 1;

bool Interrupted() { return interrupted; }

// Renders `range` of the loaded scene to the output. Nothing when the physics bake diverged while
// the frames were drawn: what was written is removed, and the scene is to be drawn again.
std::optional<int> RenderFrames(const RenderOptions& options, const Scene& scene,
                                const FrameRange& range, ParallelRenderer& renderer) {
  std::string error;
  bool noRenderer = false;
  if (!renderer.Begin(scene, range, error, noRenderer)) {
    return Fail(noRenderer ? kNoRenderer : kInputError, error);
  }
  if (interrupted) return Fail(kInterrupted, "interrupted before the first frame");
  std::unique_ptr<FrameOutput> output = OpenOutput(options, range, error);
  if (!output) return Fail(kOutputError, error);

  ProgressReport progress(range.count, StandardErrorIsTerminal(), options.quiet);
  size_t done = 0;
  gamelib::PixelImage frame;
  while (done < range.count && !interrupted && !BakeDiverged(scene) && renderer.Next(frame) &&
         output->Write(std::move(frame))) {
    progress.FrameDone(++done);
  }
  renderer.Stop();
  if (interrupted && done == 0) {
    // Nothing to keep: a video without frames would not play, and there is nothing to cut.
    output->Discard();
    return Fail(kInterrupted, "interrupted before the first frame");
  }
  const bool handedOver = done == range.count || interrupted;
  if ((handedOver || BakeDiverged(scene)) && !interrupted &&
      WaitForBake(scene, Interrupted) == BakeEnd::Diverged) {
    output->Discard();
    progress.Say("the physics diverged part-way (see the log above): drawing again without it");
    return std::nullopt;
  }
  const bool finished = output->Finish(error);
  if (!finished || !handedOver) {
    output->Discard();
    return Fail(kOutputError, finished ? "rendering stopped after " + std::to_string(done) +
                                             " frames (see the log above)"
                                       : error);
  }
  const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
  progress.Finish(done, (interrupted ? "interrupted: " : "") + std::to_string(done) + " of " +
                            std::to_string(range.count) + " frames " + size + " to " +
                            options.output.string());
  return interrupted ? kInterrupted : kDone;
}

int Join(const RenderOptions& options) {
  std::string error;
  if (!CheckOutput(options, error)) return Fail(kOutputError, error);
  if (!CheckEncoders(options, error)) return Fail(kNoEncoder, error);
  if (options.audio && !CheckAudio(*options.audio, error)) return Fail(kInputError, error);
  switch (JoinPieces(options, error)) {
    case JoinFailure::Input:
      return Fail(kInputError, error);
    case JoinFailure::Output:
      return Fail(kOutputError, error);
    case JoinFailure::None:
      break;
  }
  if (!options.quiet) {
    std::fprintf(stderr, "render-scene: %zu pieces joined into %s\n", options.join.size(),
                 options.output.string().c_str());
  }
  return kDone;
}

int Render(RenderOptions options) {
  // The first Ctrl+C stops after the frame being drawn; a second one ends at once.
  CatchInterrupts(Interrupt);
  // Every frame is a few megabytes, allocated on a render thread and freed on a writer.
  KeepFreedFrames(kMaxBytesInFlight);
  std::string error;
  if (!CheckOutput(options, error)) return Fail(kOutputError, error);
  if (!CheckEncoders(options, error)) return Fail(kNoEncoder, error);
  double soundFrames = 0.0;
  if (options.audio) {
    if (!CheckAudio(*options.audio, error)) return Fail(kInputError, error);
    const std::optional<double> length = SoundFrames(*options.audio, error);
    if (!length) return Fail(kInputError, error);
    soundFrames = *length;
  }
  if (!RouteLibraryLog(options, error)) return Fail(kOutputError, error);

  // The bake's workers outlive the renderers, whose frames read its record while it fills.
  const gamelib::engine::Engine engine;
  // The GL contexts start while the models load and the bake starts.
  auto renderer = std::make_unique<ParallelRenderer>(options.width, options.height,
                                                     options.antiAliasing, kRenderThreads);
  Scene scene;
  if (!LoadScene(options, engine, scene, error)) return Fail(kInputError, error);

  FrameRange range;
  if (!ChooseFrames(options, std::max(SceneFrames(scene), soundFrames), range, error)) {
    return Fail(kUsageError, error);
  }
  if (options.part &&
      !ChoosePart(*options.part, KeyframeInterval(options.outputKind, options.fps), range, error)) {
    return Fail(kUsageError, error);
  }
  std::optional<int> exitCode = RenderFrames(options, scene, range, *renderer);
  if (!exitCode) {
    DropPhysics(scene);
    renderer = std::make_unique<ParallelRenderer>(options.width, options.height,
                                                  options.antiAliasing, kRenderThreads);
    exitCode = RenderFrames(options, scene, range, *renderer);
  }
  return *exitCode;
}

}  // namespace
}  // namespace render_scene

int main(int argc, char** argv) {
  using namespace render_scene;
  // UTF-8 on every system (Windows passes its own code page).
  std::vector<std::string> arguments = gamelib::engine::CommandLine(argc, argv);
  std::vector<char*> utf8;
  for (std::string& argument : arguments) utf8.push_back(argument.data());
  utf8.push_back(nullptr);
  argc = static_cast<int>(arguments.size());
  argv = utf8.data();
  switch (RequestOf(argc, argv)) {
    case CommandLineRequest::Help:
      std::fputs(kUsage, stdout);
      return kDone;
    case CommandLineRequest::Version:
      std::puts("render-scene " RENDER_SCENE_VERSION);
      return kDone;
    case CommandLineRequest::Run:
      break;
  }
  RenderOptions options;
  std::string error;
  if (!ParseRenderOptions(argc, argv, options, error)) return Fail(kUsageError, error);
  return options.join.empty() ? Render(options) : Join(options);
}
