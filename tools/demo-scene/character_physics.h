// The demo character's rigid bodies and joints: the head and chest follow their bones, and each
// twin tail hangs from the head on two simulated bodies.
#pragma once

#include "formats/model_data.h"

namespace gamelib::demo {

// Needs the bones of AddCharacterBones.
void AddCharacterPhysics(ModelData& model);

}  // namespace gamelib::demo
