// PlayerScene: the models, motions, camera motion, light keys and song of a ScenePlan, loaded;
// several characters stand side by side along X, stages at the origin. Files that fail to load
// leave a message and the rest plays.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gamelib/SongPlayer.h"
#include "gamelib/engine.h"
#include "scene_plan.h"

namespace player {

class PlayerScene {
 public:
  explicit PlayerScene(const gamelib::engine::Engine& engine) : engine_(engine) {}

  // Adds what `plan` names; one line in `messages` per file that could not be used.
  void Add(const ScenePlan& plan, gamelib::SongPlayer* song, std::vector<std::string>& messages);

  // A motion dropped on the window: played by the last character added, with what it played.
  void AddMotionToLast(const std::filesystem::path& file, std::vector<std::string>& messages);

  // The last frame of every motion, the camera's and the song's.
  double LastFrame(const gamelib::SongPlayer* song) const;
  // Whether every bake has reached `frame`, and the share of the way to it the slowest has come.
  bool ReadyAt(double frame) const;
  double ReadyShare(double frame) const;
  void PoseAt(double frame);
  // The light of the last motion named with light keys at `frame`; the default light without.
  gamelib::engine::Light LightAt(double frame) const;

  const std::vector<gamelib::engine::SceneModel>& Models() const { return sceneModels_; }
  const std::optional<gamelib::engine::Motion>& CameraMotion() const { return camera_; }
  const std::vector<gamelib::engine::Actor>& Characters() const { return characters_; }
  const std::vector<gamelib::engine::Model>& CharacterModels() const { return characterModels_; }
  // Where a screenshot goes: beside the first motion, else beside the first model.
  std::filesystem::path ScreenshotFolder() const { return screenshotFolder_; }

 private:
  void AddCharacter(const CharacterPlan& plan, std::vector<std::string>& messages);
  void AddStage(const std::filesystem::path& file, std::vector<std::string>& messages);
  void PlaceSideBySide();
  void CollectModels();

  const gamelib::engine::Engine& engine_;
  std::vector<gamelib::engine::Model> characterModels_;
  std::vector<gamelib::engine::Actor> characters_;
  std::vector<gamelib::engine::Model> stageModels_;
  std::vector<gamelib::engine::Actor> stages_;
  std::optional<gamelib::engine::Motion> camera_;
  std::optional<gamelib::engine::Motion> light_;
  std::vector<gamelib::engine::SceneModel> sceneModels_;
  std::filesystem::path screenshotFolder_;
};

}  // namespace player
