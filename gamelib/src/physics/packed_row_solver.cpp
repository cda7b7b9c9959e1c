#include "physics/packed_row_solver.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gamelib {

#if defined(__SSE2__)
namespace {

// Bullet's vectors are four floats, the fourth padding; this build of Bullet does not align them.
__m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// (a.x * b.x + a.y * b.y) + a.z * b.z for four pairs at once, one per lane.
__m128 Dots(__m128 a0, __m128 b0, __m128 a1, __m128 b1, __m128 a2, __m128 b2, __m128 a3,
            __m128 b3) {
  __m128 p0 = _mm_mul_ps(a0, b0), p1 = _mm_mul_ps(a1, b1);
  __m128 p2 = _mm_mul_ps(a2, b2), p3 = _mm_mul_ps(a3, b3);
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);  // p0 now holds every x product, p1 every y, p2 every z
  return _mm_add_ps(_mm_add_ps(p0, p1), p2);
}

// velocity += (linear * inverseMass) * impulse * factor, and the same for the angular part:
// angular * (impulse * factor). The padding lane gains nothing.
void ApplyImpulse(btSolverBody& body, const btVector3& linear, const btVector3& angular,
                  __m128 impulse) {
  if (body.m_originalBody == nullptr) return;
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 linearStep =
      _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(linear), Load(body.internalGetInvMass())), impulse),
                 Load(body.m_linearFactor));
  const __m128 angularStep =
      _mm_mul_ps(Load(angular), _mm_mul_ps(impulse, Load(body.internalGetAngularFactor())));
  btVector3& dv = body.internalGetDeltaLinearVelocity();
  btVector3& dw = body.internalGetDeltaAngularVelocity();
  _mm_storeu_ps(dv.m_floats, _mm_add_ps(Load(dv), _mm_and_ps(linearStep, xyz)));
  _mm_storeu_ps(dw.m_floats, _mm_add_ps(Load(dw), _mm_and_ps(angularStep, xyz)));
}

btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  // Lanes: normal 1 . dv(a), cross 1 . dw(a), normal 2 . dv(b), cross 2 . dw(b).
  alignas(16) float dots[4];
  _mm_store_ps(dots, Dots(Load(c.m_contactNormal1), Load(a.internalGetDeltaLinearVelocity()),
                          Load(c.m_relpos1CrossNormal), Load(a.internalGetDeltaAngularVelocity()),
                          Load(c.m_contactNormal2), Load(b.internalGetDeltaLinearVelocity()),
                          Load(c.m_relpos2CrossNormal), Load(b.internalGetDeltaAngularVelocity())));
  const btScalar applied = c.m_appliedImpulse;
  btScalar delta = c.m_rhs - applied * c.m_cfm;
  delta -= (dots[0] + dots[1]) * c.m_jacDiagABInv;
  delta -= (dots[2] + dots[3]) * c.m_jacDiagABInv;
  const btScalar sum = applied + delta;
  if (sum < c.m_lowerLimit) {
    delta = c.m_lowerLimit - applied;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (sum > c.m_upperLimit) {
    delta = c.m_upperLimit - applied;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  const __m128 impulse = _mm_set1_ps(delta);
  ApplyImpulse(a, c.m_contactNormal1, c.m_angularComponentA, impulse);
  ApplyImpulse(b, c.m_contactNormal2, c.m_angularComponentB, impulse);
  // The row's residual, as Bullet computes it (in double precision).
  return static_cast<btScalar>(static_cast<double>(delta) *
                               (1.0 / static_cast<double>(c.m_jacDiagABInv)));
}

}  // namespace

btSingleConstraintRowSolver PackedRowStep() { return SolveRow; }
#else
btSingleConstraintRowSolver PackedRowStep() { return nullptr; }
#endif

btScalar PackedRowSolver::solveGroupCacheFriendlySetup(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
  const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  if (btSingleConstraintRowSolver packed = PackedRowStep()) setConstraintRowSolverGeneric(packed);
  return result;
}

}  // namespace gamelib
