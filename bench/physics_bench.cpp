// Baking cost on the real models: how many times faster than real time a bake runs on one core,
// and how many bytes its record takes per physics bone per recorded frame.
// Needs GAMELIB_MODELS; without it the benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "anim/motion_clip.h"
#include "core/log.h"
#include "formats/readers.h"
#include "physics/physics_bake.h"

namespace {

using gamelib::BakePhysics;

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void BakeMotion(benchmark::State& state, std::filesystem::path modelPath,
                std::filesystem::path motionPath) {
  auto model = std::make_shared<gamelib::ModelData>();
  auto motion = std::make_shared<gamelib::MotionData>();
  gamelib::ReadError error;
  if (!gamelib::ReadModel(FileBytes(modelPath), *model, error) ||
      !gamelib::ReadVmd(FileBytes(motionPath), *motion, error)) {
    state.SkipWithError("the model or the motion does not load");
    return;
  }
  auto clip = gamelib::BindMotion(*model, motion);
  std::shared_ptr<const gamelib::BakedPhysics> record;
  std::chrono::duration<double> spent{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::string failure;
    record = BakePhysics(model, clip, failure);
    spent += std::chrono::steady_clock::now() - start;
    if (!record) {
      state.SkipWithError(failure.c_str());
      return;
    }
  }
  const double motionSeconds = clip->totalTime / 30.0;
  state.counters["motion_s"] = motionSeconds;
  // Seconds of motion baked per second of work: how many times faster than real time.
  state.counters["x_real_time"] =
      motionSeconds * static_cast<double>(state.iterations()) / spent.count();
  const double bytes =
      static_cast<double>(record->samples.capacity() * sizeof(gamelib::BakedTransform) +
                          record->bones.capacity() * sizeof(int32_t));
  state.counters["bytes_per_bone_frame"] =
      bytes / static_cast<double>(record->bones.size() * record->sampleCount);
}

void RegisterModel(const std::filesystem::path& models, const std::string& name,
                   const std::filesystem::path& model, const std::filesystem::path& motions) {
  std::set<std::filesystem::path> sorted;
  if (std::filesystem::is_directory(models / motions))
    for (const auto& entry : std::filesystem::directory_iterator(models / motions))
      if (entry.path().extension() == ".vmd") sorted.insert(entry.path());
  for (const auto& motion : sorted) {
    benchmark::RegisterBenchmark(("Bake/" + name + "/" + motion.stem().string()).c_str(),
                                 BakeMotion, models / model, motion)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  gamelib::SetLogToStderr(false);
  if (const char* models = std::getenv("GAMELIB_MODELS")) {
    RegisterModel(models, "Gene", "gene_light/Gene_light.pmx", "gene_light/motion");
    RegisterModel(models, "Mei", "mei/mei.pmd", "mei/motion");
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
