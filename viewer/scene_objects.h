// The viewer's scene: thin holders of the game library's handles. Plain classes, made once at
// start and never destroyed; the library owns the models, their animation and the camera.
#pragma once

#include "gamelib/GameLib.h"

Vector3 MakeVector3(float x, float y, float z);

// A model with one of its animations attached.
class AnimatedModel {
 public:
  // `path`: NUL-terminated Shift-JIS bytes. Loads the model, attaches animation `animIndex` of
  // `animSource` (negative: the model itself) with `nameCheck`, and reads its total time.
  AnimatedModel(const char* path, int animIndex, int animSource, int nameCheck);

  int modelHandle;  // -1 if loading failed
  int attachIndex;  // -1 if attaching failed
  float totalTime;  // in animation frames; -1.0 when the library has none
};

// A model drawn as it stands.
class StageModel {
 public:
  explicit StageModel(const char* path);

  int modelHandle;  // -1 if loading failed
};

// Writes straight into the library's camera; keeps nothing itself.
class Camera {
 public:
  void SetDepthRange(float nearDistance, float farDistance);
  // +Y is up.
  void Place(Vector3 position, Vector3 target);
};
