// InputState: the keyboard and first game pad as one bit set.
//
// Keys are tracked from the events the pump hands over (so synthetic events count like real
// ones); the game pad is the first joystick SDL reports, read when the bit set is asked for.
//
//   Bit           Keyboard                  First game pad
//   0x1 down      Down, keypad 2            stick down; hat down, down-left, down-right
//   0x2 left      Left, keypad 4            stick left; hat left, up-left, down-left
//   0x4 right     Right, keypad 6           stick right; hat right, up-right, down-right
//   0x8 up        Up, keypad 8              stick up; hat up, up-left, up-right
//   0x10..0x800   Z X C A S D Q W           buttons 1..8
//   0x1000        Escape                    button 9
//   0x2000        Space                     button 10
//   0x4000..      -                         buttons 11..24 (up to 0x8000000)
#pragma once

#include <array>
#include <cstdint>

union SDL_Event;
struct _SDL_Joystick;

namespace gamelib {

// Sources that may be combined: the keyboard and the first game pad.
inline constexpr int kInputSourceKeyboard = 0x1000;
inline constexpr int kInputSourcePad1 = 0x0001;

// A stick direction counts once the stick is pushed past this share of its travel.
inline constexpr double kStickDeadZone = 0.35;
inline constexpr int kPadButtonCount = 24;

struct PadReading {
  int16_t axisX = 0;  // SDL convention: negative left
  int16_t axisY = 0;  // SDL convention: negative up
  uint8_t hat = 0;    // SDL_HAT_* bits
  std::array<bool, kPadButtonCount> buttons{};
};

// The pad's bits for one reading.
int PadBits(const PadReading& pad);

class InputState {
 public:
  InputState() = default;
  ~InputState();
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  // Key presses and releases, pads coming and going.
  void HandleEvent(const SDL_Event& event);
  // Forgets every held key (the window lost focus, so releases would be missed).
  void ReleaseAllKeys();
  // The bit set for `source`, a combination of kInputSourceKeyboard and kInputSourcePad1.
  int Bits(int source) const;
  int KeyboardBits() const;

 private:
  void OpenFirstPad();

  static constexpr int kScancodeCount = 512;
  std::array<bool, kScancodeCount> held_{};
  _SDL_Joystick* pad_ = nullptr;
  int32_t padInstance_ = -1;
};

}  // namespace gamelib
