// Decoding Gene_light's textures (ten PNGs, 3.9 MB) one after another, beside the same files
// decoded by stb_image, and with DecodeTextures, which spreads them over several threads and
// makes their mipmaps. Needs GAMELIB_MODELS (but the mipmaps of one texture do not).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

#include "assets/file_bytes.h"
#include "assets/model_loader.h"
#include "core/log.h"
#include "images/reference_png_decoder.h"
#include "images/texture_decode.h"
#include "images/texture_mips.h"

namespace {

const gamelib::ModelAsset* GeneAsset() {
  static const std::optional<gamelib::ModelAsset> asset =
      []() -> std::optional<gamelib::ModelAsset> {
    const char* models = std::getenv("GAMELIB_MODELS");
    if (models == nullptr) return std::nullopt;
    gamelib::SetLogToStderr(false);
    gamelib::ModelAsset loaded;
    std::string error;
    if (!gamelib::ReadModelAndMotions(std::filesystem::path(models) / "gene_light/Gene_light.pmx",
                                      loaded, error)) {
      return std::nullopt;
    }
    return loaded;
  }();
  return asset ? &*asset : nullptr;
}

// Reads and decodes each of Gene's texture files in turn with `decode`, per iteration.
template <typename Decode>
void DecodeGeneTexturesSerially(benchmark::State& state, Decode decode) {
  const gamelib::ModelAsset* gene = GeneAsset();
  if (gene == nullptr) return state.SkipWithError("GAMELIB_MODELS must name the models folder");
  const std::filesystem::path folder = gene->file.parent_path();
  for (auto _ : state) {
    for (const std::string& name : gene->model->textures) {
      std::vector<uint8_t> bytes;
      std::string error;
      const auto file = gamelib::ResolveModelRelativePath(folder, name, error);
      if (file && gamelib::ReadFileBytes(*file, gamelib::kMaxTextureFileBytes, bytes, error)) {
        decode(bytes);
      }
    }
  }
}

void BM_DecodeGeneTexturesSerially(benchmark::State& state) {
  DecodeGeneTexturesSerially(state, [](const std::vector<uint8_t>& bytes) {
    gamelib::TextureImage image;
    gamelib::DecodeTextureBytes(bytes, image);
    benchmark::DoNotOptimize(image.rgba.data());
  });
}
BENCHMARK(BM_DecodeGeneTexturesSerially)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: stb_image's PNG decoder on the same files.
void BM_DecodeGeneTexturesSeriallyWithStbImage(benchmark::State& state) {
  DecodeGeneTexturesSerially(state, [](const std::vector<uint8_t>& bytes) {
    int width = 0;
    int height = 0;
    const auto pixels = gamelib::testing::DecodePngWithStb(bytes, width, height);
    benchmark::DoNotOptimize(pixels.get());
  });
}
BENCHMARK(BM_DecodeGeneTexturesSeriallyWithStbImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeGeneTexturesWithDecodeTextures(benchmark::State& state) {
  const gamelib::ModelAsset* gene = GeneAsset();
  if (gene == nullptr) return state.SkipWithError("GAMELIB_MODELS must name the models folder");
  for (auto _ : state) {
    gamelib::ModelAsset asset = *gene;
    gamelib::DecodeTextures(asset);
    benchmark::DoNotOptimize(asset.textures.data());
  }
}
BENCHMARK(BM_DecodeGeneTexturesWithDecodeTextures)->Unit(benchmark::kMillisecond)->UseRealTime();

// The smaller levels of one 1024 x 1024 texture, made on one core.
void BM_MipLevelsOf1024Texture(benchmark::State& state) {
  gamelib::TextureImage image;
  image.width = image.height = 1024;
  image.rgba.resize(size_t(1024) * 1024 * 4);
  for (size_t i = 0; i < image.rgba.size(); ++i)
    image.rgba[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  for (auto _ : state) {
    std::vector<uint8_t> mips = gamelib::MipLevels(image);
    benchmark::DoNotOptimize(mips.data());
  }
}
BENCHMARK(BM_MipLevelsOf1024Texture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
