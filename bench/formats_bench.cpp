// Reader speed on the real files, parsed from memory: the model and motion readers must be
// memory-bound (Gene_light.pmx under 3 ms, mei.pmd under 1 ms, motions over 200 MB/s).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/readers.h"

namespace {

// An empty result stands for both an unset variable and a file that cannot be read, so callers
// need just one check before they skip.
std::vector<uint8_t> ModelFile(const char* relative) {
  const char* dir = std::getenv("GAMELIB_MODELS");
  if (dir == nullptr) return {};
  std::ifstream file(std::filesystem::path(dir) / relative, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void ReadModelBenchmark(benchmark::State& state, const char* relative) {
  const std::vector<uint8_t> bytes = ModelFile(relative);
  if (bytes.empty()) {
    state.SkipWithError("set GAMELIB_MODELS to the models folder");
    return;
  }
  for (auto _ : state) {
    // A fresh model per iteration means that growing its arrays and freeing them is timed too;
    // reusing one would hide that cost.
    gamelib::ModelData model;
    gamelib::ReadError error;
    if (!gamelib::ReadModel(bytes, model, error)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(model.vertices.data());
  }
  // The file's size times the iterations, from which the library derives bytes per second: 300
  // passes over 1,000,000 bytes count as 300,000,000.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void ReadMotionBenchmark(benchmark::State& state, const char* relative) {
  const std::vector<uint8_t> bytes = ModelFile(relative);
  if (bytes.empty()) {
    state.SkipWithError("set GAMELIB_MODELS to the models folder");
    return;
  }
  for (auto _ : state) {
    // Made anew for each pass as well, so no pass starts with storage left by the last.
    gamelib::MotionData motion;
    gamelib::ReadError error;
    if (!gamelib::ReadVmd(bytes, motion, error)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(motion.boneTracks.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The second argument becomes the name's suffix, as in ReadModelBenchmark/Gene_light_pmx, which is
// what a filter matches. Milliseconds suit the limits set for models.
BENCHMARK_CAPTURE(ReadModelBenchmark, Gene_light_pmx, "gene_light/Gene_light.pmx")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadModelBenchmark, mei_pmd, "mei/mei.pmd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadModelBenchmark, tatami_room_pmd, "tatami_room/tatami_room.pmd")
    ->Unit(benchmark::kMillisecond);
// Motions keep the default nanoseconds, as their target is a rate, read from the bytes per second.
BENCHMARK_CAPTURE(ReadMotionBenchmark, walk_vmd, "motions/walk.vmd");
BENCHMARK_CAPTURE(ReadMotionBenchmark, mei_wait_vmd, "mei/motion/mei_wait.vmd");
BENCHMARK_CAPTURE(ReadMotionBenchmark, laugh_vmd, "gene_light/motion/02_laugh.vmd");

}  // namespace

BENCHMARK_MAIN();
