/*
 * Writes one JSON document in pieces so that only a single pose is held as text at a time. A first
 * JsonWriter produces everything up to the opening of "poses" and is left unclosed. Each frame
 * then moves the shared actor with PoseAt, and a fresh writer records the bones and morphs it now
 * holds. The separators and the closing brackets are written by hand and must match JsonWriter's
 * layout.
 */
#include "pose_json.h"

#include <span>
#include <vector>

#include "json_writer.h"

namespace gamelib::tools {
namespace {

// Each pose is written by a writer of its own and set into the "poses" array at this depth.
constexpr const char* kPoseIndent = "    ";

void WriteNumbers(std::span<const float> values, JsonWriter& json) {
  json.BeginArray();
  for (const float value : values) json.Float(value);
  json.EndArray();
}

// Names a bone by its index, or null for an index outside the model.
void WriteBoneName(const std::vector<std::string>& bones, int bone, JsonWriter& json) {
  if (bone >= 0 && static_cast<size_t>(bone) < bones.size()) {
    json.String(bones[static_cast<size_t>(bone)]);
  } else {
    json.Null();
  }
}

// Every IK chain once: its goal (the IK bone), its effector and its links in the file's order.
void WriteIkChains(const engine::Model& model, const std::vector<std::string>& bones,
                   JsonWriter& json) {
  json.BeginArray();
  for (const engine::IkChain& chain : model.IkChains()) {
    json.BeginObject();
    json.Key("goal");
    WriteBoneName(bones, chain.goal, json);
    json.Key("effector");
    WriteBoneName(bones, chain.effector, json);
    json.Key("links").BeginArray();
    // A link outside the model becomes null instead of being dropped, so the others keep their
    // place in the chain.
    for (const int link : chain.links) WriteBoneName(bones, link, json);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

void WritePose(double frame, const std::vector<std::string>& boneNames,
               const std::vector<std::string>& morphNames, engine::Actor& actor, JsonWriter& json) {
  json.BeginObject();
  json.Key("frame").Double(frame);
  json.Key("bones").BeginArray();
  // Reads whatever pose the actor was last given, so PoseAt must come first.
  const std::span<const engine::BonePose> bones = actor.Bones();
  for (size_t b = 0; b < bones.size(); ++b) {
    const engine::BonePose& bone = bones[b];
    const float xyz[3] = {bone.position.x, bone.position.y, bone.position.z};
    const float xyzw[4] = {bone.rotation.x, bone.rotation.y, bone.rotation.z, bone.rotation.w};
    json.BeginObject();
    // Bones and names are matched by index alone: the name list must be in the actor's bone order
    // and at least as long.
    json.Key("name").String(boneNames[b]);
    json.Key("position");
    WriteNumbers(xyz, json);
    json.Key("rotation");
    WriteNumbers(xyzw, json);
    json.Key("ik").Bool(bone.ik);
    json.Key("inheritance").Bool(bone.inheritance);
    json.Key("physics").Bool(bone.physics);
    json.EndObject();
  }
  json.EndArray();
  json.Key("morphs").BeginArray();
  const std::span<const float> weights = actor.MorphWeights();
  for (size_t m = 0; m < weights.size(); ++m) {
    json.BeginObject();
    json.Key("name").String(morphNames[m]);
    json.Key("weight").Float(weights[m]);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

// `text` (a complete document ending in a newline) with every line indented.
std::string Indented(const std::string& text) {
  // The four spaces stand for the two levels around a pose, the outer object and the "poses"
  // array, at JsonWriter's two spaces each.
  std::string out = kPoseIndent;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // JsonWriter escapes line breaks inside strings, so a newline found here is always one of
    // layout. The last one gets no indent because no line follows it.
    if (text[i] == '\n' && i + 1 < text.size()) out += kPoseIndent;
  }
  // Without its final newline the pose can be followed directly by the next comma: "{\n}\n"
  // becomes "    {\n    }".
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

void WritePoses(PoseSource& source, const TimeRequest& times, std::FILE* out) {
  engine::Actor& actor = *source.actor;
  const engine::Model& model = *source.model;
  const std::vector<std::string> boneNames = model.BoneNames();
  const std::vector<std::string> morphNames = model.MorphNames();
  const bool moving = !source.motionFile.empty();
  const double totalFrames = actor.TotalFrames();

  JsonWriter head;
  head.BeginObject();
  head.Key("model").String(model.Summary().file.string());
  if (moving) {
    head.Key("motion").String(source.motionFile);
  } else {
    head.Key("motion").Null();
  }
  head.Key("totalFrames").Double(totalFrames);
  head.Key("ikChains");
  WriteIkChains(model, boneNames, head);
  head.Key("poses").BeginArray();
  // With two containers still open, the text ends right after the "[" and has no newline.
  std::fputs(head.Text().c_str(), out);

  bool first = true;
  ForEachTime(times, totalFrames, [&](double frame) {
    // The actor is posed at the float value, while the JSON repeats the frame as the double that
    // was asked for.
    actor.PoseAt(static_cast<float>(frame));
    JsonWriter json;
    WritePose(frame, boneNames, morphNames, actor, json);
    std::fputs(first ? "\n" : ",\n", out);
    std::fputs(Indented(json.Text()).c_str(), out);
    first = false;
  });
  // Closes the array and the object that `head` left open. A failed write is not reported here; it
  // stays in the stream's error flag for the caller to test.
  std::fputs("\n  ]\n}\n", out);
}

}  // namespace gamelib::tools
