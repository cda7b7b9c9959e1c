// GameLib: a small game library for showing animated PMD/PMX models with VMD motions.
//
// Everything is plain functions on integer handles. A call with a handle or index that names
// nothing fails without effect (-1, -1.0f or a zero vector). All calls belong to one thread.
// The library draws a 640 x 480 screen and writes its log to "Log.txt" in the current folder.
// One copy of a program runs per user and display: a second one gets no window, and its first
// PumpMessages returns -1.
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

// Library lifetime. InitGameLib opens the window full screen (the screen scaled to the desktop)
// and returns 0 (also when already running) or -1; when only graphics fails to start, the window
// stays open and -1 is returned. EndGameLib closes the window and releases everything.
int InitGameLib();
int EndGameLib();
// 1: an ordinary 640 x 480 window, centred, captioned "GameLib", not resizable; 0: full screen.
// Graphics carry on through the switch (one GL context for the window's life), so loaded models
// stay drawable; graphics that had stopped are started again. 0 or -1.
int ChangeWindowMode(int windowed);
// Later drawing goes to `target` (only kDrawTargetBackBuffer); resets the camera to its defaults:
// eye (0, 10, -30) looking at (0, 10, 0), clip range 1 .. 1000. 0, or -1 without graphics.
int SelectDrawTarget(int target);

// Handles the window's events. 0 while the program is to go on, -1 once the window is gone.
// While the window is inactive or minimised, it waits here until it is active again.
int PumpMessages();
// Clears the whole drawing target to black, depth to the far value.
int ClearDrawTarget();
// Shows the back buffer, paced to the display's refresh.
int PresentFrame();

// Input bit set of a source (kInputKeyboardAndPad1 ...): the four directions above (arrows, keypad
// 2/4/6/8, the pad's stick past a 0.35 dead zone or its hat), then Z X C A S D Q W or pad buttons
// 1..8 on 0x10..0x800, Escape or button 9 on 0x1000, Space or button 10 on 0x2000, buttons 11..24
// on 0x4000..0x8000000. Waits, like PumpMessages, while the window is inactive.
int ReadInputState(int source);

// Camera: a perspective projection (60-degree vertical field of view, the screen's aspect, depth
// 0 at near and 1 at far) and a left-handed look-at with +Y up (+Z from the eye to the target).
// A near and far less than 0.0001 apart leave the projection as it was (-1); so does a view
// without direction (eye at the target, or straight up or down).
int SetCameraClipRange(float nearDistance, float farDistance);
int PlaceCamera(Vector3 eye, Vector3 target);

// Models. `path` is a NUL-terminated string in the library's code page (Shift-JIS), relative to
// the current folder; the motions beside the model become its animations 0, 1, ... Returns the
// handle, or -1 when the file cannot be loaded or the library is not running.
int LoadModel(const char* path);
// Attaches animation `animIndex` of `source` (negative: the model itself) to `model`; with
// `nameCheck` bones are matched by name, otherwise by order. Returns the attach index or -1.
// The model's physics is baked into an animation when it is attached (once for each of its own),
// in the background ahead of the play head; animations never attached are never baked.
int AttachAnimation(int model, int animIndex, int source, int nameCheck);
// The attachment's largest key-frame number; -1.0f on any error.
float AnimationTotalTime(int model, int attachIndex);
// Poses the model at `time`, held to 0 .. total time, when it is next drawn.
int SetAnimationTime(int model, int attachIndex, float time);
// The model's translation; (0, 0, 0) for a bad handle. A loaded model stands at the origin.
Vector3 ModelPosition(int model);
int SetModelPosition(int model, Vector3 position);
// Draws the model depth-tested through the current camera with its current pose and position,
// with its shadows. The models of a frame reach the drawing target together, at PresentFrame
// (or the next ClearDrawTarget or SelectDrawTarget), so that each one's shadow falls on the others.
int DrawModel(int model);
