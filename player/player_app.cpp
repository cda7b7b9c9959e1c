/*
 * Runs the window's loop: each round takes the waiting events, adds dropped files and draws one
 * picture. Events change the playback, the free camera or a flag, and Frame then asks the playback
 * for a frame, poses the scene once that frame is baked, draws it and lays the overlay on top.
 * Files from the command line and from drops both go through AddFiles, which also renews the
 * length and the camera. The frame last posed is kept in shownFrame_, which the camera motion, the
 * light and the frame log read, so they agree with the pose.
 */
#include "player_app.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "file_probe.h"
#include "gamelib/SongPlayer.h"
#include "gamelib/engine.h"
#include "gamelib/window.h"
#include "gamelib/window_view.h"
#include "orbit_camera.h"
#include "playback.h"
#include "player_scene.h"
#include "screenshot.h"

namespace player {
namespace engine = gamelib::engine;
namespace fs = std::filesystem;
using gamelib::WindowEvent;
using gamelib::WindowEventType;
using gamelib::WindowKey;

namespace {

constexpr const char* kCaption = "Player";
constexpr const char* kLogFile = "Log.txt";
constexpr float kNear = 0.1f;
constexpr float kFar = 10000.0f;
// The viewer's camera.
constexpr glm::vec3 kEye{0.0f, 9.0f, -22.0f};
constexpr glm::vec3 kTarget{0.0f, 10.0f, 0.0f};
constexpr double kSecondsShown = 6.0;     // a message
constexpr double kTimelineSeconds = 2.5;  // the timeline after the mouse last moved
constexpr std::array<double, 7> kSpeeds{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
constexpr float kBarHeight = 6.0f;
constexpr float kBarMargin = 16.0f;

constexpr const char* kHelp =
    "Space        play / pause\n"
    "Left, Right  back / on a second\n"
    "Home, End    the start / the end\n"
    ", .          a frame back / on (pauses)\n"
    "- = 0        slower / faster / normal speed\n"
    "L            loop on / off\n"
    "C            camera motion on / off\n"
    "R            reset the free camera\n"
    "Right drag   orbit    Middle drag  pan    Wheel  zoom\n"
    "Click the timeline at the bottom to seek\n"
    "P, F12       screenshot beside the motion\n"
    "F11, Alt+Enter  full screen\n"
    "F1, ?        this help";

// A steady clock, so a change of the system time cannot make the playback jump. Playback, message
// ages and the timeline's delay all count on it and can be compared.
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Whole seconds, rounded down: frame 1234.5 is 41.15 s and reads "0:41  frame 1234".
std::string FormatTime(double frame) {
  const int seconds = static_cast<int>(frame / kMotionFramesPerSecond);
  char text[48];
  std::snprintf(text, sizeof text, "%d:%02d  frame %d", seconds / 60, seconds % 60,
                static_cast<int>(std::floor(frame)));
  return text;
}

// Owns the window, scene, song and playback. Members are destroyed in reverse order of
// declaration, so the playback goes before the song it points to, the view before the window and
// the scene before the engine; keep that order. The options are held by reference and must outlive
// the App.
class App {
 public:
  explicit App(const PlayerOptions& options) : options_(options), playback_(nullptr) {}

  // Returns 1 when the window or its view cannot be made and 0 once the window is closed. Missing
  // sound is only noted, and the playback then runs on the wall clock.
  int Run() {
    // The log goes to the working folder's Log.txt, as every program on the library's does.
    const engine::Status logged = engine::LogToFile(kLogFile);
    logInFile_ = logged.Ok();
    std::string why;
    window_ = gamelib::Window::Open(kCaption, options_.width, options_.height, why);
    if (!window_) {
      Say(why);
      return 1;
    }
    if (!logged) Note(logged.Error());
    engine::Result<engine::WindowView> view = engine::WindowView::Create(*window_);
    if (!view) {
      Say(view.Error());
      return 1;
    }
    view_ = std::make_unique<engine::WindowView>(std::move(*view));
    song_ = gamelib::SongPlayer::Create(why);
    if (!song_) Note("no audio output: " + why);
    // The constructor's playback had no song. This one must be in place before AddFiles, which
    // loads the song and sets the length on it.
    playback_ = Playback(song_.get());
    if (options_.frameLog) frameLog_.open(*options_.frameLog, std::ios::trunc);

    AddFiles(options_.files);
    // Anchors the clock after the files are in, so loading time does not count as played, and
    // starts the song with it.
    playback_.SetPlaying(true, Seconds());
    while (!window_->Closed()) {
      // The files of one drop come together, and are taken together, as on the command line.
      std::vector<fs::path> dropped;
      // Called before any event that is not a drop, as well as after the last one, so a key
      // pressed after a drop acts on a scene that already has those files.
      const auto takeDropped = [&] {
        if (!dropped.empty()) AddFiles(dropped);
        dropped.clear();
      };
      for (WindowEvent event; window_->NextEvent(event);) {
        if (event.type == WindowEventType::FileDrop) {
          dropped.push_back(engine::PathFromUtf8(event.file));
          continue;
        }
        takeDropped();
        Handle(event);
      }
      // A close ends the loop before drops still waiting are loaded or another picture is drawn.
      if (window_->Closed()) break;
      takeDropped();
      Frame();
    }
    return 0;
  }

 private:
  // A line in the log, and on the terminal while the log is in its file.
  void Say(const std::string& message) const {
    engine::Log("player: " + message);
    if (logInFile_) std::fprintf(stderr, "player: %s\n", message.c_str());
  }

  // Said, and shown over the picture for a while.
  void Note(const std::string& message) {
    Say(message);
    messages_.push_back({message, Seconds()});
  }

  // Builds one plan from the whole batch, so that a model and its motions can be matched whatever
  // their order, then adds it to the scene and brings length, camera and playback up to date.
  // Problems are gathered as messages and do not stop the rest.
  void AddFiles(const std::vector<fs::path>& files) {
    ScenePlan plan;
    // A model, a sound or camera keys in any one file turns this off, and the motions are then
    // left to the plan.
    bool motionsOnly = !files.empty();
    for (const fs::path& named : files) {
      for (const fs::path& file : ExpandFolder(named)) {
        const FileFacts facts = ProbeFile(file);
        if (facts.kind == FileKind::Model || facts.kind == FileKind::Sound || facts.cameraKeys) {
          motionsOnly = false;
        }
        AddToPlan(plan, file, facts);
      }
    }
    std::vector<std::string> messages;
    if (motionsOnly && !scene_->Characters().empty()) {
      // Motions dropped alone play on the last character.
      for (const fs::path& motion : plan.earlyMotions) scene_->AddMotionToLast(motion, messages);
      // These motions are attached already; left in the plan, they would be handed to FinishPlan
      // as well.
      plan.earlyMotions.clear();
    }
    FinishPlan(plan);
    scene_->Add(plan, song_.get(), messages);
    for (const std::string& message : messages) Note(message);
    for (const engine::Model& model : scene_->CharacterModels()) view_->Prepare(model);
    // A scene that had nothing to play (a stage alone) starts playing what was added.
    const bool hadNothingToPlay = playback_.Clock().Length() <= 0.0;
    // Read after Add, since the new characters, camera motion and song can each make the scene
    // longer.
    playback_.SetLength(scene_->LastFrame(song_.get()));
    if (hadNothingToPlay && playback_.Clock().Length() > 0.0) playback_.SetPlaying(true, Seconds());
    if (!scene_->CameraMotion()) useCameraMotion_ = false;
    // A batch that names a camera switches to the camera motion even if the user had taken the
    // free camera; other batches leave that choice alone.
    if (plan.camera && scene_->CameraMotion()) useCameraMotion_ = true;
    ResetFreeCamera();
    if (song_ && song_->HasSong()) Say("song on " + song_->Description());
  }

  void ResetFreeCamera() {
    // Characters side by side: far enough back to see them all.
    const float count = std::max<float>(1.0f, static_cast<float>(scene_->Characters().size()));
    // The offset from the target is (0, -1, -22). One character keeps it; three scale it by 2.1,
    // which puts the eye at height 7.9 and z -46.2.
    const glm::vec3 eye = kTarget + (kEye - kTarget) * std::max(1.0f, count * 0.7f);
    free_ = OrbitCamera::LookingAt(eye, kTarget);
  }

  void Handle(const WindowEvent& event) {
    const double now = Seconds();
    switch (event.type) {
      case WindowEventType::Key:
        HandleKey(event, now);
        return;
      case WindowEventType::MouseDown:
        if (event.button == gamelib::MouseButton::Left && OnTimeline(event.x, event.y)) {
          SeekToPixel(event.x, now);
        } else if (event.button != gamelib::MouseButton::Left) {
          // A drag lasts until this same button is released, so letting go of another one does not
          // end it. Moves act on the right and middle buttons.
          dragging_ = event.button;
        }
        lastMouse_ = now;
        return;
      case WindowEventType::MouseUp:
        if (event.button == dragging_) dragging_ = gamelib::MouseButton::None;
        return;
      case WindowEventType::MouseMove:
        lastMouse_ = now;
        if (dragging_ == gamelib::MouseButton::Right) {
          TakeFreeCamera();
          free_.Orbit(static_cast<float>(event.dx), static_cast<float>(event.dy));
        } else if (dragging_ == gamelib::MouseButton::Middle) {
          TakeFreeCamera();
          free_.Pan(static_cast<float>(event.dx), static_cast<float>(event.dy));
        }
        return;
      case WindowEventType::Wheel:
        TakeFreeCamera();
        free_.Zoom(event.wheel);
        return;
      case WindowEventType::FileDrop:  // gathered by Run
      case WindowEventType::Resized:
      case WindowEventType::Closed:
        return;
    }
  }

  void HandleKey(const WindowEvent& event, double now) {
    const double frame = playback_.Clock().Frame();
    switch (event.key) {
      case WindowKey::Space:
        playback_.TogglePlaying(now);
        return;
      case WindowKey::Left:
        // The clock clamps the result, so from frame 12 this asks for -18 and lands on 0.
        playback_.Seek(frame - kMotionFramesPerSecond, now);
        return;
      case WindowKey::Right:
        playback_.Seek(frame + kMotionFramesPerSecond, now);
        return;
      case WindowKey::Home:
        playback_.Seek(0.0, now);
        return;
      case WindowKey::End:
        playback_.Seek(playback_.Clock().Length(), now);
        return;
      case WindowKey::F1:
        help_ = !help_;
        return;
      case WindowKey::F11:
        window_->SetFullScreen(!window_->FullScreen());
        return;
      case WindowKey::F12:
        screenshotWanted_ = true;
        return;
      case WindowKey::Return:
        if (event.alt) window_->SetFullScreen(!window_->FullScreen());
        return;
      case WindowKey::Escape:
        if (window_->FullScreen()) window_->SetFullScreen(false);
        help_ = false;
        return;
      case WindowKey::Character:
        // Leaves this switch for the one below, which goes by the character instead of the key.
        break;
      default:
        return;
    }
    switch (event.character) {
      case ',':
        playback_.Step(-1, now);
        return;
      case '.':
        playback_.Step(1, now);
        return;
      case '-':
        ChangeSpeed(-1, now);
        return;
      case '=':
      case '+':
        ChangeSpeed(1, now);
        return;
      case '0':
        playback_.SetSpeed(1.0, now);
        return;
      case 'l':
        playback_.SetLoop(!playback_.Clock().Loop());
        Note(playback_.Clock().Loop() ? "loop on" : "loop off");
        return;
      case 'c':
        if (!scene_->CameraMotion()) {
          Note("no camera motion: name a VMD with camera keys");
          return;
        }
        useCameraMotion_ = !useCameraMotion_;
        return;
      case 'r':
        ResetFreeCamera();
        useCameraMotion_ = false;
        return;
      case 'p':
        screenshotWanted_ = true;
        return;
      case '/':
      case '?':
        help_ = !help_;
        return;
      default:
        return;
    }
  }

  // Moves to a neighbour in kSpeeds, starting from the first entry not below the current speed;
  // the small slack absorbs rounding. From 1.0, at index 3, slower gives 0.75. The clamp holds the
  // ends, so faster at 2.0 stays at 2.0.
  void ChangeSpeed(int direction, double now) {
    const double speed = playback_.Clock().Speed();
    auto at =
        std::find_if(kSpeeds.begin(), kSpeeds.end(), [&](double s) { return s >= speed - 1e-9; });
    const auto index = static_cast<int>(at - kSpeeds.begin());
    const int next = std::clamp(index + direction, 0, static_cast<int>(kSpeeds.size()) - 1);
    playback_.SetSpeed(kSpeeds[static_cast<size_t>(next)], now);
  }

  // To be called before the free camera is moved by the mouse, so that the view goes on from the
  // picture on screen. Once the free camera is in use it does nothing, and a drag builds on its
  // own earlier moves.
  void TakeFreeCamera() {
    if (!useCameraMotion_) return;
    // The free camera starts from where the camera motion looks now.
    const engine::Camera camera = CurrentCamera();
    free_ = OrbitCamera::LookingAt({camera.eye.x, camera.eye.y, camera.eye.z},
                                   {camera.target.x, camera.target.y, camera.target.z});
    // Cleared last, because CurrentCamera above gives the camera motion's view only while this is
    // set.
    useCameraMotion_ = false;
  }

  // Reads the motion at the frame last posed, not at the clock's, so the camera stays with the
  // figures while a bake is awaited.
  engine::Camera CurrentCamera() const {
    if (useCameraMotion_ && scene_->CameraMotion()) {
      return scene_->CameraMotion()->CameraAt(static_cast<float>(shownFrame_), kNear, kFar);
    }
    engine::Camera camera;
    const glm::vec3 eye = free_.Eye();
    const glm::vec3 target = free_.Target();
    camera.eye = {eye.x, eye.y, eye.z};
    camera.target = {target.x, target.y, target.z};
    camera.nearDistance = kNear;
    camera.farDistance = kFar;
    return camera;
  }

  // The timeline: a thin bar along the bottom of the window.
  struct Bar {
    float x, y, width;
  };
  Bar TimelineBar() const {
    const auto width = static_cast<float>(window_->Width());
    const auto height = static_cast<float>(window_->Height());
    // In a 1280 x 720 window the bar starts at (16, 698) and is 1248 wide. The lower bound of 1
    // keeps SeekToPixel from dividing by zero or less in a very narrow window.
    return {kBarMargin, height - kBarMargin - kBarHeight, std::max(width - 2 * kBarMargin, 1.0f)};
  }
  // The bar is thin, so a margin around it counts too: with its top at 698, clicks from 690 to 712
  // hit it. SeekToPixel clamps those beyond its ends.
  bool OnTimeline(int x, int y) const {
    const Bar bar = TimelineBar();
    return static_cast<float>(y) >= bar.y - 8.0f &&
           static_cast<float>(y) <= bar.y + kBarHeight + 8.0f &&
           static_cast<float>(x) >= bar.x - 4.0f &&
           static_cast<float>(x) <= bar.x + bar.width + 4.0f;
  }
  void SeekToPixel(int x, double now) {
    const Bar bar = TimelineBar();
    // In a window 1280 wide, pixel 640 gives (640 - 16) / 1248 = 0.5, the middle of the length.
    const double share = std::clamp((static_cast<float>(x) - bar.x) / bar.width, 0.0f, 1.0f);
    playback_.Seek(share * playback_.Clock().Length(), now);
  }

  // Draws one picture. The order matters: the clock gives the frame, the pose follows it, camera
  // and light are read for the frame posed, and the overlay comes after the scene. The time all
  // this took becomes the lead for the next call.
  void Frame() {
    const double now = Seconds();
    const double frame = playback_.Advance(now, drawLead_);
    // A frame the bakes have not reached yet waits, with the clock held, and shows how far they
    // are.
    waiting_ = !scene_->ReadyAt(frame);
    if (waiting_ && playback_.Clock().Playing()) {
      playback_.SetPlaying(false, now);
      // Set only if the clock was running, so a paused scene that waits for its frame stays paused
      // when the frame is ready. Resuming anchors the clock anew, which leaves the wait out of the
      // playing time.
      resumeWhenReady_ = true;
    } else if (!waiting_ && resumeWhenReady_) {
      resumeWhenReady_ = false;
      playback_.SetPlaying(true, now);
    }
    // While waiting, the old pose and its shownFrame_ stay together, so camera and light still fit
    // what is drawn.
    if (!waiting_) {
      scene_->PoseAt(frame);
      shownFrame_ = frame;
    }
    window_->BeginFrame();
    engine::Scene scene;
    scene.models = scene_->Models();
    scene.camera = CurrentCamera();
    scene.light = scene_->LightAt(shownFrame_);
    // An error is noted when it differs from the last one; a draw that keeps failing in the same
    // way would otherwise add a message with every picture.
    if (engine::Status drawn = view_->Draw(scene); !drawn && drawn.Error() != lastDrawError_) {
      lastDrawError_ = drawn.Error();
      Note(lastDrawError_);
    }
    // Taken before the overlay is drawn, so messages, help and timeline are not in the saved
    // picture.
    if (screenshotWanted_) TakeScreenshot();
    DrawOverlay(now, frame);
    window_->Present();
    // How long a picture takes from here to the screen, smoothed: the next one is posed that far
    // ahead, so that what is seen is what is heard.
    const double took = std::clamp(Seconds() - now, 0.0, 0.25);
    drawLead_ += (took - drawLead_) * 0.1;
    if (frameLog_.is_open()) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
      frameLog_ << ns << ' ' << shownFrame_ << ' '
                << (playback_.SongIsClock() ? song_->Position() : -1.0) << '\n';
      // Flushed line by line, so the log is up to date while the player still runs.
      frameLog_.flush();
    }
  }

  void TakeScreenshot() {
    screenshotWanted_ = false;
    std::string error;
    const std::optional<fs::path> file =
        SaveScreenshot(window_->ReadPicture(), scene_->ScreenshotFolder(), error);
    Note(file ? "screenshot: " + engine::Utf8FromPath(*file) : error);
  }

  void DrawOverlay(double now, double frame) {
    const gamelib::OverlayRgba white{1.0f, 1.0f, 1.0f, 0.95f};
    const gamelib::OverlayRgba shade{0.0f, 0.0f, 0.0f, 0.6f};
    float y = 12.0f;
    // Old messages go before the layout, and the others move up, since each line's place follows
    // from the heights of those above it.
    std::erase_if(messages_, [&](const auto& m) { return now - m.second > kSecondsShown; });
    for (const auto& message : messages_) {
      const auto [w, h] = gamelib::Window::TextSize(message.first, 2.0f);
      window_->Rect(8.0f, y - 4.0f, w + 8.0f, h + 4.0f, shade);
      window_->Text(12.0f, y, message.first, 2.0f, white);
      y += h + 8.0f;
    }
    if (waiting_) {
      const double share = scene_->ReadyShare(frame);
      char text[64];
      std::snprintf(text, sizeof text, "preparing the motion ... %d%%",
                    static_cast<int>(share * 100.0));
      const float cx = static_cast<float>(window_->Width()) / 2.0f - 150.0f;
      const float cy = static_cast<float>(window_->Height()) / 2.0f;
      window_->Rect(cx, cy, 300.0f, 8.0f, shade);
      window_->Rect(cx, cy, 300.0f * static_cast<float>(share), 8.0f, white);
      window_->Text(cx, cy - 30.0f, text, 2.0f, white);
    }
    if (now - lastMouse_ < kTimelineSeconds) {
      const Bar bar = TimelineBar();
      // At least 1, so a scene without any length does not divide by zero.
      const double length = std::max(playback_.Clock().Length(), 1.0);
      window_->Rect(bar.x, bar.y, bar.width, kBarHeight, shade);
      // Filled to the frame asked for, which can be ahead of the posed one while a bake is
      // awaited.
      window_->Rect(bar.x, bar.y, bar.width * static_cast<float>(frame / length), kBarHeight,
                    white);
      char status[96];
      std::snprintf(status, sizeof status, "%s  %s  x%.2f%s%s", FormatTime(frame).c_str(),
                    playback_.Clock().Playing() ? "playing" : "paused", playback_.Clock().Speed(),
                    playback_.Clock().Loop() ? "  loop" : "",
                    useCameraMotion_ ? "  camera motion" : "");
      window_->Text(bar.x, bar.y - 30.0f, status, 2.0f, white);
    }
    if (help_) {
      const auto [w, h] = gamelib::Window::TextSize(kHelp, 2.0f);
      const float x = (static_cast<float>(window_->Width()) - w) / 2.0f;
      const float top = (static_cast<float>(window_->Height()) - h) / 2.0f;
      window_->Rect(x - 16.0f, top - 16.0f, w + 32.0f, h + 32.0f, {0.0f, 0.0f, 0.0f, 0.75f});
      window_->Text(x, top, kHelp, 2.0f, white);
    }
  }

  const PlayerOptions& options_;
  std::unique_ptr<gamelib::Window> window_;
  engine::Engine engine_;
  // Built with a reference to engine_, which therefore has to be declared before it.
  std::unique_ptr<PlayerScene> scene_ = std::make_unique<PlayerScene>(engine_);
  std::unique_ptr<engine::WindowView> view_;
  std::unique_ptr<gamelib::SongPlayer> song_;
  Playback playback_;
  OrbitCamera free_;
  bool useCameraMotion_ = false;
  bool logInFile_ = false;
  bool help_ = false;
  bool screenshotWanted_ = false;
  bool waiting_ = false;
  bool resumeWhenReady_ = false;
  double shownFrame_ = 0.0;
  double drawLead_ = 0.0;
  // Long enough ago that the timeline stays hidden until the mouse is used.
  double lastMouse_ = -100.0;
  gamelib::MouseButton dragging_ = gamelib::MouseButton::None;
  std::vector<std::pair<std::string, double>> messages_;
  std::string lastDrawError_;
  std::ofstream frameLog_;
};

}  // namespace

int RunPlayer(const PlayerOptions& options) {
  App app(options);
  return app.Run();
}

}  // namespace player
