// Writing a model or motion and reading it back gives the same data, for the real files and for
// small models that use what the real files lack.
#include <gtest/gtest.h>

#include "common/fixtures.h"
#include "common/test_models.h"
#include "formats/readers.h"
#include "formats/writers.h"
#include "model_compare.h"

namespace gamelib {
namespace {

using testing::ExpectSameModel;
using testing::ExpectSameMotion;
using testing::MakeQuadModel;
using testing::ReadFileBytes;

ModelData ReadBack(const std::vector<uint8_t>& bytes) {
  ModelData model;
  ReadError error;
  EXPECT_TRUE(ReadModel(bytes, model, error)) << error.Describe();
  return model;
}

MotionData ReadBack(const std::vector<uint8_t>& bytes, const MotionData&) {
  MotionData motion;
  ReadError error;
  EXPECT_TRUE(ReadVmd(bytes, motion, error)) << error.Describe();
  return motion;
}

TEST(RoundTrip, RealPmxModelIsWrittenAndReadBackUnchanged) {
  REQUIRE_MODELS(models);
  const ModelData gene = ReadBack(ReadFileBytes(models / "gene_light" / "Gene_light.pmx"));
  ExpectSameModel(ReadBack(WritePmx(gene)), gene);
  ExpectSameModel(ReadBack(WritePmx(gene, 4)), gene);
}

TEST(RoundTrip, RealPmdModelsAreWrittenAndReadBackUnchanged) {
  REQUIRE_MODELS(models);
  for (const auto* file : {"mei/mei.pmd", "tatami_room/tatami_room.pmd"}) {
    SCOPED_TRACE(file);
    const ModelData model = ReadBack(ReadFileBytes(models / file));
    ExpectSameModel(ReadBack(WritePmd(model)), model);
  }
}

TEST(RoundTrip, RealMotionsAreWrittenAndReadBackUnchanged) {
  REQUIRE_MODELS(models);
  for (const auto* file :
       {"motions/walk.vmd", "mei/motion/mei_wait.vmd", "gene_light/motion/02_laugh.vmd"}) {
    SCOPED_TRACE(file);
    const MotionData motion = ReadBack(ReadFileBytes(models / file), MotionData{});
    MotionData again = ReadBack(WriteVmd(motion), motion);
    // The file's key counts include duplicates, which the writer no longer has.
    again.boneKeyCount = motion.boneKeyCount;
    again.morphKeyCount = motion.morphKeyCount;
    ExpectSameMotion(again, motion);
  }
}

TEST(RoundTrip, QuadFixtureSurvivesBothFormats) {
  for (const ModelFormat format : {ModelFormat::Pmx, ModelFormat::Pmd}) {
    const ModelData quad = MakeQuadModel(format);
    ExpectSameModel(ReadBack(testing::ModelBytes(quad)), quad);
  }
}

}  // namespace
}  // namespace gamelib
