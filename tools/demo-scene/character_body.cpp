/*
 * Builds the demo character's mesh one material after another, from tubes and ellipsoids placed at
 * the positions of the model's bones. The bones must therefore be in the model before
 * AddCharacterBody runs. Each part begins its material first and then adds its shapes through the
 * shared builder, whose vertices land in the same model. Limbs, fingers and hair tails bend along
 * chains of bones, while the other shapes follow one bone rigidly, except the torso, which blends
 * two.
 */
#include "character_body.h"

#include <algorithm>
#include <string>
#include <vector>

#include "character_proportions.h"
#include "character_skeleton.h"
#include "materials.h"
#include "shapes.h"

namespace gamelib::demo {
namespace {

constexpr std::string_view kSides[] = {"左", "右"};

// The side goes in front, as the bones are named: 左 and ひじ give 左ひじ.
std::string Named(std::string_view side, std::string_view base) {
  return std::string(side) + std::string(base);
}

// A tube through the given bones' positions, skinned along them, ending `tipLength` past the last.
TubeShape BoneChainTube(const ModelData& model, std::string_view side,
                        const std::vector<std::string_view>& names, float tipLength, float blend) {
  // Either way there is one bone for each span, so one fewer than the points. Three names without
  // a tip give 3 points and 2 bones; three names with a tip give 4 points and 3 bones. At least
  // two names are needed, and the caller still has to set the radii.
  std::vector<glm::vec3> points;
  std::vector<int32_t> bones;
  for (std::string_view name : names) {
    points.push_back(BonePosition(model, Named(side, name)));
    bones.push_back(BoneIndex(model, Named(side, name)));
  }
  if (tipLength > 0.0f) {
    // The tip carries on in the direction of the last span.
    const glm::vec3 last = glm::normalize(points.back() - points[points.size() - 2]);
    points.push_back(points.back() + last * tipLength);
  } else {
    bones.pop_back();  // the last bone only marks where the tube ends
  }
  TubeShape tube;
  tube.points = points;
  // The points and bones are captured by value because the tube outlives these locals.
  tube.skin = [points, bones, blend](glm::vec3 p) { return ChainSkin(points, bones, blend, p); };
  return tube;
}

void AddArmAndHand(const ModelData& model, MeshBuilder& builder, std::string_view side) {
  TubeShape arm = BoneChainTube(model, side, {"腕", "ひじ", "手首"}, 0.0f, 0.6f);
  // One radius for each point: shoulder, elbow, wrist.
  arm.radii = {0.42f, 0.36f, 0.3f};
  AddTube(builder, arm);

  const glm::vec3 elbow = BonePosition(model, Named(side, "ひじ"));
  const glm::vec3 wrist = BonePosition(model, Named(side, "手首"));
  const glm::vec3 along = glm::normalize(wrist - elbow);
  TubeShape palm;
  // The palm carries on in the line of the forearm, from 0.1 to 0.85 past the wrist.
  palm.points = {wrist + along * 0.1f, wrist + along * 0.85f};
  palm.radii = {0.3f, 0.36f};
  palm.ringsPerSpan = 2;
  // The arm's tube ends at 手首 without being skinned to it, so it is the palm that turns with this
  // bone.
  palm.skin = RigidSkin(BoneIndex(model, Named(side, "手首")));
  AddTube(builder, palm);

  struct Finger {
    std::vector<std::string_view> bones;
    float tip;
    float radius;
  };
  const Finger fingers[] = {{{"親指１", "親指２"}, 0.3f, 0.12f},
                            {{"人指１", "人指２", "人指３"}, 0.26f, 0.1f},
                            {{"中指１", "中指２", "中指３"}, 0.28f, 0.1f},
                            {{"薬指１", "薬指２", "薬指３"}, 0.26f, 0.1f},
                            {{"小指１", "小指２", "小指３"}, 0.22f, 0.09f}};
  for (const Finger& finger : fingers) {
    TubeShape tube = BoneChainTube(model, side, finger.bones, finger.tip, 0.08f);
    // Sized from the points because the chains differ: the thumb has two bones and so 3 points,
    // the other fingers have 4.
    tube.radii.assign(tube.points.size(), finger.radius);
    tube.segments = 6;
    tube.ringsPerSpan = 2;
    tube.capRings = 2;
    AddTube(builder, tube);
  }
}

void AddSkin(ModelData& model, MeshBuilder& builder) {
  MaterialLook look;
  look.name = "肌";
  look.nameEnglish = "skin";
  look.color = {1.0f, 0.86f, 0.76f};
  look.texture = "skin.bmp";
  look.sharedToon = 1;
  builder.BeginMaterial(MakeMaterial(model, look));

  EllipsoidShape head;
  head.center = kHeadCenter;
  head.radii = glm::vec3(kHeadRadius);
  head.rings = 18;
  head.segments = 28;
  head.skin = RigidSkin(BoneIndex(model, "頭"));
  AddEllipsoid(builder, head);

  // Everything after the head samples one plain corner of the skin texture.
  const size_t plainFrom = model.vertices.size();
  TubeShape neck;
  // Runs 0.4 below one bone and 0.3 above the other, so that the neck's ends are not flush with
  // the joints.
  neck.points = {BonePosition(model, "首") - glm::vec3(0.0f, 0.4f, 0.0f),
                 BonePosition(model, "頭") + glm::vec3(0.0f, 0.3f, 0.0f)};
  neck.radii = {0.45f, 0.45f};
  neck.ringsPerSpan = 2;
  neck.skin = RigidSkin(BoneIndex(model, "首"));
  AddTube(builder, neck);
  for (std::string_view side : kSides) {
    AddArmAndHand(model, builder, side);
    // 足首 only marks where the leg ends; the shoe is what follows that bone.
    TubeShape leg = BoneChainTube(model, side, {"足", "ひざ", "足首"}, 0.0f, 0.8f);
    leg.radii = {0.78f, 0.55f, 0.42f};
    leg.ringsPerSpan = 8;
    AddTube(builder, leg);
  }
  // Overwrites the texture coordinates of the neck, arms and legs alone. A skin part added after
  // this loop would keep its own coordinates, and one added before plainFrom is taken would be
  // left out like the head.
  for (size_t v = plainFrom; v < model.vertices.size(); ++v) model.vertices[v].uv = {0.02f, 0.02f};
}

void AddDress(ModelData& model, MeshBuilder& builder) {
  MaterialLook look;
  look.name = "服";
  look.nameEnglish = "dress";
  look.color = {1.0f, 1.0f, 1.0f};
  look.texture = "dress.png";
  look.sharedToon = 0;
  builder.BeginMaterial(MakeMaterial(model, look));

  // Torso: 下半身 below the waist, 上半身 above, mixed over one unit.
  const int32_t upper = BoneIndex(model, "上半身");
  const int32_t lower = BoneIndex(model, "下半身");
  TubeShape torso;
  torso.points = {{0.0f, 10.2f, 0.05f}, {0.0f, 12.6f, 0.05f}, {0.0f, 14.3f, 0.05f}};
  torso.radii = {1.2f, 1.45f, 1.35f};
  torso.skin = [upper, lower](glm::vec3 p) {
    // 0 up to y = 10.6, 1 from y = 11.6: at y = 11.1 both bones pull equally.
    const float toUpper = std::clamp((p.y - 10.6f) / 1.0f, 0.0f, 1.0f);
    // Rounded to whole hundredths before the tests, so a weight such as 0.996 becomes 1 and the
    // vertex takes a single bone, with -1 for the absent second one.
    const float weight = std::round(toUpper * 100.0f) / 100.0f;
    if (weight >= 1.0f) return Skin{upper, -1, 1.0f};
    if (weight <= 0.0f) return Skin{lower, -1, 1.0f};
    return Skin{upper, lower, weight};
  };
  AddTube(builder, torso);

  // An open flared skirt, following 下半身.
  TubeShape skirt;
  // Listed from the waist down. The top at 11.0 lies above the torso's lower end at 10.2, so the
  // two overlap and leave no gap.
  skirt.points = {{0.0f, 11.0f, 0.05f}, {0.0f, 9.2f, 0.05f}, {0.0f, 7.3f, 0.05f}};
  skirt.radii = {1.3f, 2.3f, 3.1f};
  skirt.segments = 24;
  // No caps, which is what leaves the ends open.
  skirt.capRings = 0;
  skirt.skin = RigidSkin(lower);
  AddTube(builder, skirt);

  for (std::string_view side : kSides) {
    EllipsoidShape sleeve;
    // At 0.68 the sleeve is wider than the arm's 0.42 at the same bone, so it covers the start of
    // the arm.
    sleeve.center = BonePosition(model, Named(side, "腕")) + glm::vec3(0.0f, -0.1f, 0.0f);
    sleeve.radii = glm::vec3(0.68f);
    sleeve.skin = RigidSkin(BoneIndex(model, Named(side, "腕")));
    AddEllipsoid(builder, sleeve);
  }
}

void AddShoes(ModelData& model, MeshBuilder& builder) {
  MaterialLook look;
  look.name = "靴";
  look.nameEnglish = "shoes";
  look.color = {0.75f, 0.18f, 0.22f};
  look.specular = {0.4f, 0.4f, 0.4f};
  look.specularPower = 20.0f;
  look.sharedToon = 2;
  builder.BeginMaterial(MakeMaterial(model, look));
  for (std::string_view side : kSides) {
    const glm::vec3 ankle = BonePosition(model, Named(side, "足首"));
    EllipsoidShape shoe;
    // Only x comes from the ankle. With centre and radius both 0.5 in height the sole rests at y =
    // 0, and the shoe reaches from z = -1.6 to 0.7, further to the front, which is -z.
    shoe.center = {ankle.x, 0.5f, -0.45f};
    shoe.radii = {0.62f, 0.5f, 1.15f};
    shoe.skin = RigidSkin(BoneIndex(model, Named(side, "足首")));
    AddEllipsoid(builder, shoe);
  }
}

void AddHair(ModelData& model, MeshBuilder& builder) {
  MaterialLook look;
  look.name = "髪";
  look.nameEnglish = "hair";
  look.color = {1.0f, 1.0f, 1.0f};
  look.specular = {0.25f, 0.25f, 0.25f};
  look.specularPower = 15.0f;
  look.texture = "hair.png";
  look.sphereTexture = "gloss.sph";
  look.sharedToon = 0;
  builder.BeginMaterial(MakeMaterial(model, look));

  // A cap over the head, open where the face is.
  EllipsoidShape cap;
  cap.center = kHeadCenter + glm::vec3(0.0f, 0.12f, 0.1f);
  cap.radii = {kHairRadius, kHairRadius, kHairRadius};
  cap.rings = 18;
  cap.segments = 28;
  // Half a step is added to u and v so that a quad is judged at its middle and not at its corner.
  // The cap is captured by reference, so this must not be called once cap is gone.
  cap.keepQuad = [&cap](float u, float v) {
    const glm::vec3 d = SphereDirection(u + 0.5f / static_cast<float>(cap.segments),
                                        v + 0.5f / static_cast<float>(cap.rings));
    const bool face = d.z < -0.2f && d.y < 0.32f;
    // The back of the cap hangs lower than its sides: at d.y = -0.5 a quad with d.z = 0.8 is kept,
    // one with d.z = 0 is dropped.
    const bool belowHead = d.y < (d.z > 0.3f ? -0.7f : -0.35f);
    return !face && !belowHead;
  };
  cap.skin = RigidSkin(BoneIndex(model, "頭"));
  AddEllipsoid(builder, cap);

  // A fringe of tapered locks over the forehead, following the head's curve.
  for (int lock = -3; lock <= 3; ++lock) {
    // Seven locks, from -0.48 to 0.48 across. The factors 1.1 and 1.15 below spread them slightly
    // towards the tips.
    const float across = 0.16f * static_cast<float>(lock);
    const glm::vec3 root = glm::normalize(glm::vec3(across, 0.62f, -0.78f));
    const glm::vec3 middle = glm::normalize(glm::vec3(across * 1.1f, 0.42f, -0.9f));
    const glm::vec3 tip = glm::normalize(glm::vec3(across * 1.15f, 0.2f, -0.98f));
    TubeShape fringe;
    // The root lies on the cap's surface, measured from the cap's own centre. The other two points
    // are measured from the head's centre and stay 0.14 and 0.06 outside it, so the lock's centre
    // line does not sink into the forehead.
    fringe.points = {cap.center + root * kHairRadius, kHeadCenter + middle * (kHeadRadius + 0.14f),
                     kHeadCenter + tip * (kHeadRadius + 0.06f)};
    fringe.radii = {0.3f, 0.22f, 0.05f};
    fringe.segments = 8;
    fringe.ringsPerSpan = 3;
    fringe.capRings = 2;
    fringe.skin = RigidSkin(BoneIndex(model, "頭"));
    AddTube(builder, fringe);
  }

  for (std::string_view side : kSides) {
    // 髪先 only marks the end of the tail, so 髪１ and 髪２ do the bending.
    TubeShape tail = BoneChainTube(model, side, {"髪１", "髪２", "髪先"}, 0.0f, 0.6f);
    tail.radii = {0.5f, 0.62f, 0.18f};
    tail.ringsPerSpan = 8;
    AddTube(builder, tail);
  }
}

void AddRibbons(ModelData& model, MeshBuilder& builder) {
  MaterialLook look;
  look.name = "リボン";
  look.nameEnglish = "ribbons";
  look.color = {0.95f, 0.45f, 0.1f};
  look.sharedToon = 0;
  builder.BeginMaterial(MakeMaterial(model, look));
  for (std::string_view side : kSides) {
    const glm::vec3 tie = BonePosition(model, Named(side, "髪１"));
    // Two lobes, one in front of the tie and one behind. Each has a depth radius of 0.5 around a
    // centre 0.45 away, so both reach 0.05 past the middle and join.
    for (float z : {-0.45f, 0.45f}) {
      EllipsoidShape bow;
      // Moved 0.2 away from the middle of the body, on whichever side the tie is.
      bow.center = tie + glm::vec3(tie.x > 0.0f ? 0.2f : -0.2f, 0.0f, z);
      bow.radii = {0.25f, 0.42f, 0.5f};
      bow.rings = 8;
      bow.segments = 12;
      // Bound to the head and not to 髪１, so the ribbons stay in place while the tails swing.
      bow.skin = RigidSkin(BoneIndex(model, "頭"));
      AddEllipsoid(builder, bow);
    }
  }
}

}  // namespace

// The calls fix the order in which the materials are begun. AddSkin finishes its texture rewrite
// before the dress is started, so the later parts keep their own coordinates.
void AddCharacterBody(ModelData& model, MeshBuilder& builder) {
  AddSkin(model, builder);
  AddDress(model, builder);
  AddShoes(model, builder);
  AddHair(model, builder);
  AddRibbons(model, builder);
}

}  // namespace gamelib::demo
