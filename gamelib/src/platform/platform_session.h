// PlatformSession: the library's window, its OpenGL context, the screen it draws into, the event
// pump, input and frame pacing. Everything SDL and window-system related lives behind it.
//
// Opening shows the window full screen (desktop resolution, the screen scaled and letterboxed, no
// video-mode change). SwitchWindowMode keeps the GL context and everything in it; only when
// graphics was stopped does it try to start them again, in a new context.
#pragma once

#include <memory>
#include <string>

#include "platform/draw_target.h"
#include "platform/frame_pacer.h"
#include "platform/input_state.h"
#include "platform/window_activity.h"

struct SDL_Window;

namespace gamelib {

class PlatformSession {
 public:
  // nullptr (and `why`) when SDL's video or the window cannot be had. Without a GL 3.3 core
  // context the user is told so in a message box and the process ends with exit code 1.
  static std::unique_ptr<PlatformSession> Open(const char* caption, int screenWidth,
                                               int screenHeight, std::string& why);
  ~PlatformSession();
  PlatformSession(const PlatformSession&) = delete;
  PlatformSession& operator=(const PlatformSession&) = delete;

  bool GraphicsRunning() const { return context_ != nullptr; }
  // windowed: an ordinary window of the screen's size, centred, not resizable; else full screen.
  // False when graphics was stopped and still cannot start.
  bool SwitchWindowMode(bool windowed);

  // Handles waiting events, then waits (handling events) while the window is inactive.
  // False once the window has been closed.
  bool Pump();
  void WaitWhileInactive();

  void BindDrawTarget() const;
  void ClearDrawTarget() const;
  // Shows the frame and paces to the display's refresh where the driver does not (and also
  // while graphics is stopped, so a frame loop never spins).
  void Present();

  int InputBits(int source) const { return input_->Bits(source); }
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }

 private:
  PlatformSession(SDL_Window* window, int screenWidth, int screenHeight);
  void StartGraphics();
  void StopGraphics();
  void ShowClearedScreen();
  // The window's back buffer when it has the screen's size (and the depth and stencil a frame
  // needs), else the offscreen screen.
  void ChooseDrawTarget();
  void CopyTargetToWindow() const;
  void HandleWaitingEvents();
  void TakeFocus();
  double RefreshRate() const;

  SDL_Window* window_;
  void* context_ = nullptr;
  int screenWidth_;
  int screenHeight_;
  DrawTarget target_;
  bool windowHasDepthAndStencil_ = false;
  bool offscreenUnavailable_ = false;
  std::unique_ptr<InputState> input_;
  WindowActivity activity_;
  FramePacer pacer_;
};

}  // namespace gamelib
