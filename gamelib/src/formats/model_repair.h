// Numbers in a model that no later stage can use: NaN and infinities, which a damaged or hostile
// file may hold anywhere a float is stored. Skinning, posing and drawing would spread one such
// value over the whole character, so they are replaced right after reading.
//
// A vertex without a usable position (not finite, or farther than a million units from the
// origin, beyond any real model) hides the faces that use it (they become degenerate, so
// materials keep their index counts); other values fall back on their neutral value: normals
// point up, texture coordinates, offsets, translations and edge scales become 0, rotations the
// identity, weights of a vertex with a bad one go wholly to its first bone, SDEF vertices with
// bad parameters blend linearly, material values take their defaults, bone positions their
// parent's. Rigid bodies and joints are left to the physics checks, which refuse them.
#pragma once

#include <string>

#include "formats/model_data.h"

namespace gamelib {

// Repairs `model` in place. Returns what was replaced, e.g. "1 vertex position (2 faces hidden),
// 3 bone values", or an empty string when every value was finite.
std::string RepairNonFiniteValues(ModelData& model);

}  // namespace gamelib
