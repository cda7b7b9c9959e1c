// Files a model names, and the motions beside it, come only from the model's folder tree: a link
// leading out is refused for motions as for textures, and swapping a texture for such a link
// while the model loads never lets a load read the file outside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "assets/model_loader.h"
#include "common/captured_log.h"
#include "common/fixtures.h"
#include "common/image_fixtures.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;

const testing::Pixels kInside{1, 1, {255, 0, 0, 255}};
const testing::Pixels kOutside{1, 1, {0, 0, 255, 255}};

TEST(TextureSwappedForALinkOutside, NeverReadsTheOutsideFile) {
  testing::TempDir root;
  root.Write("outside.png", testing::MakePng(kOutside));
  const std::vector<uint8_t> inside = testing::MakePng(kInside);
  root.Write("model/tex.png", inside);
  const fs::path model = root.Path() / "model";

  // Renames replace the name at once, so the loads see only a file or a link, never nothing.
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const fs::path link = model / "link.tmp";
    const fs::path file = model / "file.tmp";
    while (!stop) {
      fs::create_symlink(root.Path() / "outside.png", link);
      std::rename(link.c_str(), (model / "tex.png").c_str());
      root.Write("model/file.tmp", inside);
      std::rename(file.c_str(), (model / "tex.png").c_str());
    }
  });

  auto data = std::make_shared<ModelData>();
  data->textures = {"tex.png"};
  testing::CapturedLog log;  // the refused loads' lines stay out of the test's output
  int outsideReads = 0;
  int insideReads = 0;
  for (int load = 0; load < 3000; ++load) {
    ModelAsset asset;
    asset.file = model / "model.pmx";
    asset.model = data;
    DecodeTextures(asset);
    if (asset.textures[0].rgba == kOutside.rgba) ++outsideReads;
    if (asset.textures[0].rgba == kInside.rgba) ++insideReads;
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(outsideReads, 0) << insideReads << " loads read the file inside";
}

TEST(MotionBesideAModel, IsReadOnlyFromInsideTheModelsFolder) {
  testing::TempDir root;
  MotionData motion;
  testing::AddBoneKey(motion, "center", 0);
  const fs::path outside = root.Write("outside.vmd", testing::MotionBytes(motion));
  const fs::path model = root.Write("model/m.pmx", testing::ModelBytes(testing::MakeQuadModel()));
  root.Write("model/sub/kept.vmd", testing::MotionBytes(motion));
  fs::create_symlink(outside, root.Path() / "model/m000.vmd");
  fs::create_symlink("sub/kept.vmd", root.Path() / "model/m001.vmd");

  ModelAsset asset;
  std::string error;
  testing::CapturedLog log;
  ASSERT_TRUE(ReadModelAndMotions(model, asset, error)) << error;
  ASSERT_EQ(asset.motions.size(), 2u);
  EXPECT_EQ(asset.motions[0], nullptr);
  EXPECT_NE(asset.motions[1], nullptr);
  EXPECT_NE(log.Text().find("m000.vmd: leads out of the model's folder through a symbolic link"),
            std::string::npos)
      << log.Text();
}

}  // namespace
}  // namespace gamelib
