// The generated demo scene in the real viewer: the character stands on the stage facing the
// camera, dances, moves right with the Right key, and a standard-boned motion plays on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "common/test_models.h"
#include "formats/readers.h"
#include "viewer_e2e/viewer_session.h"

namespace gamelib::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const char* const kCharacterFolder = "那珂ver1.01";

// Where a world point lands in the 640 x 480 picture from the viewer's camera: eye (0, 9, -22),
// target (0, 10, 0), +Y up, 60 degree vertical field of view, left-handed.
glm::vec2 Project(glm::vec3 point) {
  const glm::vec3 eye(0.0f, 9.0f, -22.0f);
  const glm::vec3 forward = glm::normalize(glm::vec3(0.0f, 10.0f, 0.0f) - eye);
  const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward));
  const glm::vec3 up = glm::cross(forward, right);
  const glm::vec3 d = point - eye;
  const float depth = glm::dot(d, forward);
  const float scale = 240.0f / (depth * std::tan(glm::radians(30.0f)));
  return {320.0f + glm::dot(d, right) * scale, 240.0f - glm::dot(d, up) * scale};
}

int Difference(const Picture& a, const Picture& b, int x, int y) {
  const uint8_t* p = a.At(x, y);
  const uint8_t* q = b.At(x, y);
  return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

bool LooksLikeSkin(const uint8_t* p) {
  return p[0] > 170 && p[1] > 130 && p[2] > 100 && p[0] >= p[1] && p[1] >= p[2] &&
         p[0] - p[2] > 20 && p[0] - p[2] < 110;
}

// Share of skin-coloured pixels within `radius` of `centre`.
double SkinShare(const Picture& picture, glm::vec2 centre, float radius) {
  size_t skin = 0, all = 0;
  for (int y = static_cast<int>(centre.y - radius); y <= static_cast<int>(centre.y + radius); ++y) {
    for (int x = static_cast<int>(centre.x - radius); x <= static_cast<int>(centre.x + radius);
         ++x) {
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      if (glm::length(glm::vec2(x, y) - centre) > radius) continue;
      ++all;
      skin += LooksLikeSkin(picture.At(x, y)) ? 1 : 0;
    }
  }
  return all == 0 ? 0.0 : static_cast<double>(skin) / static_cast<double>(all);
}

class DemoSceneInTheViewer : public ViewerSessionTest {
 protected:
  // A freshly generated scene in its own folder.
  fs::path GeneratedScene(const std::string& name) {
    const fs::path scene = root_ / name;
    EXPECT_EQ(RunCommand({GAMELIB_DEMO_SCENE_PATH, scene.string()}, {}), 0);
    return scene;
  }

  // The viewer's 640 x 480 window with the focus, once it shows a picture that changes.
  Window WaitForDancingWindow(ChildProcess& viewer) {
    const Window found = WaitForWindow(viewer);
    if (found == 0) return 0;
    display_->Focus(found);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    Picture last = display_->Capture(found);
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(milliseconds(100));
      Picture next = display_->Capture(found);
      if (next.rgb != last.rgb) return found;
      last = std::move(next);
    }
    return found;
  }

  Picture StageAlone() {
    const fs::path scene = GeneratedScene("stage-alone");
    fs::remove_all(scene / kCharacterFolder);
    auto viewer = StartViewer(scene);
    const Window window = WaitForWindow(*viewer);
    if (window == 0) return {};
    display_->Focus(window);
    // The stage stands still: wait until something is drawn and stays the same.
    Picture picture = WaitForSteadyPicture(window);
    display_->RequestClose(window);
    viewer->WaitForExit(milliseconds(10000));
    Keep("stage-alone.png", picture);
    return picture;
  }

  // Pictures go to the build folder, for a person to look at.
  static void Keep(const std::string& name, const Picture& picture) {
    fs::create_directories(GAMELIB_DEMO_PICTURES_DIR);
    WritePng(fs::path(GAMELIB_DEMO_PICTURES_DIR) / name, picture);
  }
};

TEST_F(DemoSceneInTheViewer, ShowsTheCharacterStandingOnTheStageFacingTheCamera) {
  const Picture stage = StageAlone();
  ASSERT_GT(stage.width, 0) << "the stage-only run showed no window";
  auto viewer = StartViewer(GeneratedScene("scene"));
  const Window window = WaitForDancingWindow(*viewer);
  ASSERT_NE(window, 0u) << "no 640 x 480 window named " << kViewerCaption;
  const Picture picture = display_->Capture(window);
  Keep("scene.png", picture);

  // The floor under the character and the sky above it are there without it too.
  const glm::vec2 feet = Project({0.0f, 0.0f, 0.0f});
  const glm::vec2 head = Project({0.0f, 17.7f, 0.0f});
  const glm::vec2 top = Project({0.0f, 20.0f, 0.0f});
  const Silhouette character = FindCharacter(picture, stage);
  ASSERT_GT(character.pixels, 8000u) << "no character in front of the stage";
  EXPECT_NEAR(character.centreX, 320.0, 40.0);
  EXPECT_NEAR(character.bottom, feet.y, 20.0) << "its feet are on the floor";
  EXPECT_NEAR(character.top, top.y, 25.0) << "it is about 20 units tall";
  // Facing the camera: the middle of the head is face, not hair.
  EXPECT_GT(SkinShare(picture, head + glm::vec2(0.0f, 12.0f), 14.0f), 0.4);
}

TEST_F(DemoSceneInTheViewer, DancesSoPicturesASecondApartDifferWhereTheCharacterIs) {
  auto viewer = StartViewer(GeneratedScene("scene"));
  const Window window = WaitForDancingWindow(*viewer);
  ASSERT_NE(window, 0u);
  const Picture first = display_->Capture(window);
  std::this_thread::sleep_for(milliseconds(1000));
  const Picture second = display_->Capture(window);
  Keep("dance-1.png", first);
  Keep("dance-2.png", second);

  const glm::vec2 low = Project({-8.0f, 21.0f, 0.0f});
  const glm::vec2 high = Project({8.0f, 0.0f, 0.0f});
  size_t inside = 0, outside = 0;
  for (int y = 0; y < first.height; ++y) {
    for (int x = 0; x < first.width; ++x) {
      if (Difference(first, second, x, y) <= 48) continue;
      const glm::vec2 p(static_cast<float>(x), static_cast<float>(y));
      const bool character = p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y;
      ++(character ? inside : outside);
    }
  }
  EXPECT_GT(inside, 500u) << "the character did not move";
  EXPECT_LT(outside, inside / 10 + 50) << "the stage itself changed";
}

TEST_F(DemoSceneInTheViewer, RightKeyMovesTheCharacterRight) {
  const Picture stage = StageAlone();
  ASSERT_GT(stage.width, 0);
  auto viewer = StartViewer(GeneratedScene("scene"));
  const Window window = WaitForDancingWindow(*viewer);
  ASSERT_NE(window, 0u);
  const Silhouette before = FindCharacter(display_->Capture(window), stage);
  ASSERT_GT(before.pixels, 8000u);

  // Each frame with Right held moves it 0.5 units (about 9 pixels): hold it until the
  // character is well clear of its dance sway.
  Keys("keydown", {"Right"});
  Silhouette after = before;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  Picture picture;
  while (after.centreX < before.centreX + 40.0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(20));
    picture = display_->Capture(window);
    after = FindCharacter(picture, stage);
  }
  Keys("keyup", {"Right"});
  Keep("moved-right.png", picture);
  EXPECT_GT(after.centreX, before.centreX + 40.0);
  EXPECT_NEAR(after.bottom, before.bottom, 15.0) << "it stays on the floor";
}

TEST_F(DemoSceneInTheViewer, PlaysAStandardBonedWalkWithEveryMovingBoneMatched) {
  REQUIRE_MODELS(models);
  const fs::path walkFile = models / "motions" / "walk.vmd";
  const std::string walkBytes = ReadFileText(walkFile);
  MotionData walk;
  ReadError error;
  ASSERT_TRUE(
      ReadVmd({reinterpret_cast<const uint8_t*>(walkBytes.data()), walkBytes.size()}, walk, error))
      << error.Describe();

  const fs::path scene = GeneratedScene("walk");
  const fs::path character = scene / kCharacterFolder;
  fs::remove(character / "那珂ver1.0.1000_dance.vmd");
  fs::copy_file(walkFile, character / "那珂ver1.0.1000_walk.vmd");
  auto viewer = StartViewer(scene);
  const Window window = WaitForDancingWindow(*viewer);
  ASSERT_NE(window, 0u);
  const Picture first = display_->Capture(window);
  std::this_thread::sleep_for(milliseconds(1000));
  const Picture second = display_->Capture(window);
  Keep("walk.png", second);
  EXPECT_NE(first.rgb, second.rgb) << "the walk does not play";
  display_->RequestClose(window);
  ASSERT_EQ(viewer->WaitForExit(milliseconds(10000)), std::optional<int>(0));

  // The loader lists the tracks the model lacks: the walk's author's extra bones are there,
  // none of the bones the walk actually moves are.
  const std::string log = ReadFileText(scene / "Log.txt");
  const std::string marker = "has tracks the model lacks (ignored): ";
  const size_t listStart = log.find(marker);
  ASSERT_NE(listStart, std::string::npos) << "Log.txt lists no unmatched tracks:\n" << log;
  std::set<std::string> unmatched;
  std::istringstream list(
      log.substr(listStart + marker.size(), log.find('\n', listStart) - listStart - marker.size()));
  for (std::string name; std::getline(list >> std::ws, name, ',');) unmatched.insert(name);
  EXPECT_TRUE(unmatched.count("後髪A1_1")) << "the walk's own hair bones should be listed";
  for (const BoneTrack& track : walk.boneTracks) {
    if (track.keys.size() < 2) continue;
    EXPECT_FALSE(unmatched.count(track.name)) << track.name << " is unmatched";
  }
}

}  // namespace
}  // namespace gamelib::testing
