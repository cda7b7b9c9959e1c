#include "pose_json.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <span>

#include "json_writer.h"
#include "pose_drivers.h"

namespace gamelib::tools {
namespace {

// Each pose is written by a writer of its own and set into the "poses" array at this depth.
constexpr const char* kPoseIndent = "    ";

void WriteNumbers(std::span<const float> values, JsonWriter& json) {
  json.BeginArray();
  for (const float value : values) json.Float(value);
  json.EndArray();
}

// The rotation part of a bone's global transform, with w >= 0 (q and -q are the same turn).
glm::quat RotationOf(const glm::mat4& global) {
  glm::quat q = glm::normalize(glm::quat_cast(glm::mat3(global)));
  return q.w < 0.0f ? -q : q;
}

// Names a bone by its index, or null for an index outside the model.
void WriteBoneName(const ModelData& model, int32_t bone, JsonWriter& json) {
  if (bone >= 0 && static_cast<size_t>(bone) < model.bones.size()) {
    json.String(model.bones[static_cast<size_t>(bone)].name);
  } else {
    json.Null();
  }
}

// Every IK chain once: its goal (the IK bone), its effector and its links in the file's order.
void WriteIkChains(const ModelData& model, JsonWriter& json) {
  json.BeginArray();
  for (size_t g = 0; g < model.bones.size(); ++g) {
    const Bone& bone = model.bones[g];
    if ((bone.flags & BoneFlag::Ik) == 0) continue;
    json.BeginObject();
    json.Key("goal");
    WriteBoneName(model, static_cast<int32_t>(g), json);
    json.Key("effector");
    WriteBoneName(model, bone.ikTarget, json);
    json.Key("links").BeginArray();
    for (const IkLink& link : bone.ikLinks) WriteBoneName(model, link.bone, json);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

void WritePose(double frame, const ModelData& model, const Pose& pose,
               const std::vector<BoneDriver>& drivers, JsonWriter& json) {
  json.BeginObject();
  json.Key("frame").Double(frame);
  json.Key("bones").BeginArray();
  for (size_t b = 0; b < model.bones.size(); ++b) {
    const glm::vec3 position(pose.globals[b][3]);
    const glm::quat rotation = RotationOf(pose.globals[b]);
    const float xyzw[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
    json.BeginObject();
    json.Key("name").String(model.bones[b].name);
    json.Key("position");
    WriteNumbers(std::span<const float, 3>(glm::value_ptr(position), 3), json);
    json.Key("rotation");
    WriteNumbers(xyzw, json);
    json.Key("ik").Bool(drivers[b].ik);
    json.Key("inheritance").Bool(drivers[b].inheritance);
    json.Key("physics").Bool(drivers[b].physics);
    json.EndObject();
  }
  json.EndArray();
  json.Key("morphs").BeginArray();
  for (size_t m = 0; m < model.morphs.size(); ++m) {
    json.BeginObject();
    json.Key("name").String(model.morphs[m].name);
    json.Key("weight").Float(pose.morphWeights[m]);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

// `text` (a complete document ending in a newline) with every line indented.
std::string Indented(const std::string& text) {
  std::string out = kPoseIndent;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\n' && i + 1 < text.size()) out += kPoseIndent;
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

bool WritePoses(PoseSource& source, const TimeRequest& times, std::FILE* out, std::string& error) {
  ModelAnimator& animator = *source.instance->animator;
  const ModelData& model = animator.Model();
  int slot = -1;
  if (source.clip && (slot = animator.Attach(source.clip)) < 0) {
    error = source.motionFile + ": the motion cannot be attached to the model";
    return false;
  }
  const double totalFrames = source.clip ? source.clip->totalTime : 0.0;

  JsonWriter head;
  head.BeginObject();
  head.Key("model").String(source.instance->asset->file.string());
  if (source.clip) {
    head.Key("motion").String(source.motionFile);
  } else {
    head.Key("motion").Null();
  }
  head.Key("totalFrames").Double(totalFrames);
  head.Key("ikChains");
  WriteIkChains(model, head);
  head.Key("poses").BeginArray();
  std::fputs(head.Text().c_str(), out);

  BoneDrivers drivers(model, source.clip.get());
  bool first = true;
  ForEachTime(times, totalFrames, [&](double frame) {
    const auto time = static_cast<float>(frame);
    if (slot >= 0) animator.SetTime(slot, time);
    JsonWriter json;
    WritePose(frame, model, animator.CurrentPose(), drivers.At(time), json);
    std::fputs(first ? "\n" : ",\n", out);
    std::fputs(Indented(json.Text()).c_str(), out);
    first = false;
  });
  std::fputs("\n  ]\n}\n", out);
  return true;
}

}  // namespace gamelib::tools
