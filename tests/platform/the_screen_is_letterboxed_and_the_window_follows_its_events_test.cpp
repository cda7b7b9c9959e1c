// The 640 x 480 screen's place in the window, and the window's activity from its events.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window_activity.h"
#include "targets/window_target.h"

namespace gamelib {
namespace {

// The smaller of the two scales wins and the rest is split evenly: 1920x1080 allows 3 across and
// 2.25 down, so the area is 1440x1080 with (1920 - 1440) / 2 = 240 on the left. A window of no
// width gives an all-zero area, not one centred at y = 240.
TEST(LetterboxRect, KeepsTheScreensShapeCentredInTheWindow) {
  const struct {
    int width, height;
    WindowArea expected;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},        // a window of the screen's size: 1:1
      {1920, 1080, {240, 0, 1440, 1080}},  // wide display: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},    // tall display: bars top and bottom
      {1024, 768, {0, 0, 1024, 768}},     {0, 480, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const WindowArea r = LetterboxRect(640, 480, c.width, c.height);
    EXPECT_EQ(r.x, c.expected.x) << c.width << "x" << c.height;
    EXPECT_EQ(r.y, c.expected.y) << c.width << "x" << c.height;
    EXPECT_EQ(r.width, c.expected.width) << c.width << "x" << c.height;
    EXPECT_EQ(r.height, c.expected.height) << c.width << "x" << c.height;
  }
}

SDL_Event WindowEvent(uint32_t window, SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = window;
  event.window.event = static_cast<Uint8>(id);
  return event;
}

// Walks one state through a series of events, so the order of the steps matters: each check rests
// on the events before it.
TEST(WindowActivity, ActiveOnlyWithTheFocusAndNotMinimisedClosedForGood) {
  WindowActivity activity;
  EXPECT_FALSE(activity.Active());
  ApplyWindowEvent(WindowEvent(7, SDL_WINDOWEVENT_FOCUS_GAINED), 7, activity);
  EXPECT_TRUE(activity.Active());
  EXPECT_TRUE(ApplyWindowEvent(WindowEvent(7, SDL_WINDOWEVENT_FOCUS_LOST), 7, activity))
      << "losing the focus asks for held keys to be forgotten";
  EXPECT_FALSE(activity.Active());
  ApplyWindowEvent(WindowEvent(3, SDL_WINDOWEVENT_FOCUS_GAINED), 7, activity);
  EXPECT_FALSE(activity.Active()) << "another window's event";
  ApplyWindowEvent(WindowEvent(7, SDL_WINDOWEVENT_FOCUS_GAINED), 7, activity);
  ApplyWindowEvent(WindowEvent(7, SDL_WINDOWEVENT_MINIMIZED), 7, activity);
  EXPECT_FALSE(activity.Active());
  // No new focus event is sent, yet the window is active again, so being minimised must be kept
  // apart from having the focus.
  ApplyWindowEvent(WindowEvent(7, SDL_WINDOWEVENT_RESTORED), 7, activity);
  EXPECT_TRUE(activity.Active());
  ApplyWindowEvent(WindowEvent(7, SDL_WINDOWEVENT_CLOSE), 7, activity);
  EXPECT_TRUE(activity.closed);
  // Closing is final: focus gained afterwards does not make the window active.
  ApplyWindowEvent(WindowEvent(7, SDL_WINDOWEVENT_FOCUS_GAINED), 7, activity);
  EXPECT_FALSE(activity.Active());

  WindowActivity quitting;
  // A quit event carries no window id, so it has to count without matching window 7.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ApplyWindowEvent(quit, 7, quitting);
  EXPECT_TRUE(quitting.closed);
}

TEST(WindowActivity, AltF4ClosesTheWindowAndF4AloneDoesNot) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = 7;
  key.key.keysym.scancode = SDL_SCANCODE_F4;
  WindowActivity activity;
  ApplyWindowEvent(key, 7, activity);
  EXPECT_FALSE(activity.closed);
  // The same event is sent again with only the modifier added, so Alt alone makes the difference.
  key.key.keysym.mod = KMOD_LALT;
  ApplyWindowEvent(key, 7, activity);
  EXPECT_TRUE(activity.closed);
}

}  // namespace
}  // namespace gamelib
