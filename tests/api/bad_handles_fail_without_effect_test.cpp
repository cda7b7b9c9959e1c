// The library's model calls through its public functions: loading, attaching, times, placement
// and drawing, and every call with a handle or index that names nothing failing without effect.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/library_state.h"
#include "common/fixtures.h"
#include "common/portable_fixtures.h"
#include "common/test_models.h"
#include "gamelib/GameLib.h"

namespace {

namespace fs = std::filesystem;

// These values name nothing in any test here: the library hands out small handles from 0 up, and 7
// and 1000 lie above the few that are loaded. INT_MAX and INT_MIN would expose a lookup that
// overflows when it adds to or negates the handle. The same list also serves as animation indices
// and source models.
const int kBadHandles[] = {-1, 7, 1000, INT_MAX, INT_MIN};

// Exact comparison is intended: a position that was never set, or a failed query, gives plain
// zeros with no rounding behind them.
bool IsZero(Vector3 v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// This is a plain TEST without the fixture, so it never calls InitGameLib.
TEST(LibraryNotRunning, EveryCallFailsWithoutEffect) {
  EXPECT_EQ(PumpMessages(), -1);
  EXPECT_EQ(ClearDrawTarget(), -1);
  EXPECT_EQ(PresentFrame(), -1);
  EXPECT_EQ(SelectDrawTarget(kDrawTargetBackBuffer), -1);
  EXPECT_EQ(ChangeWindowMode(1), -1);
  // Failure is 0 here, not -1, so a caller that tests bits of the input state sees nothing
  // pressed.
  EXPECT_EQ(ReadInputState(kInputKeyboardAndPad1), 0);
  EXPECT_EQ(LoadModel("model.pmd"), -1);
  EXPECT_EQ(EndGameLib(), -1);
  for (const int handle : kBadHandles) {
    EXPECT_EQ(AttachAnimation(handle, 0, -1, 0), -1);
    // A failed time is -1.0f, which no real length can equal; 0 could be mistaken for an empty
    // motion.
    EXPECT_EQ(AnimationTotalTime(handle, 0), -1.0f);
    EXPECT_EQ(SetAnimationTime(handle, 0, 1.0f), -1);
    // The failed query gives the zero vector, just what a model at the origin gives. Only
    // SetModelPosition's -1 tells a bad handle apart.
    EXPECT_TRUE(IsZero(ModelPosition(handle)));
    EXPECT_EQ(SetModelPosition(handle, {1.0f, 2.0f, 3.0f}), -1);
    EXPECT_EQ(DrawModel(handle), -1);
  }
}

// The library started headless (SDL's offscreen video driver) in a folder of its own, with
// models laid out in it from the shared ones.
class RunningLibrary : public ::testing::Test {
 protected:
  // The folder is laid out completely before the library starts. The current folder is saved
  // before StartLibraryIn, so that TearDown can go back to it.
  void SetUp() override {
    const auto models = gamelib::testing::ModelsDir();
    // When setup ends here, previous_ is still empty, and TearDown, which gtest runs all the same,
    // checks for that.
    if (!models) END_TEST_FOR_WANT_OF("GAMELIB_MODELS is not set to the models folder");
    root_ = folder_.Path();
    const fs::path mei = *models / "mei";
    fs::create_directories(root_ / "mei");
    fs::create_directories(root_ / "later");
    // Copies, not links: a texture may not lead out of its model's folder.
    for (const auto& entry : fs::directory_iterator(mei)) {
      // Skips the "motion" subfolder, so the model gets only the motion copied in by name below.
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), root_ / "mei" / entry.path().filename());
    }
    // Motions beside a model are read only from beneath its folder: they are copies.
    using gamelib::testing::PlaceFile;
    // The number after the model's stem is the animation index: mei000.vmd is animation 0 of
    // mei.pmd.
    fs::copy_file(mei / "motion" / "mei_greeting.vmd", root_ / "mei" / "mei000.vmd");
    // This second copy of the model gets a motion numbered 001 and none numbered 000, the gap that
    // the missing-motion test needs.
    PlaceFile(mei / "mei.pmd", root_ / "later" / "mei.pmd");
    fs::copy_file(mei / "motion" / "mei_wait.vmd", root_ / "later" / "mei001.vmd");
    PlaceFile(*models / "tatami_room" / "tatami_room.pmd", root_ / "room.pmx");
    previous_ = fs::current_path();
    gamelib::testing::StartLibraryIn(root_);
    InitGameLib();
    // A fatal failure in SetUp makes gtest skip the test body but still run TearDown.
    ASSERT_EQ(PumpMessages(), 0) << "the library did not start";
  }

  // The library ends before the current folder changes back. folder_ is a member, so it is
  // destroyed only after both steps.
  void TearDown() override {
    EndGameLib();
    if (!previous_.empty()) fs::current_path(previous_);
  }

  gamelib::testing::TempDir folder_;
  fs::path root_;
  fs::path previous_;
};

// A source of -1 means the model's own motions. Attaching animation 0 twice is allowed and fills
// slots 0 and 1, while slot 2 stays empty and answers -1.
TEST_F(RunningLibrary, AModelWithItsFirstMotionAttachesInTheLowestFreeSlot) {
  const int model = LoadModel("mei/mei.pmd");
  ASSERT_EQ(model, 0);
  EXPECT_EQ(AttachAnimation(model, 0, -1, 0), 0);
  EXPECT_EQ(AttachAnimation(model, 0, -1, 0), 1);
  const float total = AnimationTotalTime(model, 0);
  EXPECT_GT(total, 10.0f);
  // Both slots play the same motion, so their lengths match exactly.
  EXPECT_EQ(AnimationTotalTime(model, 1), total);
  EXPECT_EQ(AnimationTotalTime(model, 2), -1.0f);
  EXPECT_EQ(AttachAnimation(model, 1, -1, 0), -1) << "the model has one motion only";
  // A time past the end still succeeds, unlike a slot that holds nothing, which fails on the next
  // line.
  EXPECT_EQ(SetAnimationTime(model, 0, 1.0e9f), 0) << "held to the total time";
  EXPECT_EQ(SetAnimationTime(model, 2, 1.0f), -1);
  EXPECT_TRUE(IsZero(ModelPosition(model))) << "a model starts at the origin";
  EXPECT_EQ(SetModelPosition(model, {1.5f, -2.0f, 30.0f}), 0);
  const Vector3 position = ModelPosition(model);
  // 1.5, -2 and 30 are exact in binary floating point, so the stored position can be compared
  // without a tolerance.
  EXPECT_EQ(position.x, 1.5f);
  EXPECT_EQ(position.y, -2.0f);
  EXPECT_EQ(position.z, 30.0f);
  EXPECT_EQ(DrawModel(model), 0);
}

// The position is set to values other than the origin and other than the 9s written through bad
// handles, so a write that reached the real model would show afterwards.
TEST_F(RunningLibrary, BadHandlesAndIndicesLeaveTheLoadedModelAsItWas) {
  const int model = LoadModel("mei/mei.pmd");
  ASSERT_EQ(model, 0);
  ASSERT_EQ(SetModelPosition(model, {4.0f, 5.0f, 6.0f}), 0);
  for (const int handle : kBadHandles) {
    EXPECT_EQ(AttachAnimation(handle, 0, -1, 0), -1);
    // Negative values are left out because a source of -1 is valid: it would attach the model's
    // own motion and fill a slot.
    if (handle >= 0) {
      EXPECT_EQ(AttachAnimation(model, 0, handle, 0), -1) << "a source that names nothing";
    }
    EXPECT_EQ(AnimationTotalTime(handle, 0), -1.0f);
    EXPECT_EQ(SetAnimationTime(handle, 0, 2.0f), -1);
    EXPECT_EQ(SetModelPosition(handle, {9.0f, 9.0f, 9.0f}), -1);
    EXPECT_TRUE(IsZero(ModelPosition(handle)));
    EXPECT_EQ(DrawModel(handle), -1);
    // Here the bad value is the animation index on a good handle; the model has only index 0.
    EXPECT_EQ(AttachAnimation(model, handle, -1, 0), -1) << "bad animation index";
  }
  EXPECT_EQ(ModelPosition(model).x, 4.0f);
  EXPECT_EQ(AnimationTotalTime(model, 0), -1.0f) << "nothing was attached";
  // Getting slot 0 shows that none of the failed attaches in the loop used up a slot.
  EXPECT_EQ(AttachAnimation(model, 0, -1, 0), 0);
}

// The name is relative, so this finds the library's log only while the current folder is the one
// the library runs in. A file that cannot be opened gives an empty string, which then fails the
// searches in the test.
std::string ReadLog() {
  std::ifstream in("Log.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(RunningLibrary, MissingFilesAndMissingMotionsGiveMinusOneAndTheLogSaysWhy) {
  EXPECT_EQ(LoadModel("absent/absent.pmd"), -1);
  EXPECT_EQ(LoadModel(nullptr), -1);
  const std::string log = ReadLog();
  EXPECT_NE(log.find("GameLib starting"), std::string::npos) << log;
  // The call passed a relative name, but the log gives the path under the library's folder.
  EXPECT_NE(log.find("model load failed: " + (root_ / "absent" / "absent.pmd").string()),
            std::string::npos)
      << log;
  const int later = LoadModel("later/mei.pmd");
  ASSERT_GE(later, 0);
  // Motion 001 exists but 000 does not: the model has no animation at all.
  EXPECT_EQ(AttachAnimation(later, 0, -1, 0), -1);
  // A negative slot fails like an empty one.
  EXPECT_EQ(AnimationTotalTime(later, -1), -1.0f);
  const int room = LoadModel("room.pmx");
  ASSERT_GE(room, 0) << "a PMD's content under a .pmx name";
  EXPECT_EQ(AttachAnimation(room, 0, -1, 0), -1);
}

// The source model has one motion, so both values of the last argument, 1 and 0, must lead to it.
// The receiving model has no animation of its own, so whatever plays in its slots came from the
// source, and the equal lengths show it is the same motion twice.
TEST_F(RunningLibrary, AnotherModelsMotionAttachesByNameOrByOrder) {
  const int dancer = LoadModel("mei/mei.pmd");
  const int other = LoadModel("later/mei.pmd");
  ASSERT_GE(dancer, 0);
  ASSERT_GE(other, 0);
  EXPECT_EQ(AttachAnimation(other, 0, dancer, 1), 0);
  EXPECT_EQ(AttachAnimation(other, 0, dancer, 0), 1);
  EXPECT_EQ(AnimationTotalTime(other, 0), AnimationTotalTime(other, 1));
  EXPECT_GT(AnimationTotalTime(other, 0), 0.0f);
}

// The middle of the screen after drawing a model there, read back from the drawing target.
std::vector<uint8_t> DrawAndReadMiddle(int model) {
  // Results are not checked, so that a bad handle can be passed on purpose to get the picture of
  // an empty scene.
  ClearDrawTarget();
  PlaceCamera({0.0f, 10.0f, -25.0f}, {0.0f, 10.0f, 0.0f});
  DrawModel(model);
  gamelib::FlushScene(gamelib::Library());  // models are drawn a scene at a time
  std::vector<uint8_t> pixels(static_cast<size_t>(64) * 64 * 4);
  // The square spans x 288 to 351 and y 208 to 271, centred on (320, 240), the middle of a 640 by
  // 480 target. A row is 64 * 4 = 256 bytes, a multiple of GL's default pack alignment of 4, so no
  // padding is written and the buffer is exactly filled.
  glReadPixels(288, 208, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Counts pixels whose red, green and blue add up to more than 24: (8, 8, 8) is still dark, (9, 8,
// 8) is lit. Alpha is ignored, and the sum is made in int, so it cannot wrap. The size must be a
// multiple of 4.
size_t LitPixels(const std::vector<uint8_t>& rgba) {
  size_t lit = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) lit += (rgba[i] + rgba[i + 1] + rgba[i + 2]) > 24;
  return lit;
}

TEST_F(RunningLibrary, ModelsLoadedBeforeTheWindowModeChangeAreStillDrawnAfterIt) {
  const int model = LoadModel("mei/mei.pmd");
  ASSERT_GE(model, 0);
  ASSERT_EQ(SelectDrawTarget(kDrawTargetBackBuffer), 0);
  const size_t before = LitPixels(DrawAndReadMiddle(model));
  ASSERT_GT(before, 0u) << "nothing drawn";
  // The empty scene must count 0; otherwise the lit pixels above could come from the background
  // instead of the model.
  EXPECT_EQ(LitPixels(DrawAndReadMiddle(-1)), 0u) << "a bad handle draws nothing";
  ASSERT_EQ(ChangeWindowMode(1), 0);
  ASSERT_EQ(SelectDrawTarget(kDrawTargetBackBuffer), 0);
  EXPECT_EQ(LitPixels(DrawAndReadMiddle(model)), before);
  EXPECT_EQ(PresentFrame(), 0);
}

TEST_F(RunningLibrary, ModelsKeepNoDecodedPixelsAndReadTheirTexturesAgainWhenGraphicsStartAnew) {
  const int model = LoadModel("mei/mei.pmd");
  ASSERT_GE(model, 0);
  ASSERT_EQ(SelectDrawTarget(kDrawTargetBackBuffer), 0);
  const std::vector<uint8_t> before = DrawAndReadMiddle(model);
  ASSERT_GT(LitPixels(before), 0u) << "nothing drawn";
  gamelib::LibraryState& library = gamelib::Library();
  // This refers to an asset the library holds, and it is read again after the renderer restarts,
  // so the model must stay loaded throughout.
  const gamelib::ModelAsset& asset = *library.models.Find(model)->asset;
  const auto expectNoPixels = [&] {
    EXPECT_TRUE(asset.texturePixelsReleased);
    size_t loaded = 0;
    for (const gamelib::TextureImage& image : asset.textures) {
      // Capacity is checked, not size, because clearing a vector empties it but keeps its memory.
      EXPECT_EQ(image.rgba.capacity() + image.mips.capacity(), 0u) << "no memory is kept";
      // Images one pixel wide are not counted, so the total rests on textures of real size.
      loaded += image.loaded && image.width > 1;
    }
    EXPECT_GT(loaded, 10u) << "sizes and flags stay";
  };
  expectNoPixels();

  gamelib::StopRenderer(library);
  gamelib::StartRenderer(library);
  // The whole picture is compared byte for byte, a stricter check than a count of lit pixels. No
  // pixels were left in memory, so the model's files must still be in place at this point.
  EXPECT_EQ(DrawAndReadMiddle(model), before) << "the textures were read from their files again";
  expectNoPixels();
}

}  // namespace
