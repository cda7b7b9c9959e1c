/*
 * Gives each test a private X server and a scratch folder, runs the viewer on them and turns its
 * window into pictures that can be compared. SetUp fills display_ and root_, which the other
 * methods use without checking, so it has to succeed first. The steps then chain: StartViewer
 * gives the process that WaitForWindow watches, the window found goes to WaitForSteadyPicture, and
 * FindCharacter compares that picture with one of the bare stage.
 */
#include "viewer_e2e/viewer_session.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace gamelib::testing {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

void ViewerSessionTest::SetUp() {
  std::string why;
  const char* windowManager = std::getenv("GAMELIB_E2E_WINDOW_MANAGER");
  display_ = XDisplay::Start(why, windowManager != nullptr ? windowManager : "");
  ASSERT_NE(display_, nullptr) << "no X server for the window: " << why;
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // literal.
  char folder[] = "/tmp/viewer-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  root_ = folder;
  fs::create_directories(root_ / "runtime");
  // XDG_RUNTIME_DIR has to belong to its user alone, with no access for others.
  fs::permissions(root_ / "runtime", fs::perms::owner_all);
}

void ViewerSessionTest::TearDown() {
  // root_ is still empty when SetUp stopped before making the folder.
  if (!root_.empty() && std::getenv("GAMELIB_E2E_KEEP") == nullptr) fs::remove_all(root_);
}

namespace {

// GAMELIB_VIEWER_COMMAND, words apart by spaces, runs another build of the viewer (such as
// "wine64 viewer.exe"); by default the one built beside the tests.
std::vector<std::string> ViewerCommand() {
  const char* command = std::getenv("GAMELIB_VIEWER_COMMAND");
  // An empty variable counts as unset.
  if (command == nullptr || *command == 0) return {GAMELIB_VIEWER_PATH};
  std::vector<std::string> words;
  std::istringstream in(command);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

std::unique_ptr<ChildProcess> ViewerSessionTest::StartViewer(
    const fs::path& scene, const std::vector<std::string>& environment) {
  std::vector<std::string> all{"DISPLAY=" + display_->Name(),
                               "XDG_RUNTIME_DIR=" + (root_ / "runtime").string(),
                               "SDL_VIDEODRIVER=x11"};
  all.insert(all.end(), environment.begin(), environment.end());
  return std::make_unique<ChildProcess>(ViewerCommand(), all, scene);
}

Window ViewerSessionTest::WaitForWindow(ChildProcess& viewer) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // A viewer that has ended stops the wait at once instead of using up the 30 s.
  while (std::chrono::steady_clock::now() < end && viewer.Running()) {
    for (const Window window : display_->WindowsNamed(kViewerCaption)) {
      const WindowGeometry g = display_->Geometry(window);
      // The caption alone is not enough: a window of another size under the same caption is passed
      // over.
      if (g.width == 640 && g.height == 480) return window;
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  return 0;
}

Picture ViewerSessionTest::WaitForSteadyPicture(Window window) {
  Picture last = display_->Capture(window);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(300));
    Picture next = display_->Capture(window);
    // Steadiness alone would accept a window that is still black, so more than a twentieth of it
    // must be lit as well.
    if (LitShare(next) > 0.05 && SamePicture(next, last)) return next;
    last = std::move(next);
  }
  return last;
}

void ViewerSessionTest::Keys(const std::string& action, const std::vector<std::string>& keys) {
  std::vector<std::string> command{"xdotool", action};
  command.insert(command.end(), keys.begin(), keys.end());
  // A failed ASSERT leaves only this method; the calling test goes on unless it looks at
  // HasFatalFailure().
  ASSERT_EQ(RunCommand(command, {"DISPLAY=" + display_->Name()}), 0) << "xdotool failed";
}

Silhouette FindCharacter(const Picture& picture, const Picture& stageAlone) {
  Silhouette s;
  if (picture.width != stageAlone.width || picture.height != stageAlone.height) return s;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* a = picture.At(x, y);
      const uint8_t* b = stageAlone.At(x, y);
      const int difference = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
      // The three channel differences are summed: 16 in each makes 48 and still counts as the
      // stage, 49 counts as the character.
      if (difference <= 48) continue;
      ++s.pixels;
      s.centreX += x;
      s.centreY += y;
      s.top = std::min(s.top, y);
      s.bottom = std::max(s.bottom, y);
    }
  }
  // With no differing pixel the centre stays 0, top stays 1 << 30 and bottom stays -1.
  if (s.pixels > 0) {
    s.centreX /= static_cast<double>(s.pixels);
    s.centreY /= static_cast<double>(s.pixels);
  }
  return s;
}

double LitShare(const Picture& picture) {
  size_t lit = 0;
  for (size_t i = 0; i < picture.rgb.size(); i += 3) {
    if (picture.rgb[i] + picture.rgb[i + 1] + picture.rgb[i + 2] > 24) ++lit;
  }
  // lit counts pixels but size() counts bytes, three to a pixel: 100 lit of 400 pixels is 100 * 3
  // / 1200 = 0.25.
  return picture.rgb.empty()
             ? 0.0
             : static_cast<double>(lit) * 3.0 / static_cast<double>(picture.rgb.size());
}

bool SamePicture(const Picture& a, const Picture& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

std::string ReadFileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace gamelib::testing
