/*
 * Builds the stage model from a floor disc with its rim, surrounding ground, pumpkins with stems,
 * and a curved backdrop. BuildStage sets up the model and its one bone, then passes the same model
 * and builder to the Add functions. Each of them opens a material and adds its geometry before
 * opening another. The whole mesh is bound rigidly to bone 0.
 */
#include "stage_model.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "materials.h"
#include "mesh_builder.h"
#include "shapes.h"

namespace gamelib::demo {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Shared by the rim's height and the ground's level, so the two meet without a gap.
constexpr float kRimDepth = 1.5f;
constexpr float kGroundRadius = 60.0f;

struct Pumpkin {
  glm::vec3 base;  // where it sits on the floor
  float radius;
};
// Every z is positive, which puts the pumpkins on the side away from the -Z front. The distances
// from the middle stay below kStageRadius: the first is about 19.2.
constexpr Pumpkin kPumpkins[] = {{{-15.0f, 0.0f, 12.0f}, 2.6f}, {{-8.0f, 0.0f, 18.0f}, 3.2f},
                                 {{0.5f, 0.0f, 21.0f}, 2.4f},   {{9.0f, 0.0f, 17.5f}, 3.0f},
                                 {{16.0f, 0.0f, 11.0f}, 2.2f},  {{-19.0f, 0.0f, 3.0f}, 1.6f}};

// The toon is left at -1, so a part that wants toon shading has to set sharedToon itself.
MaterialLook StageLook(const char* name, const char* english) {
  MaterialLook look;
  look.name = name;
  look.nameEnglish = english;
  look.edge = false;
  return look;
}

// A grid on the stage's one bone, drawn without outlines.
GridShape StageGrid(int rows, int columns, std::function<SurfacePoint(float u, float v)> at) {
  GridShape grid;
  grid.rows = rows;
  grid.columns = columns;
  grid.at = std::move(at);
  // Index 0 is the bone BuildStage adds before any geometry.
  grid.skin = RigidSkin(0);
  grid.edge = false;
  return grid;
}

void AddFloor(ModelData& model, MeshBuilder& builder) {
  MaterialLook floor = StageLook("床", "floor");
  floor.texture = "floor.png";
  floor.sharedToon = 0;
  builder.BeginMaterial(MakeMaterial(model, floor));
  // Here v is the distance from the centre, so the first row is a single point repeated, and half
  // of the triangles next to it are dropped as empty.
  GridShape top = StageGrid(12, 48, [](float u, float v) {
    const float angle = 2.0f * kPi * u;
    return SurfacePoint{
        {kStageRadius * v * std::sin(angle), 0.0f, kStageRadius * v * std::cos(angle)},
        {0.0f, 1.0f, 0.0f}};
  });
  // Lays the picture flat over the disc instead of wrapping it around the centre. At the edge, u =
  // 0.25 and v = 1 give (1, 0.5), the middle of the picture's right side.
  top.uv = [](float u, float v) {
    const float angle = 2.0f * kPi * u;
    return glm::vec2(0.5f + 0.5f * v * std::sin(angle), 0.5f + 0.5f * v * std::cos(angle));
  };
  builder.AddGrid(top);

  MaterialLook rim = StageLook("床縁", "floor rim");
  rim.color = {0.35f, 0.2f, 0.45f};
  rim.sharedToon = 0;
  builder.BeginMaterial(MakeMaterial(model, rim));
  // Uses the same 48 columns and angles as the disc, so the edges meet point for point. The rim
  // has its own vertices because its normals point outwards while the floor's point up.
  builder.AddGrid(StageGrid(1, 48, [](float u, float v) {
    const glm::vec3 out(std::sin(2.0f * kPi * u), 0.0f, std::cos(2.0f * kPi * u));
    return SurfacePoint{out * kStageRadius + glm::vec3(0.0f, -kRimDepth * v, 0.0f), out};
  }));
}

// Dark ground around the stage, level with the foot of its rim, so nothing shows under it.
void AddGround(ModelData& model, MeshBuilder& builder) {
  MaterialLook ground = StageLook("地面", "ground");
  ground.color = {0.2f, 0.16f, 0.26f};
  ground.sharedToon = 0;
  builder.BeginMaterial(MakeMaterial(model, ground));
  builder.AddGrid(StageGrid(1, 48, [](float u, float v) {
    // Runs from 25 at v = 0 to 60 at v = 1, leaving a hole under the stage that the floor covers
    // from above.
    const float radius = kStageRadius + v * (kGroundRadius - kStageRadius);
    const float angle = 2.0f * kPi * u;
    return SurfacePoint{{radius * std::sin(angle), -kRimDepth, radius * std::cos(angle)},
                        {0.0f, 1.0f, 0.0f}};
  }));
}

void AddPumpkins(ModelData& model, MeshBuilder& builder) {
  MaterialLook skin = StageLook("カボチャ", "pumpkins");
  skin.texture = "pumpkin.png";
  skin.sharedToon = 3;
  skin.specular = {0.3f, 0.3f, 0.3f};
  skin.specularPower = 10.0f;
  builder.BeginMaterial(MakeMaterial(model, skin));
  for (const Pumpkin& pumpkin : kPumpkins) {
    EllipsoidShape body;
    // The centre is slightly lower than the vertical radius of 0.8, so the body sinks 0.02 of its
    // radius into the floor and does not balance on one point.
    body.center = pumpkin.base + glm::vec3(0.0f, pumpkin.radius * 0.78f, 0.0f);
    body.radii = {pumpkin.radius * 1.15f, pumpkin.radius * 0.8f, pumpkin.radius * 1.1f};
    body.rings = 14;
    // Forty columns give each of the ten ribs four, so crests and grooves fall exactly on
    // vertices.
    body.segments = 40;
    // Ten ribs around the vertical axis.
    body.radiusScale = [](glm::vec3 d) {
      const float around = std::atan2(d.x, d.z);
      // The absolute cosine peaks ten times in a turn. The scale is 1 on a crest and 0.94 in a
      // groove 18 degrees further on.
      return 1.0f - 0.06f * (1.0f - std::abs(std::cos(5.0f * around)));
    };
    body.skin = RigidSkin(0);
    body.edge = false;
    AddEllipsoid(builder, body);
  }

  MaterialLook stem = StageLook("ヘタ", "stems");
  stem.color = {0.3f, 0.5f, 0.15f};
  stem.sharedToon = 0;
  // Stems wait for a second loop because BeginMaterial closes the pumpkin material for good. This
  // way the six pumpkins share one material and the six stems another.
  builder.BeginMaterial(MakeMaterial(model, stem));
  for (const Pumpkin& pumpkin : kPumpkins) {
    // The body reaches 0.78 + 0.8 = 1.58 radii above the floor. Starting the stem at 1.5 buries
    // its lower end, so no gap shows.
    const glm::vec3 top = pumpkin.base + glm::vec3(0.0f, pumpkin.radius * 1.5f, 0.0f);
    TubeShape tube;
    tube.points = {top, top + glm::vec3(0.15f, pumpkin.radius * 0.35f, 0.1f)};
    tube.radii = {pumpkin.radius * 0.12f, pumpkin.radius * 0.08f};
    tube.segments = 8;
    tube.ringsPerSpan = 2;
    tube.capRings = 2;
    tube.skin = RigidSkin(0);
    tube.edge = false;
    AddTube(builder, tube);
  }
}

// A curved wall behind the stage, facing the middle.
void AddBackdrop(ModelData& model, MeshBuilder& builder) {
  MaterialLook sky = StageLook("背景", "backdrop");
  sky.texture = "sky.png";
  builder.BeginMaterial(MakeMaterial(model, sky));
  // Lies between the stage's 25 and the ground's 60, so the ground continues past the foot of the
  // wall.
  constexpr float kRadius = 45.0f;
  constexpr float kHalfAngle = 80.0f * kPi / 180.0f;
  // Below the ground level of -1.5, which hides the lower edge.
  constexpr float kBottom = -4.0f;
  constexpr float kTop = 70.0f;
  builder.AddGrid(StageGrid(1, 32, [](float u, float v) {
    // Maps u from 0 to 1 onto -80 to 80 degrees around +Z, so the middle of the picture stands
    // directly behind the stage.
    const float angle = (2.0f * u - 1.0f) * kHalfAngle;
    const glm::vec3 out(std::sin(angle), 0.0f, std::cos(angle));
    // The normal points inwards, and AddTriangle turns the triangles to match it, so the wall's
    // front side faces the stage. v = 0 is the top, at 70, and v = 1 the bottom, at -4.
    return SurfacePoint{out * kRadius + glm::vec3(0.0f, kTop + (kBottom - kTop) * v, 0.0f), -out};
  }));
}

}  // namespace

ModelData BuildStage() {
  ModelData model;
  model.format = ModelFormat::Pmx;
  model.version = 2.0f;
  model.encoding = TextEncoding::Utf16Le;
  model.name = "カボチャステージ";
  model.nameEnglish = "Pumpkin stage";
  model.comment = "GameLib のデモステージ。demo-scene が生成。";
  model.commentEnglish = "GameLib demo stage, made by demo-scene.";

  Bone root;
  root.name = "センター";
  root.nameEnglish = "center";
  root.flags =
      BoneFlag::Rotatable | BoneFlag::Translatable | BoneFlag::Visible | BoneFlag::Operable;
  // Has to be the first bone, because the skins and the Root display frame refer to it as 0.
  model.bones.push_back(root);

  // The builder works on this model by reference, so the parts land directly in the value returned
  // below.
  MeshBuilder builder(model);
  AddFloor(model, builder);
  AddGround(model, builder);
  AddPumpkins(model, builder);
  AddBackdrop(model, builder);

  DisplayFrame frame;
  frame.name = "Root";
  frame.nameEnglish = "Root";
  frame.special = true;
  frame.elements.push_back({DisplayFrameElement::Kind::Bone, 0});
  model.displayFrames.push_back(frame);
  // Stays without elements, as the stage has no morphs to list.
  DisplayFrame expressions;
  expressions.name = "表情";
  expressions.nameEnglish = "Exp";
  expressions.special = true;
  model.displayFrames.push_back(expressions);
  return model;
}

}  // namespace gamelib::demo
