// Files named on the command line, in order, become the scene: motions go to the last model
// named before them, models without motions are stages, a camera or light motion and a song
// are taken once each, and every other file is reported by name.
#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "scene_plan.h"

namespace player {
namespace {

namespace fs = std::filesystem;

// motionsBeside makes a model a character even when no motion on the command line goes to it.
FileFacts Model(bool motionsBeside = false) {
  return {.kind = FileKind::Model, .motionsBeside = motionsBeside};
}
// The three flags are independent, as one file may hold several kinds of keys. With all of them
// false it is a motion with nothing to play, which the plan reports as a problem.
FileFacts Motion(bool boneOrMorph, bool camera = false, bool light = false) {
  return {.kind = FileKind::Motion,
          .boneOrMorphKeys = boneOrMorph,
          .cameraKeys = camera,
          .lightKeys = light};
}
FileFacts Other(FileKind kind, const char* why) { return {.kind = kind, .why = why}; }

// What each fixture name is, as a look at the file would find it.
FileFacts Facts(const std::string& name) {
  // Built once and only read afterwards. A name missing from the table makes at() throw, so a
  // misspelt file in a case fails the test instead of passing as some default.
  static const std::map<std::string, FileFacts> kFacts{
      {"a.pmx", Model()},
      {"b.pmd", Model()},
      {"stage.pmx", Model()},
      {"beside.pmd", Model(true)},
      {"dance.vmd", Motion(true)},
      {"face.vmd", Motion(true)},
      {"camera.vmd", Motion(false, true)},
      {"light.vmd", Motion(false, false, true)},
      {"all.vmd", Motion(true, true, true)},
      {"empty.vmd", Motion(false)},
      {"song.wav", {.kind = FileKind::Sound}},
      {"song2.ogg", {.kind = FileKind::Sound}},
      {"missing.pmx", Other(FileKind::Missing, "no such file")},
      {"notes.txt", Other(FileKind::Unknown, "not a model")},
  };
  return kFacts.at(name);
}

// One command line and the plan it must give. Members left out of a case are expected to be empty
// or zero, so every case also checks that nothing extra turns up.
struct Case {
  // Also becomes the last part of the test's name, so it must be unique in the table and made of
  // characters GoogleTest accepts there, without spaces.
  const char* name;
  std::vector<std::string> files;
  // "model: motion motion" per character, then the stages, camera, light, song, problem count.
  std::vector<std::string> characters{};
  std::vector<std::string> stages{};
  std::string camera{};
  std::string light{};
  std::string song{};
  size_t problems = 0;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Flattens a character to one string so that a mismatch prints readably. Motions keep their order,
// as in "a.pmx: dance.vmd face.vmd"; a character without motions ends at the colon, as in
// "a.pmx:".
std::string Describe(const CharacterPlan& character) {
  std::string text = character.model.string() + ":";
  for (const fs::path& motion : character.motions) text += " " + motion.string();
  return text;
}

class Plans : public ::testing::TestWithParam<Case> {};

TEST_P(Plans, SortTheFilesAsTheRulesSay) {
  const Case& c = GetParam();
  ScenePlan plan;
  // Files go in one at a time in command-line order, because a motion belongs to the last model
  // named before it.
  for (const std::string& file : c.files) AddToPlan(plan, file, Facts(file));
  // Some choices need the whole list: a motion named before any model waits for the first one, and
  // a model is a stage only if no motion turns out to be its own. The plan is therefore read only
  // after this call.
  FinishPlan(plan);
  std::vector<std::string> characters{};
  for (const CharacterPlan& character : plan.characters) characters.push_back(Describe(character));
  // Compares order as well as content, so characters must come in the order their models were
  // named.
  EXPECT_EQ(characters, c.characters);
  std::vector<std::string> stages;
  for (const fs::path& stage : plan.stages) stages.push_back(stage.string());
  EXPECT_EQ(stages, c.stages);
  // An absent file and an empty path look the same here; an empty string in the case therefore
  // means that none was chosen.
  EXPECT_EQ(plan.camera.value_or("").string(), c.camera);
  EXPECT_EQ(plan.light.value_or("").string(), c.light);
  EXPECT_EQ(plan.song.value_or("").string(), c.song);
  // Only the number of problems is fixed by a case. Their wording is free as long as no message is
  // empty.
  EXPECT_EQ(plan.problems.size(), c.problems);
  for (const std::string& problem : plan.problems) EXPECT_FALSE(problem.empty());
}

// In the case of the bad files, missing.pmx, notes.txt and empty.vmd make the 3 problems, while
// light.vmd is taken as the light and is not added to the motions of a.pmx. In the case with a
// model that has motions beside it, beside.pmd is already a character, so stage.pmx stays a stage
// though it comes first and no motion is named.
INSTANTIATE_TEST_SUITE_P(
    Table, Plans,
    ::testing::Values(Case{.name = "TheUsualFive",
                           .files = {"a.pmx", "dance.vmd", "camera.vmd", "song.wav", "stage.pmx"},
                           .characters = {"a.pmx: dance.vmd"},
                           .stages = {"stage.pmx"},
                           .camera = "camera.vmd",
                           .song = "song.wav"},
                      Case{.name = "SeveralMotionsPlayTogetherOnOneCharacter",
                           .files = {"a.pmx", "dance.vmd", "face.vmd"},
                           .characters = {"a.pmx: dance.vmd face.vmd"}},
                      Case{.name = "EachMotionGoesToTheLastModelBeforeIt",
                           .files = {"a.pmx", "dance.vmd", "b.pmd", "face.vmd", "stage.pmx"},
                           .characters = {"a.pmx: dance.vmd", "b.pmd: face.vmd"},
                           .stages = {"stage.pmx"}},
                      Case{.name = "AStageFirstStaysAStage",
                           .files = {"stage.pmx", "a.pmx", "dance.vmd"},
                           .characters = {"a.pmx: dance.vmd"},
                           .stages = {"stage.pmx"}},
                      Case{.name = "WithoutAnyMotionTheFirstModelIsTheCharacter",
                           .files = {"a.pmx", "stage.pmx"},
                           .characters = {"a.pmx:"},
                           .stages = {"stage.pmx"}},
                      Case{.name = "AModelWithMotionsBesideItIsACharacter",
                           .files = {"stage.pmx", "beside.pmd"},
                           .characters = {"beside.pmd:"},
                           .stages = {"stage.pmx"}},
                      Case{.name = "AMotionBeforeAnyModelGoesToTheFirst",
                           .files = {"dance.vmd", "a.pmx", "face.vmd"},
                           .characters = {"a.pmx: dance.vmd face.vmd"}},
                      Case{.name = "OneFileMayBeMotionCameraAndLight",
                           .files = {"a.pmx", "all.vmd"},
                           .characters = {"a.pmx: all.vmd"},
                           .camera = "all.vmd",
                           .light = "all.vmd"},
                      Case{.name = "TheLastSongWinsAndTheFirstIsReported",
                           .files = {"a.pmx", "song.wav", "song2.ogg"},
                           .characters = {"a.pmx:"},
                           .song = "song2.ogg",
                           .problems = 1},
                      Case{.name = "BadFilesAreReportedAndTheRestIsKept",
                           .files = {"missing.pmx", "a.pmx", "notes.txt", "empty.vmd", "light.vmd",
                                     "dance.vmd"},
                           .characters = {"a.pmx: dance.vmd"},
                           .light = "light.vmd",
                           .problems = 3},
                      Case{.name = "MotionsWithoutAnyModelAreReported",
                           .files = {"dance.vmd", "song.wav"},
                           .song = "song.wav",
                           .problems = 1}),
    [](const ::testing::TestParamInfo<Case>& c) { return c.param.name; });

}  // namespace
}  // namespace player
