// The demo character's face: eyes and mouth on the front of the head, and the morphs that move
// them (まばたき blink, 笑い smile, あ open mouth) after the base morph a PMD file starts with.
#pragma once

#include "formats/model_data.h"
#include "mesh_builder.h"

namespace gamelib::demo {

// Needs the bones of AddCharacterBones; adds the eye and mouth materials and the morphs.
void AddCharacterFace(ModelData& model, MeshBuilder& builder);

}  // namespace gamelib::demo
