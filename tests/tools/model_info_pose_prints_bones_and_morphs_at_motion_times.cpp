/*
 * Runs the model-info program on a small rig written to a temporary folder, parses the JSON it
 * prints and compares the posed bones and morphs with values worked out by hand. MakeRig builds
 * the model and motion, RigFiles writes them out, and Poses turns one run into a list of poses
 * that BoneNamed, PositionOf and RotationOf pick apart. Two comparisons are in use: ExpectNear
 * against geometry, and exact equality between two runs of the program. The last test does the
 * same with a real model, checking ranges and repeatability instead of hand-made positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <map>

#include "common/fixtures.h"
#include "common/test_models.h"
#include "formats/readers.h"
#include "formats/writers.h"
#include "tools/model_info_json_reader.h"
#include "tools/model_info_runner.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;
using testing::Json;
using testing::ProgramRun;
using testing::RunModelInfo;

// A float used in double arithmetic below; its error of about 1e-7 is far under kTolerance.
constexpr float kPi = 3.14159265358979f;
constexpr double kTolerance = 1e-4;

// The "poses" of a successful run, or none (the test has failed then).
std::vector<Json> Poses(const std::vector<std::string>& arguments) {
  // A function that returns a value cannot use ASSERT, so the checks here record a failure and
  // carry on. Callers must therefore assert the number of poses before they index the result.
  const ProgramRun run = RunModelInfo(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::optional<Json> json = testing::ParseJson(run.out);
  EXPECT_TRUE(json && json->IsObject() && json->Has("poses")) << "not the pose JSON:\n" << run.out;
  if (!json || !json->IsObject() || !json->Has("poses")) return {};
  // Returned by value: the array lives inside `json`, which ends with this call.
  return (*json)["poses"].AsArray();
}

// The first bone of that name wins. The result refers into `pose`, so it must not outlive it. An
// absent name throws, which fails the calling test instead of handing back a bone to compare.
const Json& BoneNamed(const Json& pose, const std::string& name) {
  for (const Json& bone : pose["bones"].AsArray()) {
    if (bone["name"].AsString() == name) return bone;
  }
  throw std::out_of_range("no bone " + name);
}

glm::dvec3 PositionOf(const Json& bone) {
  // at() throws when fewer than three numbers were printed, so a short array fails the test.
  const Json::Array& p = bone["position"].AsArray();
  return {p.at(0).AsNumber(), p.at(1).AsNumber(), p.at(2).AsNumber()};
}

// x, y, z, w as printed.
glm::dvec4 RotationOf(const Json& bone) {
  // Kept as a plain vector because glm's quaternion constructor usually takes w first; expected
  // rotations are written in the same x, y, z, w order, so no turn is { 0, 0, 0, 1 }.
  const Json::Array& q = bone["rotation"].AsArray();
  return {q.at(0).AsNumber(), q.at(1).AsNumber(), q.at(2).AsNumber(), q.at(3).AsNumber()};
}

// Accepts a JSON boolean only: a number or a string throws instead of passing for false.
bool IsTrue(const Json& value) { return std::get<bool>(value.value); }

void ExpectNear(const glm::dvec3& actual, const glm::dvec3& expected, const std::string& what) {
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(actual[k], expected[k], kTolerance) << what << " [" << k << "]";
}

// Compares component by component, so the sign counts: q and -q are the same turn but do not match
// here. Expected values are written with w positive.
void ExpectNear(const glm::dvec4& actual, const glm::dvec4& expected, const std::string& what) {
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(actual[k], expected[k], kTolerance) << what << " [" << k << "]";
}

// The same bones, each at exactly the same place and turn.
void ExpectSameBones(const Json& pose, const Json& other) {
  const Json::Array& a = pose["bones"].AsArray();
  const Json::Array& b = other["bones"].AsArray();
  // Bones are paired by index, so the sizes must agree first. This ASSERT leaves only the helper;
  // the calling test goes on.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // No tolerance: the same pose computed twice has to print the same numbers, and any drift
    // between runs shows up here.
    EXPECT_EQ(PositionOf(a[i]), PositionOf(b[i])) << a[i]["name"].AsString();
    EXPECT_EQ(RotationOf(a[i]), RotationOf(b[i])) << a[i]["name"].AsString();
  }
}

// A rig whose pose over frames 0..10 follows from a few lines of geometry (s = frame / 10):
// - "arm" at (0,1,0) turns 90 s degrees about Z, carrying "hand" (bind offset (0,1,0)), which
//   itself moves by (s,0,0) in the arm's frame;
// - "follower" at (4,0,0) inherits half the rotation of "source", which turns 90 s degrees about
//   Y; its child "follower tip" sits one unit along the follower's Z;
// - "thigh" (10,2,0) > "knee" (10,1,0) > "ankle" (10,0,0) reach for "leg IK", which moves by
//   (0,s,-s) from the ankle; the knee bends only about X and backwards, as knees do;
// - "ribbon" hangs on a free rigid body; morph "smile" goes from 0 to 1.
struct Rig {
  // The two halves are tied by name: a key in the motion drives the bone or morph of the model
  // with the same name.
  ModelData model;
  MotionData motion;
};

// Each bone's index becomes the parent, inherit source or IK link of later ones, so the order of
// these calls matters. Bone 0 comes with the quad model and serves as the root. Every call builds
// the same rig, which lets tests build a second copy to compare with or to alter.
Rig MakeRig() {
  Rig rig;
  ModelData& m = rig.model;
  m = testing::MakeQuadModel(ModelFormat::Pmx);
  const int32_t root = 0;
  const int32_t arm = testing::AddBone(m, "arm", {0, 1, 0}, root);
  const int32_t hand = testing::AddBone(m, "hand", {0, 2, 0}, arm);
  // The hand and "leg IK" are the bones whose keys carry an offset, and both get this flag.
  m.bones[hand].flags |= BoneFlag::Translatable;
  const int32_t source = testing::AddBone(m, "source", {2, 0, 0}, root);
  const int32_t follower = testing::AddBone(m, "follower", {4, 0, 0}, root);
  // The flag, the source and the ratio go together: at frame 10 the source has turned 90 degrees
  // and the follower 90 * 0.5 = 45.
  m.bones[follower].flags |= BoneFlag::InheritRotation;
  m.bones[follower].inheritParent = source;
  m.bones[follower].inheritRatio = 0.5f;
  testing::AddBone(m, "follower tip", {4, 0, 1}, follower);
  const int32_t thigh = testing::AddBone(m, "thigh", {10, 2, 0}, root);
  const int32_t knee = testing::AddBone(m, "knee", {10, 1, 0}, thigh);
  const int32_t ankle = testing::AddBone(m, "ankle", {10, 0, 0}, knee);
  const int32_t ik = testing::AddBone(m, "leg IK", {10, 0, 0}, root);
  // A reference into m.bones, so it must be finished with before the next AddBone, which may move
  // the vector's storage.
  Bone& ikBone = m.bones[ik];
  ikBone.flags |= BoneFlag::Ik | BoneFlag::Translatable;
  // The target is the bone to be brought to the goal, here the ankle; the goal is the IK bone
  // itself.
  ikBone.ikTarget = ankle;
  ikBone.ikLoopCount = 40;
  ikBone.ikLimitAngle = 2.0f;
  // Links run from the effector upwards: knee, then thigh. The knee's X angle is limited to
  // between -180 and -0.5 degrees (about -0.0087 radians) and its Y and Z angles to 0, which
  // decides the side it bends to. The thigh has no limits.
  ikBone.ikLinks = {{knee, true, {-kPi, 0, 0}, {-0.5f * kPi / 180.0f, 0, 0}}, {thigh}};
  const int32_t ribbon = testing::AddBone(m, "ribbon", {0, 3, 0}, root);
  RigidBody body;
  body.name = "ribbon";
  body.bone = ribbon;
  body.size = glm::vec3(0.2f);
  body.position = {0, 3, 0};
  // This mode hands the ribbon to the simulation, so it is the one bone of the rig expected to be
  // reported as driven by physics.
  body.mode = RigidBodyMode::Physics;
  m.rigidBodies.push_back(body);
  Morph smile;
  smile.name = "smile";
  smile.panel = 3;
  // Moves vertex 0 up by 0.1. The tests look at the morph's weight only.
  smile.vertexOffsets = {{0, {0, 0.1f, 0}}};
  m.morphs.push_back(smile);

  MotionData& motion = rig.motion;
  // Takes degrees; the axis must have unit length, or angleAxis gives no pure rotation.
  const auto turn = [](float degrees, glm::vec3 axis) {
    return glm::angleAxis(degrees * kPi / 180.0f, axis);
  };
  // Every track has a rest key at frame 0 and its end key at frame 10, so values in between follow
  // s: at frame 5 the arm has turned 45 degrees and the smile weighs 0.5.
  testing::AddBoneKey(motion, "arm", 0);
  testing::AddBoneKey(motion, "arm", 10, {}, turn(90, {0, 0, 1}));
  testing::AddBoneKey(motion, "hand", 0);
  testing::AddBoneKey(motion, "hand", 10, {1, 0, 0});
  testing::AddBoneKey(motion, "source", 0);
  testing::AddBoneKey(motion, "source", 10, {}, turn(90, {0, 1, 0}));
  testing::AddBoneKey(motion, "leg IK", 0);
  // The goal ends at (10,1,-1), the square root of 2 away from the thigh and so within reach of a
  // leg two units long.
  testing::AddBoneKey(motion, "leg IK", 10, {0, 1, -1});
  testing::AddMorphKey(motion, "smile", 0, 0.0f);
  testing::AddMorphKey(motion, "smile", 10, 1.0f);
  return rig;
}

// Writes the rig as rig.pmx with its motion beside it (rig000.vmd, animation 0).
struct RigFiles {
  testing::TempDir folder;
  fs::path model, motion;
  RigFiles() {
    const Rig rig = MakeRig();
    model = folder.Write("rig.pmx", WritePmx(rig.model));
    // The name matters: runs without --motion find this file because it starts with the model's
    // name.
    motion = folder.Write("rig000.vmd", WriteVmd(rig.motion));
  }
};

TEST(ModelInfoPose, PrintsTheHandComputedPoseOfARigAtEachRequestedTime) {
  const RigFiles files;
  // The keys sit at 0 and 10, so 2.5 and 5 test interpolation, the first of them between whole
  // frames.
  const std::vector<double> frames = {0, 2.5, 5, 10};
  const std::vector<Json> poses =
      Poses({files.model.string(), "--motion", files.motion.string(), "--at", "0,2.5,5,10"});
  ASSERT_EQ(poses.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    const double s = frames[i] / 10.0;
    SCOPED_TRACE("frame " + std::to_string(frames[i]));
    const Json& pose = poses[i];
    EXPECT_EQ(pose["frame"].AsNumber(), frames[i]);

    const double armAngle = kPi / 2 * s;
    ExpectNear(PositionOf(BoneNamed(pose, "arm")), {0, 1, 0}, "arm");
    // A quaternion holds the sine and cosine of half the angle: at frame 10 the arm's 90 degrees
    // give z = w = 0.7071.
    ExpectNear(RotationOf(BoneNamed(pose, "arm")),
               {0, 0, std::sin(armAngle / 2), std::cos(armAngle / 2)}, "arm rotation");
    // The hand's offset in the arm's frame is (s,1,0); turned by the arm's angle and added to
    // (0,1,0) it gives this formula. At frame 5 that is (0.5 * 0.7071 - 0.7071, 1 + 0.5 * 0.7071 +
    // 0.7071, 0) = (-0.354, 2.061, 0).
    ExpectNear(PositionOf(BoneNamed(pose, "hand")),
               {s * std::cos(armAngle) - std::sin(armAngle),
                1 + s * std::sin(armAngle) + std::cos(armAngle), 0},
               "hand");

    const double half = kPi / 4 * s;  // half the source's turn
    ExpectNear(PositionOf(BoneNamed(pose, "follower")), {4, 0, 0}, "follower");
    ExpectNear(RotationOf(BoneNamed(pose, "follower")),
               {0, std::sin(half / 2), 0, std::cos(half / 2)}, "follower rotation");
    // The tip's offset (0,0,1) turned about Y by the follower's own angle. At frame 10 that is 45
    // degrees, so the tip is at (4.707, 0, 0.707).
    ExpectNear(PositionOf(BoneNamed(pose, "follower tip")), {4 + std::sin(half), 0, std::cos(half)},
               "follower tip");

    // Both legs one unit long: the knee is one unit from the thigh and from the goal, in the
    // plane x = 10, on the forward (-Z) side.
    const glm::dvec3 thigh(10, 2, 0), goal(10, s, -s);
    // Thigh, knee and goal form a triangle with two sides of length 1, so the knee lies over the
    // midpoint at height sqrt(1 - halfReach^2). At frame 5 the goal is (10,0.5,-0.5), halfReach
    // 0.791 and the height 0.612, which puts the knee at about (10, 1.444, -0.831).
    const glm::dvec3 mid = (thigh + goal) / 2.0;
    const double halfReach = glm::length(goal - thigh) / 2;
    const glm::dvec3 along = glm::normalize(goal - thigh);
    // `along` turned a quarter turn within the plane. The sign picks the side: a leg hanging
    // straight down, (0,-1,0), gives (0,0,-1).
    const glm::dvec3 forward(0, -along.z, along.y);
    // At s = 0 the goal is the full two units away: the triangle is flat and the knee is its
    // midpoint.
    const glm::dvec3 knee =
        s == 0 ? glm::dvec3(10, 1, 0) : mid + std::sqrt(1 - halfReach * halfReach) * forward;
    ExpectNear(PositionOf(BoneNamed(pose, "thigh")), thigh, "thigh");
    ExpectNear(PositionOf(BoneNamed(pose, "knee")), knee, "knee");
    ExpectNear(PositionOf(BoneNamed(pose, "ankle")), goal, "ankle");
    ExpectNear(PositionOf(BoneNamed(pose, "leg IK")), goal, "leg IK");

    // Checked before element 0 is read below.
    ASSERT_EQ(pose["morphs"].AsArray().size(), 1u);
    EXPECT_EQ(pose["morphs"].AsArray()[0]["name"].AsString(), "smile");
    EXPECT_NEAR(pose["morphs"].AsArray()[0]["weight"].AsNumber(), s, 1e-6);
  }
  // At frame 10 the thigh points forward and the shin straight down.
  ExpectNear(PositionOf(BoneNamed(poses.back(), "knee")), {10, 2, -1}, "knee at frame 10");
}

TEST(ModelInfoPose, TellsWhichBonesIkInheritanceAndPhysicsDriveAtEachTime) {
  const RigFiles files;
  // The same motion with the leg's solver on until frame 6, off from there.
  MotionData switched = MakeRig().motion;
  // A property key holds until the next one: frame 5 falls under the key at 0 and frame 7 under
  // the key at 6.
  switched.propertyKeys.push_back({0, true, {{"leg IK", "leg IK", true}}});
  switched.propertyKeys.push_back({6, true, {{"leg IK", "leg IK", false}}});
  const fs::path switchedFile = files.folder.Write("switched.vmd", WriteVmd(switched));
  const std::vector<Json> poses =
      Poses({files.model.string(), "--motion", switchedFile.string(), "--at", "5,7"});
  ASSERT_EQ(poses.size(), 2u);
  // Flags in the order ik, inheritance, physics. Bones that only follow a parent, such as the
  // ankle or the follower tip, are left out and expected to have none set.
  const std::map<std::string, std::array<bool, 3>> driven = {
      {"thigh", {true, false, false}},
      {"knee", {true, false, false}},
      {"follower", {false, true, false}},
      {"ribbon", {false, false, true}},
  };
  for (size_t i = 0; i < poses.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "frame 5, solver on" : "frame 7, solver off");
    const Json::Array& bones = poses[i]["bones"].AsArray();
    // Ten bones added by MakeRig and the quad model's root.
    EXPECT_EQ(bones.size(), 11u);
    for (const Json& bone : bones) {
      const std::string name = bone["name"].AsString();
      const auto found = driven.find(name);
      const std::array<bool, 3> expected =
          found == driven.end() ? std::array<bool, 3>{} : found->second;
      // Only the ik flag depends on the time; inheritance and physics are expected alike at both
      // frames.
      EXPECT_EQ(IsTrue(bone["ik"]), expected[0] && i == 0) << name;
      EXPECT_EQ(IsTrue(bone["inheritance"]), expected[1]) << name;
      EXPECT_EQ(IsTrue(bone["physics"]), expected[2]) << name;
    }
  }
  // At frame 5 the goal has moved by (0,0.5,-0.5) and takes the ankle along. With the solver off
  // nothing moves the leg, since neither thigh nor knee has keys, so the ankle stays at its bind
  // position.
  ExpectNear(PositionOf(BoneNamed(poses[0], "ankle")), {10, 0.5, -0.5}, "ankle, solver on");
  ExpectNear(PositionOf(BoneNamed(poses[1], "ankle")), {10, 0, 0}, "ankle, solver off");
}

TEST(ModelInfoPose, NamesEachIkChainsGoalEffectorAndLinksOnce) {
  const RigFiles files;
  // Run directly and not through Poses, because the chains stand beside "poses" at the top of the
  // JSON.
  const ProgramRun run = RunModelInfo({files.model.string(), "--at", "0,5"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::optional<Json> json = testing::ParseJson(run.out);
  ASSERT_TRUE(json && json->IsObject() && json->Has("ikChains")) << run.out;
  const Json::Array& chains = (*json)["ikChains"].AsArray();
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains[0]["goal"].AsString(), "leg IK");
  EXPECT_EQ(chains[0]["effector"].AsString(), "ankle");
  const Json::Array& links = chains[0]["links"].AsArray();
  ASSERT_EQ(links.size(), 2u);
  // Same order as ikLinks in MakeRig, from the effector upwards.
  EXPECT_EQ(links[0].AsString(), "knee");
  EXPECT_EQ(links[1].AsString(), "thigh");
  for (const Json& pose : (*json)["poses"].AsArray()) EXPECT_FALSE(pose.Has("ikChains"));
}

// Without physics the ribbon hangs where its keys put it, nothing is reported as moved by
// physics, and every other bone is exactly where the baked run puts it.
TEST(ModelInfoPose, WithPhysicsOffNoBoneIsPhysicsDrivenAndTheOthersStayPut) {
  const RigFiles files;
  // The empty entry adds no --motion, so the run takes the motion it finds by name.
  const std::vector<std::string> motions[] = {{}, {"--motion", files.motion.string()}};
  for (const std::vector<std::string>& motion : motions) {
    SCOPED_TRACE(motion.empty() ? "the motion beside the model" : "an explicit motion");
    std::vector<std::string> on = {files.model.string(), "--at", "2,8"};
    on.insert(on.end(), motion.begin(), motion.end());
    // Copied before either --physics option is added, so that each run gets exactly one.
    std::vector<std::string> off = on;
    off.insert(off.end(), {"--physics", "off"});
    on.insert(on.end(), {"--physics", "on"});
    const std::vector<Json> baked = Poses(on);
    const std::vector<Json> unbaked = Poses(off);
    ASSERT_EQ(baked.size(), 2u);
    ASSERT_EQ(unbaked.size(), 2u);
    for (size_t i = 0; i < baked.size(); ++i) {
      const Json::Array& a = baked[i]["bones"].AsArray();
      const Json::Array& b = unbaked[i]["bones"].AsArray();
      ASSERT_EQ(a.size(), b.size());
      EXPECT_TRUE(IsTrue(BoneNamed(baked[i], "ribbon")["physics"]));
      ExpectNear(PositionOf(BoneNamed(unbaked[i], "ribbon")), {0, 3, 0}, "ribbon, physics off");
      for (size_t k = 0; k < a.size(); ++k) {
        const std::string name = a[k]["name"].AsString();
        EXPECT_FALSE(IsTrue(b[k]["physics"])) << name;
        // A simulated bone may be anywhere, so only its flag is compared. The flag check above
        // must come first to cover these bones too.
        if (IsTrue(a[k]["physics"])) continue;
        // Exact on purpose: switching the simulation off may not change the other bones even by
        // rounding.
        EXPECT_EQ(PositionOf(a[k]), PositionOf(b[k])) << name;
        EXPECT_EQ(RotationOf(a[k]), RotationOf(b[k])) << name;
      }
    }
  }
}

TEST(ModelInfoPose, UsesTheMotionBesideTheModelUnlessToldOtherwise) {
  const RigFiles files;
  const std::vector<Json> beside = Poses({files.model.string(), "--at", "7.5"});
  const std::vector<Json> explicitly =
      Poses({files.model.string(), "--motion", files.motion.string(), "--at", "7.5"});
  ASSERT_EQ(beside.size(), 1u);
  ASSERT_EQ(explicitly.size(), 1u);
  ExpectSameBones(beside[0], explicitly[0]);

  // "none": every bone where the model puts it, unturned, and no morph applied.
  const ProgramRun run = RunModelInfo({files.model.string(), "--motion", "none", "--at", "all"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::optional<Json> rest = testing::ParseJson(run.out);
  ASSERT_TRUE(rest && rest->IsObject()) << run.out;
  // The key is still present, with a JSON null for its value.
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>((*rest)["motion"].value));
  const Json::Array& poses = (*rest)["poses"].AsArray();
  // The rest pose has frame 0 only, so "all" gives a single pose.
  ASSERT_EQ(poses.size(), 1u);
  const ModelData model = MakeRig().model;
  const Json::Array& bones = poses[0]["bones"].AsArray();
  ASSERT_EQ(bones.size(), model.bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    // IK still fits here: the goal and the ankle share one bind position, so the leg has nothing
    // to reach for.
    ExpectNear(PositionOf(bones[i]), model.bones[i].position, model.bones[i].name);
    ExpectNear(RotationOf(bones[i]), {0, 0, 0, 1}, model.bones[i].name);
  }
  EXPECT_EQ(poses[0]["morphs"].AsArray()[0]["weight"].AsNumber(), 0.0);
}

TEST(ModelInfoPose, RefusesBadTimesAndFilesWithAClearError) {
  const RigFiles files;
  const std::string model = files.model.string();
  const std::string motion = files.motion.string();
  // Keys for a bone and a morph that the rig does not have.
  MotionData stranger;
  testing::AddBoneKey(stranger, "tail", 3);
  testing::AddMorphKey(stranger, "frown", 4, 1.0f);
  const std::string strangerFile = files.folder.Write("stranger.vmd", WriteVmd(stranger)).string();
  // Exit code 2 stands for bad arguments or times, 1 for files that cannot be used. Each message
  // is a part of stderr. One bad time refuses the whole list: "3,10.5" must print no pose for
  // frame 3 either.
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      {"not a number", {model, "--at", "1,ten"}, 2, "\"ten\" is not a time in frames"},
      {"not finite", {model, "--at", "nan"}, 2, "\"nan\" is not a time in frames"},
      {"trailing text", {model, "--at", "2x"}, 2, "\"2x\" is not a time in frames"},
      {"negative", {model, "--at", "-1"}, 2, "\"-1\" is before frame 0"},
      {"empty", {model, "--at", ""}, 2, "a time is missing"},
      {"empty entry", {model, "--at", "1,,2"}, 2, "a time is missing"},
      {"after the end", {model, "--at", "3,10.5"}, 2, "frame 10.5 is after the end of"},
      {"after the rest pose",
       {model, "--motion", "none", "--at", "1"},
       2,
       "frame 1 is after the end of the rest pose"},
      {"missing model", {model + ".gone", "--at", "0"}, 1, "rig.pmx.gone: the model cannot be"},
      {"a motion as the model", {motion, "--at", "0"}, 1, "the model cannot be loaded"},
      {"missing motion",
       {model, "--motion", motion + ".gone", "--at", "0"},
       1,
       "rig000.vmd.gone: cannot be"},
      {"a model as the motion",
       {model, "--motion", model, "--at", "0"},
       1,
       "rig.pmx: is not a VMD motion"},
      {"a motion for another model",
       {model, "--motion", strangerFile, "--at", "0"},
       1,
       "stranger.vmd: does not fit"},
      {"motion without times", {model, "--motion", motion}, 2, "usage: model-info FILE"},
      {"times twice", {model, "--at", "1", "--at", "2"}, 2, "usage: model-info FILE"},
      {"no value", {model, "--at"}, 2, "usage: model-info FILE"},
      {"physics neither on nor off", {model, "--physics", "no", "--at", "0"}, 2, "usage:"},
      {"physics without times", {model, "--physics", "off"}, 2, "usage: model-info FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ExpectRefused(c.arguments, c.exitCode, c.message);
  }
}

bool IsFiniteNumber(const Json& value) {
  // The kind is tested first because AsNumber throws on anything but a number.
  return std::holds_alternative<double>(value.value) && std::isfinite(value.AsNumber());
}

TEST(ModelInfoPose, PosesARealModelAtEveryFrameOfItsMotionTheSameWayEachTime) {
  REQUIRE_MODELS(models);
  const std::string model = (models / "mei/mei.pmd").string();
  const std::string motion = (models / "mei/motion/mei_greeting.vmd").string();
  MotionData greeting;
  ReadError error;
  // The motion is also read here to learn how many frames "all" has to give.
  ASSERT_TRUE(ReadVmd(testing::ReadFileBytes(motion), greeting, error)) << error.Describe();

  const std::vector<Json> all = Poses({model, "--motion", motion, "--at", "all"});
  // Frames 0 and totalFrames both count, hence one more.
  ASSERT_EQ(all.size(), greeting.totalFrames + 1u);
  size_t physicsBones = 0;
  for (size_t f = 0; f < all.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(all[f]["frame"].AsNumber(), static_cast<double>(f));
    const Json::Array& bones = all[f]["bones"].AsArray();
    ASSERT_EQ(bones.size(), 142u);
    for (const Json& bone : bones) {
      const Json::Array& p = bone["position"].AsArray();
      const Json::Array& q = bone["rotation"].AsArray();
      // Sizes are checked before RotationOf reads the four numbers.
      ASSERT_EQ(p.size(), 3u);
      ASSERT_EQ(q.size(), 4u);
      ASSERT_TRUE(std::all_of(p.begin(), p.end(), IsFiniteNumber)) << bone["name"].AsString();
      ASSERT_TRUE(std::all_of(q.begin(), q.end(), IsFiniteNumber)) << bone["name"].AsString();
      EXPECT_NEAR(glm::length(RotationOf(bone)), 1.0, 1e-5) << bone["name"].AsString();
      physicsBones += IsTrue(bone["physics"]) ? 1 : 0;
    }
    for (const Json& morph : all[f]["morphs"].AsArray()) {
      ASSERT_TRUE(IsFiniteNumber(morph["weight"])) << morph["name"].AsString();
    }
  }
  // Without this the test would also pass if the simulation drove no bone at all.
  EXPECT_GT(physicsBones, 0u);

  const std::vector<Json> alone = Poses({model, "--motion", motion, "--at", "10"});
  const std::vector<Json> listed = Poses({model, "--motion", motion, "--at", "3,10,57.5"});
  ASSERT_EQ(alone.size(), 1u);
  ASSERT_EQ(listed.size(), 3u);
  // Frame 10 asked for alone, within a list and within the full run must be identical: a pose may
  // not depend on which other times were requested.
  ExpectSameBones(alone[0], listed[1]);
  ExpectSameBones(alone[0], all[10]);
}

}  // namespace
}  // namespace gamelib
