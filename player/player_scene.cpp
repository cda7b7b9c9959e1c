/*
 * Loads what a plan names and keeps it as stages, characters, a camera motion and a light motion.
 * Add reports a file that fails and goes on with the others, then sets the characters in a row and
 * renews the list of actors to draw. For each picture the caller asks ReadyAt first and calls
 * PoseAt when it agrees; ReadyShare tells how far the bakes are otherwise.
 */
#include "player_scene.h"

#include <algorithm>

namespace player {
namespace fs = std::filesystem;
namespace engine = gamelib::engine;

namespace {

// Units between two characters standing side by side.
constexpr float kSpacing = 12.0f;

std::string Named(const fs::path& file) { return engine::Utf8FromPath(file); }

}  // namespace

void PlayerScene::Add(const ScenePlan& plan, gamelib::SongPlayer* song,
                      std::vector<std::string>& messages) {
  for (const std::string& problem : plan.problems) messages.push_back(problem);
  for (const fs::path& stage : plan.stages) AddStage(stage, messages);
  for (const CharacterPlan& character : plan.characters) AddCharacter(character, messages);
  if (plan.camera) {
    engine::Result<engine::Motion> camera = engine::Motion::Load(*plan.camera);
    // The camera is replaced only by a motion that has camera keys, so a file that fails leaves an
    // earlier camera in use. The light below works the same way.
    if (camera && camera->HasCamera()) {
      camera_ = *camera;
    } else {
      messages.push_back(Named(*plan.camera) + ": " +
                         (camera ? "has no camera keys" : camera.Error()));
    }
  }
  if (plan.light) {
    engine::Result<engine::Motion> light = engine::Motion::Load(*plan.light);
    if (light && light->HasLight()) {
      light_ = *light;
    } else {
      messages.push_back(Named(*plan.light) + ": " + (light ? "has no light keys" : light.Error()));
    }
  }
  if (plan.song) {
    std::string why;
    if (song == nullptr) {
      messages.push_back(Named(*plan.song) + ": no audio output, the motion plays silent");
    } else if (!song->Load(*plan.song, why)) {
      messages.push_back(Named(*plan.song) + ": " + why);
    }
  }
  // Both steps cover the actors of earlier calls too: a new character shifts the whole row, and a
  // growing vector can move the actors that sceneModels_ points to.
  PlaceSideBySide();
  CollectModels();
}

// Without its model a character is left out. A motion that fails to load or attach is reported,
// and the character joins the scene without it.
void PlayerScene::AddCharacter(const CharacterPlan& plan, std::vector<std::string>& messages) {
  engine::Result<engine::Model> model = engine::Model::Load(plan.model);
  if (!model) {
    messages.push_back(model.Error());
    return;
  }
  engine::Actor actor(engine_, *model);
  std::vector<engine::Motion> motions;
  for (const fs::path& file : plan.motions) {
    engine::Result<engine::Motion> motion = engine::Motion::Load(file);
    if (!motion) {
      messages.push_back(motion.Error());
      continue;
    }
    motions.push_back(*motion);
    // The first motion that loads, over all characters, decides the folder; later ones find it
    // set.
    if (screenshotFolder_.empty()) screenshotFolder_ = file.parent_path();
  }
  // Applies when the plan names no motion for this character. If named ones failed to load,
  // nothing from beside the model takes their place.
  if (plan.motions.empty() && model->MotionsBeside() > 0) {
    if (engine::Result<engine::Motion> beside = model->MotionBeside(0)) motions.push_back(*beside);
  }
  for (const engine::Motion& motion : motions) {
    if (engine::Status attached = actor.Attach(motion); !attached) {
      messages.push_back(attached.Error());
    }
  }
  // Falls back to the model's folder when no motion has given one yet.
  if (screenshotFolder_.empty()) screenshotFolder_ = plan.model.parent_path();
  characterModels_.push_back(*model);
  characters_.push_back(std::move(actor));
}

// Attaches to the newest character. The list of actors does not change, so the scene's pointers
// stay valid and need no renewal.
void PlayerScene::AddMotionToLast(const fs::path& file, std::vector<std::string>& messages) {
  if (characters_.empty()) {
    messages.push_back(Named(file) + ": a motion without a model to play it");
    return;
  }
  engine::Result<engine::Motion> motion = engine::Motion::Load(file);
  if (!motion) {
    messages.push_back(motion.Error());
    return;
  }
  if (engine::Status attached = characters_.back().Attach(*motion); !attached) {
    messages.push_back(attached.Error());
  }
}

void PlayerScene::AddStage(const fs::path& file, std::vector<std::string>& messages) {
  engine::Result<engine::Model> model = engine::Model::Load(file);
  if (!model) {
    messages.push_back(model.Error());
    return;
  }
  stageModels_.push_back(*model);
  stages_.emplace_back(engine_, *model);
}

void PlayerScene::PlaceSideBySide() {
  const float count = static_cast<float>(characters_.size());
  for (size_t i = 0; i < characters_.size(); ++i) {
    // Centred on x = 0: two characters stand at -6 and 6, three at -12, 0 and 12.
    const float x = (static_cast<float>(i) - (count - 1.0f) / 2.0f) * kSpacing;
    characters_[i].SetPosition({x, 0.0f, 0.0f});
  }
}

void PlayerScene::CollectModels() {
  // Stages first: they stand still, so the renderer keeps their picture between frames.
  sceneModels_.clear();
  for (const engine::Actor& stage : stages_) sceneModels_.push_back({&stage});
  for (const engine::Actor& character : characters_) sceneModels_.push_back({&character});
}

// The longest of character motions, camera motion and song decides, and stages do not count. A
// song of 10 s reaches frame 300; an empty scene gives 0.
double PlayerScene::LastFrame(const gamelib::SongPlayer* song) const {
  double last = 0.0;
  for (const engine::Actor& character : characters_)
    last = std::max<double>(last, character.TotalFrames());
  if (camera_) last = std::max<double>(last, camera_->LastCameraFrame());
  if (song != nullptr && song->HasSong()) last = std::max(last, song->Length() * 30.0);
  return last;
}

bool PlayerScene::ReadyAt(double frame) const {
  for (const engine::Actor& character : characters_) {
    const engine::BakeProgress bake = character.Bake();
    // The frame is capped at the bake's own total, so a short motion does not hold up a longer
    // scene for frames it will not have. A bake that is not running does not hold the picture
    // back.
    if (bake.state == engine::BakeState::Running &&
        bake.framesReady < std::min<double>(frame, bake.totalFrames)) {
      return false;
    }
  }
  return true;
}

double PlayerScene::ReadyShare(double frame) const {
  double share = 1.0;
  for (const engine::Actor& character : characters_) {
    const engine::BakeProgress bake = character.Bake();
    const double goal = std::min<double>(frame, bake.totalFrames);
    // The character furthest behind sets the share: 90 of 120 frames gives 0.75. A goal of 0 is
    // skipped, as it would divide by zero.
    if (bake.state == engine::BakeState::Running && goal > 0.0) {
      share = std::min(share, bake.framesReady / goal);
    }
  }
  return std::clamp(share, 0.0, 1.0);
}

engine::Light PlayerScene::LightAt(double frame) const {
  // Without a light motion the engine's default light serves.
  return light_ ? light_->LightAt(static_cast<float>(frame)) : engine::Light{};
}

// Poses the characters only; stages keep still.
void PlayerScene::PoseAt(double frame) {
  for (engine::Actor& character : characters_) character.PoseAt(static_cast<float>(frame));
}

}  // namespace player
