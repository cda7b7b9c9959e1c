// The whole per-frame CPU work of an animated model: keys, bones, inheritance, IK, morphs and
// the skinning matrices and morph deltas the renderer uploads. Needs GAMELIB_MODELS.
//
// Counters: allocs_per_frame counts every operator new made inside the timed loop (it must be 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "anim/model_animator.h"
#include "anim/motion_clip.h"
#include "common/allocation_counter.h"
#include "formats/readers.h"

namespace gamelib {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, because the stream iterator equals the end
// iterator at once; nothing is reported here.
std::vector<uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reading, binding and attaching all happen before the loop, so neither the timing nor the
// allocation count includes them.
void PlayMotion(benchmark::State& state, const char* modelFile, const char* motionFile) {
  const char* dir = std::getenv("GAMELIB_MODELS");
  if (dir == nullptr) {
    state.SkipWithError("GAMELIB_MODELS is not set to the models folder");
    return;
  }
  auto model = std::make_shared<ModelData>();
  auto motion = std::make_shared<MotionData>();
  ReadError error;
  // The motion is read only if the model was, so the one error object describes whichever read
  // failed first.
  if (!ReadModel(Bytes(fs::path(dir) / modelFile), *model, error) ||
      !ReadVmd(Bytes(fs::path(dir) / motionFile), *motion, error)) {
    state.SkipWithError(error.Describe().c_str());
    return;
  }
  ModelAnimator animator(model);
  const int slot = animator.Attach(BindMotion(*model, motion));
  const float total = animator.TotalTime(slot);
  float time = 0.0f;
  uint64_t frames = 0;
  // Must stay after Attach and directly before the loop: the counter is a running total, and only
  // its growth from here on is reported.
  const uint64_t before = testing::AllocationsSoFar();
  for (auto _ : state) {
    animator.SetTime(slot, time);
    // Asking for the pose is part of the measured work; handing its pointer to DoNotOptimize keeps
    // the result in use.
    benchmark::DoNotOptimize(animator.CurrentPose().skinning.data());
    time += 0.4f;
    // Going back to exactly 0 drops the overshoot, so each pass samples the same times. With a
    // total of 1.0 the times are 0, 0.4, 0.8, then 0 again, since 1.2 is past the end.
    if (time >= total) time = 0.0f;
    ++frames;
  }
  // An average that still shows a single allocation: 1 over 1000 frames gives 0.001, not 0.
  state.counters["allocs_per_frame"] =
      static_cast<double>(testing::AllocationsSoFar() - before) / static_cast<double>(frames);
  state.counters["bones"] = static_cast<double>(model->bones.size());
  state.counters["morphs"] = static_cast<double>(model->morphs.size());
}

void GeneApology(benchmark::State& state) {
  PlayMotion(state, "gene_light/Gene_light.pmx", "gene_light/motion/22_apology.vmd");
}
void MeiGreeting(benchmark::State& state) {
  PlayMotion(state, "mei/mei.pmd", "mei/motion/mei_greeting.vmd");
}

// Each repetition calls the function anew, with its own load and animator; only the aggregates of
// the five are printed.
BENCHMARK(GeneApology)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(MeiGreeting)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace gamelib

BENCHMARK_MAIN();
