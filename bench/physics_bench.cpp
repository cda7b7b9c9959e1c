// Baking cost on the real models: how many times faster than real time a bake runs on one core,
// how many bytes its record takes per physics bone per recorded frame, what one simulation step
// costs, how long the whole load of a model with all its motions takes (every core), how long
// the load takes to return with the bakes running ahead of the play head against finished
// before it returns (Gene with a four-minute motion and with a real ten-second one), and the
// peak memory of a process that loads Gene with her six motions and bakes them all.
// Needs GAMELIB_MODELS; without it the benchmarks are skipped.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <set>
#include <string>

#include "anim/motion_clip.h"
#include "api/model_loading.h"
#include "common/repeated_motion.h"
#include "core/log.h"
#include "fixtures/bench_scenes.h"
#include "fixtures/decoded_textures.h"
#include "formats/readers.h"
#include "formats/writers.h"
#include "physics/physics_bake.h"
#include "physics/physics_world.h"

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
  std::string failure;  // outlives the loop: the benchmark keeps the message's pointer
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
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
  const double bytes = static_cast<double>(record->samples.AllocatedBytes() +
                                           record->bones.capacity() * sizeof(int32_t));
  state.counters["bytes_per_bone_frame"] =
      bytes / static_cast<double>(record->bones.size() * record->sampleCount);
}

// One 1/120 s step (the bake's sub-step) of the model's world, its bodies following the bind pose.
void StepWorld(benchmark::State& state, std::filesystem::path modelPath) {
  gamelib::ModelData model;
  gamelib::ReadError error;
  if (!gamelib::ReadModel(FileBytes(modelPath), model, error)) {
    state.SkipWithError("the model does not load");
    return;
  }
  std::string failure;
  std::unique_ptr<gamelib::PhysicsWorld> world = gamelib::PhysicsWorld::Create(model, failure);
  if (!world) {
    state.SkipWithError(failure.c_str());
    return;
  }
  std::vector<glm::mat4> bind;
  for (const gamelib::Bone& bone : model.bones)
    bind.push_back(glm::translate(glm::mat4(1.0f), bone.position));
  world->Reset(bind);
  for (auto _ : state) world->Step(1.0f, 1.0f / 120.0f);
}

// A copy of the model's folder with each motion copied in under the model's name with a
// three-digit number (bench/fixtures), in a scratch folder of this process.
std::filesystem::path SceneFolder(const std::filesystem::path& modelFolder,
                                  const std::string& modelFile,
                                  const std::vector<std::filesystem::path>& motions) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("physics_bench_" + std::to_string(getpid()));
  if (!gamelib::bench::MakeModelScene(folder, modelFolder, modelFile, motions)) return {};
  return folder;
}

// The model with every motion beside it attached once, so that each one's physics bakes (on
// `bakes` ahead of the play head, or here to its end without). Returns once each one's frame 0
// is baked.
std::unique_ptr<gamelib::ModelInstance> LoadWithEveryMotionBaking(const char* path,
                                                                  gamelib::BakeScheduler* bakes,
                                                                  bool keepTexturePixels = true) {
  std::unique_ptr<gamelib::ModelInstance> instance =
      gamelib::LoadModelInstance(path, keepTexturePixels);
  if (!instance) return nullptr;
  for (size_t k = 0; k < instance->ownClips.size(); ++k) {
    if (const auto clip = gamelib::BakedOwnClip(*instance, k, bakes)) {
      gamelib::WaitForFirstFrame(*clip);
    }
  }
  return instance;
}

bool AllTexturesLoaded(const gamelib::ModelInstance* instance) {
  return instance != nullptr && gamelib::bench::AllTexturesDecoded(*instance->asset);
}

bool AllMotionsBaked(const gamelib::ModelInstance* instance, size_t motions) {
  if (instance == nullptr || instance->bakedOwnClips.size() != motions) return false;
  for (const auto& clip : instance->bakedOwnClips)
    if (!clip || !clip->physics || !clip->physics->progress.WaitFor(clip->physics->sampleCount - 1))
      return false;
  return true;
}

// The whole load of a model with its motions: reading, textures, binding and every bake.
void LoadWithMotions(benchmark::State& state, std::filesystem::path modelFolder,
                     std::string modelFile, std::vector<std::filesystem::path> motions) {
  const std::filesystem::path folder = SceneFolder(modelFolder, modelFile, motions);
  const std::string path = (folder / modelFile).string();
  for (auto _ : state) {
    std::unique_ptr<gamelib::ModelInstance> instance =
        LoadWithEveryMotionBaking(path.c_str(), nullptr);
    if (!AllMotionsBaked(instance.get(), motions.size()) || !AllTexturesLoaded(instance.get())) {
      state.SkipWithError("the model does not load with every motion baked and every texture");
      break;
    }
    state.counters["textures_decoded"] = static_cast<double>(instance->asset->textures.size());
  }
  std::filesystem::remove_all(folder);
}

// Until the load returns: with the bakes running ahead of the play head (`ahead`), once every
// motion's frame 0 is baked; without, once every bake is finished. Each iteration's bakes are
// finished (outside the timing) before the next load, so loads do not compete with old bakes.
void LoadUntilReturn(benchmark::State& state, std::filesystem::path modelFolder,
                     std::string modelFile, std::vector<std::filesystem::path> motions,
                     bool ahead) {
  const std::filesystem::path folder = SceneFolder(modelFolder, modelFile, motions);
  const std::string path = (folder / modelFile).string();
  for (auto _ : state) {
    auto bakes = std::make_unique<gamelib::BakeScheduler>();
    std::unique_ptr<gamelib::ModelInstance> instance =
        LoadWithEveryMotionBaking(path.c_str(), ahead ? bakes.get() : nullptr);
    state.PauseTiming();
    const bool baked = AllMotionsBaked(instance.get(), motions.size());
    instance.reset();
    bakes.reset();
    if (!baked) {
      state.SkipWithError("the model does not load with every motion baked");
      break;
    }
    state.ResumeTiming();
  }
  std::filesystem::remove_all(folder);
}

// `times` copies of a real motion back to back, written with our VMD writer beside the bench.
std::filesystem::path RepeatedMotionFile(const std::filesystem::path& motion, uint32_t times) {
  gamelib::MotionData data;
  gamelib::ReadError error;
  if (!gamelib::ReadVmd(FileBytes(motion), data, error)) return {};
  const std::vector<uint8_t> bytes =
      gamelib::WriteVmd(gamelib::testing::RepeatedMotion(data, times));
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("physics_bench_" + std::to_string(getpid()) + "_" +
                                      std::to_string(times) + "x_" + motion.filename().string());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return file;
}

constexpr const char* kPeakRssFlag = "--peak-rss-of-load";

// In a fresh process (this program run with kPeakRssFlag): load the model with its motions as
// the library does without graphics (textures decoded and checked, their pixels not kept), bake
// them all (ahead of the play head or before the load returns), report the peak RSS in KiB and
// the textures decoded; fails when a texture did not load.
int ReportPeakRss(const char* modelPath, bool ahead) {
  size_t textures = 0;
  {
    gamelib::BakeScheduler bakes;
    std::unique_ptr<gamelib::ModelInstance> instance =
        LoadWithEveryMotionBaking(modelPath, ahead ? &bakes : nullptr, false);
    if (!instance || !AllMotionsBaked(instance.get(), instance->ownClips.size()) ||
        !AllTexturesLoaded(instance.get()))
      return 1;
    textures = instance->asset->textures.size();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld %zu\n", usage.ru_maxrss, textures);
  return 0;
}

void PeakRss(benchmark::State& state, std::filesystem::path modelFolder, std::string modelFile,
             std::vector<std::filesystem::path> motions, bool ahead) {
  const std::filesystem::path folder = SceneFolder(modelFolder, modelFile, motions);
  const std::string command = "/proc/" + std::to_string(getpid()) + "/exe " + kPeakRssFlag + " " +
                              (folder / modelFile).string() + (ahead ? " ahead" : " finished");
  double kib = 0;
  for (auto _ : state) {
    std::FILE* child = popen(command.c_str(), "r");
    long value = 0;
    size_t textures = 0;
    if (child == nullptr || std::fscanf(child, "%ld %zu", &value, &textures) != 2 ||
        pclose(child) != 0) {
      state.SkipWithError("the load in a fresh process failed or left a texture white");
      break;
    }
    kib = static_cast<double>(value);
    state.counters["textures_decoded"] = static_cast<double>(textures);
  }
  state.counters["peak_rss_MiB"] = kib / 1024.0;
  std::filesystem::remove_all(folder);
}

std::vector<std::filesystem::path> MotionsIn(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> sorted;
  if (std::filesystem::is_directory(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".vmd") sorted.insert(entry.path());
  return {sorted.begin(), sorted.end()};
}

void RegisterModel(const std::filesystem::path& models, const std::string& name,
                   const std::filesystem::path& model, const std::filesystem::path& motions) {
  benchmark::RegisterBenchmark(("Step/" + name).c_str(), StepWorld, models / model)
      ->Unit(benchmark::kMicrosecond);
  for (const auto& motion : MotionsIn(models / motions)) {
    benchmark::RegisterBenchmark(("Bake/" + name + "/" + motion.stem().string()).c_str(),
                                 BakeMotion, models / model, motion)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  gamelib::SetLogToStderr(false);
  if (argc == 4 && std::string(argv[1]) == kPeakRssFlag)
    return ReportPeakRss(argv[2], std::string(argv[3]) == "ahead");
  std::filesystem::path fourMinutes;
  if (const char* models = std::getenv("GAMELIB_MODELS")) {
    RegisterModel(models, "Gene", "gene_light/Gene_light.pmx", "gene_light/motion");
    RegisterModel(models, "Mei", "mei/mei.pmd", "mei/motion");
    const std::filesystem::path gene = std::filesystem::path(models) / "gene_light";
    const std::vector<std::filesystem::path> six = MotionsIn(gene / "motion");
    benchmark::RegisterBenchmark("Load/Gene/six_motions_with_textures", LoadWithMotions, gene,
                                 std::string("Gene_light.pmx"), six)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    const std::filesystem::path tenSeconds = gene / "motion" / "22_apology.vmd";
    fourMinutes = RepeatedMotionFile(tenSeconds, 24);
    for (const bool ahead : {true, false}) {
      const std::string mode = ahead ? "/bakes_ahead" : "/bakes_finished";
      for (const auto& [name, motion] : {std::pair{"10s", tenSeconds}, {"4min", fourMinutes}}) {
        benchmark::RegisterBenchmark(("UntilLoadReturns/Gene/" + std::string(name) + mode).c_str(),
                                     LoadUntilReturn, gene, std::string("Gene_light.pmx"),
                                     std::vector{motion}, ahead)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
      benchmark::RegisterBenchmark(("PeakRss/Gene/six_motions" + mode).c_str(), PeakRss, gene,
                                   std::string("Gene_light.pmx"), six, ahead)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(1)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!fourMinutes.empty()) std::filesystem::remove(fourMinutes);
  return 0;
}
