// The input bit set: keys from the events handed to it, the first game pad read from SDL (here a
// virtual joystick), and the two sources combined or apart.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input_state.h"

namespace gamelib {
namespace {

// The event starts zeroed, so fields not set here, such as the modifiers and the repeat flag, read
// as none.
SDL_Event KeyEvent(SDL_Scancode key, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key;
  return event;
}

void Press(InputState& input, SDL_Scancode key) { input.HandleEvent(KeyEvent(key, true)); }
void Release(InputState& input, SDL_Scancode key) { input.HandleEvent(KeyEvent(key, false)); }

TEST(KeyboardBits, EachKeyGivesItsBitWhileHeld) {
  const struct {
    SDL_Scancode key;
    int bit;
  } cases[] = {
      {SDL_SCANCODE_DOWN, 0x1}, {SDL_SCANCODE_KP_2, 0x1},      {SDL_SCANCODE_LEFT, 0x2},
      {SDL_SCANCODE_KP_4, 0x2}, {SDL_SCANCODE_RIGHT, 0x4},     {SDL_SCANCODE_KP_6, 0x4},
      {SDL_SCANCODE_UP, 0x8},   {SDL_SCANCODE_KP_8, 0x8},      {SDL_SCANCODE_Z, 0x10},
      {SDL_SCANCODE_X, 0x20},   {SDL_SCANCODE_C, 0x40},        {SDL_SCANCODE_A, 0x80},
      {SDL_SCANCODE_S, 0x100},  {SDL_SCANCODE_D, 0x200},       {SDL_SCANCODE_Q, 0x400},
      {SDL_SCANCODE_W, 0x800},  {SDL_SCANCODE_ESCAPE, 0x1000}, {SDL_SCANCODE_SPACE, 0x2000},
      {SDL_SCANCODE_RETURN, 0}, {SDL_SCANCODE_KP_5, 0},        {SDL_SCANCODE_E, 0},
  };
  // One state serves the whole table, so a bit left behind by one key would also show up in the
  // checks of the next. Rows with bit 0 are keys that must give nothing.
  InputState input;
  for (const auto& c : cases) {
    Press(input, c.key);
    EXPECT_EQ(input.Bits(kInputSourceKeyboard), c.bit) << SDL_GetScancodeName(c.key);
    Release(input, c.key);
    EXPECT_EQ(input.Bits(kInputSourceKeyboard), 0) << SDL_GetScancodeName(c.key);
  }
}

TEST(KeyboardBits, ArrowAndKeypadOfOneDirectionGiveOneBitAndKeysCombine) {
  InputState input;
  Press(input, SDL_SCANCODE_LEFT);
  // Two held keys share bit 0x2, so the state has to remember keys, not bits: clearing the bit on
  // the first release would lose the keypad key.
  Press(input, SDL_SCANCODE_KP_4);
  EXPECT_EQ(input.Bits(kInputSourceKeyboard), 0x2);
  Release(input, SDL_SCANCODE_LEFT);
  EXPECT_EQ(input.Bits(kInputSourceKeyboard), 0x2) << "keypad 4 is still held";
  Press(input, SDL_SCANCODE_UP);
  Press(input, SDL_SCANCODE_SPACE);
  EXPECT_EQ(input.Bits(kInputSourceKeyboard), 0x2 | 0x8 | 0x2000);
  EXPECT_EQ(input.Bits(kInputSourcePad1), 0) << "no pad: the pad source gives nothing";
  // Keypad 4, Up and Space are still down here and no release events follow; this call alone has
  // to clear them.
  input.ReleaseAllKeys();
  EXPECT_EQ(input.Bits(kInputSourceKeyboard | kInputSourcePad1), 0);
}

// Gives each test a virtual joystick with 2 axes, 24 buttons and 1 hat, and an InputState that has
// already been handed the events queued when it was attached. Read sets the whole pad and returns
// its bits.
class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 24, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(index);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
    // Attaching a joystick queues events; they are passed on as a main loop would do it, before
    // the first Read.
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) input_.HandleEvent(event);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, and then the pad may never have been
    // opened.
    if (pad_ != nullptr) SDL_JoystickClose(pad_);
    SDL_Quit();
  }

  // Sets the pad (stick at rest unless given) and returns the pad's bits.
  int Read(int16_t x, int16_t y, uint8_t hat, int button = -1) {
    SDL_JoystickSetVirtualAxis(pad_, 0, x);
    SDL_JoystickSetVirtualAxis(pad_, 1, y);
    SDL_JoystickSetVirtualHat(pad_, 0, hat);
    // Every button is written on each call, so one pressed by an earlier Read does not linger. The
    // default of -1 matches no index and leaves them all up.
    for (int b = 0; b < 24; ++b) SDL_JoystickSetVirtualButton(pad_, b, b == button ? 1 : 0);
    // The values set above are only picked up by SDL at the next update; without it the bits would
    // show the previous state.
    SDL_JoystickUpdate();
    return input_.Bits(kInputSourcePad1);
  }

  SDL_Joystick* pad_ = nullptr;
  InputState input_;
};

TEST_F(VirtualPad, StickCountsOutsideADeadZoneOf035) {
  // These come to 11140 and 11796, on either side of 0.35 * 32767, which is about 11468. Positive
  // y is down, so it gives 0x1.
  const int16_t inside = static_cast<int16_t>(0.34 * 32767);
  const int16_t outside = static_cast<int16_t>(0.36 * 32767);
  const struct {
    int16_t x, y;
    int bits;
  } cases[] = {
      {0, 0, 0},
      {inside, 0, 0},
      {static_cast<int16_t>(-inside), static_cast<int16_t>(-inside), 0},
      {outside, 0, 0x4},
      {static_cast<int16_t>(-outside), 0, 0x2},
      {0, outside, 0x1},
      {0, static_cast<int16_t>(-outside), 0x8},
      {32767, -32768, 0x4 | 0x8},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Read(c.x, c.y, SDL_HAT_CENTERED), c.bits) << c.x << "," << c.y;
}

// SDL numbers its hat directions differently, so the value cannot be passed straight through:
// left-up is 8 | 1 = 9 in SDL and 0x2 | 0x8 = 0xA here.
TEST_F(VirtualPad, HatGivesItsDirectionsIncludingDiagonals) {
  const struct {
    uint8_t hat;
    int bits;
  } cases[] = {
      {SDL_HAT_CENTERED, 0},
      {SDL_HAT_DOWN, 0x1},
      {SDL_HAT_LEFT, 0x2},
      {SDL_HAT_RIGHT, 0x4},
      {SDL_HAT_UP, 0x8},
      {SDL_HAT_LEFTUP, 0x2 | 0x8},
      {SDL_HAT_RIGHTUP, 0x4 | 0x8},
      {SDL_HAT_LEFTDOWN, 0x2 | 0x1},
      {SDL_HAT_RIGHTDOWN, 0x4 | 0x1},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(0, 0, c.hat), c.bits) << int{c.hat};
}

// Counting from 0, button b gives 0x10 << b: index 8 gives 0x1000 and index 23 gives 0x8000000.
TEST_F(VirtualPad, ButtonsOneToTwentyFourTakeBits0x10Upwards) {
  EXPECT_EQ(Read(0, 0, SDL_HAT_CENTERED, 0), 0x10) << "button 1";
  EXPECT_EQ(Read(0, 0, SDL_HAT_CENTERED, 8), 0x1000) << "button 9, as Escape";
  EXPECT_EQ(Read(0, 0, SDL_HAT_CENTERED, 9), 0x2000) << "button 10, as Space";
  EXPECT_EQ(Read(0, 0, SDL_HAT_CENTERED, 23), 0x8000000) << "button 24";
}

TEST_F(VirtualPad, SourcesSelectKeyboardPadOrBoth) {
  // The result is not needed; the hat stays up for the checks below.
  Read(0, 0, SDL_HAT_UP);
  Press(input_, SDL_SCANCODE_SPACE);
  EXPECT_EQ(input_.Bits(kInputSourceKeyboard), 0x2000);
  EXPECT_EQ(input_.Bits(kInputSourcePad1), 0x8);
  EXPECT_EQ(input_.Bits(kInputSourceKeyboard | kInputSourcePad1), 0x2008);
  EXPECT_EQ(input_.Bits(0x0002), 0) << "a second pad is not read";
}

}  // namespace
}  // namespace gamelib
