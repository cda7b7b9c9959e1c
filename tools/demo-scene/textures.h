// The demo scene's textures, drawn in code.
#pragma once

#include "image.h"

namespace gamelib::demo {

// Character.
Image SkinTexture();   // plain skin with blushed cheeks where the head's UVs put them
Image EyeTexture();    // iris, pupil and highlight, mapped onto each eye's disc
Image DressTexture();  // purple with polka dots
Image HairTexture();   // auburn strands
Image GlossSphere();   // a multiply sphere map that darkens the rim

// Stage.
Image FloorTexture();    // wooden boards with an orange rim, mapped over the round floor
Image PumpkinTexture();  // ribs and a glowing face on the front (-Z)
Image SkyTexture();      // a night sky with stars and a moon

}  // namespace gamelib::demo
