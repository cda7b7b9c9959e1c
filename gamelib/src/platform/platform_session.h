// PlatformSession: the library's window, its OpenGL context, the event pump, input and frame
// pacing. Everything SDL and window-system related lives behind it; where the frames it shows
// are drawn is the WindowFrames it is opened with (targets/window_target.h).
//
// Opening shows the window full screen (a borderless window covering the first display, the screen
// scaled and letterboxed, no video-mode change), which becomes an ordinary window without waiting
// for a window manager. SwitchWindowMode keeps the GL context and everything in it; only when
// graphics was stopped does it try to start them again, in a new context.
#pragma once

#include <memory>
#include <string>

#include "platform/frame_pacer.h"
#include "platform/input_state.h"
#include "platform/window_activity.h"
#include "platform/window_frames.h"

struct SDL_Window;

namespace gamelib {

class PlatformSession {
 public:
  // nullptr (and `why`) when SDL's video or the window cannot be had. Without a GL 3.3 core
  // context the user is told so in a message box and the process ends with exit code 1.
  // `frames` draws what it shows.
  static std::unique_ptr<PlatformSession> Open(const char* caption, int screenWidth,
                                               int screenHeight,
                                               std::unique_ptr<WindowFrames> frames,
                                               std::string& why);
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
  PlatformSession(SDL_Window* window, int screenWidth, int screenHeight,
                  std::unique_ptr<WindowFrames> frames);
  void StartGraphics();
  void StopGraphics();
  void ShowClearedScreen();
  // Tells the frames the window's drawable size.
  void FollowDrawableSize();
  void HandleWaitingEvents();
  void TakeFocus();
  double RefreshRate() const;

  SDL_Window* window_;
  void* context_ = nullptr;
  int screenWidth_;
  int screenHeight_;
  std::unique_ptr<WindowFrames> frames_;
  std::unique_ptr<InputState> input_;
  WindowActivity activity_;
  FramePacer pacer_;
};

}  // namespace gamelib
