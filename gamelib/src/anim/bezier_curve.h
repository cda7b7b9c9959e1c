// The easing curves of motion keys: y at a given x on a cubic Bezier from (0,0) to (1,1).
#pragma once

#include "formats/motion_data.h"

namespace gamelib {

// The eased weight of the span fraction `s` (0..1): solves x(u) = s for u to about 1e-6 and
// returns y(u). A curve whose control points lie on the diagonal gives `s` itself.
float BezierWeight(const BezierCurve& curve, float s);

}  // namespace gamelib
