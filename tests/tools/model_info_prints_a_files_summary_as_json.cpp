/*
 * Runs model-info on one file without other options and checks the JSON summary it prints. Summary
 * does the run and parsing for the tests of accepted files; refused input goes through
 * ExpectRefused instead. Real models are checked against fixed counts, real motions against what
 * ReadVmd finds in the same bytes, and small files written on the spot cover names, old headers
 * and errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/fixtures.h"
#include "common/test_models.h"
#include "core/utf8_path.h"
#include "formats/readers.h"
#include "formats/writers.h"
#include "tools/model_info_json_reader.h"
#include "tools/model_info_runner.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;

using testing::ProgramRun;
using testing::RunModelInfo;

// Failures are recorded here but do not stop the caller. Output that cannot be parsed comes back
// as an empty object, so callers ask Has for a key they need before reading on.
testing::Json Summary(const fs::path& file) {
  const ProgramRun run = RunModelInfo({file.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::optional<testing::Json> json = testing::ParseJson(run.out);
  EXPECT_TRUE(json && json->IsObject()) << "not a JSON object:\n" << run.out;
  return json ? *json : testing::Json{testing::Json::Object{}};
}

std::vector<std::string> Strings(const testing::Json& array) {
  std::vector<std::string> strings;
  // An element that is not a string throws and so fails the test.
  for (const testing::Json& element : array.AsArray()) strings.push_back(element.AsString());
  return strings;
}

TEST(ModelInfo, SummarisesEveryRealModelWithItsCounts) {
  REQUIRE_MODELS(models);
  // `counts` names just the entries to check, while `missing` must match the whole list, in order.
  const struct {
    const char* file;
    const char* format;
    const char* encoding;
    std::map<std::string, double> counts;
    std::vector<std::string> missing;
  } cases[] = {
      {"gene_light/Gene_light.pmx",
       "PMX",
       "UTF-16LE",
       {{"vertices", 28646},
        {"faces", 47106},
        {"materials", 13},
        {"bones", 224},
        {"morphs", 184},
        {"rigidBodies", 87},
        {"joints", 92}},
       {}},
      {"mei/mei.pmd",
       "PMD",
       "Shift-JIS",
       {{"vertices", 8983},
        {"indices", 43911},
        {"materials", 17},
        {"bones", 142},
        {"ikChains", 4},
        {"morphs", 29},
        {"rigidBodies", 31},
        {"joints", 20}},
       {"blouse.png"}},
      {"tatami_room/tatami_room.pmd",
       "PMD",
       "Shift-JIS",
       {{"vertices", 4056},
        {"materials", 20},
        {"bones", 3},
        {"morphs", 0},
        {"rigidBodies", 0},
        {"joints", 0}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const testing::Json summary = Summary(models / c.file);
    // The run has already failed the test; reading absent keys would throw and keep the remaining
    // models from being checked.
    if (!summary.Has("counts")) continue;
    EXPECT_EQ(summary["kind"].AsString(), "model");
    EXPECT_EQ(summary["format"].AsString(), c.format);
    EXPECT_EQ(summary["encoding"].AsString(), c.encoding);
    for (const auto& [name, count] : c.counts) {
      EXPECT_EQ(summary["counts"][name].AsNumber(), count) << name;
    }
    // Mei's own motions lie in a subfolder, which does not count as beside the model.
    EXPECT_TRUE(summary["motions"].AsArray().empty());
    EXPECT_EQ(Strings(summary["missingTextures"]), c.missing);
  }
  const testing::Json gene = Summary(models / "gene_light/Gene_light.pmx");
  EXPECT_EQ(gene["version"].AsNumber(), 2.0);
  // Bytes per index, as the PMX header states them. Apart from vertices, indices are signed, so
  // one byte reaches only 127: 184 morphs and 224 bones need two, while 87 rigid bodies and 13
  // materials fit in one.
  const std::map<std::string, double> indexSizes = {
      {"vertex", 2}, {"texture", 1}, {"material", 1}, {"bone", 2}, {"morph", 2}, {"rigidBody", 1}};
  for (const auto& [name, size] : indexSizes) {
    EXPECT_EQ(gene["indexSizes"][name].AsNumber(), size) << name;
  }
  // The PMD format has fixed index sizes, so there is nothing to report.
  EXPECT_FALSE(Summary(models / "mei/mei.pmd").Has("indexSizes"));
}

TEST(ModelInfo, SummarisesEveryRealMotionAsTheReaderReadsIt) {
  REQUIRE_MODELS(models);
  // Counted so that a walk which finds no motions cannot pass; see the total at the end.
  size_t motions = 0;
  for (const auto& entry : fs::recursive_directory_iterator(models)) {
    if (entry.path().extension() != ".vmd") continue;
    SCOPED_TRACE(entry.path().string());
    ++motions;
    MotionData motion;
    ReadError error;
    // Ends the whole test, since there is nothing to compare the summary with.
    ASSERT_TRUE(ReadVmd(testing::ReadFileBytes(entry.path()), motion, error)) << error.Describe();
    const testing::Json summary = Summary(entry.path());
    if (!summary.Has("keys")) continue;
    EXPECT_EQ(summary["kind"].AsString(), "motion");
    EXPECT_EQ(summary["header"].AsString(), "Vocaloid Motion Data 0002");
    EXPECT_EQ(summary["keys"]["bone"].AsNumber(), motion.boneKeyCount);
    EXPECT_EQ(summary["keys"]["morph"].AsNumber(), motion.morphKeyCount);
    EXPECT_EQ(summary["keys"]["camera"].AsNumber(), motion.cameraKeys.size());
    EXPECT_EQ(summary["keys"]["property"].AsNumber(), motion.propertyKeys.size());
    EXPECT_EQ(summary["tracks"]["bone"].AsNumber(), motion.boneTracks.size());
    EXPECT_EQ(summary["tracks"]["morph"].AsNumber(), motion.morphTracks.size());
    EXPECT_EQ(summary["totalFrames"].AsNumber(), motion.totalFrames);
    EXPECT_GT(motion.totalFrames, 0u);
    // Motions run at 30 frames a second: 90 frames would be 3 seconds.
    EXPECT_DOUBLE_EQ(summary["totalSeconds"].AsNumber(), motion.totalFrames / 30.0);
  }
  EXPECT_EQ(motions, 12u);
}

TEST(ModelInfo, ListsTheMotionsBesideAModelAndTheTexturesItLacks) {
  REQUIRE_MODELS(models);
  const testing::TempDir folder;
  // Only the model file is copied, so textures present in its own folder are missing here: 16
  // instead of the one listed for it above.
  const fs::path model = folder.Write("m.pmd", testing::ReadFileBytes(models / "mei/mei.pmd"));
  folder.Write("m000_walk.vmd", testing::ReadFileBytes(models / "motions/walk.vmd"));
  folder.Write("m001.vmd", testing::ReadFileBytes(models / "motions/onehandwave.vmd"));
  const testing::Json summary = Summary(model);
  ASSERT_TRUE(summary.Has("motions"));
  // Bare file names in order of their number, with or without a text after the digits.
  EXPECT_EQ(Strings(summary["motions"]), (std::vector<std::string>{"m000_walk.vmd", "m001.vmd"}));
  EXPECT_EQ(summary["missingTextures"].AsArray().size(), 16u);  // none was copied
}

TEST(ModelInfo, EscapesNamesAndNamesTheOldMotionHeader) {
  const testing::TempDir folder;
  ModelData model = testing::MakeQuadModel(ModelFormat::Pmx);
  // Covers the quote, the backslash and control characters, which JSON must escape, and a
  // character beyond the 16-bit range, which takes two UTF-16 units in the file. The space after
  // \x07 also ends the hex escape.
  model.name = "quote\" backslash\\ tab\t newline\n bell\x07 ソ 😀";
  // A file name that is not UTF-8 comes out as valid JSON all the same.
  const fs::path file = folder.Write("odd\xFF.pmx", WritePmx(model));
  const testing::Json summary = Summary(file);
  ASSERT_TRUE(summary.Has("name"));
  EXPECT_EQ(summary["name"].AsString(), model.name);
  // Linux keeps the name's bytes, shown with U+FFFD for the bad one; Windows names are UTF-16,
  // in which the byte was a character of the system code page.
  const std::string stored = Utf8FromPath(file.filename());
  // The three bytes EF BF BD are U+FFFD in UTF-8.
  const std::string shown = stored == "odd\xFF.pmx" ? "odd\xEF\xBF\xBD.pmx" : stored;
  // Searched for and not compared whole, so the entry may hold more than the bare name.
  EXPECT_NE(summary["file"].AsString().find(shown), std::string::npos);

  MotionData motion;
  motion.oldHeader = true;
  testing::AddBoneKey(motion, "センター", 7);
  const testing::Json old = Summary(folder.Write("old.vmd", WriteVmd(motion)));
  ASSERT_TRUE(old.Has("header"));
  EXPECT_EQ(old["header"].AsString(), "Vocaloid Motion Data file");
  // The single key sits at frame 7, which is therefore the motion's length.
  EXPECT_EQ(old["totalFrames"].AsNumber(), 7);
}

TEST(ModelInfo, FailsWithAClearErrorAndNoOutput) {
  const testing::TempDir folder;
  ModelData model = testing::MakeQuadModel(ModelFormat::Pmx);
  std::vector<uint8_t> cut = WritePmx(model);
  // Dropping the last 10 bytes leaves a valid start, so the reader gets into the file and has to
  // report where it stopped.
  cut.resize(cut.size() - 10);
  // The files are written while this table is built, so they exist before the first run. Exit code
  // 1 is for files, 2 for wrong usage; "a.pmx" need not exist, as those runs must fail on their
  // arguments.
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      {"missing file", {(folder.Path() / "none.pmx").string()}, 1, "none.pmx: cannot be read"},
      {"not a model or motion",
       {folder.Write("notes.txt", std::vector<uint8_t>{'h', 'i'}).string()},
       1,
       "is not a PMD, PMX or VMD file"},
      {"cut short", {folder.Write("cut.pmx", cut).string()}, 1, " at byte "},
      {"a folder", {folder.Path().string()}, 1, "is not a regular file"},
      {"no file", {}, 2, "usage: model-info FILE"},
      {"two files", {"a.pmx", "b.pmx"}, 2, "usage: model-info FILE"},
      {"an unknown option", {"--frobnicate", "a.pmx"}, 2, "usage: model-info FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ExpectRefused(c.arguments, c.exitCode, c.message);
  }
}

}  // namespace
}  // namespace gamelib
