// Decoding a model's textures and toon ramps from its folder, several files at once.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <system_error>
#include <thread>

#include "assets/file_bytes.h"
#include "assets/model_loader.h"
#include "assets/path_resolve.h"
#include "assets/toon_ramps.h"
#include "core/log.h"
#include "images/texture_decode.h"
#include "os/os.h"

namespace gamelib {
namespace fs = std::filesystem;
namespace {

constexpr unsigned kMaxDecodeThreads = 8;

struct TextureJob {
  std::string name;
  TextureImage* image;
  bool found = false;   // the folder holds a file of that name
  std::string failure;  // why it did not become a texture; empty when it did
  bool keepPixels = true;
};

void DecodeTextureFile(ModelFolder& folder, TextureJob& job) {
  bool decoded = false;
  try {
    std::vector<uint8_t> bytes;
    const bool read = folder.ReadFile(job.name, kMaxTextureFileBytes, bytes, job.failure);
    job.found = read || job.failure != kNameNotFound;
    if (!read) return;
    decoded = DecodeTextureBytes(bytes, *job.image);
  } catch (const std::bad_alloc&) {
    *job.image = TextureImage{};
    job.failure = "could not be decoded: out of memory";
    return;
  }
  if (!decoded) {
    job.failure = "is not an image this library can decode";
    return;
  }
  // The smaller levels are made at upload, one image at a time, rather than here for every
  // image at once.
  if (!job.keepPixels) std::vector<uint8_t>().swap(job.image->rgba);
}

// Runs every job on up to kMaxDecodeThreads threads and joins them.
void RunJobs(ModelFolder& folder, std::vector<TextureJob>& jobs) {
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      DecodeTextureFile(folder, jobs[i]);
    }
  };
  const size_t threadCount = std::min<size_t>({UsableCores(), kMaxDecodeThreads, jobs.size()});
  std::vector<std::thread> threads;
  try {
    for (size_t t = 1; t < threadCount; ++t) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads than asked for; this one does the rest.
  }
  work();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

void DecodeTextures(ModelAsset& asset, bool keepPixels) {
  ModelFolder folder(asset.file.parent_path());
  const std::vector<std::string> noNames;
  const std::vector<std::string>& names = asset.model ? asset.model->textures : noNames;
  asset.textures.assign(names.size(), TextureImage{});
  asset.missingTextures.clear();
  asset.texturePixelsReleased = false;

  std::vector<TextureJob> jobs;
  jobs.reserve(names.size() + kSharedToonCount);
  for (size_t i = 0; i < names.size(); ++i)
    jobs.push_back({names[i], &asset.textures[i], false, {}, keepPixels});
  for (int t = 0; t < kSharedToonCount; ++t) {
    jobs.push_back(
        {SharedToonFileName(t), &asset.sharedToons[static_cast<size_t>(t)], false, {}, keepPixels});
  }
  const auto start = std::chrono::steady_clock::now();
  RunJobs(folder, jobs);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  const std::string model = asset.file.filename().string();
  LogLine("decoded " + std::to_string(names.size()) + " textures of " + model + " (" +
          std::to_string(elapsed.count()) + " ms)");

  for (size_t i = 0; i < names.size(); ++i) {
    if (jobs[i].failure.empty()) continue;
    // The shared ramps' reserved names stand for the built-in ramps when the folder lacks them.
    const int toon = SharedToonIndex(names[i]);
    if (toon >= 0 && !jobs[i].found) {
      asset.textures[i] = BuiltInToonRamp(toon);
      continue;
    }
    asset.missingTextures.push_back(names[i]);
    LogLine("Texture \"" + names[i] + "\" of " + model + " " + jobs[i].failure + ": drawn white");
  }
  for (int t = 0; t < kSharedToonCount; ++t) {
    const TextureJob& job = jobs[names.size() + static_cast<size_t>(t)];
    if (job.failure.empty()) continue;
    if (job.found) {
      LogLine(job.name + " beside " + model + " " + job.failure + ": the built-in ramp is used");
    }
    asset.sharedToons[static_cast<size_t>(t)] = BuiltInToonRamp(t);
  }
  if (!keepPixels) ReleaseTexturePixels(asset);
}

void ReleaseTexturePixels(ModelAsset& asset) {
  // Swapped out rather than cleared, which would keep their memory.
  const auto release = [](TextureImage& image) {
    std::vector<uint8_t>().swap(image.rgba);
    std::vector<uint8_t>().swap(image.mips);
  };
  for (TextureImage& image : asset.textures) release(image);
  for (TextureImage& image : asset.sharedToons) release(image);
  asset.texturePixelsReleased = true;
}

}  // namespace gamelib
