// Material settings shared by the demo models.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "formats/model_data.h"

namespace gamelib::demo {

struct MaterialLook {
  std::string name;
  std::string nameEnglish;
  glm::vec3 color{1.0f};
  float alpha = 1.0f;
  glm::vec3 specular{0.0f};
  float specularPower = 0.0f;
  std::string_view texture;        // file name beside the model, or empty
  std::string_view sphereTexture;  // .sph file beside the model, or empty
  int32_t sharedToon = -1;         // 0..9 for toon01.bmp .. toon10.bmp; -1 none (flat)
  bool edge = true;                // outline drawn
};

// The material for `look`, adding its texture names to the model's table as needed. The flags
// are those a PMD file implies (shadows on, outline from `edge`, black outline of size 1).
Material MakeMaterial(ModelData& model, const MaterialLook& look);

// Index of `name` in the model's texture table, appended when new.
int32_t TextureSlot(ModelData& model, std::string_view name);

}  // namespace gamelib::demo
