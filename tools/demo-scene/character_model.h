// The demo character as a whole: a PMD-style model of a friendly stylised figure about 20 units
// tall, standing at the origin and facing -Z.
#pragma once

#include "formats/model_data.h"

namespace gamelib::demo {

ModelData BuildCharacter();

}  // namespace gamelib::demo
