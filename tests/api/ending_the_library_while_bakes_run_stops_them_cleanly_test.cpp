// The library ended while its model's physics bakes still run (a four-minute motion beside the
// model): the end returns, the bakes stop and say so in the log, and no thread is left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/fixtures.h"
#include "common/portable_fixtures.h"
#include "common/process_threads.h"
#include "common/repeated_motion.h"
#include "common/test_models.h"
#include "formats/readers.h"
#include "formats/writers.h"
#include "gamelib/GameLib.h"

namespace gamelib::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadLog(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(EndingTheLibraryWhileBakesRun, StopsThemAndLeavesNoThreadBehind) {
  REQUIRE_MODELS(models);
  const TempDir folder;
  const fs::path root = folder.Path();
  const fs::path gene = models / "gene_light";
  fs::create_directories(root / "gene");
  for (const auto& entry : fs::directory_iterator(gene))
    if (entry.path().filename() != "motion")
      PlaceFile(entry.path(), root / "gene" / entry.path().filename());
  MotionData motion;
  ReadError error;
  ASSERT_TRUE(ReadVmd(ReadFileBytes(gene / "motion" / "22_apology.vmd"), motion, error));
  const std::vector<uint8_t> long_ = WriteVmd(RepeatedMotion(motion, 24));
  std::ofstream(root / "gene" / "Gene_light000_long.vmd", std::ios::binary)
      .write(reinterpret_cast<const char*>(long_.data()),
             static_cast<std::streamsize>(long_.size()));

  const fs::path previous = fs::current_path();
  StartLibraryIn(root);
  // The window system may keep threads it starts with a process's first window (Windows does):
  // a first run without bakes leaves those, and the count is taken after it.
  InitGameLib();
  EndGameLib();
  const size_t threadsBefore = SettledThreadCount();
  InitGameLib();
  ASSERT_EQ(PumpMessages(), 0) << "the library did not start";
  const int model = LoadModel("gene/Gene_light.pmx");
  EXPECT_GE(model, 0);
  EXPECT_EQ(AttachAnimation(model, 0, -1, 0), 0);
  EXPECT_EQ(SetAnimationTime(model, 0, 100.0f), 0);
  EXPECT_EQ(DrawModel(model), 0) << "a frame drawn while the bake runs";
  EXPECT_EQ(EndGameLib(), 0);
  EXPECT_TRUE(ThreadsFallTo(threadsBefore))
      << ThreadsListed() << " threads run, " << threadsBefore << " before the library started";
  const std::string log = ReadLog(root / "Log.txt");
  EXPECT_NE(log.find("stopped unfinished"), std::string::npos) << log;
  EXPECT_NE(log.find("GameLib ended"), std::string::npos) << log;

  fs::current_path(previous);
}

}  // namespace
}  // namespace gamelib::testing
