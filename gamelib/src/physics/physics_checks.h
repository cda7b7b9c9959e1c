// Checks a model's rigid bodies and joints before a Bullet world is built from them: Bullet
// trusts its input, and a NaN or a zero-sized shape there ends in a crash or a poisoned world.
#pragma once

#include <string>

#include "formats/model_data.h"

namespace gamelib {

// True when every body and joint can be simulated; otherwise false with `failure` naming the
// first offender and what is wrong with it. A joint that links a body to itself holds nothing:
// it is logged and left out (LinksBodyToItself), and does not fail the rest.
bool CheckPhysics(const ModelData& model, std::string& failure);
bool LinksBodyToItself(const Joint& joint);

}  // namespace gamelib
