/*
 * Turns probed files into a scene plan in two steps. AddToPlan takes one file at a time, in the
 * order given, and stores it by kind or leaves a problem line. FinishPlan runs after the last
 * file, because a motion named later can still make an earlier model a character. Until then
 * models and early motions wait in the plan's working lists, which FinishPlan empties.
 */
#include "scene_plan.h"

namespace player {
namespace fs = std::filesystem;

namespace {

// The name as the user typed it, in UTF-8.
std::string Named(const fs::path& file) {
  // u8string gives char8_t in C++20, so the bytes are copied unchanged into a plain string.
  const std::u8string name = file.u8string();
  return name.empty() ? "(empty name)" : std::string(name.begin(), name.end());
}

}  // namespace

void AddToPlan(ScenePlan& plan, const fs::path& file, const FileFacts& facts) {
  switch (facts.kind) {
    case FileKind::Model:
      plan.models.push_back({file, {}, facts.motionsBeside});
      return;
    case FileKind::Motion: {
      bool taken = false;
      if (facts.boneOrMorphKeys) {
        auto& motions = plan.models.empty() ? plan.earlyMotions : plan.models.back().motions;
        motions.push_back(file);
        taken = true;
      }
      if (facts.cameraKeys) {
        plan.camera = file;
        taken = true;
      }
      if (facts.lightKeys) {
        plan.light = file;
        taken = true;
      }
      if (!taken) plan.problems.push_back(Named(file) + ": a motion without any keys");
      return;
    }
    case FileKind::Sound:
      // The message names the song being dropped, so it must come before the assignment below.
      if (plan.song) plan.problems.push_back(Named(*plan.song) + ": replaced by a later song");
      plan.song = file;
      return;
    case FileKind::Folder:
      plan.problems.push_back(
          Named(file) + ": " +
          (facts.why.empty() ? "a folder not laid out like the viewer's" : facts.why));
      return;
    case FileKind::Missing:
      plan.problems.push_back(Named(file) + ": " +
                              (facts.why.empty() ? "no such file" : facts.why));
      return;
    case FileKind::Unknown:
      plan.problems.push_back(
          Named(file) + ": " +
          (facts.why.empty() ? "not a model, motion or sound file" : facts.why));
      return;
  }
}

void FinishPlan(ScenePlan& plan) {
  if (!plan.earlyMotions.empty()) {
    if (plan.models.empty()) {
      for (const fs::path& motion : plan.earlyMotions) {
        plan.problems.push_back(Named(motion) + ": a motion without a model to play it");
      }
    } else {
      auto& first = plan.models.front().motions;
      // Early motions go in front to keep the order named: early {a} and own {b} give {a, b}. This
      // must precede the split below, where a motion makes the model a character.
      first.insert(first.begin(), plan.earlyMotions.begin(), plan.earlyMotions.end());
    }
    plan.earlyMotions.clear();
  }
  for (CharacterPlan& model : plan.models) {
    if (!model.motions.empty() || model.hasMotionsBeside) {
      plan.characters.push_back(std::move(model));
    } else {
      plan.stages.push_back(std::move(model.model));
    }
  }
  if (plan.characters.empty() && !plan.stages.empty()) {
    // Copied before the erase, which would destroy the source; stages {A, B} become character A
    // and stage B.
    plan.characters.push_back({plan.stages.front(), {}, false});
    plan.stages.erase(plan.stages.begin());
  }
  plan.models.clear();
}

fs::path ViewerCharacterPath(const fs::path& folder) {
  return folder / fs::path(u8"那珂ver1.01/那珂ver1.0.1.pmd");
}

fs::path ViewerStagePath(const fs::path& folder) {
  return folder / fs::path(u8"かぼちゃステージ/カボチャステージ(空セット）.pmx");
}

}  // namespace player
