/*
 * Paints each texture as a function of position: Draw makes an image and calls a shading lambda
 * once per pixel, and the lambda returns that pixel's colour. Inside turns a distance into a blend
 * weight, and glm::mix lays shapes over a base colour with it, so a later layer covers an earlier
 * one. Hash supplies repeatable variation for the floor boards and the stars. No state is kept
 * between calls, so the textures can be made in any order.
 */
#include "textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "character_proportions.h"
#include "shapes.h"

namespace gamelib::demo {
namespace {

// Fills every pixel from its centre's (u, v) in [0, 1].
template <typename Shade>
Image Draw(int width, int height, Shade shade) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
      image.Set(x, y, shade(u, v));
    }
  }
  return image;
}

// 1 inside, 0 outside, with a soft edge of `soft` (in the same units as the distance).
float Inside(float distance, float radius, float soft) {
  // The edge is centred on the radius and is `soft` wide in total. With radius 1 and soft 0.6, the
  // result is 1 up to distance 0.7, 0.5 at 1.0 and 0 from 1.3.
  return std::clamp((radius - distance) / soft + 0.5f, 0.0f, 1.0f);
}

// A fixed-seed hash, so the stars are the same every run.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

}  // namespace

Image SkinTexture() {
  // The cheeks are given as directions on the head and go through SphereUv, so the blush follows
  // the sphere's mapping rather than fixed texture coordinates.
  const glm::vec2 cheeks[] = {
      SphereUv(glm::normalize(glm::vec3(0.55f, -0.32f, -0.77f))),
      SphereUv(glm::normalize(Mirror(glm::vec3(0.55f, -0.32f, -0.77f)))),
  };
  return Draw(256, 128, [&cheeks](float u, float v) {
    const glm::vec3 skin(1.0f);
    const glm::vec3 blush(1.0f, 0.72f, 0.74f);
    float amount = 0.0f;
    for (glm::vec2 cheek : cheeks) {
      // Dividing by a separate radius per axis makes an ellipse: a length of 1 is its edge, 0.035
      // away in u or 0.045 in v.
      const glm::vec2 d((u - cheek.x) / 0.035f, (v - cheek.y) / 0.045f);
      // Taking the larger amount, not the sum, keeps the blend weight within 1.
      amount = std::max(amount, Inside(glm::length(d), 1.0f, 0.6f));
    }
    return glm::mix(skin, blush, amount);
  });
}

Image EyeTexture() {
  return Draw(64, 64, [](float u, float v) {
    const glm::vec2 p(2.0f * u - 1.0f, 2.0f * v - 1.0f);  // v grows downwards
    const float r = glm::length(p);
    const glm::vec3 outline(0.16f, 0.1f, 0.16f);
    const glm::vec3 irisTop(0.3f, 0.16f, 0.12f);
    const glm::vec3 irisBottom(0.85f, 0.5f, 0.2f);
    // The gradient reaches its end colours at p.y = -0.83 and 0.83, and the clamp holds them
    // beyond that.
    glm::vec3 color = glm::mix(irisTop, irisBottom, std::clamp(0.5f + 0.6f * p.y, 0.0f, 1.0f));
    color = glm::mix(color, glm::vec3(0.1f, 0.05f, 0.05f), Inside(r, 0.38f, 0.06f));
    // Here the outline is the base and the eye the shape, so everything beyond radius 0.86 takes
    // the outline colour.
    color = glm::mix(outline, color, Inside(r, 0.86f, 0.05f));
    const float highlight =
        std::max(Inside(glm::length(p - glm::vec2(-0.32f, -0.36f)), 0.22f, 0.05f),
                 Inside(glm::length(p - glm::vec2(0.3f, 0.34f)), 0.1f, 0.05f));
    // The highlights go on last so that they stay white where they overlap the pupil.
    return glm::mix(color, glm::vec3(1.0f), highlight);
  });
}

Image DressTexture() {
  return Draw(64, 64, [](float u, float v) {
    const glm::vec3 cloth(0.52f, 0.3f, 0.75f);
    const glm::vec3 dot(0.93f, 0.85f, 1.0f);
    // Eight cells each way, with the origin moved to the cell's middle. At u = 0.3, 2.4 becomes
    // 0.4 and then -0.1.
    const glm::vec2 cell(std::fmod(u * 8.0f, 1.0f) - 0.5f, std::fmod(v * 8.0f, 1.0f) - 0.5f);
    return glm::mix(cloth, dot, Inside(glm::length(cell), 0.2f, 0.08f));
  });
}

Image HairTexture() {
  return Draw(64, 64, [](float u, float v) {
    // A whole number of waves (24) makes the left and right edges meet without a jump.
    const float strands = 0.5f + 0.5f * std::sin(u * 2.0f * std::numbers::pi_v<float> * 24.0f);
    const float shade = 0.86f + 0.14f * strands - 0.1f * v;
    return glm::vec3(0.78f, 0.42f, 0.22f) * shade;
  });
}

Image GlossSphere() {
  return Draw(64, 64, [](float u, float v) {
    const float r = glm::length(glm::vec2(2.0f * u - 1.0f, 2.0f * v - 1.0f));
    const float band = Inside(std::abs(2.0f * v - 0.7f), 0.12f, 0.1f);
    const float rim = std::clamp((r - 0.6f) / 0.4f, 0.0f, 1.0f);
    // The result runs from 0.7 at the rim to 1.0 in the band, which is centred on v = 0.35.
    return glm::vec3(std::clamp(0.95f + 0.05f * band - 0.25f * rim, 0.0f, 1.0f));
  });
}

Image FloorTexture() {
  return Draw(256, 256, [](float u, float v) {
    const glm::vec2 p(2.0f * u - 1.0f, 2.0f * v - 1.0f);
    const float board = std::floor(p.x * 12.0f);
    // Boards are numbered -12 to 11. Adding 100 keeps the number positive, since casting a
    // negative float to unsigned is undefined.
    const float tone =
        0.9f +
        0.1f * static_cast<float>(Hash(static_cast<uint32_t>(board + 100.0f)) % 100) / 100.0f;
    glm::vec3 color = glm::vec3(0.72f, 0.5f, 0.32f) * tone;
    // The + 12 keeps fmod's argument from going negative, so the seams are spaced alike on both
    // halves.
    const float seam = std::abs(std::fmod(p.x * 12.0f + 12.0f, 1.0f) - 0.5f);
    color *= seam > 0.46f ? 0.7f : 1.0f;
    const float r = glm::length(p);
    color =
        glm::mix(color, glm::vec3(0.95f, 0.55f, 0.15f), Inside(std::abs(r - 0.93f), 0.04f, 0.01f));
    return color;
  });
}

Image PumpkinTexture() {
  return Draw(128, 64, [](float u, float v) {
    const float rib = std::abs(std::fmod(u * 10.0f, 1.0f) - 0.5f) * 2.0f;  // 1 between ribs
    // The square root makes the brightness rise quickly from rib = 0, which keeps the dark lines
    // narrow: rib 0.25 already gives 0.875.
    glm::vec3 color = glm::vec3(0.98f, 0.55f, 0.1f) * (0.75f + 0.25f * std::sqrt(rib));
    const glm::vec3 glow(1.0f, 0.86f, 0.3f);
    // Front face: u = 0.5 looks towards -Z.
    const glm::vec2 eyes[] = {{0.45f, 0.42f}, {0.55f, 0.42f}};
    float face = 0.0f;
    for (glm::vec2 eye : eyes) {
      const glm::vec2 d = glm::vec2(u, v) - eye;
      // A triangle pointing up.
      if (d.y < 0.05f && d.y > -0.06f && std::abs(d.x) < (0.05f - d.y) * 0.5f) face = 1.0f;
    }
    const float across = (u - 0.5f) / 0.09f;
    if (std::abs(across) < 1.0f) {
      const float top = 0.56f + 0.03f * across * across;
      // Across the mouth, u - 0.41 times 50 runs from 0 to 9, so the upper edge zigzags by 0.03
      // with a period of 2. The lower edge uses `top` alone and stays smooth.
      const float teeth = std::abs(std::fmod((u - 0.41f) * 50.0f, 2.0f) - 1.0f) * 0.03f;
      if (v > top + teeth && v < top + 0.09f) face = 1.0f;
    }
    return glm::mix(color, glow, face);
  });
}

Image SkyTexture() {
  return Draw(512, 256, [](float u, float v) {
    glm::vec3 color = glm::mix(glm::vec3(0.05f, 0.06f, 0.2f), glm::vec3(0.4f, 0.18f, 0.45f), v * v);
    const auto cellX = static_cast<uint32_t>(u * 128.0f);
    const auto cellY = static_cast<uint32_t>(v * 64.0f);
    // Each cell hashes a different number: 977 and 131 share no factor, so two cells could only
    // collide 131 columns apart, and there are 128.
    const uint32_t h = Hash(cellX * 977u + cellY * 131u + 7u);
    if (h % 23 == 0 && v < 0.8f) {
      const glm::vec2 center((static_cast<float>(cellX) + 0.5f) / 128.0f,
                             (static_cast<float>(cellY) + 0.5f) / 64.0f);
      const glm::vec2 d((u - center.x) * 128.0f, (v - center.y) * 64.0f);
      // The distance is in cells, and a star fades out at 0.4, short of the border at 0.5, so it
      // is never cut off by its cell.
      color = glm::mix(color, glm::vec3(1.0f, 0.97f, 0.85f), Inside(glm::length(d), 0.3f, 0.2f));
    }
    // The backdrop is about 2.3 times as wide as it is high.
    const glm::vec2 moon((u - 0.72f) * 2.3f, v - 0.22f);
    color = glm::mix(color, glm::vec3(1.0f, 0.95f, 0.75f), Inside(glm::length(moon), 0.1f, 0.01f));
    return color;
  });
}

}  // namespace gamelib::demo
