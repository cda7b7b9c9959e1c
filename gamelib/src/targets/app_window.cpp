// The program window on SDL: events translated into WindowEvents, a GL context for the window's
// life, a scene target that follows the window's size, overlays drawn at present.
#include "targets/app_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "core/log.h"
#include "os/os.h"
#include "platform/core_context.h"
#include "platform/frame_pacer.h"
#include "render/overlay_drawing.h"
#include "render/render_settings.h"
#include "targets/window_target.h"

namespace gamelib {
namespace {

// Named keys come first; Translate fills in the character only for WindowKey::Character. Both
// Enter keys give Return.
WindowKey KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_SPACE:
      return WindowKey::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return WindowKey::Return;
    case SDLK_ESCAPE:
      return WindowKey::Escape;
    case SDLK_LEFT:
      return WindowKey::Left;
    case SDLK_RIGHT:
      return WindowKey::Right;
    case SDLK_UP:
      return WindowKey::Up;
    case SDLK_DOWN:
      return WindowKey::Down;
    case SDLK_HOME:
      return WindowKey::Home;
    case SDLK_END:
      return WindowKey::End;
    case SDLK_PAGEUP:
      return WindowKey::PageUp;
    case SDLK_PAGEDOWN:
      return WindowKey::PageDown;
    case SDLK_F1:
      return WindowKey::F1;
    case SDLK_F11:
      return WindowKey::F11;
    case SDLK_F12:
      return WindowKey::F12;
    default:
      // SDL's keycodes for printable keys are their ASCII codes, so 33 .. 126 count as characters:
      // the A key is 97, 'a', whether or not shift is held. Space (32) was taken above.
      return code > 32 && code < 127 ? WindowKey::Character : WindowKey::Other;
  }
}

// Other buttons, such as the side ones, give None; their events are still delivered.
MouseButton ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    default:
      return MouseButton::None;
  }
}

// A frame goes through BeginFrame, drawing into the scene target, overlay calls and Present, which
// copies the scene to the window and then puts the overlay on top. Open must have succeeded before
// any of this, since the methods use the window and its context unchecked.
class SdlAppWindow final : public AppWindow {
 public:
  // The overlay and the target hold GL objects, so they are released while the context still
  // exists; left to the members' own destructors, they would go after it. The null tests cover an
  // Open that failed halfway.
  ~SdlAppWindow() override {
    if (context_ != nullptr) {
      overlay_.reset();
      target_.Stop();
      SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // On failure `why` is set and whatever was already made is left for the destructor to undo.
  bool Open(const std::string& caption, int width, int height, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = std::string("video start failed: ") + SDL_GetError();
      return false;
    }
    LogLine(std::string("video driver: ") + SDL_GetCurrentVideoDriver());
    // SDL applies these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
      why = std::string("window creation failed: ") + SDL_GetError();
      return false;
    }
    context_ = CreateCoreContext(window_);
    if (context_ == nullptr) {
      why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
      return false;
    }
    NoteContextMadeCurrent();
    if (SDL_GL_SetSwapInterval(1) != 0) LogLine("vertical sync unavailable");
    // May be null; each later use tests it, and the window then works without overlays.
    overlay_ = OverlayDrawing::Create();
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    SDL_DisplayMode mode;
    // SDL reports a refresh rate of 0 when it is unknown; the pacer then stays at its initial 60.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
        mode.refresh_rate > 0) {
      pacer_ = FramePacer(mode.refresh_rate);
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    return true;
  }

  bool NextEvent(WindowEvent& event) override {
    SDL_Event e;
    // Events that Translate has no use for are dropped and the next one is tried, so false means
    // the queue is empty.
    while (SDL_PollEvent(&e) != 0) {
      if (Translate(e, event)) return true;
    }
    return false;
  }

  bool Closed() const override { return closed_; }

  void SetFullScreen(bool on) override {
    // The desktop kind of full screen covers the display at its current resolution, without a mode
    // switch.
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  bool FullScreen() const override {
    // The desktop flag includes the bit of SDL_WINDOW_FULLSCREEN, so this test is true for either
    // kind of full screen.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  int Width() const override { return Size().first; }
  int Height() const override { return Size().second; }

  void BeginFrame() override {
    const auto [width, height] = Size();
    // The remembered size starts at 0 x 0 and Size() gives at least 1 x 1, so the first frame also
    // comes in here and starts the target.
    if (width != targetWidth_ || height != targetHeight_) {
      targetWidth_ = width;
      targetHeight_ = height;
      target_.Stop();
      target_.Start(width, height, true);
    }
    target_.Follow(width, height);
    target_.Clear();
    sceneCopied_ = false;
    if (overlay_) overlay_->Begin(width, height);
  }

  bool BindSceneTarget() override {
    target_.Bind();
    return true;
  }

  void FillScene(float red, float green, float blue) override {
    // Clears colour alone, leaving the target's depth and stencil, and leaves the scene target
    // bound.
    target_.Bind();
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  void SetSceneDepthChanges(const FrameDepthChanges& changes) override {
    target_.SetDepthChanges(changes);
  }

  void Rect(float x, float y, float width, float height, OverlayRgba color) override {
    if (overlay_) overlay_->Rect(x, y, width, height, {color.r, color.g, color.b, color.a});
  }
  void Text(float x, float y, std::string_view text, float scale, OverlayRgba color) override {
    if (overlay_) overlay_->Text(x, y, text, scale, {color.r, color.g, color.b, color.a});
  }

  // Call it before Present: it reads the back buffer, whose contents are undefined after a swap.
  WindowPicture ReadPicture() override {
    CopySceneToWindow();
    WindowPicture picture;
    const auto [width, height] = Size();
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    // GL's rows run bottom up.
    const size_t row = static_cast<size_t>(width) * 4;
    // Swaps rows from both ends towards the middle. With a height of 5, rows 0 and 4 then 1 and 3
    // change places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
      std::swap_ranges(picture.rgba.begin() + static_cast<ptrdiff_t>(y * row),
                       picture.rgba.begin() + static_cast<ptrdiff_t>((y + 1) * row),
                       picture.rgba.begin() + static_cast<ptrdiff_t>((height - 1 - y) * row));
    }
    return picture;
  }

  void Present() override {
    CopySceneToWindow();
    // The overlay goes straight into the window's framebuffer, after the copy, which would
    // otherwise cover it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (overlay_) overlay_->End();
    // Waits until the GPU has finished drawing, so the time taken next marks the swap itself and
    // not rendering still under way.
    glFinish();
    const auto swapStart = FramePacer::Clock::now();
    SDL_GL_SwapWindow(window_);
    SleepUntil(pacer_.NextFrameStart(swapStart, FramePacer::Clock::now()));
  }

 private:
  // In drawable pixels, not window coordinates, and at least 1 each way, so that targets and
  // divisions get no zero size.
  std::pair<int, int> Size() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {std::max(width, 1), std::max(height, 1)};
  }

  void CopySceneToWindow() {
    // Copies at most once per frame, so ReadPicture followed by Present does not copy twice. What
    // is drawn into the scene after the first copy does not reach the window in that frame.
    if (sceneCopied_) return;
    sceneCopied_ = true;
    const auto [width, height] = Size();
    target_.ShowIn(width, height);
  }

  // True when `event` is to be delivered. It is reset first, so fields that a kind of event does
  // not use hold their defaults.
  bool Translate(const SDL_Event& e, WindowEvent& event) {
    event = WindowEvent{};
    const Uint32 id = SDL_GetWindowID(window_);
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        event.type = WindowEventType::Closed;
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != id) return false;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          closed_ = true;
          event.type = WindowEventType::Closed;
          return true;
        }
        // SDL sends this for size changes made by the user and by the program alike. The size
        // passed on is the drawable's, in pixels, rather than the one in SDL's event.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          event.type = WindowEventType::Resized;
          std::tie(event.width, event.height) = Size();
          return true;
        }
        return false;
      case SDL_KEYDOWN: {
        event.type = WindowEventType::Key;
        event.key = KeyOf(e.key.keysym.sym);
        if (event.key == WindowKey::Character)
          event.character = static_cast<char>(e.key.keysym.sym);
        event.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        event.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        event.control = (e.key.keysym.mod & KMOD_CTRL) != 0;
        // Alt+F4 is delivered as Closed instead of as a key.
        if (event.alt && e.key.keysym.sym == SDLK_F4) {
          closed_ = true;
          event.type = WindowEventType::Closed;
        }
        return true;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        event.type =
            e.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown : WindowEventType::MouseUp;
        event.button = ButtonOf(e.button.button);
        std::tie(event.x, event.y) = ToPixels(e.button.x, e.button.y);
        return true;
      case SDL_MOUSEMOTION:
        event.type = WindowEventType::MouseMove;
        std::tie(event.x, event.y) = ToPixels(e.motion.x, e.motion.y);
        event.dx = e.motion.xrel;
        event.dy = e.motion.yrel;
        return true;
      case SDL_MOUSEWHEEL: {
        event.type = WindowEventType::Wheel;
        event.wheel = static_cast<float>(e.wheel.y);
        // Undoes the system's reversed scrolling, so a positive value keeps one meaning under
        // either setting.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) event.wheel = -event.wheel;
        int x = 0;
        int y = 0;
        // Asks for the pointer's current position, in window coordinates, to be converted like
        // those of the other mouse events.
        SDL_GetMouseState(&x, &y);
        std::tie(event.x, event.y) = ToPixels(x, y);
        return true;
      }
      case SDL_DROPFILE:
        if (e.drop.file == nullptr) return false;
        event.type = WindowEventType::FileDrop;
        event.file = e.drop.file;
        // SDL 2 gives the path string to the receiver of the event, who must free it.
        SDL_free(e.drop.file);
        return true;
      default:
        return false;
    }
  }

  // Window coordinates to drawable pixels (they differ on high-density displays).
  std::pair<int, int> ToPixels(int x, int y) const {
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    const auto [width, height] = Size();
    // With a window 800 wide and a drawable 1600 wide, x = 100 becomes 100 * 1600 / 800 = 200.
    // Multiplying first keeps the precision that integer division would lose.
    return {x * width / std::max(windowWidth, 1), y * height / std::max(windowHeight, 1)};
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  WindowTarget target_{RenderSettings{}};
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  // Set by the frame's first copy, cleared by BeginFrame.
  bool sceneCopied_ = false;
  bool closed_ = false;
  std::unique_ptr<OverlayDrawing> overlay_;
  // Replaced in Open once the display's refresh rate is known.
  FramePacer pacer_{60.0};
};

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& caption, int width, int height,
                                     std::string& why) {
  auto window = std::make_unique<SdlAppWindow>();
  // Returning here destroys the half-opened window, whose destructor undoes the steps that had
  // succeeded.
  if (!window->Open(caption, width, height, why)) return nullptr;
  return window;
}

std::pair<float, float> Window::TextSize(std::string_view text, float scale) {
  const std::array<float, 2> size = OverlayDrawing::TextSize(text, scale);
  return {size[0], size[1]};
}

}  // namespace gamelib
