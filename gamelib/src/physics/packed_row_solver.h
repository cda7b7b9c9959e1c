// The solver's innermost step, one constraint row, done on packed SSE lanes where the Bullet
// build at hand does it one float at a time. The arithmetic is Bullet's own, operation for
// operation and in the same order, so the results are the same to the bit; only fewer
// instructions compute them.
#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace gamelib {

// One equality row on packed lanes, bit for bit what Bullet's scalar step computes; null where no
// packed form is built for the processor.
btSingleConstraintRowSolver PackedRowStep();

// Bullet's sequential impulse solver with the packed row step for equality rows (joints), where
// there is one; elsewhere Bullet's own step is kept.
class PackedRowSolver : public btSequentialImpulseConstraintSolver {
 protected:
  // Bullet chooses its row steps again at every setup; the packed one replaces its choice.
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                        btPersistentManifold** manifolds, int numManifolds,
                                        btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info,
                                        btIDebugDraw* debugDrawer) override;
};

}  // namespace gamelib
