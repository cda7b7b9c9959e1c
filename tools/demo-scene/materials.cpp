/*
 * Turns a MaterialLook into a model material and registers its textures on the way. MakeMaterial
 * changes only the model's texture table; the caller still has to hand the returned material to
 * MeshBuilder::BeginMaterial.
 */
#include "materials.h"

namespace gamelib::demo {

int32_t TextureSlot(ModelData& model, std::string_view name) {
  // The search keeps names unique, so materials that share a picture share one index. Existing
  // entries never move, which keeps indices already stored in materials valid.
  for (size_t i = 0; i < model.textures.size(); ++i) {
    if (model.textures[i] == name) return static_cast<int32_t>(i);
  }
  model.textures.emplace_back(name);
  return static_cast<int32_t>(model.textures.size() - 1);
}

Material MakeMaterial(ModelData& model, const MaterialLook& look) {
  Material material;
  material.name = look.name;
  material.nameEnglish = look.nameEnglish;
  material.diffuse = glm::vec4(look.color, look.alpha);
  material.specular = look.specular;
  material.specularPower = look.specularPower;
  material.ambient = look.color * 0.5f;
  material.flags = MaterialFlag::GroundShadow | MaterialFlag::CastShadow |
                   MaterialFlag::ReceiveShadow | (look.edge ? MaterialFlag::Edge : 0);
  // Anything even slightly transparent is drawn from both sides, as its back can show through.
  if (look.alpha < 1.0f) material.flags |= MaterialFlag::DoubleSided;
  material.edgeColor = {0.0f, 0.0f, 0.0f, 1.0f};
  material.edgeSize = 1.0f;
  if (!look.texture.empty()) material.texture = TextureSlot(model, look.texture);
  if (!look.sphereTexture.empty()) {
    material.sphereTexture = TextureSlot(model, look.sphereTexture);
    material.sphereMode = SphereMode::Multiply;
  }
  // Without a shared toon the flag is false and toon holds -1.
  material.sharedToon = look.sharedToon >= 0;
  material.toon = look.sharedToon;
  return material;
}

}  // namespace gamelib::demo
