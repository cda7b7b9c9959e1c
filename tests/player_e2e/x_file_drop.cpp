/*
 * Plays the source side of an X drag and drop over its own display connection, so the target
 * window sees messages as from another program. The source window first claims the drag selection,
 * then enter and position messages go out unprompted. From there the loop reacts to what the
 * target sends: an accepting status triggers the drop, a selection request is answered with the
 * URI list, and a finished message ends it with success. A refusal, or ten seconds without
 * finishing, ends it with false and a reason.
 */
#include "x_file_drop.h"

#include <X11/Xatom.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace gamelib::testing {
namespace {

constexpr long kProtocolVersion = 5;

// "file://" and the path with every byte but the unreserved ones and '/' escaped.
std::string FileUri(const std::filesystem::path& file) {
  std::string uri = "file://";
  // Unsigned, since a negative char would widen to eight hex digits under %X: byte 0xC3 must give
  // "%C3".
  for (const unsigned char c : std::filesystem::absolute(file).string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", c);
    uri += plain ? std::string(1, static_cast<char>(c)) : std::string(escaped);
  }
  return uri;
}

}  // namespace

bool DropFiles(const std::string& displayName, Window target,
               const std::vector<std::filesystem::path>& files, std::string& why) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(displayName.c_str()),
                                                            XCloseDisplay);
  if (!display) {
    why = "cannot connect to " + displayName;
    return false;
  }
  Display* d = display.get();
  const auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
  const Atom enter = atom("XdndEnter"), position = atom("XdndPosition"),
             status = atom("XdndStatus"), drop = atom("XdndDrop"), finished = atom("XdndFinished"),
             selection = atom("XdndSelection"), copy = atom("XdndActionCopy"),
             uriList = atom("text/uri-list");
  const Window root = DefaultRootWindow(d);
  const Window source = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
  // The target fetches the file list from this selection's owner, so ownership is taken before the
  // first message.
  XSetSelectionOwner(d, selection, source, CurrentTime);

  const auto send = [&](Atom type, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = d;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    // Each message names the source window first, which tells the target whom to answer.
    event.xclient.data.l[0] = static_cast<long>(source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(d, target, False, NoEventMask, &event);
    XFlush(d);
  };
  std::string list;
  for (const auto& file : files) list += FileUri(file) + "\r\n";

  int x = 0;
  int y = 0;
  Window child = 0;
  // The position message carries root coordinates packed in one long: a target at (100, 50) gives
  // (120, 70), sent as 120 << 16 | 70.
  XTranslateCoordinates(d, target, root, 20, 20, &x, &y, &child);
  // The protocol version sits in the top byte; the low bit stays 0, as the one offered type fits
  // in the message itself.
  send(enter, kProtocolVersion << 24, static_cast<long>(uriList), None, None);
  send(position, 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(copy));

  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool dropped = false;
  while (std::chrono::steady_clock::now() < end) {
    // XNextEvent blocks on an empty queue, which would outlast the deadline.
    if (XPending(d) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    XEvent event;
    XNextEvent(d, &event);
    // Once the drop is sent, further status messages are ignored, so it goes out only once.
    if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
      if ((event.xclient.data.l[1] & 1) == 0) {
        why = "the window does not accept the files";
        return false;
      }
      dropped = true;
      send(drop, 0, CurrentTime, 0, 0);
    } else if (event.type == SelectionRequest) {
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.display = d;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.time = request.time;
      // None tells the requestor that the conversion was refused; it stays so for any target but
      // the URI list.
      reply.xselection.property = None;
      if (request.target == uriList) {
        XChangeProperty(d, request.requestor, request.property, uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()),
                        static_cast<int>(list.size()));
        reply.xselection.property = request.property;
      }
      XSendEvent(d, request.requestor, False, NoEventMask, &reply);
      XFlush(d);
    } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
      XDestroyWindow(d, source);
      return true;
    }
  }
  why = dropped ? "the window never finished with the files" : "the window never answered";
  return false;
}

}  // namespace gamelib::testing
