// Bullet's sequential impulse solver with its per-row work done in SSE: the library is built
// without SIMD, and a contact row is solved five times per step for every contact point, so the
// rows are most of the solver's time. The arithmetic is Bullet's scalar rows', operation for
// operation (same results to the bit), four lanes at a time.
#include "platform/physics/physics_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::physics_detail {

namespace {

#if defined(__SSE2__)

// Lanes 0-2 of btVector3 (lane 3 is padding Bullet leaves unset).
inline __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }
inline __m128 XyzMask() { return _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)); }

// The row's two velocity terms, d1 = n1.vA + r1.wA and d2 = n2.vB + r2.wB, each dot product
// summed as Bullet sums it ((x + y) + z), so the result is Bullet's to the bit.
inline void RowVelocity(const btSolverConstraint& c, const btVector3& linearA, const btVector3& angularA,
                        const btVector3& linearB, const btVector3& angularB, float& d1, float& d2) {
  __m128 p0 = _mm_mul_ps(Load(c.m_contactNormal1), Load(linearA));
  __m128 p1 = _mm_mul_ps(Load(c.m_relpos1CrossNormal), Load(angularA));
  __m128 p2 = _mm_mul_ps(Load(c.m_contactNormal2), Load(linearB));
  __m128 p3 = _mm_mul_ps(Load(c.m_relpos2CrossNormal), Load(angularB));
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);  // p0 = the four x products, p1 the y, p2 the z
  alignas(16) float dots[4];
  _mm_store_ps(dots, _mm_add_ps(_mm_add_ps(p0, p1), p2));
  d1 = dots[0] + dots[1];
  d2 = dots[2] + dots[3];
}

// v += direction * invMass * factor * impulse and w += angular * (impulse * angularFactor),
// leaving lane 3 as it was.
inline void Apply(btVector3& linear, btVector3& angular, const btVector3& direction, const btSolverBody& body,
                  const btVector3& angularComponent, float impulse) {
  const __m128 mask = XyzMask();
  const __m128 scale = _mm_set1_ps(impulse);
  __m128 dv = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(direction), Load(body.m_invMass)), scale), Load(body.m_linearFactor));
  __m128 dw = _mm_mul_ps(Load(angularComponent), _mm_mul_ps(scale, Load(body.m_angularFactor)));
  _mm_storeu_ps(linear.m_floats, _mm_add_ps(Load(linear), _mm_and_ps(dv, mask)));
  _mm_storeu_ps(angular.m_floats, _mm_add_ps(Load(angular), _mm_and_ps(dw, mask)));
}

#else

inline void RowVelocity(const btSolverConstraint& c, const btVector3& linearA, const btVector3& angularA,
                        const btVector3& linearB, const btVector3& angularB, float& d1, float& d2) {
  d1 = c.m_contactNormal1.dot(linearA) + c.m_relpos1CrossNormal.dot(angularA);
  d2 = c.m_contactNormal2.dot(linearB) + c.m_relpos2CrossNormal.dot(angularB);
}

inline void Apply(btVector3& linear, btVector3& angular, const btVector3& direction, const btSolverBody& body,
                  const btVector3& angularComponent, float impulse) {
  linear += direction * body.m_invMass * impulse * body.m_linearFactor;
  angular += angularComponent * (impulse * body.m_angularFactor);
}

#endif

// The bounds of the row's accumulated impulse are [lower, upper]; `Upper` false: no upper bound.
template <bool Upper>
[[gnu::always_inline]] inline btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  float d1, d2;
  RowVelocity(c, a.m_deltaLinearVelocity, a.m_deltaAngularVelocity, b.m_deltaLinearVelocity, b.m_deltaAngularVelocity, d1, d2);
  float delta = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
  delta -= d1 * c.m_jacDiagABInv;
  delta -= d2 * c.m_jacDiagABInv;
  const float sum = c.m_appliedImpulse + delta;
  if (sum < c.m_lowerLimit) {
    delta = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (Upper && sum > c.m_upperLimit) {
    delta = c.m_upperLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  if (a.m_originalBody) Apply(a.m_deltaLinearVelocity, a.m_deltaAngularVelocity, c.m_contactNormal1, a, c.m_angularComponentA, delta);
  if (b.m_originalBody) Apply(b.m_deltaLinearVelocity, b.m_deltaAngularVelocity, c.m_contactNormal2, b, c.m_angularComponentB, delta);
  return static_cast<btScalar>(delta * (1.0 / c.m_jacDiagABInv));  // as Bullet: its residual
}

// Split impulse: the same row on the pseudo velocities that only push bodies apart.
btScalar SolvePenetration(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  if (c.m_rhsPenetration == 0.0f) return static_cast<btScalar>(0.0f * (1.0 / c.m_jacDiagABInv));
  float d1, d2;
  RowVelocity(c, a.m_pushVelocity, a.m_turnVelocity, b.m_pushVelocity, b.m_turnVelocity, d1, d2);
  float delta = c.m_rhsPenetration - c.m_appliedPushImpulse * c.m_cfm;
  delta -= d1 * c.m_jacDiagABInv;
  delta -= d2 * c.m_jacDiagABInv;
  const float sum = c.m_appliedPushImpulse + delta;
  if (sum < c.m_lowerLimit) {
    delta = c.m_lowerLimit - c.m_appliedPushImpulse;
    c.m_appliedPushImpulse = c.m_lowerLimit;
  } else {
    c.m_appliedPushImpulse = sum;
  }
  if (a.m_originalBody) Apply(a.m_pushVelocity, a.m_turnVelocity, c.m_contactNormal1, a, c.m_angularComponentA, delta);
  if (b.m_originalBody) Apply(b.m_pushVelocity, b.m_turnVelocity, c.m_contactNormal2, b, c.m_angularComponentB, delta);
  return static_cast<btScalar>(delta * (1.0 / c.m_jacDiagABInv));  // as Bullet: its residual
}

}  // namespace

ContactSolver::ContactSolver() {
  // The moment a building comes down, all its contacts arrive in one step: room for them now,
  // so that step does not also grow (and clear) the solver's pools.
  constexpr int kContacts = 16384;
  m_tmpSolverContactConstraintPool.reserve(kContacts);
  m_tmpSolverContactFrictionConstraintPool.reserve(kContacts);
  m_orderTmpConstraintPool.reserve(kContacts);
  m_orderFrictionConstraintPool.reserve(kContacts);
  m_tmpSolverBodyPool.reserve(2048);
}

namespace {
// For Bullet's own calls (the split impulse passes, and any solve not handled below).
template <bool Upper>
btScalar SolveRowOutOfLine(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return SolveRow<Upper>(a, b, c);
}
}  // namespace

btScalar ContactSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                                     int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                                     const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  // Bullet picks its own rows again whenever the solver mode changes; ours go on after that.
  m_resolveSingleConstraintRowGeneric = &SolveRowOutOfLine<true>;
  m_resolveSingleConstraintRowLowerLimit = &SolveRowOutOfLine<false>;
  m_resolveSplitPenetrationImpulse = &SolvePenetration;
  return result;
}

btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                             btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                             int numConstraints, const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  constexpr int kOtherOrders = SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
  if ((info.m_solverMode & kOtherOrders) || numConstraints > 0 || m_tmpSolverNonContactConstraintPool.size() > 0 ||
      m_tmpSolverContactRollingFrictionConstraintPool.size() > 0) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds,
                                                                     constraints, numConstraints, info, debugDrawer);
  }
  btScalar residual = 0.0f;
  if (iteration >= info.m_numIterations) return residual;
  btSolverBody* pool = m_tmpSolverBodyPool.size() > 0 ? &m_tmpSolverBodyPool[0] : nullptr;
  // All contact rows, then all friction rows, each friction row bounded by its contact's impulse.
  const int contacts = m_tmpSolverContactConstraintPool.size();
  for (int j = 0; j < contacts; ++j) {
    const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
    const btScalar r = SolveRow<false>(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
    residual = btMax(residual, r * r);
  }
  const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
  for (int j = 0; j < frictions; ++j) {
    btSolverConstraint& c = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
    const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
    if (!(total > btScalar(0))) continue;
    c.m_lowerLimit = -(c.m_friction * total);
    c.m_upperLimit = c.m_friction * total;
    const btScalar r = SolveRow<true>(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
    residual = btMax(residual, r * r);
  }
  return residual;
}

void ContactSolver::solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject** bodies, int numBodies,
                                                                  btPersistentManifold** manifolds, int numManifolds,
                                                                  btTypedConstraint** constraints, int numConstraints,
                                                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  if (!info.m_splitImpulse) return;
  if (info.m_solverMode & SOLVER_RANDMIZE_ORDER) {
    btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    return;
  }
  m_penetrating.resize(0);
  const int contacts = m_tmpSolverContactConstraintPool.size();
  for (int j = 0; j < contacts; ++j) {
    const int row = m_orderTmpConstraintPool[j];
    if (m_tmpSolverContactConstraintPool[row].m_rhsPenetration != 0.0f) m_penetrating.push_back(row);
  }
  btSolverBody* pool = m_tmpSolverBodyPool.size() > 0 ? &m_tmpSolverBodyPool[0] : nullptr;
  for (int iteration = 0; iteration < info.m_numIterations; ++iteration) {
    // A row without a push leaves the residual at zero.
    btScalar residual = 0.0f;
    for (int k = 0; k < m_penetrating.size(); ++k) {
      const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_penetrating[k]];
      const btScalar r = SolvePenetration(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
      residual = btMax(residual, r * r);
    }
    if (residual <= info.m_leastSquaresResidualThreshold || iteration >= info.m_numIterations - 1) break;
  }
}

}  // namespace engine::physics_detail
