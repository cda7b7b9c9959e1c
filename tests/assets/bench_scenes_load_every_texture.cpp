// The benchmarks' scenes hold every texture their models name, decodable: a benchmark of a scene
// drawn white would measure less work than the real one.
#include <gtest/gtest.h>

#include <ostream>

#include "api/model_loading.h"
#include "common/captured_log.h"
#include "common/fixtures.h"
#include "fixtures/bench_scenes.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;
using bench::SceneMotions;
using bench::SceneTextures;

// Loads `file` and checks each texture it names decoded; returns how many are `side` wide.
int ExpectEveryTextureLoaded(const fs::path& file, int side = 0) {
  // Capturing must start before the load, because the tally below is made from the lines the load
  // logs.
  testing::CapturedLog log;
  const std::unique_ptr<ModelInstance> instance = LoadModelInstance(file.string().c_str());
  EXPECT_TRUE(instance) << file;
  // EXPECT_TRUE lets the function run on, so this return keeps a null instance from being used.
  if (!instance) return 0;
  EXPECT_TRUE(instance->asset->missingTextures.empty()) << file;
  int wide = 0;
  for (size_t i = 0; i < instance->asset->textures.size(); ++i) {
    const TextureImage& image = instance->asset->textures[i];
    // Decoded images and the model's texture names share one index.
    EXPECT_TRUE(image.loaded) << file << ": " << instance->asset->model->textures[i];
    wide += image.width == side ? 1 : 0;
  }
  // The log is checked as well as the asset, because the benchmarks judge a scene by this tally:
  // it must name as many textures as the asset holds and report none as white.
  const bench::TextureTally tally = bench::TallyTextures(log.Text());
  EXPECT_EQ(tally.named, static_cast<int>(instance->asset->textures.size())) << log.Text();
  EXPECT_EQ(tally.white, 0) << log.Text();
  return wide;
}

// One scene to build and the number of its character's textures that must be 4096 wide.
struct StartupCase {
  const char* name;
  SceneMotions motions;
  SceneTextures textures;
  int fullSizeTextures;
};

// gtest finds this by argument-dependent lookup and prints the case's name in messages instead of
// the struct's raw bytes.
void PrintTo(const StartupCase& c, std::ostream* out) { *out << c.name; }

class BenchScenes : public ::testing::TestWithParam<StartupCase> {};

TEST_P(BenchScenes, StartupSceneLoadsEveryTexture) {
  ASSERT_FALSE(bench::ModelsFolder().empty()) << "GAMELIB_MODELS must name the models folder";
  const testing::TempDir folder;
  ASSERT_TRUE(bench::MakeStartupScene(folder.Path(), GetParam().motions, GetParam().textures));
  // The width tells the two texture sets apart: 0 textures at 4096 as shipped, 5 in the full-size
  // scene. A scene built with the wrong set would still decode but fail here.
  EXPECT_EQ(ExpectEveryTextureLoaded(folder.Path() / bench::kSceneCharacter, 4096),
            GetParam().fullSizeTextures);
  // The stage is checked only for decoding; the returned count is not used.
  ExpectEveryTextureLoaded(folder.Path() / bench::kSceneStage);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BenchScenes,
    ::testing::Values(StartupCase{"SixMotions", SceneMotions::AllSix, SceneTextures::AsShipped, 0},
                      StartupCase{"FullSizeFourMinutes", SceneMotions::ApologyLoopedFourMinutes,
                                  SceneTextures::FullSize, 5}),
    [](const ::testing::TestParamInfo<StartupCase>& test) { return std::string(test.param.name); });

// Covers a scene made from a model folder and a list of motions, which the startup cases do not
// build through this call.
TEST(BenchModelScenes, ModelSceneLoadsEveryTexture) {
  const fs::path models = bench::ModelsFolder();
  ASSERT_FALSE(models.empty()) << "GAMELIB_MODELS must name the models folder";
  const testing::TempDir folder;
  ASSERT_TRUE(bench::MakeModelScene(folder.Path(), models / "gene_light", "Gene_light.pmx",
                                    {models / "gene_light/motion/22_apology.vmd"}));
  ExpectEveryTextureLoaded(folder.Path() / "Gene_light.pmx");
}

}  // namespace
}  // namespace gamelib
