// The demo scene's files: the same bytes on every build, read back by our own readers as what
// the generator built, textures that decode, the dance found beside the character, and
// model-info telling the same counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "anim/motion_clip.h"
#include "assets/model_loader.h"
#include "character_model.h"
#include "common/fixtures.h"
#include "common/test_models.h"
#include "core/utf8_path.h"
#include "dance_motion.h"
#include "demo_scene.h"
#include "formats/readers.h"
#include "images/texture_decode.h"
#include "stage_model.h"
#include "tools/model_info_json_reader.h"
#include "tools/tool_runner.h"

namespace gamelib::demo {
namespace {

namespace fs = std::filesystem;

// The scene is built once and shared. The repeat-build test compares this cached copy with a fresh
// one, so it has to stay unmodified.
const std::vector<SceneFile>& Scene() {
  static const std::vector<SceneFile> files = BuildDemoScene();
  return files;
}

// Finds a file by its exact path in the scene. An unknown path records a failure but doesn't stop
// the test, so the caller goes on with empty bytes.
const std::vector<uint8_t>& FileBytes(std::string_view path) {
  for (const SceneFile& file : Scene()) {
    if (file.path == path) return file.bytes;
  }
  // Static because the function returns a reference, which must outlive the call even when nothing
  // was found.
  static const std::vector<uint8_t> none;
  ADD_FAILURE() << "no file " << path;
  return none;
}

// EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value. After
// a failed read the caller still gets a model, and its own checks run on whatever the reader left
// there.
ModelData ReadBack(std::string_view path) {
  ModelData model;
  ReadError error;
  EXPECT_TRUE(ReadModel(FileBytes(path), model, error)) << path << ": " << error.Describe();
  return model;
}

// Turns a texture index into its name, with a negative index, meaning no texture, giving an empty
// string. Materials are compared by these names because a reader may number the textures
// differently: index 2 in one model and 0 in the other are equal if both name the same file.
std::string TextureName(const ModelData& model, int32_t index) {
  return index < 0 ? std::string() : model.textures[index];
}

// What both model formats keep exactly: geometry, materials, bones, morphs, physics.
void ExpectSameModel(const ModelData& built, const ModelData& read) {
  // Sizes are asserted before each loop, because the loops run over the built model and index the
  // read one with the same number.
  ASSERT_EQ(read.vertices.size(), built.vertices.size());
  for (size_t v = 0; v < built.vertices.size(); ++v) {
    const Vertex& a = built.vertices[v];
    const Vertex& b = read.vertices[v];
    ASSERT_EQ(a.position, b.position) << "vertex " << v;
    ASSERT_EQ(a.uv, b.uv) << "vertex " << v;
    ASSERT_EQ(a.bones[0], b.bones[0]) << "vertex " << v;
    // The weight gets a tolerance because PMD stores it as a whole percentage, so the fraction has
    // to be worked out again on reading.
    ASSERT_NEAR(a.weights[0], b.weights[0], 1e-6f) << "vertex " << v;
    ASSERT_EQ(a.edgeScale, b.edgeScale) << "vertex " << v;
    // A second bone means something only for a two-bone vertex. For the others, what a format puts
    // in that slot may differ from the built model without changing the shape.
    if (a.deform == DeformType::Bdef2) {
      ASSERT_EQ(a.bones[1], b.bones[1]) << "vertex " << v;
    }
  }
  EXPECT_EQ(read.indices, built.indices);
  ASSERT_EQ(read.materials.size(), built.materials.size());
  for (size_t m = 0; m < built.materials.size(); ++m) {
    const Material& a = built.materials[m];
    const Material& b = read.materials[m];
    SCOPED_TRACE("material " + std::to_string(m));
    EXPECT_EQ(a.indexCount, b.indexCount);
    EXPECT_EQ(a.diffuse, b.diffuse);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.sharedToon, b.sharedToon);
    EXPECT_EQ(a.toon, b.toon);
    EXPECT_EQ(TextureName(built, a.texture), TextureName(read, b.texture));
    EXPECT_EQ(TextureName(built, a.sphereTexture), TextureName(read, b.sphereTexture));
    EXPECT_EQ(a.sphereMode, b.sphereMode);
  }
  ASSERT_EQ(read.bones.size(), built.bones.size());
  for (size_t i = 0; i < built.bones.size(); ++i) {
    const Bone& a = built.bones[i];
    const Bone& b = read.bones[i];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.parent, b.parent);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.ikTarget, b.ikTarget);
    EXPECT_EQ(a.ikLoopCount, b.ikLoopCount);
    EXPECT_FLOAT_EQ(a.ikLimitAngle, b.ikLimitAngle);
    ASSERT_EQ(a.ikLinks.size(), b.ikLinks.size());
    for (size_t k = 0; k < a.ikLinks.size(); ++k) {
      EXPECT_EQ(a.ikLinks[k].bone, b.ikLinks[k].bone);
      // Checks that a limit is present, not its angles.
      EXPECT_EQ(a.ikLinks[k].hasLimit, b.ikLinks[k].hasLimit);
    }
    EXPECT_EQ(a.inheritParent, b.inheritParent);
  }
  ASSERT_EQ(read.morphs.size(), built.morphs.size());
  for (size_t i = 0; i < built.morphs.size(); ++i) {
    EXPECT_EQ(read.morphs[i].name, built.morphs[i].name);
    // Compares how many vertices a morph moves; the offsets themselves aren't compared.
    EXPECT_EQ(read.morphs[i].vertexOffsets.size(), built.morphs[i].vertexOffsets.size())
        << built.morphs[i].name;
  }
  ASSERT_EQ(read.rigidBodies.size(), built.rigidBodies.size());
  for (size_t i = 0; i < built.rigidBodies.size(); ++i) {
    const RigidBody& a = built.rigidBodies[i];
    const RigidBody& b = read.rigidBodies[i];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.bone, b.bone);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.collisionMask, b.collisionMask);
    // PMD stores a body's position relative to its bone, so getting the model position back takes
    // an addition that can round. The distance between both positions may therefore be up to 1e-5.
    EXPECT_NEAR(glm::length(a.position - b.position), 0.0f, 1e-5f);
  }
  ASSERT_EQ(read.joints.size(), built.joints.size());
  for (size_t i = 0; i < built.joints.size(); ++i) {
    EXPECT_EQ(read.joints[i].bodyA, built.joints[i].bodyA);
    EXPECT_EQ(read.joints[i].bodyB, built.joints[i].bodyB);
  }
}

TEST(DemoSceneFiles, AreTheSameBytesOnEveryBuild) {
  // A second build in the same process, set against the cached one. Anything that varies from call
  // to call, such as a clock value or an unordered container's order, would show up as differing
  // bytes.
  const std::vector<SceneFile> again = BuildDemoScene();
  ASSERT_EQ(again.size(), Scene().size());
  for (size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].path, Scene()[i].path);
    // Compared inside EXPECT_TRUE so that a failure prints the path and not the binary content.
    EXPECT_TRUE(again[i].bytes == Scene()[i].bytes) << again[i].path;
  }
}

TEST(DemoSceneFiles, CharacterReadsBackAsBuiltInPmd) {
  const ModelData read = ReadBack(kCharacterPath);
  EXPECT_EQ(read.format, ModelFormat::Pmd);
  // The name is checked here because ExpectSameModel doesn't look at it. PMD gives it 20 bytes of
  // Shift-JIS, and these seven characters take 14.
  EXPECT_EQ(read.name, "ステップちゃん");
  ExpectSameModel(BuildCharacter(), read);
}

TEST(DemoSceneFiles, StageReadsBackAsBuiltInPmx20) {
  const ModelData read = ReadBack(kStagePath);
  EXPECT_EQ(read.format, ModelFormat::Pmx);
  EXPECT_EQ(read.version, 2.0f);
  EXPECT_EQ(read.encoding, TextEncoding::Utf16Le);
  ExpectSameModel(BuildStage(), read);
}

TEST(DemoSceneFiles, DanceReadsBackAsBuilt) {
  MotionData read;
  ReadError error;
  ASSERT_TRUE(ReadVmd(FileBytes(kDancePath), read, error)) << error.Describe();
  const MotionData built = BuildDanceMotion();
  EXPECT_EQ(read.totalFrames, built.totalFrames);
  EXPECT_EQ(read.boneKeyCount, built.boneKeyCount);
  EXPECT_EQ(read.morphKeyCount, built.morphKeyCount);
  // Tracks may come back in another order; match them by name.
  std::map<std::string, const BoneTrack*> tracks;
  // The map points into read.boneTracks, so that vector must not change while the map is in use.
  // If a name came twice, the later track would replace the earlier one.
  for (const BoneTrack& track : read.boneTracks) tracks[track.name] = &track;
  ASSERT_EQ(tracks.size(), built.boneTracks.size());
  for (const BoneTrack& track : built.boneTracks) {
    // Must come before the lookup below: operator[] would insert a null pointer for a missing
    // name, and the next line dereferences it.
    ASSERT_TRUE(tracks.contains(track.name)) << track.name;
    const BoneTrack& back = *tracks[track.name];
    ASSERT_EQ(back.keys.size(), track.keys.size()) << track.name;
    for (size_t k = 0; k < track.keys.size(); ++k) {
      EXPECT_EQ(back.keys[k].frame, track.keys[k].frame);
      EXPECT_EQ(back.keys[k].translation, track.keys[k].translation);
      // One value, x1 of the curve at index 3, is taken as a sample of the easing data.
      EXPECT_EQ(back.keys[k].curves[3].x1, track.keys[k].curves[3].x1);
    }
  }
}

TEST(DemoSceneFiles, EveryTextureTheModelsNameIsAFileBesideThemThatDecodes) {
  for (const char* path : {kCharacterPath, kStagePath}) {
    const ModelData model = ReadBack(path);
    // Keeps the path up to and including its last slash: "a/b.pmd" has the slash at 1, so the
    // first 2 characters, "a/", remain. Without a slash, rfind gives npos, adding 1 wraps to 0,
    // and the folder is empty.
    const std::string folder = std::string(path, std::string_view(path).rfind('/') + 1);
    ASSERT_FALSE(model.textures.empty()) << path;
    for (const std::string& texture : model.textures) {
      SCOPED_TRACE(texture);
      TextureImage image;
      EXPECT_TRUE(DecodeTextureBytes(FileBytes(folder + texture), image));
      // A decoded image one pixel wide doesn't count as a real texture.
      EXPECT_GT(image.width, 1);
    }
  }
}

TEST(DemoSceneFiles, StandardBonedMotionsFindEveryBoneTheyMoveOnTheCharacter) {
  REQUIRE_MODELS(models);
  // Uses the character as read from its file, so the bone names matched here have been through
  // PMD's text encoding.
  const auto character = std::make_shared<const ModelData>(ReadBack(kCharacterPath));
  for (const char* name : {"walk.vmd", "onehandwave.vmd"}) {
    SCOPED_TRACE(name);
    auto motion = std::make_shared<MotionData>();
    ReadError error;
    ASSERT_TRUE(ReadVmd(gamelib::testing::ReadFileBytes(models / "motions" / name), *motion, error))
        << error.Describe();
    const std::shared_ptr<const MotionClip> clip = BindMotion(*character, motion);
    // Refers into the clip, which the shared pointer above keeps alive for the rest of the pass.
    const auto& unmatched = clip->unmatchedTracks;
    // Tracks with one key only hold their author's extra bones still; the rest must all bind.
    for (const BoneTrack& track : motion->boneTracks) {
      if (track.keys.size() < 2) continue;
      EXPECT_EQ(std::find(unmatched.begin(), unmatched.end(), track.name), unmatched.end())
          << track.name;
    }
  }
}

// Gives each test its own temporary folder with the whole scene written into it. A fatal failure
// in SetUp makes GoogleTest skip the test body, so the tests can rely on the files being there.
class DemoSceneOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(WriteSceneFiles(folder_.Path(), Scene(), error)) << error;
  }
  gamelib::testing::TempDir folder_;
};

TEST_F(DemoSceneOnDisk, FindsTheDanceAsTheCharactersFirstAnimation) {
  // The search starts from the model file's path, not from its folder. Exactly one motion may turn
  // up, so a second one beside the character would fail the test.
  const std::vector<fs::path> motions =
      FindMotionsBeside(folder_.Path() / PathFromUtf8(kCharacterPath));
  ASSERT_EQ(motions.size(), 1u);
  EXPECT_EQ(motions[0].filename(), PathFromUtf8(kDancePath).filename());
}

TEST_F(DemoSceneOnDisk, ModelInfoTellsTheCountsTheGeneratorMeant) {
  // Pairs each file with a freshly built model, so the expected counts come from the generator and
  // not from reading the file back.
  const struct {
    const char* path;
    ModelData model;
  } cases[] = {{kCharacterPath, BuildCharacter()}, {kStagePath, BuildStage()}};
  for (const auto& [path, model] : cases) {
    SCOPED_TRACE(path);
    const gamelib::testing::ProgramRun run = gamelib::testing::RunTool(
        "model-info", {Utf8FromPath(folder_.Path() / PathFromUtf8(path))});
    // Stops here if the tool failed, showing its error output, since parsing its standard output
    // would then only give a less useful message.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string& out = run.out;
    const std::optional<gamelib::testing::Json> json = gamelib::testing::ParseJson(out);
    ASSERT_TRUE(json && json->IsObject()) << out;
    const gamelib::testing::Json& counts = (*json)["counts"];
    // The reader keeps JSON numbers as doubles, hence the casts. Doubles hold whole numbers
    // exactly up to 2^53, far above these counts, so exact comparison works.
    EXPECT_EQ(counts["vertices"].AsNumber(), static_cast<double>(model.vertices.size()));
    EXPECT_EQ(counts["indices"].AsNumber(), static_cast<double>(model.indices.size()));
    EXPECT_EQ(counts["materials"].AsNumber(), static_cast<double>(model.materials.size()));
    EXPECT_EQ(counts["bones"].AsNumber(), static_cast<double>(model.bones.size()));
    EXPECT_EQ(counts["morphs"].AsNumber(), static_cast<double>(model.morphs.size()));
    EXPECT_EQ(counts["rigidBodies"].AsNumber(), static_cast<double>(model.rigidBodies.size()));
    EXPECT_EQ(counts["joints"].AsNumber(), static_cast<double>(model.joints.size()));
    EXPECT_TRUE((*json)["missingTextures"].AsArray().empty());
  }
}

// Started without a folder, as a double-click starts it: the scene goes beside the program.
TEST(DemoSceneWithoutAFolder, WritesTheSceneBesideItselfAndSaysWhere) {
  const gamelib::testing::TempDir folder;
  // The program is copied into the temporary folder because it writes beside itself; run from
  // where it was built, it would leave the scene there. The file name is kept, including any
  // extension the platform needs to start it.
  const fs::path program = folder.Path() / gamelib::testing::ToolPath("demo-scene").filename();
  fs::copy_file(gamelib::testing::ToolPath("demo-scene"), program);
  const gamelib::testing::ProgramRun run = gamelib::testing::RunProgram(program, {});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const SceneFile& file : Scene()) {
    EXPECT_EQ(gamelib::testing::ReadFileBytes(folder.Path() / PathFromUtf8(file.path)), file.bytes)
        << file.path;
  }
  // The output must contain the folder's path, so that someone who gave no folder can find the
  // scene.
  EXPECT_NE(run.out.find(Utf8FromPath(folder.Path())), std::string::npos) << run.out;
}

}  // namespace
}  // namespace gamelib::demo
