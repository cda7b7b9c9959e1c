/*
 * Builds the eyes and mouth as small grids lying just above the head sphere, then derives the
 * facial morphs from the same outline functions. A shape function turns grid parameters and an
 * expression into a flat point, and a patch projects that point onto the head. The grids use the
 * neutral expression; a morph stores how far the posed points lie from the neutral ones. The
 * vertex ranges recorded while the grids are built tell the morphs what to move, so the meshes
 * come first.
 */
#include "character_face.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "character_proportions.h"
#include "character_skeleton.h"
#include "materials.h"
#include "shapes.h"

namespace gamelib::demo {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFeatureLift = 0.03f;  // above the skin, so the features never flicker into it

// How far each expression is applied; a morph is the difference from all-zero.
struct Expression {
  float blink = 0.0f;
  float smile = 0.0f;
  float open = 0.0f;
};

// A feature drawn on the head: a point of the feature's own plane, (x right, y up), is laid onto
// the head sphere around `direction`.
struct FacePatch {
  glm::vec3 center;
  glm::vec3 right;
  glm::vec3 up;
  explicit FacePatch(glm::vec3 direction) {
    const glm::vec3 out = glm::normalize(direction);
    // Takes out of world up its part along `out`, leaving a tangent that points up the face. The
    // direction must not be vertical, or nothing is left to normalise.
    up = glm::normalize(glm::vec3(0.0f, 1.0f, 0.0f) - out * out.y);
    right = glm::normalize(glm::cross(up, out));
    // At the front of the head the cross product points to -X: (0,1,0) x (0,0,-1) = (-1,0,0). The
    // flip makes x grow towards +X for both eyes and the mouth.
    if (right.x < 0.0f) right = -right;
    center = kHeadCenter + out * kHeadRadius;
  }
  // Projects from the head's centre, so the result lies at radius 2.3 + 0.03 = 2.33 however far
  // `p` is from the patch's middle.
  glm::vec3 Place(glm::vec2 p) const {
    const glm::vec3 flat = center + right * p.x + up * p.y;
    return kHeadCenter + glm::normalize(flat - kHeadCenter) * (kHeadRadius + kFeatureLift);
  }
};

// Eye outline in its plane for polar parameters (u around, v out from the centre).
glm::vec2 EyeShape(float u, float v, const Expression& e) {
  constexpr float kHalfWidth = 0.42f;
  constexpr float kHalfHeight = 0.58f;
  const float angle = 2.0f * kPi * u;
  const float x = kHalfWidth * v * std::cos(angle);
  const float y = kHalfHeight * v * std::sin(angle);
  const float across = x / kHalfWidth;
  // Closed: a thin lid line low in the eye. Smiling: an upward arc.
  const float closedY = -0.3f * kHalfHeight + 0.08f * y;
  const float smileY =
      -0.15f * kHalfHeight + 0.1f * y + 0.4f * kHalfHeight * (1.0f - across * across);
  // Full blink squeezes y from -0.58..0.58 to about -0.22..-0.13. The smile's share fades as blink
  // grows, so a full blink ends on the lid line whatever the smile.
  float shapedY = y;
  shapedY += (closedY - y) * e.blink;
  shapedY += (smileY - y) * e.smile * (1.0f - e.blink);
  return {x * (1.0f + 0.06f * e.smile), shapedY};
}

// Mouth: a band along a curve that rises at the corners; u along, v across.
glm::vec2 MouthShape(float u, float v, const Expression& e) {
  constexpr float kHalfWidth = 0.42f;
  const float across = 2.0f * u - 1.0f;
  const float x = kHalfWidth * across * (1.0f + 0.2f * e.smile);
  const float lift = (0.1f + 0.16f * e.smile) * across * across;
  // Opening acts on the middle and fades to nothing at the corners. With open = 1 the middle is
  // 0.62 thick and spans y from -0.43 to 0.19, so the jaw side drops further than the upper lip
  // rises.
  const float thickness = 0.12f + e.open * 0.5f * (1.0f - across * across);
  const float y = lift + (v - 0.5f) * thickness - e.open * 0.12f * (1.0f - across * across);
  return {x, y};
}

struct Feature {
  FacePatch patch;
  std::function<glm::vec2(float, float, const Expression&)> shape;
  // Empty until AddFeature's result is stored here; VertexMorph reads it.
  GridRange range;
};

GridRange AddFeature(MeshBuilder& builder, const Feature& feature, int rows, int columns,
                     int32_t bone, bool eyeUv) {
  GridShape grid;
  grid.rows = rows;
  grid.columns = columns;
  // Borrows `feature`, which must outlive every call of this function.
  grid.at = [&feature](float u, float v) {
    const glm::vec3 position = feature.patch.Place(feature.shape(u, v, Expression{}));
    return SurfacePoint{position, position - kHeadCenter};
  };
  if (eyeUv) {
    // Maps the polar parameters to a disc filling the texture, with y turned over: the eye's top
    // (u = 0.25, v = 1) reads (0.5, 0). The mapping ignores the expression, so the picture is
    // squashed along with the lid.
    grid.uv = [](float u, float v) {
      return glm::vec2(0.5f + 0.5f * v * std::cos(2.0f * kPi * u),
                       0.5f - 0.5f * v * std::sin(2.0f * kPi * u));
    };
  }
  grid.skin = RigidSkin(bone);
  grid.edge = false;
  return builder.AddGrid(grid);
}

Morph VertexMorph(std::string_view name, std::string_view english, uint8_t panel,
                  const std::vector<Feature>& features, const Expression& expression) {
  Morph morph;
  morph.name = name;
  morph.nameEnglish = english;
  morph.panel = panel;
  morph.type = MorphType::Vertex;
  for (const Feature& feature : features) {
    const GridRange& range = feature.range;
    for (int row = 0; row <= range.rows; ++row) {
      const float v = static_cast<float>(row) / static_cast<float>(range.rows);
      for (int column = 0; column <= range.columns; ++column) {
        const float u = static_cast<float>(column) / static_cast<float>(range.columns);
        // Uses the same u and v steps as the grid, so the offset belongs to the vertex at this row
        // and column.
        const glm::vec3 rest = feature.patch.Place(feature.shape(u, v, Expression{}));
        const glm::vec3 moved = feature.patch.Place(feature.shape(u, v, expression));
        // Leaves out vertices that stay put, such as the mouth's corners when it opens.
        if (glm::length(moved - rest) > 1e-5f) {
          morph.vertexOffsets.push_back({range.Vertex(row, column), moved - rest});
        }
      }
    }
  }
  return morph;
}

}  // namespace

void AddCharacterFace(ModelData& model, MeshBuilder& builder) {
  std::vector<Feature> eyes = {
      {FacePatch(kLeftEyeDirection), EyeShape, {}},
      {FacePatch(Mirror(kLeftEyeDirection)), EyeShape, {}},
  };
  MaterialLook eyeLook;
  eyeLook.name = "目";
  eyeLook.nameEnglish = "eyes";
  eyeLook.texture = "eye.png";
  eyeLook.edge = false;
  builder.BeginMaterial(MakeMaterial(model, eyeLook));
  eyes[0].range = AddFeature(builder, eyes[0], 4, 20, BoneIndex(model, "左目"), true);
  eyes[1].range = AddFeature(builder, eyes[1], 4, 20, BoneIndex(model, "右目"), true);

  std::vector<Feature> mouth = {{FacePatch(kMouthDirection), MouthShape, {}}};
  MaterialLook mouthLook;
  mouthLook.name = "口";
  mouthLook.nameEnglish = "mouth";
  mouthLook.color = {0.6f, 0.16f, 0.2f};
  mouthLook.edge = false;
  builder.BeginMaterial(MakeMaterial(model, mouthLook));
  mouth[0].range = AddFeature(builder, mouth[0], 2, 14, BoneIndex(model, "頭"), false);

  // Copied after the ranges are filled in; an earlier copy would carry empty ranges and give a
  // smile without offsets.
  std::vector<Feature> face = eyes;
  face.insert(face.end(), mouth.begin(), mouth.end());
  // Has no offsets and takes index 0, which AddDisplayFrames skips.
  Morph base;
  base.name = "base";
  base.nameEnglish = "base";
  base.panel = 0;
  model.morphs.push_back(base);
  model.morphs.push_back(VertexMorph("まばたき", "blink", 2, eyes, {.blink = 1.0f}));
  model.morphs.push_back(VertexMorph("笑い", "smile", 2, face, {.smile = 1.0f}));
  model.morphs.push_back(VertexMorph("あ", "a", 3, mouth, {.open = 1.0f}));
}

}  // namespace gamelib::demo
