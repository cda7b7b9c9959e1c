// Checks a model's rigid bodies and joints before a Bullet world is built from them: Bullet
// trusts its input, and a NaN or a zero-sized shape there ends in a crash or a poisoned world.
#pragma once

#include <string>

#include "formats/model_data.h"

namespace gamelib {

// True when every body and joint can be simulated; otherwise false with `failure` naming the
// first offender and what is wrong with it.
bool CheckPhysics(const ModelData& model, std::string& failure);

}  // namespace gamelib
