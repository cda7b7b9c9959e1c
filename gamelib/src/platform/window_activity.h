// WindowActivity: whether the library's window can run frames, followed from its events.
// The window is active while it has the input focus and is not minimised; once closed (close box,
// Alt+F4 pressed in it, the window manager, a quit request) it stays closed.
#pragma once

#include <cstdint>

union SDL_Event;

namespace gamelib {

struct WindowActivity {
  bool focused = false;
  bool minimized = false;
  bool closed = false;

  bool Active() const { return focused && !minimized && !closed; }
};

// Applies an event; events of other windows than `windowId` are ignored. Returns true when the
// window lost the focus (held keys should then be forgotten).
bool ApplyWindowEvent(const SDL_Event& event, uint32_t windowId, WindowActivity& activity);

}  // namespace gamelib
