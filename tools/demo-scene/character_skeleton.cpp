/*
 * Lays down the character's bones parent first, in rest-pose positions, and wires up the leg IK
 * and the eyes' shared rotation. Paired limbs are written once with left-side coordinates and
 * mirrored for the right. Parents, IK targets and links are found by name among the bones already
 * added, so a bone must be added before anything refers to it. The other builders use the same
 * name lookup to attach mesh, morphs and physics.
 */
#include "character_skeleton.h"

#include <numbers>
#include <stdexcept>
#include <string>

#include "character_proportions.h"

namespace gamelib::demo {
namespace {

// Flag sets: posed by turning, also by moving, IK goals, and helper bones that are neither shown
// nor operable.
constexpr uint16_t kTurn = BoneFlag::Rotatable | BoneFlag::Visible | BoneFlag::Operable;
constexpr uint16_t kMove = kTurn | BoneFlag::Translatable;
constexpr uint16_t kIk = kMove | BoneFlag::Ik;
constexpr uint16_t kHidden = BoneFlag::Rotatable;

struct Side {
  std::string_view prefix;  // 左 / 右
  std::string_view suffix;  // _L / _R
  float x;                  // +1 left, -1 right
};
constexpr Side kSides[] = {{"左", "_L", 1.0f}, {"右", "_R", -1.0f}};

// `p` is always given for the left side; the right side gets it with x negated.
glm::vec3 OnSide(const Side& side, glm::vec3 p) { return side.x > 0.0f ? p : Mirror(p); }

class SkeletonBuilder {
 public:
  explicit SkeletonBuilder(ModelData& model) : model_(model) {}

  // Appends a bone and returns its index. An empty parent makes a root (-1), and a parent not yet
  // added throws.
  int32_t Add(std::string_view name, std::string_view english, glm::vec3 position,
              std::string_view parent, uint16_t flags) {
    Bone bone;
    bone.name = name;
    bone.nameEnglish = english;
    bone.position = position;
    bone.parent = parent.empty() ? -1 : BoneIndex(model_, parent);
    bone.flags = flags;
    model_.bones.push_back(bone);
    const auto index = static_cast<int32_t>(model_.bones.size() - 1);
    // The first child shown for a bone is the one its display arrow points at.
    if (bone.parent >= 0 && model_.bones[bone.parent].tailBone < 0) {
      model_.bones[bone.parent].tailBone = index;
      model_.bones[bone.parent].flags |= BoneFlag::TailIsBone;
    }
    return index;
  }

  // Turns a bone already added into an IK goal. Links run from the joint next to the target up
  // towards the body, and no bone is added meanwhile, so the `ik` reference stays valid.
  void AddIk(std::string_view name, std::string_view target,
             std::initializer_list<std::string_view> links, int32_t loops,
             float limitPerIteration) {
    Bone& ik = model_.bones[BoneIndex(model_, name)];
    ik.ikTarget = BoneIndex(model_, target);
    ik.ikLoopCount = loops;
    ik.ikLimitAngle = limitPerIteration;
    for (std::string_view link : links) {
      IkLink ikLink;
      ikLink.bone = BoneIndex(model_, link);
      // Knees bend one way only: about X, never quite straight.
      if (link.find("ひざ") != std::string_view::npos) {
        ikLink.hasLimit = true;
        // From -180 to -0.5 degrees. A negative turn about X swings the shin backwards (+Z), and
        // the half degree left over keeps the solver from a straight leg, where the bending
        // direction is undecided.
        ikLink.lowerLimit = {-std::numbers::pi_v<float>, 0.0f, 0.0f};
        ikLink.upperLimit = {-0.5f * std::numbers::pi_v<float> / 180.0f, 0.0f, 0.0f};
      }
      ik.ikLinks.push_back(ikLink);
    }
  }

 private:
  ModelData& model_;
};

std::string Join(std::string_view a, std::string_view b) { return std::string(a) + std::string(b); }

// `model` must be the one `bones` writes to, since the elbow is read back from it to find the
// forearm's direction.
void AddArm(SkeletonBuilder& bones, const ModelData& model, const Side& side) {
  const auto name = [&](std::string_view base) { return Join(side.prefix, base); };
  const auto english = [&](std::string_view base) { return Join(base, side.suffix); };
  bones.Add(name("肩"), english("shoulder"), OnSide(side, {0.45f, 14.9f, 0.1f}), "上半身", kTurn);
  bones.Add(name("腕"), english("arm"), OnSide(side, {1.75f, 14.6f, 0.15f}), name("肩"), kTurn);
  bones.Add(name("ひじ"), english("elbow"), OnSide(side, {3.9f, 12.5f, 0.15f}), name("腕"), kTurn);
  const glm::vec3 wrist = OnSide(side, {5.95f, 10.5f, 0.1f});
  bones.Add(name("手首"), english("wrist"), wrist, name("ひじ"), kTurn);

  // Fingers point on along the forearm; the index finger is in front (-Z), the little one behind.
  const glm::vec3 along = glm::normalize(wrist - BonePosition(model, name("ひじ")));
  // `along` is already mirrored through wrist and elbow, and the fixed offsets added below have no
  // x part, so the same numbers serve both hands.
  const glm::vec3 knuckles = wrist + along * 0.9f;
  const glm::vec3 thumbRoot = wrist + along * 0.3f + glm::vec3(0.0f, -0.12f, -0.38f);
  // Leans the thumb forward, away from the line of the fingers.
  const glm::vec3 thumbAxis = glm::normalize(along + glm::vec3(0.0f, 0.0f, -0.8f));
  bones.Add(name("親指１"), english("thumb1"), thumbRoot, name("手首"), kTurn);
  bones.Add(name("親指２"), english("thumb2"), thumbRoot + thumbAxis * 0.36f, name("親指１"),
            kTurn);
  struct Finger {
    std::string_view name;
    std::string_view english;
    // Sideways place among the knuckles; negative is towards the front.
    float z;
    // Distance from one joint to the next, not the whole finger.
    float length;
  };
  constexpr Finger kFingers[] = {{"人指", "index", -0.27f, 0.30f},
                                 {"中指", "middle", -0.09f, 0.33f},
                                 {"薬指", "ring", 0.09f, 0.30f},
                                 {"小指", "little", 0.27f, 0.25f}};
  constexpr std::string_view kJoint[] = {"１", "２", "３"};
  for (const Finger& finger : kFingers) {
    glm::vec3 position = knuckles + glm::vec3(0.0f, 0.0f, finger.z);
    std::string parent = name("手首");
    for (int k = 0; k < 3; ++k) {
      // Gives names such as 左人指１, with full-width digits, which must agree with kFingerBones; the
      // English name uses plain digits, as in index1_L.
      const std::string boneName = name(Join(finger.name, kJoint[k]));
      bones.Add(boneName, english(Join(finger.english, std::to_string(k + 1))), position, parent,
                kTurn);
      // Chains the joints: the first hangs from the wrist, the others from the joint before. The
      // third index joint lies 2 * 0.30 = 0.6 beyond the first.
      parent = boneName;
      position += along * finger.length;
    }
  }
}

void AddLeg(SkeletonBuilder& bones, const Side& side) {
  const auto name = [&](std::string_view base) { return Join(side.prefix, base); };
  const auto english = [&](std::string_view base) { return Join(base, side.suffix); };
  // Ankle and toe positions are shared with their IK goals, so in the rest pose each goal already
  // sits on its target.
  const glm::vec3 ankle = OnSide(side, {0.95f, 1.15f, 0.15f});
  const glm::vec3 toe = OnSide(side, {0.95f, 0.15f, -1.35f});
  bones.Add(name("足"), english("leg"), OnSide(side, {0.95f, 9.7f, 0.05f}), "下半身", kTurn);
  // The knee lies slightly in front of the line from hip to ankle, so the leg starts with a small
  // bend.
  bones.Add(name("ひざ"), english("knee"), OnSide(side, {0.95f, 5.35f, -0.05f}), name("足"), kTurn);
  bones.Add(name("足首"), english("ankle"), ankle, name("ひざ"), kTurn);
  bones.Add(name("つま先"), english("toe"), toe, name("足首"), kTurn);
  // Has no parent, so the foot stays planted when センター moves; the toe goal hangs from it and
  // travels along.
  bones.Add(name("足ＩＫ"), english("leg IK"), ankle, "", kIk);
  bones.Add(name("つま先ＩＫ"), english("toe IK"), toe, name("足ＩＫ"), kIk);
  // The file stores 0.5 and 1.0 in units of 4 radians.
  bones.AddIk(name("足ＩＫ"), name("足首"), {name("ひざ"), name("足")}, 40, 0.5f * 4.0f);
  bones.AddIk(name("つま先ＩＫ"), name("つま先"), {name("足首")}, 3, 1.0f * 4.0f);
}

void AddTwinTail(SkeletonBuilder& bones, const Side& side) {
  const auto name = [&](std::string_view base) { return Join(side.prefix, base); };
  const auto english = [&](std::string_view base) { return Join(base, side.suffix); };
  bones.Add(name("髪１"), english("hair1"), OnSide(side, {2.2f, 18.3f, 0.5f}), "頭", kTurn);
  bones.Add(name("髪２"), english("hair2"), OnSide(side, {2.7f, 15.8f, 1.2f}), name("髪１"), kTurn);
  // Marks the end of the tail: 髪２ points at it, and the physics takes the lower segment's length
  // from it.
  bones.Add(name("髪先"), english("hair tip"), OnSide(side, {2.9f, 12.8f, 1.5f}), name("髪２"),
            kHidden);
}

}  // namespace

// Searches in order, so the first of any bones sharing a name wins.
int32_t BoneIndex(const ModelData& model, std::string_view name) {
  for (size_t i = 0; i < model.bones.size(); ++i) {
    if (model.bones[i].name == name) return static_cast<int32_t>(i);
  }
  throw std::out_of_range("no bone named " + std::string(name));
}

glm::vec3 BonePosition(const ModelData& model, std::string_view name) {
  return model.bones[BoneIndex(model, name)].position;
}

void AddCharacterBones(ModelData& model) {
  SkeletonBuilder bones(model);
  bones.Add("センター", "center", {0.0f, 8.0f, 0.0f}, "", kMove);
  bones.Add("上半身", "upper body", {0.0f, 10.8f, 0.0f}, "センター", kTurn);
  bones.Add("首", "neck", {0.0f, 15.2f, 0.0f}, "上半身", kTurn);
  bones.Add("頭", "head", {0.0f, 16.0f, 0.0f}, "首", kTurn);
  bones.Add("両目", "eyes", {0.0f, 19.0f, -2.0f}, "頭", kTurn);
  for (const Side& side : kSides) {
    // Each eye turns with 両目 and may also be turned on its own.
    const glm::vec3 eye = kHeadCenter + glm::normalize(kLeftEyeDirection) * (kHeadRadius - 0.7f);
    const int32_t index = bones.Add(Join(side.prefix, "目"), Join("eye", side.suffix),
                                    OnSide(side, eye), "頭", kTurn | BoneFlag::InheritRotation);
    // The parent is 頭; the full turn of 両目 (ratio 1) comes by inheritance, which is why 両目 is
    // added before this loop.
    model.bones[index].inheritParent = BoneIndex(model, "両目");
    model.bones[index].inheritRatio = 1.0f;
  }
  for (const Side& side : kSides) AddArm(bones, model, side);
  // Shares its position with 上半身, so the two halves of the body turn independently about the same
  // waist point.
  bones.Add("下半身", "lower body", {0.0f, 10.8f, 0.0f}, "センター", kTurn);
  for (const Side& side : kSides) AddLeg(bones, side);
  for (const Side& side : kSides) AddTwinTail(bones, side);
}

}  // namespace gamelib::demo
