// The demo character's body: skin, dress, shoes, hair and ribbons, skinned to its skeleton.
#pragma once

#include "formats/model_data.h"
#include "mesh_builder.h"

namespace gamelib::demo {

// Needs the bones of AddCharacterBones; adds one material per part.
void AddCharacterBody(ModelData& model, MeshBuilder& builder);

}  // namespace gamelib::demo
