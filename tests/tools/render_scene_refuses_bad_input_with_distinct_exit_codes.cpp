// render-scene's errors: each bad command line, input file or output place gets a message naming
// what is wrong, its own exit code (usage, input, output), and leaves no output behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "common/fixtures.h"
#include "common/test_models.h"
#include "demo_scene.h"
#include "formats/writers.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;

// One row of the table below. The fields are filled by position, so a row that sets a late one
// must spell out those before it: JoinAMissingPiece gives its output and an empty environment just
// to reach needsFfmpeg.
struct ErrorCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold just
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> arguments;  // "{dir}" stands for the test's folder
  int exitCode;
  // Looked for anywhere in the tool's error text, so a telling part of the sentence is enough.
  std::string message;  // "{dir}" here too
  // The place that must not exist after the run. It is not handed to the tool, so a row that
  // writes elsewhere repeats its --output path here. OutputFolderIsAFile keeps the default,
  // because {dir}/plain is there before the run.
  std::string output = "{dir}/out";
  std::string environment = "";
  // When set, the test ends before making any files on a machine where HaveFfmpeg() is false.
  bool needsFfmpeg = false;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failures instead
// of the struct's raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Replaces the marks in its own copy of the text; 5 is the length of "{dir}". With dir /tmp/x,
// "{dir}/a.mp4" becomes "/tmp/x/a.mp4", and a text without the mark, such as "--size", comes back
// unchanged.
std::string Expand(std::string text, const fs::path& dir) {
  // Each search starts again at the front, so the loop ends only because the folder's path does
  // not itself contain "{dir}".
  for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
    text.replace(at, 5, dir.string());
  return text;
}

class RenderSceneRefuses : public ::testing::TestWithParam<ErrorCase> {};

// Each case gets the same fresh folder, with the demo scene and one file of each bad kind, though
// a row uses just a few of them. The row's arguments are then expanded, the tool runs, and its
// exit code, message and leftovers are checked. Those checks are EXPECTs, so a wrong exit code
// still lets the message and the leftovers be reported.
TEST_P(RenderSceneRefuses, WithItsMessageAndExitCodeAndNoOutput) {
  const ErrorCase& c = GetParam();
  if (c.needsFfmpeg && !HaveFfmpeg()) END_TEST_FOR_WANT_OF("ffmpeg is not installed");
  const TempDir scratch;
  const fs::path dir = scratch.Path();
  WriteDemoScene(dir / "scene");
  // A scene folder with nothing in it, for FolderWithoutTheScene.
  fs::create_directory(dir / "empty");
  // Spelled as single characters so that the files hold these 11 bytes and no closing zero, which
  // a string literal would add.
  const uint8_t garbage[] = {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'e', 'l'};
  // The ending says PMX but the content does not, so the refusal has to come from the content. The
  // same file is offered as a stage and as sound.
  scratch.Write("garbage.pmx", garbage);
  // An ordinary file in the place where OutputFolderIsAFile asks for a folder.
  scratch.Write("plain", garbage);
  // A motion whose one bone key names a bone the demo character is not meant to have, for
  // MotionThatDoesNotFit.
  MotionData foreign;
  AddBoneKey(foreign, "知らない骨", 10);
  scratch.Write("foreign.vmd", MotionBytes(foreign));
  std::vector<uint8_t> noise(64 * 1024);
  // A fixed start gives the same noise on every run, so a failure can be repeated.
  uint32_t state = 1;
  // A linear congruential generator whose uint32_t arithmetic wraps at 2^32. Bits 16 to 23 are
  // taken because the low ones cycle quickly; the lowest just alternates. The first state is
  // 1103515245 + 12345 = 1103527590, which shifted right by 16 is 16838, and the low byte of that
  // is 198.
  for (uint8_t& byte : noise)
    byte = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 16);
  // Random bytes under a sound file's name: the ending alone must not make them pass as sound.
  scratch.Write("noise.mp3", noise);
  // Nothing writes to these two FIFOs, so a tool that opened one for reading in the usual blocking
  // way would hang instead of reporting an error. The expected message is about the file's type,
  // not its content.
  ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "pipe.pmd").c_str(), 0600), 0);

  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) arguments.push_back(Expand(argument, dir));
  const ProgramRun run = RunRenderScene(arguments, c.environment);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_NE(run.err.find(Expand(c.message, dir)), std::string::npos) << run.err;
  const fs::path output = Expand(c.output, dir);
  EXPECT_FALSE(fs::exists(output)) << output;
  // A video's unfinished file has the output's name with .part added, such as out.mp4.part, so a
  // refused run must not leave that either.
  EXPECT_FALSE(fs::exists(output.string() + ".part")) << output;
}

// These paths keep the mark because the table is built before a test has its folder; Expand fills
// it in for each run.
const std::string kScene = "{dir}/scene";
// Must match the name WriteDemoScene gives the file; otherwise a row meant to fail for another
// reason could stop at a missing file.
const std::string kCharacter = "{dir}/scene/那珂ver1.01/那珂ver1.0.1.pmd";
// Must have neither camera nor light keys, which CameraWithoutCameraKeys and LightWithoutLightKeys
// rely on.
const std::string kDance = "{dir}/scene/那珂ver1.01/那珂ver1.0.1000_dance.vmd";
// Completes the scene for rows that start from --character instead of a scene folder, so that the
// bad input is the only thing wrong. The name opens with a half-width bracket and closes with a
// full-width one.
const std::string kStage = "{dir}/scene/かぼちゃステージ/カボチャステージ(空セット）.pmx";

// Where a rule has a limit, the row often sits just past it: 481/2 is 240.5 frames per second
// against 240, part 4 of 3 is one too many, 641 is odd, and 4000x2000 is too wide for 3840x2160
// though not too high. The ending of --output picks the rules: {dir}/out is a folder of pictures
// and {dir}/out.mp4 a video, and the even size is asked of the video. Keep the rest of a new row
// valid, or another error may be reported first.
INSTANTIATE_TEST_SUITE_P(
    Errors, RenderSceneRefuses,
    ::testing::Values(
        ErrorCase{"NoOutput", {kScene}, kRenderUsageError, "--output is required"},
        ErrorCase{"ZeroHeight",
                  {kScene, "--size", "640x0", "--output", "{dir}/out"},
                  kRenderUsageError,
                  "--size 640x0: expected WxH"},
        ErrorCase{"LargerThan4k",
                  {kScene, "--size", "4000x2000", "--output", "{dir}/out"},
                  kRenderUsageError,
                  "up to 3840x2160"},
        ErrorCase{"ZeroFps",
                  {kScene, "--fps", "0", "--output", "{dir}/out"},
                  kRenderUsageError,
                  "--fps 0"},
        ErrorCase{"ToBeforeFrom",
                  {kScene, "--from", "20", "--to", "10", "--output", "{dir}/out"},
                  kRenderUsageError,
                  "--to must be after --from"},
        ErrorCase{"UnknownOption",
                  {kScene, "--speed", "2", "--output", "{dir}/out"},
                  kRenderUsageError,
                  "unknown option --speed"},
        ErrorCase{"UnknownVideoType",
                  {kScene, "--output", "{dir}/out.avi"},
                  kRenderUsageError,
                  "{dir}/out.avi: not a folder, .mp4, .mkv, .webm or .mov",
                  "{dir}/out.avi"},
        ErrorCase{"AudioIntoPictures",
                  {kScene, "--audio", "{dir}/garbage.pmx", "--output", "{dir}/out"},
                  kRenderUsageError,
                  "--audio needs a video output"},
        ErrorCase{"OddVideoSize",
                  {kScene, "--size", "641x480", "--output", "{dir}/out.mp4"},
                  kRenderUsageError,
                  "video sizes must be even",
                  "{dir}/out.mp4"},
        ErrorCase{"SceneTwice",
                  {kScene, "--character", kCharacter, "--stage", kStage, "--output", "{dir}/out"},
                  kRenderUsageError,
                  "exclude each other"},
        ErrorCase{"MotionBeforeAnyCharacter",
                  {"--motion", kDance, "--character", kCharacter, "--output", "{dir}/out"},
                  kRenderUsageError,
                  "comes before any --character"},
        ErrorCase{"UnknownOptionAtTheEnd",
                  {kScene, "--output", "{dir}/out", "--outptu"},
                  kRenderUsageError,
                  "unknown option --outptu"},
        ErrorCase{"OptionWithoutItsValue",
                  {kScene, "--output", "--quiet"},
                  kRenderUsageError,
                  "--output needs a value"},
        ErrorCase{"TimeWithSixtyMinutes",
                  {kScene, "--to", "1:60", "--output", "{dir}/out"},
                  kRenderUsageError,
                  "--to 1:60: expected a motion frame"},
        ErrorCase{"RateAbove240",
                  {kScene, "--fps", "481/2", "--output", "{dir}/out"},
                  kRenderUsageError,
                  "--fps 481/2: expected a rate"},
        ErrorCase{"PartBeyondItsCount",
                  {kScene, "--part", "4/3", "--output", "{dir}/out"},
                  kRenderUsageError,
                  "--part 4/3: expected K/N"},
        ErrorCase{"MorePartsThanKeyframeSpans",
                  {kScene, "--part", "1/5", "--output", "{dir}/out.mp4"},
                  kRenderUsageError,
                  "use at most 4 parts",
                  "{dir}/out.mp4"},
        ErrorCase{"WebmPieces",
                  {kScene, "--part", "1/2", "--output", "{dir}/out.webm"},
                  kRenderUsageError,
                  "--part cannot make .webm pieces",
                  "{dir}/out.webm"},
        ErrorCase{
            "SoundIntoAPiece",
            {kScene, "--part", "1/2", "--audio", "{dir}/garbage.pmx", "--output", "{dir}/out.mp4"},
            kRenderUsageError,
            "give --audio to --join",
            "{dir}/out.mp4"},
        ErrorCase{"TransparencyIntoMp4",
                  {kScene, "--background", "none", "--output", "{dir}/out.mp4"},
                  kRenderUsageError,
                  "--background none needs an output that keeps transparency",
                  "{dir}/out.mp4"},
        ErrorCase{"BadBackground",
                  {kScene, "--background", "#12345", "--output", "{dir}/out"},
                  kRenderUsageError,
                  "--background #12345: expected none"},
        ErrorCase{"JoinWithASceneOption",
                  {"--join", "{dir}/a.mp4", "--size", "64x64", "--output", "{dir}/out.mp4"},
                  kRenderUsageError,
                  "--join takes only",
                  "{dir}/out.mp4"},
        ErrorCase{"JoinAMissingPiece",
                  {"--join", "{dir}/a.mp4", "--output", "{dir}/out.mp4"},
                  kRenderInputError,
                  "{dir}/a.mp4: not found",
                  "{dir}/out.mp4",
                  "",
                  true},
        ErrorCase{"LightWithoutLightKeys",
                  {kScene, "--light", kDance, "--output", "{dir}/out"},
                  kRenderInputError,
                  "has no light keys"},
        ErrorCase{"FromPastTheMotionsEnd",
                  {kScene, "--from", "500", "--output", "{dir}/out"},
                  kRenderUsageError,
                  "is not before the scene's end"},
        ErrorCase{"MissingCharacter",
                  {"--character", "{dir}/none.pmd", "--stage", kStage, "--output", "{dir}/out"},
                  kRenderInputError,
                  "{dir}/none.pmd: not found"},
        ErrorCase{
            "GarbageStage",
            {"--character", kCharacter, "--stage", "{dir}/garbage.pmx", "--output", "{dir}/out"},
            kRenderInputError,
            "{dir}/garbage.pmx: is neither a PMD nor a PMX model"},
        ErrorCase{"FolderWithoutTheScene",
                  {"{dir}/empty", "--output", "{dir}/out"},
                  kRenderInputError,
                  "not found"},
        ErrorCase{"MissingCamera",
                  {kScene, "--camera", "{dir}/none.vmd", "--output", "{dir}/out"},
                  kRenderInputError,
                  "{dir}/none.vmd"},
        ErrorCase{"CameraWithoutCameraKeys",
                  {kScene, "--camera", kDance, "--output", "{dir}/out"},
                  kRenderInputError,
                  "has no camera keys"},
        ErrorCase{"MotionThatDoesNotFit",
                  {"--character", kCharacter, "--motion", "{dir}/foreign.vmd", "--stage", kStage,
                   "--output", "{dir}/out"},
                  kRenderInputError,
                  "{dir}/foreign.vmd: does not fit"},
        ErrorCase{"OutputInAMissingFolder",
                  {kScene, "--output", "{dir}/missing/out"},
                  kRenderOutputError,
                  "{dir}/missing/out: cannot be written",
                  "{dir}/missing/out"},
        ErrorCase{"OutputFolderIsAFile",
                  {kScene, "--output", "{dir}/plain"},
                  kRenderOutputError,
                  "{dir}/plain: is a file, not a folder"},
        ErrorCase{"VideoWithoutFfmpeg",
                  {kScene, "--output", "{dir}/out.mp4"},
                  kRenderOutputError,
                  "ffmpeg is not installed",
                  "{dir}/out.mp4",
                  "PATH={dir}/empty"},
        ErrorCase{"MissingAudio",
                  {kScene, "--audio", "{dir}/none.wav", "--output", "{dir}/out.mp4"},
                  kRenderInputError,
                  "{dir}/none.wav: not found",
                  "{dir}/out.mp4"},
        ErrorCase{"AudioThatIsNotSound",
                  {kScene, "--audio", "{dir}/garbage.pmx", "--output", "{dir}/out.mp4"},
                  kRenderInputError,
                  "{dir}/garbage.pmx: not a sound file",
                  "{dir}/out.mp4",
                  "",
                  true},
        ErrorCase{"AudioOfRandomBytesNamedMp3",
                  {kScene, "--audio", "{dir}/noise.mp3", "--output", "{dir}/out.mp4"},
                  kRenderInputError,
                  "{dir}/noise.mp3: not a sound file",
                  "{dir}/out.mp4"},
        ErrorCase{"AudioThatIsAFifo",
                  {kScene, "--audio", "{dir}/pipe.wav", "--output", "{dir}/out.mp4"},
                  kRenderInputError,
                  "{dir}/pipe.wav: is not a regular file",
                  "{dir}/out.mp4"},
        ErrorCase{"CharacterThatIsAFifo",
                  {"--character", "{dir}/pipe.pmd", "--stage", kStage, "--output", "{dir}/out"},
                  kRenderInputError,
                  "{dir}/pipe.pmd: is not a regular file"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace gamelib::testing
