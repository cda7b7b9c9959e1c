/*
 * Runs Xvfb, and a window manager if one is asked for, as child processes and talks to the server
 * over one Xlib connection. Start brings them up in a fixed order: server, display number read
 * from a pipe, connection, error handler, window manager. The destructor takes them down the other
 * way round. Whether windowManager_ is positive decides both how deep windows are searched for and
 * how the focus is moved. A window can vanish at any moment, so the queries check each Xlib result
 * and answer with an empty name, size or picture.
 */
#include "viewer_e2e/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace gamelib::testing {
namespace {

// A window that vanished under a request is not a reason to end the test program.
int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

}  // namespace

// Until the XDisplay object exists, each failure path here has to stop and reap the server itself;
// from then on the destructor does it.
std::unique_ptr<XDisplay> XDisplay::Start(std::string& why, const std::string& windowManager) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    why = "pipe failed";
    return nullptr;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Only the read end is closed: Xvfb inherits the write end through exec and is told its number
    // by -displayfd.
    close(pipeFds[0]);
    const std::string fd = std::to_string(pipeFds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test program.
    _exit(127);
  }
  // The parent must give up its copy of the write end, or the read below would never see the end
  // of the pipe if Xvfb died without writing.
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    why = "fork failed";
    return nullptr;
  }
  // Xvfb writes the display number once it accepts connections.
  std::string number;
  // Read byte by byte up to the newline or the end of the pipe: "99" and a newline give the
  // display name ":99".
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  // Nothing was written, as when exec failed. The child has not been reaped yet, so its pid is
  // still its own and the kill cannot hit another process.
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    why = "Xvfb did not start (is it installed?)";
    return nullptr;
  }
  const std::string name = ":" + number;
  ::Display* display = XOpenDisplay(name.c_str());
  if (display == nullptr) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    why = "cannot connect to Xvfb on " + name;
    return nullptr;
  }
  // Xlib's default handler ends the program on an error. The handler is shared by the whole
  // process, not kept per connection.
  XSetErrorHandler(IgnoreXError);
  std::unique_ptr<XDisplay> started(new XDisplay(pid, name, display));
  // Returning nullptr destroys started, and its destructor closes the connection and stops the
  // server.
  if (!windowManager.empty() && !started->StartWindowManager(windowManager, why)) return nullptr;
  return started;
}

bool XDisplay::StartWindowManager(const std::string& program, std::string& why) {
  windowManager_ = fork();
  if (windowManager_ == 0) {
    setenv("DISPLAY", name_.c_str(), 1);
    execlp(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // A failed fork leaves -1 here, which the destructor and the other methods read as no window
  // manager.
  if (windowManager_ < 0) {
    why = "fork failed";
    return false;
  }
  // A window manager announces itself on the root window once it manages the screen.
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The call also returns Success when the property is absent, with no items, so the item count
    // is what tells that the manager has announced itself.
    const bool announced =
        XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        items == 1;
    if (data != nullptr) XFree(data);
    if (announced) return true;
    if (waitpid(windowManager_, nullptr, WNOHANG) == windowManager_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  why = program + " did not start managing the screen";
  return false;
}

// The connection is closed while the server still runs, because Xlib ends the whole program when
// it finds its server gone. Each waitpid reaps the child, so no zombie stays behind.
XDisplay::~XDisplay() {
  if (windowManager_ > 0) {
    kill(windowManager_, SIGTERM);
    waitpid(windowManager_, nullptr, 0);
  }
  XCloseDisplay(display_);
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

std::string XDisplay::WindowName(Window window) const {
  // The name's bytes whatever encoding it was stored in: STRING, UTF8_STRING, or "UTF-8" as
  // SDL's message boxes have it.
  XTextProperty property;
  std::string result;
  if (XGetWMName(display_, window, &property) == 0) return result;
  // Format 8 means the value is made of bytes, and nitems is then its length in bytes.
  if (property.value != nullptr && property.format == 8) {
    result.assign(reinterpret_cast<const char*>(property.value), property.nitems);
  }
  if (property.value != nullptr) XFree(property.value);
  return result;
}

std::vector<Window> XDisplay::WindowsNamed(const std::string& name) const {
  std::vector<Window> found;
  // A window manager puts each top-level window into a frame of its own, a level or two down.
  FindNamed(DefaultRootWindow(display_), name, windowManager_ > 0 ? 3 : 1, found);
  return found;
}

// depth counts the levels still to search: 1 looks at the direct children of parent only, 3 also
// at their children and grandchildren. A window that matches is not searched further, so nothing
// inside it is reported.
void XDisplay::FindNamed(Window parent, const std::string& name, int depth,
                         std::vector<Window>& found) const {
  Window root = 0;
  Window grandParent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, parent, &root, &grandParent, &children, &count) == 0) return;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    // A window that is gone or not viewable is skipped with all it holds; nothing inside an
    // unmapped window is viewable either.
    if (XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      continue;
    }
    if (WindowName(children[i]) == name) {
      found.push_back(children[i]);
    } else if (depth > 1) {
      FindNamed(children[i], name, depth - 1, found);
    }
  }
  if (children != nullptr) XFree(children);
}

// The attributes give a position relative to the parent, which may be a manager's frame, so the
// window's corner is translated to the root window instead. The size stays 0 if either request
// fails, and Capture relies on that.
WindowGeometry XDisplay::Geometry(Window window) const {
  XWindowAttributes attributes;
  WindowGeometry geometry;
  Window child = 0;
  if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
      XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &geometry.x,
                            &geometry.y, &child) != 0) {
    geometry.width = attributes.width;
    geometry.height = attributes.height;
  }
  return geometry;
}

WindowGeometry XDisplay::OuterGeometry(Window window) const {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Climbs until the parent is the root. If the window vanishes on the way the query fails, the
  // loop ends, and Geometry reports a zero size.
  while (XQueryTree(display_, window, &root, &parent, &children, &count) != 0) {
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) break;
    window = parent;
  }
  return Geometry(window);
}

Picture XDisplay::Capture(Window window) const {
  Picture picture;
  const WindowGeometry geometry = Geometry(window);
  if (geometry.width <= 0 || geometry.height <= 0) return picture;
  // The server refuses this for a window that is not viewable or lies partly off the screen; the
  // result is then null and the picture stays empty.
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(geometry.width),
                            static_cast<unsigned>(geometry.height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = geometry.width;
  picture.height = geometry.height;
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  uint8_t* out = picture.rgb.data();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // The shifts below fit a screen with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
      // 7: pixel 0x336699 gives the bytes 0x33, 0x66, 0x99.
      const unsigned long pixel = XGetPixel(image, x, y);
      *out++ = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
      *out++ = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
      *out++ = static_cast<uint8_t>(pixel & image->blue_mask);
    }
  }
  XDestroyImage(image);
  return picture;
}

Window XDisplay::OpenOtherWindow() {
  const int screen = DefaultScreen(display_);
  const Window window =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 200, 0,
                          BlackPixel(display_, screen), WhitePixel(display_, screen));
  XStoreName(display_, window, "other window");
  // Must come before the mapping: without it no MapNotify would be sent here and the loop below
  // would wait forever.
  XSelectInput(display_, window, StructureNotifyMask);
  XMapWindow(display_, window);
  XEvent event;
  do {
    // Also flushes the requests above to the server. Waiting for the map matters because the
    // server rejects focus on a window that is not viewable.
    XNextEvent(display_, &event);
  } while (event.type != MapNotify);
  Focus(window);
  return window;
}

void XDisplay::Focus(Window window) {
  if (windowManager_ <= 0) {
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    // Returns once the server has handled the requests, so keys sent by another program afterwards
    // find the new focus.
    XSync(display_, False);
    return;
  }
  // Asked of the window manager, as a pager asks (source 2), it raises and focuses the window
  // and tells the window so in a way Wine's windows take.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;
  event.xclient.data.l[1] = CurrentTime;
  // Sent to the root with the substructure masks, which is how such requests reach the window
  // manager. The sync after it only proves that the server took the event, not that the manager
  // has acted on it.
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display_, False);
}

void XDisplay::RequestClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. It is only a
  // request: the program decides what to do, and this does not wait for it.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

// Rows are packed without padding, three bytes a pixel, hence the stride of width * 3.
bool WritePng(const std::filesystem::path& file, const Picture& picture) {
  return stbi_write_png(file.c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                        picture.width * 3) != 0;
}

}  // namespace gamelib::testing
