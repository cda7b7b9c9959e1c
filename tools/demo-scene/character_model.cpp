/*
 * Assembles the whole character in one ModelData, with each stage appending to what earlier stages
 * left there. Bones come first because the later stages look them up by name, and the display
 * frames come last because they refer to both bones and morphs by index.
 */
#include "character_model.h"

#include <string>

#include "character_body.h"
#include "character_face.h"
#include "character_physics.h"
#include "character_skeleton.h"
#include "mesh_builder.h"

namespace gamelib::demo {
namespace {

// Resolves names to indices in the order given. A misspelt or absent bone throws out of BoneIndex
// instead of leaving a gap in the frame.
DisplayFrame BoneFrame(const ModelData& model, std::string_view name, std::string_view english,
                       const std::vector<std::string>& bones) {
  DisplayFrame frame;
  frame.name = name;
  frame.nameEnglish = english;
  for (const std::string& bone : bones) {
    frame.elements.push_back({DisplayFrameElement::Kind::Bone, BoneIndex(model, bone)});
  }
  return frame;
}

void AddDisplayFrames(ModelData& model) {
  DisplayFrame root = BoneFrame(model, "Root", "Root", {"センター"});
  root.special = true;
  model.displayFrames.push_back(root);
  DisplayFrame expressions;
  expressions.name = "表情";
  expressions.nameEnglish = "Exp";
  expressions.special = true;
  // Starts at 1 to leave out the base morph, so the face must already have been added.
  for (size_t m = 1; m < model.morphs.size(); ++m) {
    expressions.elements.push_back({DisplayFrameElement::Kind::Morph, static_cast<int32_t>(m)});
  }
  model.displayFrames.push_back(expressions);

  std::vector<std::string> arms, legs, fingers, hair;
  // Lists the left side's bones before the right's in each frame. `side` is a std::string so that
  // `+` joins it to the plain literals.
  for (std::string side : {"左", "右"}) {
    for (const char* bone : {"肩", "腕", "ひじ", "手首"}) arms.push_back(side + bone);
    for (const char* bone : {"足", "ひざ", "足首", "足ＩＫ", "つま先ＩＫ"})
      legs.push_back(side + bone);
    for (std::string_view bone : kFingerBones) fingers.push_back(side + std::string(bone));
    for (const char* bone : {"髪１", "髪２"}) hair.push_back(side + bone);
  }
  model.displayFrames.push_back(
      BoneFrame(model, "体", "Body", {"上半身", "首", "頭", "両目", "左目", "右目", "下半身"}));
  model.displayFrames.push_back(BoneFrame(model, "腕", "Arms", arms));
  model.displayFrames.push_back(BoneFrame(model, "指", "Fingers", fingers));
  model.displayFrames.push_back(BoneFrame(model, "足", "Legs", legs));
  model.displayFrames.push_back(BoneFrame(model, "髪", "Hair", hair));
}

}  // namespace

ModelData BuildCharacter() {
  ModelData model;
  model.format = ModelFormat::Pmd;
  model.version = 1.0f;
  model.encoding = TextEncoding::ShiftJis;
  model.name = "ステップちゃん";
  model.nameEnglish = "Step";
  model.comment = "GameLib のデモキャラクター。demo-scene が生成。";
  model.commentEnglish = "GameLib demo character, made by demo-scene.";

  // Skeleton before mesh, face and physics: without it their bone lookups would throw.
  AddCharacterBones(model);
  MeshBuilder builder(model);
  AddCharacterBody(model, builder);
  AddCharacterFace(model, builder);
  AddCharacterPhysics(model);
  AddDisplayFrames(model);
  return model;
}

}  // namespace gamelib::demo
