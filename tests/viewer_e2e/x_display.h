// A private X server for end-to-end tests, and the few things the tests do with it: find the
// program's window, read its pixels, move the focus, close a window as a window manager would.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gamelib::testing {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // row 0 at the top

  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class XDisplay {
 public:
  // Starts Xvfb on a free display number (1280 x 1024, 24 bits), or nullptr with `why`. With
  // `windowManager` (a program such as "openbox") that manager runs on it too, and the focus
  // is moved through it, as a pager does: Wine's windows take the focus no other way.
  static std::unique_ptr<XDisplay> Start(std::string& why, const std::string& windowManager = "");
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  const std::string& Name() const { return name_; }  // ":N"
  ::Display* Connection() const { return display_; }

  // Mapped windows whose name is `name`: top-level ones, or those in a window manager's frames.
  std::vector<Window> WindowsNamed(const std::string& name) const;
  std::string WindowName(Window window) const;
  // Position on the screen, and size.
  WindowGeometry Geometry(Window window) const;
  // The same of the top-level window holding `window`: a window manager's frame, or the window.
  WindowGeometry OuterGeometry(Window window) const;
  Picture Capture(Window window) const;
  // A plain window of our own, mapped and given the focus.
  Window OpenOtherWindow();
  void Focus(Window window);
  // Asks the window to close, as the close box does (WM_DELETE_WINDOW).
  void RequestClose(Window window);

 private:
  XDisplay(pid_t server, std::string name, ::Display* display)
      : server_(server), name_(std::move(name)), display_(display) {}
  bool StartWindowManager(const std::string& program, std::string& why);
  void FindNamed(Window parent, const std::string& name, int depth,
                 std::vector<Window>& found) const;
  pid_t server_;
  pid_t windowManager_ = -1;
  std::string name_;
  ::Display* display_;
};

bool WritePng(const std::filesystem::path& file, const Picture& picture);

}  // namespace gamelib::testing
