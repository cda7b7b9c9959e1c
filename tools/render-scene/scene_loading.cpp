/*
 * Fills a Scene from the render options and answers questions about it afterwards. LoadScene reads
 * the camera and light motions first, starts the stage model on a thread of its own, and meanwhile
 * loads the characters one after another on the calling thread. Failures come back as false or an
 * empty optional with the reason in `error`, and the scene may be partly filled by then. The
 * functions at the end poll the characters' bake states to wait for the physics, report a
 * divergence or drop what diverged.
 */
#include "scene_loading.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace render_scene {
namespace fs = std::filesystem;
namespace engine = gamelib::engine;
namespace {

// Where the viewer finds its scene, relative to the folder it runs in.
constexpr const char* kCharacterPath = "那珂ver1.01/那珂ver1.0.1.pmd";
// The opening bracket is ASCII and the closing one full-width. Making them match would name a
// different file.
constexpr const char* kStagePath = "かぼちゃステージ/カボチャステージ(空セット）.pmx";

std::optional<engine::Motion> ReadMotion(const fs::path& file, std::string& error) {
  engine::Result<engine::Motion> read = engine::Motion::Load(file);
  if (!read) {
    error = read.Error();
    return std::nullopt;
  }
  return *read;
}

// A character playing its motions: the explicit ones (read before the model, which is slower),
// else the one beside the model. Only the last one attached bakes the physics, into them all.
std::optional<engine::Actor> LoadCharacter(const CharacterChoice& choice,
                                           const engine::Engine& engine, std::string& error) {
  std::vector<engine::Motion> motions;
  for (const fs::path& file : choice.motions) {
    std::optional<engine::Motion> motion = ReadMotion(file, error);
    if (!motion) return std::nullopt;
    motions.push_back(std::move(*motion));
  }
  const engine::Result<engine::Model> model = engine::Model::Load(choice.model);
  if (!model) {
    error = model.Error();
    return std::nullopt;
  }
  // With neither explicit motions nor one beside the model, the list stays empty, the attach loop
  // does nothing and the actor is returned without a motion.
  if (motions.empty() && model->MotionsBeside() > 0) {
    engine::Result<engine::Motion> beside = model->MotionBeside(0);
    if (!beside) {
      error = beside.Error();
      return std::nullopt;
    }
    motions.push_back(*beside);
  }
  engine::Actor actor(engine, *model);
  if (choice.place) actor.SetPosition({(*choice.place)[0], (*choice.place)[1], (*choice.place)[2]});
  for (size_t i = 0; i < motions.size(); ++i) {
    const engine::Status attached =
        actor.Attach(motions[i], engine::AttachOptions{i + 1 == motions.size()});
    if (!attached) {
      error = attached.Error();
      return std::nullopt;
    }
  }
  return actor;
}

bool LoadCamera(const fs::path& file, Scene& scene, std::string& error) {
  std::optional<engine::Motion> motion = ReadMotion(file, error);
  if (!motion) return false;
  if (!motion->HasCamera()) {
    error = file.string() + ": has no camera keys";
    return false;
  }
  scene.cameraFrames = motion->LastCameraFrame();
  // The light is copied, and the last frame read, before the motion is moved into scene.camera;
  // after the move it could no longer be relied on. LoadScene calls LoadLight later, so an
  // explicit light file replaces this one.
  if (motion->HasLight()) scene.light = motion;
  scene.camera = std::move(motion);
  return true;
}

bool LoadLight(const fs::path& file, Scene& scene, std::string& error) {
  std::optional<engine::Motion> motion = ReadMotion(file, error);
  if (!motion) return false;
  if (!motion->HasLight()) {
    error = file.string() + ": has no light keys";
    return false;
  }
  scene.light = std::move(motion);
  return true;
}

// The viewer's scene in a folder: its character and stage at their places in it.
std::vector<CharacterChoice> CharactersOf(const RenderOptions& options) {
  if (!options.characters.empty()) return options.characters;
  // No motions and no place: LoadCharacter then looks for a motion beside the model and leaves the
  // actor's position alone.
  return {CharacterChoice{options.folder / engine::PathFromUtf8(kCharacterPath), {}, {}}};
}

}  // namespace

bool LoadScene(const RenderOptions& options, const engine::Engine& engine, Scene& scene,
               std::string& error) {
  // Each file is checked before a slower one is loaded: the camera and light, then the models.
  if (options.camera && !LoadCamera(*options.camera, scene, error)) return false;
  if (options.light && !LoadLight(*options.light, scene, error)) return false;
  const Rgba8& background = options.background;
  scene.background = {background.r / 255.0f, background.g / 255.0f, background.b / 255.0f,
                      background.a / 255.0f};

  // Stays invalid when the stage is left out, which is what the valid() check below tests.
  std::future<engine::Result<engine::Model>> stage;
  if (!options.withoutStage) {
    const fs::path stageFile =
        options.stage ? *options.stage : options.folder / engine::PathFromUtf8(kStagePath);
    // The path is captured by value because stageFile goes out of scope while the thread may still
    // be loading.
    stage = std::async(std::launch::async, [stageFile] { return engine::Model::Load(stageFile); });
  }
  bool charactersLoaded = true;
  for (const CharacterChoice& choice : CharactersOf(options)) {
    std::optional<engine::Actor> actor = LoadCharacter(choice, engine, error);
    if (!actor) {
      charactersLoaded = false;
      // Leaves only the loop, so that the stage load is still collected below.
      break;
    }
    scene.characters.push_back(std::move(*actor));
  }
  if (!stage.valid()) return charactersLoaded;
  const engine::Result<engine::Model> stageModel = stage.get();
  if (stageModel) scene.stage.emplace(engine, *stageModel);
  // A character's error is kept even if the stage failed too; the stage's is reported only when
  // the characters were fine.
  if (charactersLoaded && !stageModel) error = stageModel.Error();
  return charactersLoaded && stageModel;
}

// A camera ending at frame 300 with characters of 250 and 420 frames gives 420; a scene with no
// motion gives 0.
double SceneFrames(const Scene& scene) {
  double frames = scene.cameraFrames;
  for (const engine::Actor& character : scene.characters) {
    frames = std::max(frames, static_cast<double>(character.TotalFrames()));
  }
  return frames;
}

BakeEnd WaitForBake(const Scene& scene, const std::function<bool()>& interrupted) {
  // The bakes cannot wake a signal handler's flag, so this looks again now and then.
  constexpr std::chrono::milliseconds kLookAgain{10};
  for (;;) {
    bool running = false;
    for (const engine::Actor& character : scene.characters) {
      const engine::BakeState state = character.Bake().state;
      // One diverged bake settles the answer, even while others are still running. `interrupted`
      // is asked only after a pass that found a running bake and no diverged one.
      if (state == engine::BakeState::Diverged) return BakeEnd::Diverged;
      running = running || state == engine::BakeState::Running;
    }
    if (!running) return BakeEnd::Finished;
    if (interrupted()) return BakeEnd::Interrupted;
    std::this_thread::sleep_for(kLookAgain);
  }
}

bool BakeDiverged(const Scene& scene) {
  return std::any_of(scene.characters.begin(), scene.characters.end(), [](const auto& character) {
    return character.Bake().state == engine::BakeState::Diverged;
  });
}

void DropPhysics(Scene& scene) {
  for (engine::Actor& character : scene.characters) {
    // Characters whose bake is running or finished keep their physics.
    if (character.Bake().state == engine::BakeState::Diverged) character.DropPhysics();
  }
}

}  // namespace render_scene
