/*
 * Runs the player as a child process on a private display and learns what it shows from outside,
 * by rereading the frame log it keeps writing. SetUp has to come first, since the other steps use
 * its display and its scratch copies; Start then names the log file that ShownFrames parses and
 * the waiting methods poll. Every wait has a deadline, so a player that hangs fails the test
 * instead of blocking it. HeadlessScene draws the same models without a window, and DifferingShare
 * compares the two pictures pixel by pixel.
 */
#include "player_under_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/test_models.h"

namespace gamelib::testing {
namespace fs = std::filesystem;
using std::chrono::milliseconds;

void PlayerUnderTest::SetUp() {
  const auto models = ModelsDir();
  if (!models) END_TEST_FOR_WANT_OF("GAMELIB_MODELS is not set to the models folder");
  models_ = *models;
  std::string why;
  display_ = XDisplay::Start(why);
  ASSERT_NE(display_, nullptr) << why;
  // The copies give the relative names in Scene() something to resolve to; the room's folder
  // becomes "stage" here, so those names don't match the layout of the models folder.
  fs::copy(models_ / "mei", dir_.Path() / "mei", fs::copy_options::recursive);
  fs::copy(models_ / "tatami_room", dir_.Path() / "stage", fs::copy_options::recursive);
  // The pointer away from where the window opens: entering it would show the timeline.
  ASSERT_EQ(Xdotool({"mousemove", "1279", "1023"}), 0);
}

// The options go before the files. The disk audio driver of SDL writes the sound to heard.raw, so
// no sound device is needed.
std::unique_ptr<ChildProcess> PlayerUnderTest::Start(const std::vector<std::string>& files) {
  std::vector<std::string> command{
      GAMELIB_PLAYER_PATH, "--size",
      std::to_string(kPlayerWidth) + "x" + std::to_string(kPlayerHeight), "--frame-log",
      (dir_.Path() / "frames.txt").string()};
  command.insert(command.end(), files.begin(), files.end());
  return std::make_unique<ChildProcess>(
      command,
      std::vector<std::string>{"DISPLAY=" + display_->Name(), "SDL_VIDEODRIVER=x11",
                               "SDL_AUDIODRIVER=disk",
                               "SDL_DISKAUDIOFILE=" + (dir_.Path() / "heard.raw").string()},
      dir_.Path());
}

Window PlayerUnderTest::WaitForWindow(ChildProcess& player) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // A player that has exited ends the wait at once rather than after the full 30 seconds.
  while (std::chrono::steady_clock::now() < end && player.Running()) {
    for (const Window window : display_->WindowsNamed("Player")) {
      if (display_->Geometry(window).width == kPlayerWidth) return window;
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  return 0;
}

int PlayerUnderTest::Xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command, {"DISPLAY=" + display_->Name()});
}

// Splits at white space, so "space End" becomes two key arguments of a single xdotool run, pressed
// in that order. A failed assertion here leaves only this method; the calling test runs on.
void PlayerUnderTest::Keys(Window window, const std::string& keys) {
  std::vector<std::string> arguments{"key", "--window", std::to_string(window)};
  std::istringstream names(keys);
  for (std::string key; names >> key;) arguments.push_back(key);
  ASSERT_EQ(Xdotool(arguments), 0) << "xdotool key " << keys;
}

// Parses the whole log again on each call. A picture counts only once all three of its numbers can
// be read, so an entry still missing its last one is left for the next call, and a log that
// doesn't exist yet gives an empty list.
std::vector<double> PlayerUnderTest::ShownFrames() const {
  std::vector<double> frames;
  std::ifstream log(dir_.Path() / "frames.txt");
  long long ns = 0;
  double frame = 0.0;
  double song = 0.0;
  while (log >> ns >> frame >> song) frames.push_back(frame);
  return frames;
}

bool PlayerUnderTest::WaitForShownFrame(double frame) {
  constexpr size_t kPicturesRunning = 4;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    const std::vector<double> frames = ShownFrames();
    size_t run = 0;
    // Counts back from the newest picture and stops at the first other frame: 7, 0, 0, 0 gives a
    // run of 3 for frame 0, which is not yet enough. A frame merely passed through during play
    // doesn't count as reached.
    for (auto it = frames.rbegin(); it != frames.rend() && std::abs(*it - frame) < 1e-3; ++it) {
      ++run;
    }
    if (run >= kPicturesRunning) return true;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return false;
}

bool PlayerUnderTest::WaitForMorePictures(size_t count) {
  // The goal is fixed at the time of the call: with 10 pictures logged and a count of 3, it waits
  // for the 13th.
  const size_t goal = ShownFrames().size() + count;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (ShownFrames().size() >= goal) return true;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return false;
}

std::string PlayerUnderTest::LogText() const {
  std::ifstream log(dir_.Path() / "Log.txt");
  return {std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
}

HeadlessScene::HeadlessScene(const fs::path& folder) {
  engine::Result<engine::Model> stage = engine::Model::Load(folder / "stage" / "tatami_room.pmd");
  engine::Result<engine::Model> mei = engine::Model::Load(folder / "mei" / "mei.pmd");
  engine::Result<engine::Motion> greeting =
      engine::Motion::Load(folder / "mei" / "motion" / "mei_greeting.vmd");
  // EXPECT rather than ASSERT, because ASSERT returns from the function in a way a constructor
  // doesn't allow. The return below leaves both actors empty, which At checks for.
  EXPECT_TRUE(stage && mei && greeting)
      << stage.Error() << mei.Error() << greeting.Error() << " in " << folder;
  if (!stage || !mei || !greeting) return;
  stage_.emplace(engine_, *stage);
  character_.emplace(engine_, *mei);
  const auto attached = character_->Attach(*greeting);  // Xlib takes the name Status
  EXPECT_TRUE(attached) << attached.Error();
}

engine::Camera HeadlessScene::FreeCamera() {
  engine::Camera camera;
  camera.eye = {0.0f, 9.0f, -22.0f};
  camera.target = {0.0f, 10.0f, 0.0f};
  camera.nearDistance = 0.1f;
  camera.farDistance = 10000.0f;
  return camera;
}

PixelImage HeadlessScene::At(double frame, const engine::Camera& camera, int width, int height,
                             const engine::Light& light) {
  if (!character_) return {};
  // The view is kept between calls and made anew only when the size changes.
  if (!view_ || view_->Width() != width || view_->Height() != height) {
    view_.reset();
    engine::Result<engine::HeadlessView> view = engine::HeadlessView::Create(width, height);
    EXPECT_TRUE(view) << view.Error();
    if (!view) return {};
    view_.emplace(std::move(*view));
  }
  character_->PoseAt(static_cast<float>(frame));
  const engine::SceneModel models[] = {{&*stage_}, {&*character_}};
  engine::Scene scene;
  scene.models = models;
  scene.camera = camera;
  scene.light = light;
  engine::Result<PixelImage> picture = view_->Draw(scene);
  EXPECT_TRUE(picture) << picture.Error();
  // After a failure the empty picture has width 0, so DifferingShare reports 1 for it against a
  // real window picture.
  return picture ? std::move(*picture) : PixelImage{};
}

double DifferingShare(const Picture& window, const PixelImage& headless) {
  // The check for width 0 also keeps the division at the end from being by zero.
  if (window.width != headless.width || window.height != headless.height || window.width == 0) {
    return 1.0;
  }
  constexpr int kLevels = 48;
  const size_t pixels = static_cast<size_t>(window.width) * static_cast<size_t>(window.height);
  size_t differing = 0;
  for (size_t i = 0; i < pixels; ++i) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) {
      // The window has three bytes a pixel and the headless picture four, hence the two strides;
      // alpha is not compared. The channel furthest apart decides, so a pixel off by 49 in blue
      // alone counts and one off by 48 in all three doesn't.
      most = std::max(most, std::abs(int{window.rgb[i * 3 + c]} - int{headless.rgba[i * 4 + c]}));
    }
    differing += most > kLevels;
  }
  return static_cast<double>(differing) / static_cast<double>(pixels);
}

std::string SaveForALook(const std::string& name, const Picture& window,
                         const PixelImage& headless) {
  const fs::path keep = fs::temp_directory_path() / "player_e2e_pictures";
  fs::create_directories(keep);
  Picture expected{headless.width, headless.height, {}};
  for (size_t i = 0; i < headless.rgba.size(); ++i) {
    // Drops every fourth byte, the alpha, to get the three-byte layout of Picture.
    if (i % 4 != 3) expected.rgb.push_back(headless.rgba[i]);
  }
  WritePng(keep / (name + "_window.png"), window);
  WritePng(keep / (name + "_headless.png"), expected);
  return "pictures in " + keep.string();
}

}  // namespace gamelib::testing
