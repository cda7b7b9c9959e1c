// The VMD reader: curves read by rows, keys grouped into sorted tracks (the last duplicate wins),
// names kept raw and decoded, both header variants, files that stop after any section, and keys
// with values no pose can use dropped and counted by track.
#include <gtest/gtest.h>

#include <limits>

#include "common/fixtures.h"
#include "core/text.h"
#include "formats/byte_writer.h"
#include "formats/readers.h"
#include "formats/writers.h"
#include "model_compare.h"

namespace gamelib {
namespace {

using testing::AddBoneKey;
using testing::AddMorphKey;
using testing::ExpectSameMotion;

// Builds VMD bytes field by field, or lets WriteVmd make them from a MotionData, and checks what
// ReadVmd gets from them. Header and BoneKeyRecord append to a ByteWriter in file order, and the
// tests write the counts and the other records around them. Read turns the finished bytes into a
// MotionData and reports the reader's message if they are refused. Sections carry no tags and are
// known only by their order, so a test that wants camera keys first writes zero counts for bone
// and morph keys. Tests that start from a MotionData exercise writer and reader together, so
// either can cause a failure there.
void Header(ByteWriter& w, bool old = false) {
  w.FixedText(old ? "Vocaloid Motion Data file" : "Vocaloid Motion Data 0002", 30);
  w.FixedText("model", old ? 10 : 20);
}

// Appends 15 + 4 + 12 + 16 + 64 = 111 bytes, the size that the offsets in the tests below rely on.
// A non-null `curves` must point to 64 readable bytes; null writes a block of zeros.
void BoneKeyRecord(ByteWriter& w, std::string_view name, uint32_t frame, float x,
                   const uint8_t* curves = nullptr) {
  w.FixedText(name, 15);
  w.U32(frame);
  w.Vec3({x, 0.0f, 0.0f});
  w.Vec4({0.0f, 0.0f, 0.0f, 1.0f});
  uint8_t zero[64] = {};
  w.Bytes(curves != nullptr ? curves : zero, 64);
}

MotionData Read(const std::vector<uint8_t>& bytes) {
  MotionData motion;
  ReadError error;
  // EXPECT_TRUE lets the test go on after a refusal with whatever `motion` then holds, so callers
  // assert a track count before they index.
  EXPECT_TRUE(ReadVmd(bytes, motion, error)) << error.Describe();
  return motion;
}

TEST(VmdReader, BoneCurvesAreReadByRowsWithThePhysicsOffMarker) {
  // The editor library's row-sparse layout: only the bytes of each row's four values are set.
  uint8_t curves[64] = {};
  // Value j of curve k goes to byte 16k + 4j and is 10k + j + 1, so all sixteen differ: k = 2, j =
  // 3 puts 24 at byte 44.
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j < 4; ++j) curves[16 * k + 4 * j] = static_cast<uint8_t>(10 * k + j + 1);
  }
  // The marker's two bytes lie between the row 0 values at bytes 0, 4, 8 and 12, so it overwrites
  // no curve value.
  curves[2] = 0x63;
  curves[3] = 0x0F;
  ByteWriter w;
  Header(w);
  w.U32(1);
  BoneKeyRecord(w, "bone", 0, 0.0f, curves);
  const MotionData motion = Read(w.Take());
  ASSERT_EQ(motion.boneTracks.size(), 1u);
  const BoneKey& key = motion.boneTracks[0].keys[0];
  for (uint8_t k = 0; k < 4; ++k) {
    const uint8_t b = static_cast<uint8_t>(10 * k);
    EXPECT_EQ(key.curves[k],
              (BezierCurve{uint8_t(b + 1), uint8_t(b + 2), uint8_t(b + 3), uint8_t(b + 4)}))
        << "curve " << int{k};
  }
  EXPECT_TRUE(key.physicsOff);
  // glm's constructor takes w first, while the record stores w last; both spell the identity.
  EXPECT_EQ(key.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(VmdWriter, WritesCurvesInTheEditorLayoutWithRowZeroHoldingAllCurves) {
  MotionData motion;
  BoneKey& key = AddBoneKey(motion, "bone", 0);
  key.curves = {BezierCurve{1, 2, 3, 4}, BezierCurve{5, 6, 7, 8}, BezierCurve{9, 10, 11, 12},
                BezierCurve{13, 14, 15, 16}};
  const std::vector<uint8_t> bytes = WriteVmd(motion);
  // Skips the header (50), the key count (4) and the key's name, frame, translation and rotation
  // (15 + 4 + 12 + 16 = 47).
  const uint8_t* block = bytes.data() + 50 + 4 + 47;
  // Byte 4j + k of row 0 holds value j of curve k, so curve 1 (5, 6, 7, 8) lands at bytes 1, 5, 9
  // and 13.
  EXPECT_EQ(std::vector<uint8_t>(block, block + 16),
            (std::vector<uint8_t>{1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
  EXPECT_EQ(block[16], 5);  // row 1 is row 0 moved left by one byte
  EXPECT_EQ(block[31], 1);
  ExpectSameMotion(Read(bytes), motion);
}

TEST(VmdReader, KeysAreGroupedByNameSortedAndTheLastDuplicateWins) {
  ByteWriter w;
  Header(w);
  w.U32(6);
  // The x values tell the records apart: A has two keys at frame 10, and the 3 expected there
  // shows that the later record replaced the 1.
  BoneKeyRecord(w, "A", 10, 1.0f);
  BoneKeyRecord(w, "B", 3, 0.0f);
  BoneKeyRecord(w, "A", 0, 2.0f);
  BoneKeyRecord(w, "A", 10, 3.0f);
  BoneKeyRecord(w, "A", 5, 4.0f);
  BoneKeyRecord(w, "B", 3, 5.0f);
  w.U32(2);  // morph keys
  for (const uint32_t frame : {7u, 2u}) {
    w.FixedText("m", 15);
    w.U32(frame);
    w.F32(static_cast<float>(frame) / 10.0f);
  }
  // A zero count still has to be written, or the reader would take the light count for the camera
  // count.
  w.U32(0);  // no camera keys
  w.U32(1);  // one light key, the latest key of the file
  w.U32(42);
  w.Vec3({1.0f, 1.0f, 1.0f});
  w.Vec3({0.0f, -1.0f, 0.0f});
  const MotionData motion = Read(w.Take());

  ASSERT_EQ(motion.boneTracks.size(), 2u);
  const BoneTrack& a = motion.boneTracks[0];
  EXPECT_EQ(a.name, "A");
  ASSERT_EQ(a.keys.size(), 3u);
  EXPECT_EQ(a.keys[0].frame, 0u);
  EXPECT_EQ(a.keys[1].frame, 5u);
  EXPECT_EQ(a.keys[2].frame, 10u);
  EXPECT_EQ(a.keys[2].translation.x, 3.0f);
  ASSERT_EQ(motion.boneTracks[1].keys.size(), 1u);
  EXPECT_EQ(motion.boneTracks[1].keys[0].translation.x, 5.0f);
  // Counts are of records in the file, not of keys kept: six bone records leave four keys.
  EXPECT_EQ(motion.boneKeyCount, 6u);
  ASSERT_EQ(motion.morphTracks.size(), 1u);
  EXPECT_EQ(motion.morphTracks[0].keys[0].frame, 2u);
  EXPECT_EQ(motion.morphKeyCount, 2u);
  // The last bone key is at 10 and the last morph key at 7, so the length of 42 can only come from
  // the light key.
  EXPECT_EQ(motion.totalFrames, 42u);
}

TEST(VmdReader, NamesCutInsideADoubleByteCharacterKeepTheirRawBytes) {
  const std::string full = Utf8ToCp932("あいうえおかきく");  // 16 bytes
  ByteWriter w;
  Header(w);
  w.U32(1);
  BoneKeyRecord(w, full, 0, 0.0f);  // the field keeps 15 of them
  const MotionData motion = Read(w.Take());
  ASSERT_EQ(motion.boneTracks.size(), 1u);
  // Fifteen bytes are seven whole characters and the first byte of the eighth. Decoding turns that
  // byte into U+FFFD, so only the raw name still has it.
  EXPECT_EQ(motion.boneTracks[0].rawName, full.substr(0, 15));
  EXPECT_EQ(motion.boneTracks[0].name, "あいうえおかき\xEF\xBF\xBD");
}

TEST(VmdReader, CameraCurvesAreStoredX1X2Y1Y2) {
  ByteWriter w;
  Header(w);
  w.U32(0);
  w.U32(0);
  w.U32(1);
  w.U32(9);
  w.F32(-30.0f);
  w.Vec3({0.0f, 10.0f, 0.0f});
  w.Vec3({0.1f, 0.2f, 0.3f});
  // Each byte holds its own position, so the expected curves read as offsets. Curve k starts at
  // 4k, and BezierCurve takes x1, y1, x2, y2, which swaps the middle two: curve 5 is bytes 20, 22,
  // 21, 23.
  for (uint8_t i = 0; i < 24; ++i) w.U8(i);
  w.U32(45);
  w.U8(1);
  const MotionData motion = Read(w.Take());
  ASSERT_EQ(motion.cameraKeys.size(), 1u);
  const CameraKey& key = motion.cameraKeys[0];
  EXPECT_EQ(key.curves[0], (BezierCurve{0, 2, 1, 3}));
  EXPECT_EQ(key.curves[5], (BezierCurve{20, 22, 21, 23}));
  EXPECT_EQ(key.distance, -30.0f);
  EXPECT_EQ(key.viewAngle, 45u);
  EXPECT_TRUE(key.orthographic);
}

TEST(VmdReader, OldHeaderHasAShortModelNameAndShortCameraRecords) {
  ByteWriter w;
  Header(w, true);
  w.U32(0);
  w.U32(0);
  w.U32(1);
  w.U32(3);
  w.F32(-45.0f);
  w.Vec3({1.0f, 2.0f, 3.0f});
  w.Vec3({0.0f, 0.5f, 0.0f});
  // The old record ends with this one curve, which the reader copies to all of the key's curves.
  // Its bytes are already in BezierCurve's order, without the swap of the current layout. No view
  // angle follows, so the reader supplies 30.
  for (const int b : {10, 20, 100, 110}) w.U8(static_cast<uint8_t>(b));
  const MotionData motion = Read(w.Take());
  EXPECT_TRUE(motion.oldHeader);
  EXPECT_EQ(motion.modelName, "model");
  ASSERT_EQ(motion.cameraKeys.size(), 1u);
  for (const BezierCurve& curve : motion.cameraKeys[0].curves) {
    EXPECT_EQ(curve, (BezierCurve{10, 20, 100, 110}));
  }
  EXPECT_EQ(motion.cameraKeys[0].viewAngle, 30u);
  EXPECT_EQ(motion.totalFrames, 3u);
  ExpectSameMotion(Read(WriteVmd(motion)), motion);
}

// One key in every section, in the current header variant.
MotionData MotionWithEverySection() {
  // Each section's key is 4 frames later than the one before, from 4 to 24, so the length of a cut
  // file shows which section was read last.
  MotionData motion;
  motion.modelName = "初音";
  BoneKey& bone =
      AddBoneKey(motion, "センター", 4, {1.0f, 2.0f, 3.0f}, glm::quat(0.5f, 0.5f, 0.5f, 0.5f));
  bone.physicsOff = true;
  bone.curves[3] = BezierCurve{64, 0, 64, 127};
  AddMorphKey(motion, "まばたき", 8, 0.75f);
  CameraKey camera;
  camera.frame = 12;
  camera.curves[4] = BezierCurve{1, 2, 3, 4};
  motion.cameraKeys = {camera};
  motion.lightKeys = {LightKey{16, glm::vec3(0.5f), glm::vec3(0.0f, -1.0f, 0.0f)}};
  motion.selfShadowKeys = {SelfShadowKey{20, 1, 0.0125f}};
  PropertyKey property;
  property.frame = 24;
  property.visible = false;
  // A switch carries its name both as UTF-8 and as code page 932 bytes, so the two must spell the
  // same text.
  property.ik = {IkSwitch{"右足ＩＫ", Utf8ToCp932("右足ＩＫ"), false},
                 IkSwitch{"左足ＩＫ", Utf8ToCp932("左足ＩＫ"), true}};
  motion.propertyKeys = {property};
  motion.totalFrames = 24;
  return motion;
}

TEST(VmdReader, FilesMayEndAfterAnyCompleteSection) {
  const MotionData full = MotionWithEverySection();
  const std::vector<uint8_t> bytes = WriteVmd(full);
  ExpectSameMotion(Read(bytes), full);

  // Where each section ends: header, bone, morph, camera, light, self-shadow keys.
  const size_t ends[] = {50, 50 + 4 + 111, 165 + 4 + 23, 192 + 4 + 61, 257 + 4 + 28, 289 + 4 + 9};
  // Each end above is the previous one plus a 4-byte count and one record: the morph key's 15 + 4
  // + 4 = 23 bytes take 165 to 192. Cut s = 2 therefore holds a bone and a morph key and is 8
  // frames long.
  const uint32_t lastFrames[] = {0, 4, 8, 12, 16, 20};
  for (size_t s = 0; s < std::size(ends); ++s) {
    SCOPED_TRACE(s);
    const MotionData cut = Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + ends[s]));
    EXPECT_EQ(cut.boneTracks.size(), s >= 1 ? 1u : 0u);
    EXPECT_EQ(cut.morphTracks.size(), s >= 2 ? 1u : 0u);
    EXPECT_EQ(cut.cameraKeys.size(), s >= 3 ? 1u : 0u);
    EXPECT_EQ(cut.lightKeys.size(), s >= 4 ? 1u : 0u);
    EXPECT_EQ(cut.selfShadowKeys.size(), s >= 5 ? 1u : 0u);
    EXPECT_TRUE(cut.propertyKeys.empty());
    EXPECT_EQ(cut.totalFrames, lastFrames[s]);
  }
}

TEST(VmdReader, KeysWithNaNInfiniteOrUnusableValuesAreDroppedAndCountedByTrack) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  MotionData motion;
  AddBoneKey(motion, "arm", 0, glm::vec3(1.0f));
  AddBoneKey(motion, "arm", 5, glm::vec3(nan, 0.0f, 0.0f));
  AddBoneKey(motion, "arm", 10, glm::vec3(2.0f));
  AddBoneKey(motion, "arm", 100, glm::vec3(0.0f), glm::quat(inf, 0.0f, 0.0f, 0.0f));
  // Every component of these two rotations is finite, but the squared length is not usable in a
  // float: 1e-30 squared underflows to 0 and 1e20 squared overflows to infinity.
  AddBoneKey(motion, "leg", 3, glm::vec3(0.0f), glm::quat(1e-30f, 0.0f, 0.0f, 0.0f));
  AddBoneKey(motion, "leg", 4, glm::vec3(0.0f), glm::quat(1e20f, 1e20f, 0.0f, 0.0f));
  AddBoneKey(motion, "leg", 6, glm::vec3(0.0f), glm::quat(0.0f, 0.0f, 0.0f, 0.0f));  // identity
  AddMorphKey(motion, "smile", 2, 1.0f);
  AddMorphKey(motion, "smile", 7, -inf);
  CameraKey camera;
  camera.distance = nan;
  motion.cameraKeys = {CameraKey{}, camera};
  motion.cameraKeys[1].frame = 50;
  LightKey light;
  light.frame = 60;
  light.direction.y = inf;
  motion.lightKeys = {light};

  // The writer has to put the unusable values into the file as they are, since the counts checked
  // below come from the reader.
  const MotionData read = Read(WriteVmd(motion));
  ASSERT_EQ(read.boneTracks.size(), 2u);
  EXPECT_EQ(read.boneTracks[0].name, "arm");
  ASSERT_EQ(read.boneTracks[0].keys.size(), 2u);
  EXPECT_EQ(read.boneTracks[0].keys[1].frame, 10u);
  EXPECT_EQ(read.boneTracks[1].name, "leg");
  ASSERT_EQ(read.boneTracks[1].keys.size(), 1u);
  EXPECT_EQ(read.boneTracks[1].keys[0].frame, 6u);
  ASSERT_EQ(read.morphTracks.size(), 1u);
  EXPECT_EQ(read.morphTracks[0].keys.size(), 1u);
  EXPECT_EQ(read.cameraKeys.size(), 1u);
  EXPECT_TRUE(read.lightKeys.empty());
  EXPECT_EQ(read.totalFrames, 10u);  // the dropped keys at 50, 60 and 100 do not count
  EXPECT_EQ(read.droppedKeys,
            (std::vector<DroppedKeys>{
                {"arm", 2}, {"leg", 2}, {"smile", 1}, {"camera", 1}, {"light", 1}}));
}

}  // namespace
}  // namespace gamelib
