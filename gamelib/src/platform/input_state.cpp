/*
 * Merges keyboard and pad into one set of bits. Keys are remembered from events in held_, while
 * the pad is polled through SDL each time Bits is called, so events matter to it only for opening
 * and closing. PadBits works on a plain reading and needs no device.
 */
#include "platform/input_state.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "core/log.h"

namespace gamelib {
namespace {

struct KeyBit {
  SDL_Scancode key;
  int bit;
};

constexpr KeyBit kKeyBits[] = {
    {SDL_SCANCODE_DOWN, 0x1}, {SDL_SCANCODE_KP_2, 0x1},      {SDL_SCANCODE_LEFT, 0x2},
    {SDL_SCANCODE_KP_4, 0x2}, {SDL_SCANCODE_RIGHT, 0x4},     {SDL_SCANCODE_KP_6, 0x4},
    {SDL_SCANCODE_UP, 0x8},   {SDL_SCANCODE_KP_8, 0x8},      {SDL_SCANCODE_Z, 0x10},
    {SDL_SCANCODE_X, 0x20},   {SDL_SCANCODE_C, 0x40},        {SDL_SCANCODE_A, 0x80},
    {SDL_SCANCODE_S, 0x100},  {SDL_SCANCODE_D, 0x200},       {SDL_SCANCODE_Q, 0x400},
    {SDL_SCANCODE_W, 0x800},  {SDL_SCANCODE_ESCAPE, 0x1000}, {SDL_SCANCODE_SPACE, 0x2000},
};

constexpr int kDown = 0x1, kLeft = 0x2, kRight = 0x4, kUp = 0x8;
constexpr int kFirstButtonBit = 0x10;
constexpr double kAxisTravel = 32767.0;

}  // namespace

// Stick and hat are merged, so opposite directions can both be set: stick left with hat right
// gives 0x6.
int PadBits(const PadReading& pad) {
  int bits = 0;
  // The threshold is 0.35 * 32767 = 11468.45, so an axis value of 11469 counts and 11468 does not.
  const double threshold = kStickDeadZone * kAxisTravel;
  if (pad.axisY > threshold) bits |= kDown;
  if (pad.axisX < -threshold) bits |= kLeft;
  if (pad.axisX > threshold) bits |= kRight;
  if (pad.axisY < -threshold) bits |= kUp;
  if (pad.hat & SDL_HAT_DOWN) bits |= kDown;
  if (pad.hat & SDL_HAT_LEFT) bits |= kLeft;
  if (pad.hat & SDL_HAT_RIGHT) bits |= kRight;
  if (pad.hat & SDL_HAT_UP) bits |= kUp;
  for (int i = 0; i < kPadButtonCount; ++i) {
    // The first button gives 0x10 and the last, i = 23, gives 0x8000000, which still fits a
    // positive int.
    if (pad.buttons[static_cast<size_t>(i)]) bits |= kFirstButtonBit << i;
  }
  return bits;
}

InputState::~InputState() {
  // The pad must be closed while SDL is still running, so the owner destroys this object before
  // calling SDL_Quit.
  if (pad_ != nullptr) SDL_JoystickClose(pad_);
}

void InputState::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int code = event.key.keysym.scancode;
      if (code >= 0 && code < kScancodeCount) {
        held_[static_cast<size_t>(code)] = event.type == SDL_KEYDOWN;
      }
      break;
    }
    case SDL_JOYDEVICEADDED:
      // A pad that arrives while another is open is ignored.
      if (pad_ == nullptr) OpenFirstPad();
      break;
    case SDL_JOYDEVICEREMOVED:
      // For a removal, SDL puts the instance id in `which`, not a device index, so it is compared
      // with the id saved at opening. Another pad that is still connected then takes over.
      if (pad_ != nullptr && event.jdevice.which == padInstance_) {
        SDL_JoystickClose(pad_);
        pad_ = nullptr;
        padInstance_ = -1;
        OpenFirstPad();
      }
      break;
    default:
      break;
  }
}

void InputState::ReleaseAllKeys() { held_.fill(false); }

int InputState::KeyboardBits() const {
  int bits = 0;
  for (const KeyBit& k : kKeyBits) {
    // Two keys may share a bit: with Down and keypad 2 both held, releasing one leaves 0x1 set.
    if (held_[static_cast<size_t>(k.key)]) bits |= k.bit;
  }
  return bits;
}

int InputState::Bits(int source) const {
  int bits = 0;
  if (source & kInputSourceKeyboard) bits |= KeyboardBits();
  if ((source & kInputSourcePad1) && pad_ != nullptr) {
    PadReading reading;
    // A device with fewer than two axes keeps the reading's zeros, so its stick counts as centred.
    if (SDL_JoystickNumAxes(pad_) >= 2) {
      reading.axisX = SDL_JoystickGetAxis(pad_, 0);
      reading.axisY = SDL_JoystickGetAxis(pad_, 1);
    }
    if (SDL_JoystickNumHats(pad_) >= 1) reading.hat = SDL_JoystickGetHat(pad_, 0);
    const int buttons = std::min(SDL_JoystickNumButtons(pad_), kPadButtonCount);
    for (int i = 0; i < buttons; ++i) {
      reading.buttons[static_cast<size_t>(i)] = SDL_JoystickGetButton(pad_, i) != 0;
    }
    bits |= PadBits(reading);
  }
  return bits;
}

void InputState::OpenFirstPad() {
  const int count = SDL_NumJoysticks();
  // A device that fails to open is passed over and the next one tried; if none opens, pad_ stays
  // null.
  for (int i = 0; i < count && pad_ == nullptr; ++i) {
    pad_ = SDL_JoystickOpen(i);
    if (pad_ != nullptr) {
      padInstance_ = SDL_JoystickInstanceID(pad_);
      const char* name = SDL_JoystickName(pad_);
      LogLine(std::string("game pad 1: ") + (name != nullptr ? name : "(unnamed)"));
    }
  }
}

}  // namespace gamelib
