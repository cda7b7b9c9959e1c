// Window: a resizable desktop window for programs that draw scenes themselves (the player): its
// events (keys, mouse, wheel, files dropped on it, size changes, closing), full screen on and
// off, plain text and rectangles over the picture, the picture read back, and its presentation.
//
//   auto window = gamelib::Window::Open("Player", 1280, 720, why);
//   while (!window->Closed()) {
//     for (gamelib::WindowEvent event; window->NextEvent(event);) Handle(event);
//     window->BeginFrame();                       // black, the whole window
//     ... draw the scene (gamelib/engine_window.h) ...
//     window->Text(10, 10, "Paused", 2, {1, 1, 1, 1});
//     window->Present();                          // paced to the display
//   }
//
// Pixels count from the top left corner of the window's drawable area. Text is ASCII, 6 x 12
// pixels a character at scale 1. One window per program; all calls belong to one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gamelib {

enum class WindowKey : uint8_t {
  Other,
  Character,  // a printable key: WindowEvent::character
  Space,
  Return,
  Escape,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  F1,
  F11,
  F12,
};

enum class WindowEventType : uint8_t {
  Key,        // key, character, shift, alt, control
  MouseDown,  // button, x, y
  MouseUp,    // button, x, y
  MouseMove,  // x, y, dx, dy
  Wheel,      // wheel (steps, up positive), x, y
  FileDrop,   // file (UTF-8)
  Resized,    // width, height
  Closed,
};

enum class MouseButton : uint8_t { None, Left, Middle, Right };

struct WindowEvent {
  WindowEventType type = WindowEventType::Key;
  WindowKey key = WindowKey::Other;
  char character = 0;  // lower-case letters, digits and punctuation as on the key
  bool shift = false;
  bool alt = false;
  bool control = false;
  MouseButton button = MouseButton::None;
  int x = 0;
  int y = 0;
  int dx = 0;
  int dy = 0;
  float wheel = 0.0f;
  std::string file;
  int width = 0;
  int height = 0;
};

struct OverlayRgba {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};

// A picture read back from a window, top row first, 4 bytes a pixel (RGBA).
struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

class Window {
 public:
  // An ordinary resizable window of that size, centred, with an OpenGL 3.3 context; null with
  // `why` when there is no display or no such context.
  static std::unique_ptr<Window> Open(const std::string& caption, int width, int height,
                                      std::string& why);
  virtual ~Window() = default;

  // The next waiting event; false when none waits.
  virtual bool NextEvent(WindowEvent& event) = 0;
  virtual bool Closed() const = 0;

  virtual void SetFullScreen(bool on) = 0;
  virtual bool FullScreen() const = 0;
  // The drawable area in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Starts a frame: the whole window black.
  virtual void BeginFrame() = 0;
  // Over what was drawn so far this frame.
  virtual void Rect(float x, float y, float width, float height, OverlayRgba color) = 0;
  virtual void Text(float x, float y, std::string_view text, float scale, OverlayRgba color) = 0;
  // Width and height of `text` in pixels (lines apart by '\n').
  static std::pair<float, float> TextSize(std::string_view text, float scale);
  // What this frame shows so far (the scene, before any text or rectangles).
  virtual WindowPicture ReadPicture() = 0;
  // Shows the frame, paced to the display's refresh.
  virtual void Present() = 0;
};

}  // namespace gamelib
