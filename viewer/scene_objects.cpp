/*
 * Forwards the viewer's model and camera calls to the game library and keeps the handles it
 * returns.
 */
#include "scene_objects.h"

Vector3 MakeVector3(float x, float y, float z) { return Vector3{x, y, z}; }

// Each initializer uses the members before it, so their declaration order in the class must stay
// as it is.
AnimatedModel::AnimatedModel(const char* path, int animIndex, int animSource, int nameCheck)
    : modelHandle(LoadModel(path)),
      attachIndex(AttachAnimation(modelHandle, animIndex, animSource, nameCheck)),
      totalTime(AnimationTotalTime(modelHandle, attachIndex)) {}

StageModel::StageModel(const char* path) : modelHandle(LoadModel(path)) {}

void Camera::SetDepthRange(float nearDistance, float farDistance) {
  SetCameraClipRange(nearDistance, farDistance);
}

void Camera::Place(Vector3 position, Vector3 target) { PlaceCamera(position, target); }
