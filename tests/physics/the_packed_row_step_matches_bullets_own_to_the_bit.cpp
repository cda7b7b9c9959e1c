/*
 * Runs the packed row step and Bullet's own scalar step from identical starting states and
 * compares what they leave behind as raw bits. Random bodies and rows come from one generator with
 * a fixed seed, so a reported row number comes up again on the same toolchain. The parameter case
 * sets the clamp limits and whether the second body is fixed. Both steps write into the bodies and
 * the row they are given, so each works on its own copies.
 */
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>

#include "physics/packed_row_solver.h"

namespace gamelib::testing {
namespace {

struct RowCase {
  std::string name;
  float lowerLimit, upperLimit;  // where the row's impulse is clamped
  bool secondBodyFixed;          // the ground or a body the solver does not move
};

// Cases print as their names in test listings.
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

// The compiler chooses the order in which the three arguments draw, so the components may swap
// between toolchains. The comparison does not mind, as both steps start from copies of one result.
btVector3 Random(std::mt19937& random, float scale) {
  std::uniform_real_distribution<float> value(-scale, scale);
  btVector3 v(value(random), value(random), value(random));
  v.m_floats[3] = 7.0f;  // padding, which neither step may touch
  return v;
}

btSolverBody RandomBody(std::mt19937& random, btRigidBody* original) {
  btSolverBody body{};
  body.m_deltaLinearVelocity = Random(random, 2.0f);
  body.m_deltaAngularVelocity = Random(random, 2.0f);
  body.m_angularFactor = btVector3(1, 1, 1);
  body.m_linearFactor = btVector3(1, 1, 1);
  // Zero inverse mass is infinite mass, so it goes together with the null original body.
  const float inverseMass =
      original ? std::uniform_real_distribution<float>(0.1f, 4.0f)(random) : 0.0f;
  body.m_invMass = btVector3(inverseMass, inverseMass, inverseMass);
  body.m_originalBody = original;  // null for the fixed body, which the solver never moves
  return body;
}

btSolverConstraint RandomRow(std::mt19937& random, const RowCase& c) {
  btSolverConstraint row{};
  row.m_relpos1CrossNormal = Random(random, 1.0f);
  row.m_contactNormal1 = Random(random, 1.0f);
  row.m_relpos2CrossNormal = Random(random, 1.0f);
  row.m_contactNormal2 = -row.m_contactNormal1;
  row.m_angularComponentA = Random(random, 3.0f);
  row.m_angularComponentB = Random(random, 3.0f);
  // The start may lie outside the limits. With an upper limit of 0.3, a start of 0.45 and a change
  // of 0.1 make 0.55, so the clamped change is 0.3 - 0.45 = -0.15.
  row.m_appliedImpulse = std::uniform_real_distribution<float>(-0.5f, 0.5f)(random);
  row.m_jacDiagABInv = std::uniform_real_distribution<float>(0.05f, 2.0f)(random);
  row.m_rhs = std::uniform_real_distribution<float>(-3.0f, 3.0f)(random);
  row.m_cfm = std::uniform_real_distribution<float>(0.0f, 0.1f)(random);
  row.m_lowerLimit = c.lowerLimit;
  row.m_upperLimit = c.upperLimit;
  return row;
}

// Bytes are compared, not values: 0 and -0 differ here though == calls them equal, and the padding
// float counts too.
bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, sizeof a.m_floats) == 0;
}

class PackedRow : public ::testing::TestWithParam<RowCase> {};

// Many random rows through both steps from the same start: every velocity change, the applied
// impulse and the residual agree to the bit.
TEST_P(PackedRow, GivesBulletsScalarResultsBitForBit) {
  const btSingleConstraintRowSolver packed = PackedRowStep();
  if (packed == nullptr) GTEST_SKIP() << "no packed step on this processor";
  btSequentialImpulseConstraintSolver bullet;
  btSphereShape shape(1.0f);
  btRigidBody moved(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &shape));
  btRigidBody* second = GetParam().secondBodyFixed ? nullptr : &moved;
  const btSingleConstraintRowSolver scalar = bullet.getScalarConstraintRowSolverGeneric();
  std::mt19937 random(1234);
  for (int i = 0; i < 2000; ++i) {
    btSolverBody a = RandomBody(random, &moved), b = RandomBody(random, second);
    const btSolverConstraint row = RandomRow(random, GetParam());
    btSolverBody a2 = a, b2 = b;
    // The applied impulse is mutable in Bullet, so a step updates it even through a const row; a
    // shared row would give the second step a different start.
    const btSolverConstraint row2 = row;
    const btScalar expected = scalar(a, b, row);
    const btScalar actual = packed(a2, b2, row2);
    ASSERT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0) << "row " << i;
    // In SIMD builds the field is four lanes wide; only the first, the scalar value, is compared.
    ASSERT_EQ(std::memcmp(&row.m_appliedImpulse, &row2.m_appliedImpulse, sizeof(btScalar)), 0)
        << "row " << i;
    ASSERT_TRUE(SameBits(a.m_deltaLinearVelocity, a2.m_deltaLinearVelocity)) << "row " << i;
    ASSERT_TRUE(SameBits(a.m_deltaAngularVelocity, a2.m_deltaAngularVelocity)) << "row " << i;
    ASSERT_TRUE(SameBits(b.m_deltaLinearVelocity, b2.m_deltaLinearVelocity)) << "row " << i;
    ASSERT_TRUE(SameBits(b.m_deltaAngularVelocity, b2.m_deltaAngularVelocity)) << "row " << i;
  }
}

constexpr float kUnbounded = SIMD_INFINITY;

INSTANTIATE_TEST_SUITE_P(Cases, PackedRow,
                         ::testing::Values(RowCase{"Unbounded", -kUnbounded, kUnbounded, false},
                                           RowCase{"ClampedOftenAtBothEnds", -0.2f, 0.3f, false},
                                           RowCase{"PushOnlyAgainstAFixedBody", 0.0f, kUnbounded,
                                                   true}));

}  // namespace
}  // namespace gamelib::testing
