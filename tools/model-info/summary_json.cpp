/*
 * Identifies a file by its content, loads it as a model or a motion and writes its summary as a
 * single JSON object. WriteFileSummary picks the branch, and each branch loads the file before it
 * touches the writer, so a failure leaves the JSON as it was and sets only `error`. The small
 * helpers each write a key together with its value and therefore need an object to be open.
 */
#include "summary_json.h"

#include <vector>

#include "gamelib/engine.h"

namespace gamelib::tools {
namespace fs = std::filesystem;
namespace {

// Turns a motion's length into seconds: 45 frames are 1.5 seconds. As a double it also keeps the
// division from being cut to whole numbers.
constexpr double kFramesPerSecond = 30.0;

const char* EncodingName(engine::TextEncoding encoding) {
  switch (encoding) {
    case engine::TextEncoding::ShiftJis:
      return "Shift-JIS";
    case engine::TextEncoding::Utf16Le:
      return "UTF-16LE";
    case engine::TextEncoding::Utf8:
      return "UTF-8";
  }
  // Reached only by a value outside the listed encodings. With no default case, compilers can warn
  // when a new encoding is left out of the switch.
  return "unknown";
}

void WriteIndexSizes(const std::array<uint8_t, 6>& sizes, JsonWriter& json) {
  // The names are matched to the sizes by position, so their order must follow that of the
  // summary's array.
  static constexpr std::array<const char*, 6> kNames{"vertex", "texture", "material",
                                                     "bone",   "morph",   "rigidBody"};
  json.Key("indexSizes").BeginObject();
  for (size_t i = 0; i < sizes.size(); ++i) json.Key(kNames[i]).Int(sizes[i]);
  json.EndObject();
}

void WriteStrings(const char* key, const std::vector<std::string>& strings, JsonWriter& json) {
  // An empty list still writes its key, with [] as the value, so readers can count on finding it.
  json.Key(key).BeginArray();
  for (const std::string& s : strings) json.String(s);
  json.EndArray();
}

void WriteCount(const char* key, size_t count, JsonWriter& json) {
  // JsonWriter::Int takes a signed 64-bit number, hence the cast from size_t.
  json.Key(key).Int(static_cast<int64_t>(count));
}

bool WriteModelSummary(const fs::path& file, JsonWriter& json, std::string& error) {
  const engine::Result<engine::Model> model = engine::Model::Load(file);
  if (!model) {
    error = model.Error();
    return false;
  }
  const engine::ModelSummary summary = model->Summary();
  const bool pmx = summary.format == engine::ModelFormat::Pmx;
  json.BeginObject();
  json.Key("file").String(summary.file.string());
  json.Key("kind").String("model");
  json.Key("format").String(pmx ? "PMX" : "PMD");
  // Written as a float so that a version such as 2.1 appears as 2.1 and not with the extra digits
  // of a double.
  json.Key("version").Float(summary.version);
  json.Key("encoding").String(EncodingName(summary.encoding));
  // These keys appear only for PMX, and indexSizes only when the summary has them, so readers must
  // treat both as optional.
  if (pmx) {
    json.Key("additionalUvs").Int(summary.additionalUvs);
    if (summary.indexSizes) WriteIndexSizes(*summary.indexSizes, json);
  }
  json.Key("name").String(summary.name);
  json.Key("nameEnglish").String(summary.nameEnglish);
  json.Key("counts").BeginObject();
  WriteCount("vertices", summary.vertices, json);
  WriteCount("indices", summary.indices, json);
  // A face is a triangle of three indices: 36 indices make 12 faces.
  WriteCount("faces", summary.indices / 3, json);
  WriteCount("textures", summary.textures, json);
  WriteCount("materials", summary.materials, json);
  WriteCount("bones", summary.bones, json);
  WriteCount("ikChains", summary.ikChains, json);
  WriteCount("morphs", summary.morphs, json);
  WriteCount("displayFrames", summary.displayFrames, json);
  WriteCount("rigidBodies", summary.rigidBodies, json);
  WriteCount("joints", summary.joints, json);
  WriteCount("softBodies", summary.softBodies, json);
  json.EndObject();
  std::vector<std::string> motions;
  for (const std::optional<fs::path>& motion : summary.motionsBeside) {
    // Entries without a path are skipped, so a position in the written list need not be the same
    // position in motionsBeside.
    if (motion) motions.push_back(motion->filename().string());
  }
  WriteStrings("motions", motions, json);
  WriteStrings("missingTextures", summary.missingTextures, json);
  json.EndObject();
  return true;
}

bool WriteMotionSummary(const fs::path& file, JsonWriter& json, std::string& error) {
  const engine::Result<engine::Motion> motion = engine::Motion::Load(file);
  if (!motion) {
    error = motion.Error();
    return false;
  }
  const engine::MotionSummary summary = motion->Summary();
  json.BeginObject();
  json.Key("file").String(summary.file.string());
  json.Key("kind").String("motion");
  json.Key("format").String("VMD");
  // The text is chosen from the oldHeader flag; it is not copied from the file.
  json.Key("header").String(summary.oldHeader ? "Vocaloid Motion Data file"
                                              : "Vocaloid Motion Data 0002");
  // A constant, as the motion summary is not asked for an encoding the way the model's is.
  json.Key("encoding").String(EncodingName(engine::TextEncoding::ShiftJis));
  json.Key("modelName").String(summary.modelName);
  json.Key("keys").BeginObject();
  json.Key("bone").Int(summary.boneKeys);
  json.Key("morph").Int(summary.morphKeys);
  json.Key("camera").Int(summary.cameraKeys);
  json.Key("light").Int(summary.lightKeys);
  json.Key("selfShadow").Int(summary.selfShadowKeys);
  json.Key("property").Int(summary.propertyKeys);
  json.EndObject();
  json.Key("tracks").BeginObject();
  WriteCount("bone", summary.boneTracks, json);
  WriteCount("morph", summary.morphTracks, json);
  json.EndObject();
  json.Key("totalFrames").Int(summary.totalFrames);
  json.Key("totalSeconds").Double(summary.totalFrames / kFramesPerSecond);
  json.EndObject();
  return true;
}

}  // namespace

bool WriteFileSummary(const fs::path& file, JsonWriter& json, std::string& error) {
  const engine::Result<engine::FileKind> kind = engine::IdentifyFile(file);
  if (!kind) {
    error = kind.Error();
    return false;
  }
  switch (*kind) {
    case engine::FileKind::Model:
      return WriteModelSummary(file, json, error);
    case engine::FileKind::Motion:
      return WriteMotionSummary(file, json, error);
    case engine::FileKind::Unknown:
      break;
  }
  // An unknown kind leaves the switch and ends here, while the two known kinds have already
  // returned.
  error = file.string() + ": is not a PMD, PMX or VMD file";
  return false;
}

}  // namespace gamelib::tools
