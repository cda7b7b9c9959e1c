// GameLib: a small game library for showing animated PMD/PMX models with VMD motions.
//
// Everything is plain functions on integer handles. A call with a handle or index that names
// nothing fails without effect (-1, -1.0f or a zero vector). All calls belong to one thread.
//
//   InitGameLib();                      // opens the window (full screen at first)
//   ChangeWindowMode(1);                // ... then an ordinary 640 x 480 window
//   SelectDrawTarget(kDrawTargetBackBuffer);
//   int model = LoadModel("folder/model.pmd");
//   int anim = AttachAnimation(model, 0, -1, 0);
//   while (PumpMessages() == 0) {
//     ClearDrawTarget();
//     SetAnimationTime(model, anim, t);
//     DrawModel(model);
//     PresentFrame();
//   }
//   EndGameLib();
#pragma once

#include <cstdint>

struct Vector3 {
  float x;
  float y;
  float z;
};

// Drawing targets.
inline constexpr int kDrawTargetBackBuffer = -2;

// Input sources for ReadInputState: keyboard bits, first game pad bits, or both combined.
inline constexpr int kInputKeyboard = 0x1000;
inline constexpr int kInputPad1 = 0x0001;
inline constexpr int kInputKeyboardAndPad1 = kInputKeyboard | kInputPad1;

// Input bits.
inline constexpr int kInputDown = 0x1;
inline constexpr int kInputLeft = 0x2;
inline constexpr int kInputRight = 0x4;
inline constexpr int kInputUp = 0x8;

// Library lifetime. InitGameLib returns 0 (also when already initialised) or -1.
int InitGameLib();
int EndGameLib();
// 1: an ordinary window; 0: full screen. Restarts graphics; loaded models survive. 0 or -1.
int ChangeWindowMode(int windowed);
// Later drawing goes to `target`; resets camera, projection and drawing area. 0 or -1.
int SelectDrawTarget(int target);

// Handles the window's events. 0 while the program is to go on, -1 once the window is gone.
// While the window is inactive or minimised, it waits here until it is active again.
int PumpMessages();
// Clears the whole drawing target to black, depth to the far value.
int ClearDrawTarget();
// Shows the back buffer, paced to the display's refresh.
int PresentFrame();

// Input bit set of a source (kInputKeyboardAndPad1 ...).
int ReadInputState(int source);

// Camera: perspective clip range (near, far) and a left-handed look-at with +Y up.
int SetCameraClipRange(float nearDistance, float farDistance);
int PlaceCamera(Vector3 eye, Vector3 target);

// Models. `path` is a NUL-terminated string in the library's code page (Shift-JIS).
int LoadModel(const char* path);
// Attaches animation `animIndex` of `source` (negative: the model itself) to `model`; with
// `nameCheck` bones are matched by name, otherwise by order. Returns the attach index or -1.
int AttachAnimation(int model, int animIndex, int source, int nameCheck);
float AnimationTotalTime(int model, int attachIndex);
int SetAnimationTime(int model, int attachIndex, float time);
Vector3 ModelPosition(int model);
int SetModelPosition(int model, Vector3 position);
int DrawModel(int model);
