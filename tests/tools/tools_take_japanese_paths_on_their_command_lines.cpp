// The tools take file and folder names outside the system's code page on their command lines:
// on Windows the tests run with one that has no Japanese (1252), in which such a name given
// through the narrow arguments would be lost.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/fixtures.h"
#include "core/utf8_path.h"
#include "formats/writers.h"
#include "tools/model_info_json_reader.h"
#include "tools/model_info_runner.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;
using testing::Json;
using testing::ProgramRun;

Json Output(const ProgramRun& run) {
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::optional<Json> json = testing::ParseJson(run.out);
  EXPECT_TRUE(json && json->IsObject()) << "not a JSON object:\n" << run.out;
  return json ? *json : Json{Json::Object{}};
}

TEST(ToolCommandLines, ModelInfoReadsAModelAndAMotionAtJapanesePaths) {
  const testing::TempDir folder;
  const fs::path model = folder.Write(PathFromUtf8("那珂ver1.01/那珂ver1.0.1.pmx"),
                                      WritePmx(testing::MakeQuadModel(ModelFormat::Pmx)));
  MotionData motion;
  testing::AddBoneKey(motion, "センター", 10, {0, 1, 0});
  const fs::path dance = folder.Write(PathFromUtf8("モーション/ダンス.vmd"), WriteVmd(motion));

  const Json summary = Output(testing::RunModelInfo({Utf8FromPath(model)}));
  ASSERT_TRUE(summary.Has("file"));
  EXPECT_NE(summary["file"].AsString().find("那珂ver1.0.1.pmx"), std::string::npos);
  const Json poses = Output(
      testing::RunModelInfo({Utf8FromPath(model), "--motion", Utf8FromPath(dance), "--at", "10"}));
  ASSERT_TRUE(poses.Has("poses"));
  const Json& centre = poses["poses"].AsArray().at(0)["bones"].AsArray().at(0);
  EXPECT_EQ(centre["name"].AsString(), "センター");
  EXPECT_EQ(centre["position"].AsArray().at(1).AsNumber(), 1.0);
}

TEST(ToolCommandLines, DemoSceneWritesIntoAFolderOfJapaneseName) {
  const testing::TempDir folder;
  const fs::path scene = folder.Path() / PathFromUtf8("デモ");
  const ProgramRun run = testing::RunTool("demo-scene", {Utf8FromPath(scene)});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(scene / PathFromUtf8("那珂ver1.01/那珂ver1.0.1.pmd")));
}

}  // namespace
}  // namespace gamelib
