// Model loading, animation, placement and drawing, and the camera.
#include <new>
#include <string>

#include "api/library_state.h"
#include "api/model_loading.h"
#include "core/log.h"
#include "gamelib/GameLib.h"

using namespace gamelib;

namespace {

glm::vec3 ToGlm(Vector3 v) { return {v.x, v.y, v.z}; }

// The clip of `source`'s animation `index` bound to `model`, its physics baking from now on.
std::shared_ptr<const MotionClip> ClipFor(ModelInstance& model, int index,
                                          const ModelInstance& source, bool nameCheck,
                                          BakeScheduler* bakes) {
  // The sign is tested before the cast to size_t. Null means there is no such animation, and
  // AttachAnimation reports it as -1.
  if (index < 0 || static_cast<size_t>(index) >= source.ownClips.size()) return nullptr;
  // A model's own clip is already bound to it, so it skips the binding below.
  if (&source == &model) return BakedOwnClip(model, static_cast<size_t>(index), bakes);
  const std::shared_ptr<const MotionClip>& own = source.ownClips[static_cast<size_t>(index)];
  // An index in range can still have no clip.
  if (!own) return nullptr;
  const ModelData& data = *model.asset->model;
  std::shared_ptr<const MotionClip> bound =
      nameCheck ? BindMotion(data, own->motion)
                : BindMotionByOrder(data, *source.asset->model, own->motion);
  return WithBakedPhysics(model.asset->model, std::move(bound), bakes);
}

}  // namespace

// Returns the new model's handle, or -1 with no session, a failed load or too little memory. A
// failed upload is not an error: the model is still added and can be animated, and DrawModel skips
// it.
int LoadModel(const char* path) {
  LibraryState& library = Library();
  if (!library.session) return -1;
  try {
    // Without a renderer nothing will draw the textures: their pixels go as they are decoded.
    std::unique_ptr<ModelInstance> model =
        LoadModelInstance(path, library.renderer != nullptr);
    if (!model) return -1;
    UploadModel(library, *model);
    return library.models.Add(std::move(model));
  } catch (const std::bad_alloc&) {
    // Running out of memory is caught here so that the caller gets -1 instead of an exception;
    // unwinding has already freed the model.
    LogLine(std::string("model load failed: out of memory: ") + path);
    return -1;
  }
}

int AttachAnimation(int model, int animIndex, int source, int nameCheck) {
  LibraryState& library = Library();
  const ModelTable& models = library.models;
  ModelInstance* target = models.Find(model);
  if (target == nullptr) return -1;
  // A negative source means the model's own animations. Any other value must be the handle of a
  // loaded model, whose motion is then bound to the target.
  const ModelInstance* from = source < 0 ? target : models.Find(source);
  if (from == nullptr) return -1;
  std::shared_ptr<const MotionClip> clip =
      ClipFor(*target, animIndex, *from, nameCheck != 0, library.bakes.get());
  if (!clip) return -1;
  WaitForFirstFrame(*clip);  // the bake runs on ahead of the play head
  // The result is the attach index that AnimationTotalTime and SetAnimationTime take.
  return target->animator->Attach(std::move(clip));
}

float AnimationTotalTime(int model, int attachIndex) {
  const ModelInstance* instance = Library().models.Find(model);
  return instance != nullptr ? instance->animator->TotalTime(attachIndex) : -1.0f;
}

int SetAnimationTime(int model, int attachIndex, float time) {
  ModelInstance* instance = Library().models.Find(model);
  if (instance == nullptr) return -1;
  return instance->animator->SetTime(attachIndex, time) ? 0 : -1;
}

Vector3 ModelPosition(int model) {
  const ModelInstance* instance = Library().models.Find(model);
  // An unknown handle gives the origin, the same answer as for a model standing there.
  if (instance == nullptr) return {0.0f, 0.0f, 0.0f};
  return {instance->position.x, instance->position.y, instance->position.z};
}

int SetModelPosition(int model, Vector3 position) {
  ModelInstance* instance = Library().models.Find(model);
  if (instance == nullptr) return -1;
  // The matrix and the position are written together: DrawModel uses the first and ModelPosition
  // returns the second.
  const glm::vec3 translation = ToGlm(position);
  // Only the translation column changes; rotation and scale stay as they are.
  instance->world[3] = glm::vec4(translation, 1.0f);
  instance->position = translation;
  return 0;
}

int DrawModel(int model) {
  LibraryState& library = Library();
  ModelInstance* instance = library.models.Find(model);
  if (instance == nullptr) return -1;
  if (!library.renderer) {
    // The flag limits this to one line, however many draws follow. A missing renderer is not an
    // error for the caller, so the result is 0.
    if (!library.missingRendererLogged) LogLine("models are not drawn: no renderer");
    library.missingRendererLogged = true;
    return 0;
  }
  // A model whose upload failed (logged then) draws nothing.
  if (!instance->gpu) return 0;
  ViewSetup view;
  view.view = library.camera.view;
  view.projection = library.camera.projection;
  view.viewportWidth = library.session->ScreenWidth();
  view.viewportHeight = library.session->ScreenHeight();
  // The shadow setting has to reach the renderer before Submit to count for this model. With no
  // key at the current time, the renderer's setting is not touched.
  if (const SelfShadowKey* key = instance->animator->SelfShadowKeyNow()) {
    library.renderer->SetSelfShadow(SelfShadowFromKey(key->mode, key->distance));
  }
  library.renderer->Submit(*instance->gpu, instance->animator->CurrentPose(), instance->world,
                           view);
  return 0;
}

int SetCameraClipRange(float nearDistance, float farDistance) {
  LibraryState& library = Library();
  return SetClipRange(library.camera, nearDistance, farDistance, kScreenWidth, kScreenHeight) ? 0
                                                                                              : -1;
}

int PlaceCamera(Vector3 eye, Vector3 target) {
  // The qualified name is the function that works on a CameraState. When it refuses the placement,
  // the result is -1 and the earlier camera stays.
  return gamelib::PlaceCamera(Library().camera, ToGlm(eye), ToGlm(target)) ? 0 : -1;
}
