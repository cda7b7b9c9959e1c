// ScenePlan: what the files named on the command line (or dropped on the window) become, in the
// order given: characters with their motions, stages, the camera motion, the light keys and the
// song, and a message for every file that is none of these.
//
//   ScenePlan plan;
//   for (const auto& file : files) AddToPlan(plan, file, ProbeFile(file));
//   FinishPlan(plan);
//
// The rules: a motion with bone or morph keys goes to the last model named before it (the first
// model when none was); a motion with camera keys is the camera motion, and one with light keys
// the light's (the last of each wins; one file may be several of these). A model with motions,
// named or found beside it, is a character; one without is a stage, drawn as it stands; when no
// model has a motion, the first model is the character. A sound file is the song (the last wins).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace player {

enum class FileKind { Missing, Folder, Model, Motion, Sound, Unknown };

// What a look at a file found; `why` says what is wrong with a Missing or Unknown one.
struct FileFacts {
  FileKind kind = FileKind::Unknown;
  bool boneOrMorphKeys = false;  // motions
  bool cameraKeys = false;       // motions
  bool lightKeys = false;        // motions
  bool motionsBeside = false;    // models: motion files beside it, named after it
  std::string why{};
};

struct CharacterPlan {
  std::filesystem::path model;
  std::vector<std::filesystem::path> motions;  // empty: the motion beside the model, if any
  bool hasMotionsBeside = false;
};

struct ScenePlan {
  std::vector<CharacterPlan> characters;
  std::vector<std::filesystem::path> stages;
  std::optional<std::filesystem::path> camera;
  std::optional<std::filesystem::path> light;
  std::optional<std::filesystem::path> song;
  // One line per file that was not taken, naming it.
  std::vector<std::string> problems;

  // Models in the order named; FinishPlan sorts them into characters and stages.
  std::vector<CharacterPlan> models;
  // Motions named before any model, for the first one.
  std::vector<std::filesystem::path> earlyMotions;
};

void AddToPlan(ScenePlan& plan, const std::filesystem::path& file, const FileFacts& facts);
void FinishPlan(ScenePlan& plan);

// Where the viewer finds its scene inside a folder: the character and the stage.
std::filesystem::path ViewerCharacterPath(const std::filesystem::path& folder);
std::filesystem::path ViewerStagePath(const std::filesystem::path& folder);

}  // namespace player
