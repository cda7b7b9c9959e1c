/*
 * Folds one SDL event at a time into the caller's activity record. A quit request counts for every
 * window, while key and window events must carry `windowId`. The result is true for a lost focus
 * alone; closing returns false and shows only in `closed`.
 */
#include "platform/window_activity.h"

#include <SDL.h>

namespace gamelib {

bool ApplyWindowEvent(const SDL_Event& event, uint32_t windowId, WindowActivity& activity) {
  if (event.type == SDL_QUIT) {
    activity.closed = true;
    return false;
  }
  // Alt+F4 closes the window, also where no window manager does it.
  if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F4 &&
      (event.key.keysym.mod & KMOD_ALT) != 0 && event.key.windowID == windowId) {
    activity.closed = true;
    return false;
  }
  // Stays after the quit and key checks, whose events are no SDL_WINDOWEVENT and would be dropped
  // here.
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != windowId) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      activity.focused = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      activity.focused = false;
      return true;
    case SDL_WINDOWEVENT_MINIMIZED:
      activity.minimized = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      activity.minimized = false;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      activity.closed = true;
      break;
    default:
      break;
  }
  return false;
}

}  // namespace gamelib
