#include "platform/platform_session.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/log.h"
#include "core/utf8_path.h"
#include "os/os.h"
#include "platform/core_context.h"

namespace gamelib {
namespace {

// The process' exit code when graphics cannot start at all.
constexpr int kExitWithoutGraphics = 1;

// Without a GL 3.3 core context nothing can be shown: the window would stay black. The user is
// told why in a message box (its lines broken by hand: not every system's box wraps them), and
// the process ends with a failure code.
[[noreturn]] void EndWithoutGraphics(SDL_Window* window, const std::string& reason) {
  LogLine("graphics unavailable: no OpenGL 3.3 core context: " + reason);
  std::error_code error;
  const std::filesystem::path log = std::filesystem::absolute("Log.txt", error);
  const std::string message =
      "The graphics driver offers no OpenGL 3.3 (core profile),\n"
      "which GameLib needs to draw anything, so it ends now.\n"
      "Updating the graphics driver usually helps.\n\n"
      "Details: " +
      reason + "\nLog: " + Utf8FromPath(error ? "Log.txt" : log);
  SDL_HideWindow(window);
  // A headless driver's window has no one looking at it: the log and the exit code tell.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver != "offscreen" && driver != "dummy") {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, SDL_GetWindowTitle(window), message.c_str(),
                             nullptr);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  std::exit(kExitWithoutGraphics);
}

// The window first shows full screen as a borderless window covering the first display, rather
// than in the video driver's full-screen state: leaving that state makes some drivers (X11) wait
// for the window manager to move and resize the window, a tenth of a second where none answers,
// while a borderless window becomes an ordinary one at once. Where the display's bounds are
// unknown, the driver's full-screen state it is.
SDL_Window* OpenCoveringTheDisplay(const char* caption, int screenWidth, int screenHeight) {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
    return SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth,
                            screenHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP);
  return SDL_CreateWindow(caption, bounds.x, bounds.y, bounds.w, bounds.h,
                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
}

}  // namespace

std::unique_ptr<PlatformSession> PlatformSession::Open(const char* caption, int screenWidth,
                                                       int screenHeight,
                                                       std::unique_ptr<WindowFrames> frames,
                                                       std::string& why) {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why = std::string("video start failed: ") + SDL_GetError();
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver();
  LogLine("video driver: " + driver);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // What the draw target has, so that a window of the screen's size can be drawn into directly.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window = OpenCoveringTheDisplay(caption, screenWidth, screenHeight);
  if (window == nullptr) {
    why = std::string("window creation failed: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<PlatformSession> session(
      new PlatformSession(window, screenWidth, screenHeight, std::move(frames)));
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    LogLine(std::string("game pads unavailable: ") + SDL_GetError());
  }
  session->input_ = std::make_unique<InputState>();
  // Windows of the headless drivers never get the focus, as nothing else can take it from them.
  session->activity_.focused = driver == "offscreen" || driver == "dummy";
  session->TakeFocus();
  session->StartGraphics();
  return session;
}

PlatformSession::PlatformSession(SDL_Window* window, int screenWidth, int screenHeight,
                                 std::unique_ptr<WindowFrames> frames)
    : window_(window),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      frames_(std::move(frames)),
      pacer_(60.0) {}

PlatformSession::~PlatformSession() {
  StopGraphics();
  input_.reset();
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool PlatformSession::SwitchWindowMode(bool windowed) {
  if (windowed) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, screenWidth_, screenHeight_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  TakeFocus();
  if (!GraphicsRunning()) {
    StartGraphics();
    return GraphicsRunning();
  }
  // The context belongs to the window, not to its mode: it carries on, and so does everything
  // made in it. Only where frames are drawn may change with the window's size.
  FollowDrawableSize();
  ShowClearedScreen();
  return true;
}

void PlatformSession::StartGraphics() {
  context_ = CreateCoreContext(window_);
  if (context_ == nullptr) EndWithoutGraphics(window_, SDL_GetError());
  NoteContextMadeCurrent();
  if (SDL_GL_SetSwapInterval(1) != 0) {
    LogLine(std::string("vertical sync unavailable: ") + SDL_GetError());
  }
  int depthBits = 0;
  int stencilBits = 0;
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencilBits);
  frames_->Start(screenWidth_, screenHeight_, depthBits >= 24 && stencilBits >= 8);
  FollowDrawableSize();
  ShowClearedScreen();
}

void PlatformSession::FollowDrawableSize() {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  frames_->Follow(width, height);
}

void PlatformSession::ShowClearedScreen() {
  // The display the window is on sets the pace.
  pacer_ = FramePacer(RefreshRate());
  // Show a black screen at once rather than whatever the window held. Cleared, not copied from
  // the draw target: a software driver builds its copy code at the first copy, which can wait
  // for the first frame.
  ClearDrawTarget();
  frames_->ClearWindow();
  SDL_GL_SwapWindow(window_);
  frames_->Bind();
}

void PlatformSession::StopGraphics() {
  if (context_ == nullptr) return;
  frames_->Stop();
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  context_ = nullptr;
}

void PlatformSession::TakeFocus() {
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  // A bare X server has no window manager to hand out the focus; ask for it ourselves.
  SDL_SetWindowInputFocus(window_);
  HandleWaitingEvents();
  const Uint32 flags = SDL_GetWindowFlags(window_);
  activity_.focused = activity_.focused || (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
}

double PlatformSession::RefreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60.0;
}

void PlatformSession::HandleWaitingEvents() {
  SDL_Event event;
  const Uint32 id = SDL_GetWindowID(window_);
  while (SDL_PollEvent(&event) != 0) {
    input_->HandleEvent(event);
    if (ApplyWindowEvent(event, id, activity_)) input_->ReleaseAllKeys();
  }
}

bool PlatformSession::Pump() {
  HandleWaitingEvents();
  WaitWhileInactive();
  return !activity_.closed;
}

void PlatformSession::WaitWhileInactive() {
  while (!activity_.Active() && !activity_.closed) {
    HandleWaitingEvents();
    if (activity_.Active() || activity_.closed) break;
    SDL_Delay(1);
    HandleWaitingEvents();
    if (activity_.Active() || activity_.closed) break;
    SDL_Delay(24);
  }
}

void PlatformSession::BindDrawTarget() const {
  if (GraphicsRunning()) frames_->Bind();
}

void PlatformSession::ClearDrawTarget() const {
  if (GraphicsRunning()) frames_->Clear();
}

void PlatformSession::Present() {
  if (!GraphicsRunning()) {
    // Nothing to show, but the frame loop keeps its pace instead of spinning.
    const auto now = FramePacer::Clock::now();
    SleepUntil(pacer_.NextFrameStart(now, now));
    return;
  }
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  frames_->ShowIn(width, height);
  const auto swapStart = FramePacer::Clock::now();
  SDL_GL_SwapWindow(window_);
  SleepUntil(pacer_.NextFrameStart(swapStart, FramePacer::Clock::now()));
  // The window's size may have changed since (a window manager's doing, or a late resize).
  FollowDrawableSize();
  frames_->Bind();
}

}  // namespace gamelib
