// Bullet's sequential impulse solver with its per-row work done in SSE: the library is built
// without SIMD, and a contact row is solved five times per step for every contact point, so the
// rows are most of the solver's time. The arithmetic is Bullet's scalar rows', operation for
// operation (same results to the bit), four lanes at a time. The rows' set-up and the
// split-impulse passes are Bullet's too, minus the branches and walks the game never needs.
#include "platform/physics/physics_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::physics_detail {

namespace {

#if defined(__SSE2__)

// Lanes 0-2 of btVector3 (lane 3 is padding Bullet leaves unset).
inline __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }
// _mm_set_epi32 takes the highest lane first, so the 0 falls on lane 3 and lanes 0 to 2 are all
// ones.
inline __m128 XyzMask() { return _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)); }

// The row's two velocity terms, d1 = n1.vA + r1.wA and d2 = n2.vB + r2.wB, each dot product
// summed as Bullet sums it ((x + y) + z), so the result is Bullet's to the bit.
inline void RowVelocity(const btSolverConstraint& c, const btVector3& linearA, const btVector3& angularA,
                        const btVector3& linearB, const btVector3& angularB, float& d1, float& d2) {
  __m128 p0 = _mm_mul_ps(Load(c.m_contactNormal1), Load(linearA));
  __m128 p1 = _mm_mul_ps(Load(c.m_relpos1CrossNormal), Load(angularA));
  __m128 p2 = _mm_mul_ps(Load(c.m_contactNormal2), Load(linearB));
  __m128 p3 = _mm_mul_ps(Load(c.m_relpos2CrossNormal), Load(angularB));
  // The products of the padding lanes all land in p3, which the sum below leaves out, so an unset
  // lane 3 cannot reach a velocity.
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);  // p0 = the four x products, p1 the y, p2 the z
  alignas(16) float dots[4];
  _mm_store_ps(dots, _mm_add_ps(_mm_add_ps(p0, p1), p2));
  // Lanes follow the order p0 to p3 had before the transpose: 0 and 1 are body A's linear and
  // angular dot products, 2 and 3 are body B's.
  d1 = dots[0] + dots[1];
  d2 = dots[2] + dots[3];
}

// v += direction * invMass * factor * impulse and w += angular * (impulse * angularFactor),
// leaving lane 3 as it was.
inline void Apply(btVector3& linear, btVector3& angular, const btVector3& direction, const btSolverBody& body,
                  const btVector3& angularComponent, float impulse) {
  const __m128 mask = XyzMask();
  const __m128 scale = _mm_set1_ps(impulse);
  // The grouping of these products matters: direction by inverse mass, then by impulse, then by
  // factor, as in the scalar Apply below. Float products round at each step, so another grouping
  // can change the last bit.
  __m128 dv = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(direction), Load(body.m_invMass)), scale), Load(body.m_linearFactor));
  __m128 dw = _mm_mul_ps(Load(angularComponent), _mm_mul_ps(scale, Load(body.m_angularFactor)));
  // The increment's lane 3 comes from padding and may hold anything, so it is masked to zero
  // before the add.
  _mm_storeu_ps(linear.m_floats, _mm_add_ps(Load(linear), _mm_and_ps(dv, mask)));
  _mm_storeu_ps(angular.m_floats, _mm_add_ps(Load(angular), _mm_and_ps(dw, mask)));
}

#else

// Without SSE2 these two functions take the place of the ones above, with the same signatures, so
// SolveRow and SolvePenetration need no second form. A change to the arithmetic of one pair must
// be made in the other too.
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
  // m_rhs is already an impulse (velocity error times m_jacDiagABInv), so the velocities gathered
  // since set-up are scaled by the same factor before they are taken off. With m_rhs 2,
  // m_jacDiagABInv 0.5, d1 1, d2 0 and no impulse or cfm yet, delta is 2 - 0.5 = 1.5.
  float delta = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
  // Two separate subtractions, since taking off d1 + d2 at once would round differently.
  delta -= d1 * c.m_jacDiagABInv;
  delta -= d2 * c.m_jacDiagABInv;
  const float sum = c.m_appliedImpulse + delta;
  // The limits hold for the accumulated impulse and not for one change, so a row may take back
  // what it gave earlier. With 3 applied, a delta of -5 and a lower limit of 0, the sum is -2:
  // delta becomes -3 and the applied impulse 0. The row is const, yet its impulse is written, as
  // Bullet declares that field mutable.
  if (sum < c.m_lowerLimit) {
    delta = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (Upper && sum > c.m_upperLimit) {
    delta = c.m_upperLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  // A solver body with no rigid body behind it is not moved: its delta velocities stay as they
  // are, while the other body still gets the whole impulse.
  if (a.m_originalBody) Apply(a.m_deltaLinearVelocity, a.m_deltaAngularVelocity, c.m_contactNormal1, a, c.m_angularComponentA, delta);
  if (b.m_originalBody) Apply(b.m_deltaLinearVelocity, b.m_deltaAngularVelocity, c.m_contactNormal2, b, c.m_angularComponentB, delta);
  // Dividing by m_jacDiagABInv turns the impulse change back into a velocity. The 1.0 is a double,
  // so the product is worked out in double and rounded once by the cast.
  return static_cast<btScalar>(delta * (1.0 / c.m_jacDiagABInv));  // as Bullet: its residual
}

// Split impulse: the same row on the pseudo velocities that only push bodies apart.
btScalar SolvePenetration(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  if (c.m_rhsPenetration == 0.0f) return static_cast<btScalar>(0.0f * (1.0 / c.m_jacDiagABInv));
  float d1, d2;
  // Same Jacobian as the contact row, but on the push and turn velocities, so the correction of an
  // overlap does not mix with the velocities SolveRow works on.
  RowVelocity(c, a.m_pushVelocity, a.m_turnVelocity, b.m_pushVelocity, b.m_turnVelocity, d1, d2);
  float delta = c.m_rhsPenetration - c.m_appliedPushImpulse * c.m_cfm;
  delta -= d1 * c.m_jacDiagABInv;
  delta -= d2 * c.m_jacDiagABInv;
  const float sum = c.m_appliedPushImpulse + delta;
  // Contact rows have a lower limit of 0, so the accumulated push can shrink again but never turns
  // into a pull. There is no upper test here.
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
  // Reserving sets capacity and not size, so a step with more contacts still works and merely
  // grows the pools. Friction gets the same room as contacts because ConvertPlainContact makes one
  // friction row for each contact row.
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
  // Bullet's function pointers need a real function to point at. The loops in solveSingleIteration
  // call the inlined SolveRow directly and save the indirect call.
  return SolveRow<Upper>(a, b, c);
}
}  // namespace

btScalar ContactSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                                     int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                                     const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  // Bullet's set-up prepares the solver bodies, calls convertContacts below to make the rows, and
  // fills the order arrays that the iterations index through. The pointers must be set after it,
  // or it could put its own back.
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
  // The loops below know only contact rows and one kind of friction row, in a fixed order. Joints,
  // rolling friction, random order or interleaving go to Bullet's iteration, which still reaches
  // this file's arithmetic through the pointers set in solveGroupCacheFriendlySetup.
  if ((info.m_solverMode & kOtherOrders) || numConstraints > 0 || m_tmpSolverNonContactConstraintPool.size() > 0 ||
      m_tmpSolverContactRollingFrictionConstraintPool.size() > 0) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds,
                                                                     constraints, numConstraints, info, debugDrawer);
  }
  btScalar residual = 0.0f;
  if (iteration >= info.m_numIterations) return residual;
  // Rows name their bodies by index into this pool. With an empty pool there are no rows, so the
  // null pointer is never used; taking element 0 of an empty array would not be valid.
  btSolverBody* pool = m_tmpSolverBodyPool.size() > 0 ? &m_tmpSolverBodyPool[0] : nullptr;
  // All contact rows, then all friction rows, each friction row bounded by its contact's impulse.
  const int contacts = m_tmpSolverContactConstraintPool.size();
  for (int j = 0; j < contacts; ++j) {
    const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
    // No upper test: the limit that ConvertPlainContact gives a contact row is 1e10, which serves
    // as no limit.
    const btScalar r = SolveRow<false>(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
    residual = btMax(residual, r * r);
  }
  const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
  for (int j = 0; j < frictions; ++j) {
    btSolverConstraint& c = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
    // The contact's impulse is the one just updated in this iteration, which is why the friction
    // loop has to come after the contact loop.
    const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
    // Written as a negated test so that a NaN impulse is skipped too. A skipped row keeps the
    // impulse and limits it had.
    if (!(total > btScalar(0))) continue;
    // Friction is bounded by the load on the contact: with friction 0.5 and a contact impulse of
    // 4, the row may hold between -2 and 2. The limits are set afresh each time because the load
    // changes between iterations.
    c.m_lowerLimit = -(c.m_friction * total);
    c.m_upperLimit = c.m_friction * total;
    const btScalar r = SolveRow<true>(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
    residual = btMax(residual, r * r);
  }
  return residual;
}

namespace {

// Whether Bullet's own conversion is needed for this manifold (a feature the plain one skips).
bool NeedsFullConversion(const btPersistentManifold& manifold, const btContactSolverInfo& info) {
  constexpr int kAnisotropic = btCollisionObject::CF_ANISOTROPIC_FRICTION | btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION;
  if (manifold.getBody0()->hasAnisotropicFriction(kAnisotropic) || manifold.getBody1()->hasAnisotropicFriction(kAnisotropic)) return true;
  // Points with these flags carry their own softness, correction rate or anchor, while
  // ConvertPlainContact uses one cfm and one erp for the whole manifold.
  constexpr int kPointFlags = BT_CONTACT_FLAG_HAS_CONTACT_CFM | BT_CONTACT_FLAG_HAS_CONTACT_ERP |
                              BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING | BT_CONTACT_FLAG_FRICTION_ANCHOR;
  const bool cached = (info.m_solverMode & SOLVER_ENABLE_FRICTION_DIRECTION_CACHING) != 0;
  // One such point is enough to send the whole manifold to Bullet, as the choice is made per
  // manifold and not per point.
  for (int j = 0; j < manifold.getNumContacts(); ++j) {
    const btManifoldPoint& cp = manifold.getContactPoint(j);
    if (cp.m_combinedRollingFriction > 0.0f || (cp.m_contactPointFlags & kPointFlags)) return true;
    // With caching on, a friction direction already stored in the point must be kept, and the
    // plain conversion would overwrite it.
    if (cached && (cp.m_contactPointFlags & BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED)) return true;
  }
  return false;
}

}  // namespace

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) {
  constexpr int kOtherFriction = SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION;
  // Both conversions append to the same pools, so rows come out in manifold order. A sequential
  // solver's result depends on row order, so a fixed order of manifolds is needed for repeatable
  // results.
  for (int i = 0; i < numManifolds; ++i) {
    btPersistentManifold& manifold = *manifolds[i];
    if ((info.m_solverMode & kOtherFriction) || NeedsFullConversion(manifold, info)) {
      convertContact(&manifold, info);
    } else {
      ConvertPlainContact(manifold, info);
    }
  }
}

void ContactSolver::ConvertPlainContact(btPersistentManifold& manifold, const btContactSolverInfo& info) {
  auto* colObj0 = const_cast<btCollisionObject*>(manifold.getBody0());
  auto* colObj1 = const_cast<btCollisionObject*>(manifold.getBody1());
  const int idA = getOrInitSolverBody(*colObj0, info.m_timeStep);
  const int idB = getOrInitSolverBody(*colObj1, info.m_timeStep);
  // Take the references only after both ids are known: making the second solver body may grow the
  // pool and move the first one.
  btSolverBody& bodyA = m_tmpSolverBodyPool[idA];
  btSolverBody& bodyB = m_tmpSolverBodyPool[idB];
  // No response between two immovable objects.
  if (bodyA.m_invMass.fuzzyZero() && bodyB.m_invMass.fuzzyZero()) return;
  btRigidBody* rb0 = bodyA.m_originalBody;
  btRigidBody* rb1 = bodyB.m_originalBody;
  const btScalar relaxation = info.m_sor;
  // The time step must not be zero: this factor scales the cfm, the gap term and the overlap
  // correction.
  const btScalar invTimeStep = btScalar(1) / info.m_timeStep;
  btScalar cfm = info.m_globalCfm;
  cfm *= invTimeStep;
  const btScalar erp = info.m_erp2;
  const btVector3 zero(0, 0, 0);

  for (int j = 0; j < manifold.getNumContacts(); ++j) {
    btManifoldPoint& cp = manifold.getContactPoint(j);
    // Points further apart than the threshold get no row. The negated form also drops a point
    // whose distance is NaN.
    if (!(cp.getDistance() <= manifold.getContactProcessingThreshold())) continue;
    // Read before the pool grows, so it is the index of the row made next; the friction row stores
    // it to find its contact's impulse.
    const int frictionIndex = m_tmpSolverContactConstraintPool.size();
    // The new row holds whatever was in that memory, so each field the solver reads has to be
    // written below, on the branches without a rigid body too.
    btSolverConstraint& c = m_tmpSolverContactConstraintPool.expandNonInitializing();
    c.m_solverBodyIdA = idA;
    c.m_solverBodyIdB = idB;
    // When solving ends, Bullet writes the row's impulse back to the point through this pointer,
    // and the next warm start reads it from there.
    c.m_originalContactPoint = &cp;
    const btVector3 rel_pos1 = cp.getPositionWorldOnA() - colObj0->getWorldTransform().getOrigin();
    const btVector3 rel_pos2 = cp.getPositionWorldOnB() - colObj1->getWorldTransform().getOrigin();
    btVector3 vel1, vel2;
    // These velocities leave out the solver's deltas, so warm starts of earlier contacts do not
    // turn the sliding direction of this one.
    bodyA.getVelocityInLocalPointNoDelta(rel_pos1, vel1);
    bodyB.getVelocityInLocalPointNoDelta(rel_pos2, vel2);
    const btVector3 vel = vel1 - vel2;
    const btScalar rel_vel = cp.m_normalWorldOnB.dot(vel);

    // The contact row.
    const btVector3 torqueAxis0 = rel_pos1.cross(cp.m_normalWorldOnB);
    // The change of angular velocity for a unit impulse along the normal. Body B's below has the
    // opposite sign because it gets the opposite impulse.
    c.m_angularComponentA = rb0 ? rb0->getInvInertiaTensorWorld() * torqueAxis0 * rb0->getAngularFactor() : zero;
    const btVector3 torqueAxis1 = rel_pos2.cross(cp.m_normalWorldOnB);
    c.m_angularComponentB = rb1 ? rb1->getInvInertiaTensorWorld() * -torqueAxis1 * rb1->getAngularFactor() : zero;
    {
      btScalar denom0 = 0.f, denom1 = 0.f;
      if (rb0) denom0 = rb0->getInvMass() + cp.m_normalWorldOnB.dot(c.m_angularComponentA.cross(rel_pos1));
      if (rb1) denom1 = rb1->getInvMass() + cp.m_normalWorldOnB.dot((-c.m_angularComponentB).cross(rel_pos2));
      // The impulse that changes the relative normal velocity by one unit. For a body of mass 2
      // against a fixed one, with no spin term, no cfm and relaxation 1, it is 1 / 0.5 = 2, so a
      // velocity error of 3 asks for an impulse of 6.
      c.m_jacDiagABInv = relaxation / (denom0 + denom1 + cfm);
    }
    if (rb0) {
      c.m_contactNormal1 = cp.m_normalWorldOnB;
      c.m_relpos1CrossNormal = torqueAxis0;
    } else {
      c.m_contactNormal1.setZero();
      c.m_relpos1CrossNormal.setZero();
    }
    if (rb1) {
      // With the sign held in B's normal and cross product, d1 + d2 is the relative velocity
      // directly and SolveRow treats both bodies alike.
      c.m_contactNormal2 = -cp.m_normalWorldOnB;
      c.m_relpos2CrossNormal = -torqueAxis1;
    } else {
      c.m_contactNormal2.setZero();
      c.m_relpos2CrossNormal.setZero();
    }
    // A signed distance in spite of its name: positive is a gap, negative an overlap.
    const btScalar penetration = cp.getDistance() + info.m_linearSlop;
    c.m_friction = cp.m_combinedFriction;
    btScalar restitution = 0.f;
    if (cp.m_combinedRestitution != 0.0f) {  // otherwise the bounce is nought whatever the speed
      const btVector3 v1 = rb0 ? rb0->getVelocityInLocalPoint(rel_pos1) : zero;
      const btVector3 v2 = rb1 ? rb1->getVelocityInLocalPoint(rel_pos2) : zero;
      restitution = restitutionCurve(cp.m_normalWorldOnB.dot(v1 - v2), cp.m_combinedRestitution, info.m_restitutionVelocityThreshold);
      // Bodies already moving apart give a negative bounce speed, which would pull them back
      // together.
      if (restitution <= btScalar(0.)) restitution = 0.f;
    }
    if (info.m_solverMode & SOLVER_USE_WARMSTARTING) {
      c.m_appliedImpulse = cp.m_appliedImpulse * info.m_warmstartingFactor;
      // The carried-over impulse goes into the delta velocities at once, so that they agree with
      // m_appliedImpulse when the first iteration reads both.
      if (rb0) bodyA.internalApplyImpulse(c.m_contactNormal1 * bodyA.internalGetInvMass(), c.m_angularComponentA, c.m_appliedImpulse);
      // The minus signs cancel in pairs: B's normal and angular component are already negated, and
      // so is the impulse, so B receives m_contactNormal2 times the impulse.
      if (rb1) bodyB.internalApplyImpulse(-c.m_contactNormal2 * bodyB.internalGetInvMass(), -c.m_angularComponentB, -(btScalar)c.m_appliedImpulse);
    } else {
      c.m_appliedImpulse = 0.f;
    }
    c.m_appliedPushImpulse = 0.f;
    {
      // The impulses of outside forces in this step are counted in, so the row also stops the
      // speed they are about to add.
      const btVector3 forceA = rb0 ? bodyA.m_externalForceImpulse : zero;
      const btVector3 torqueA = rb0 ? bodyA.m_externalTorqueImpulse : zero;
      const btVector3 forceB = rb1 ? bodyB.m_externalForceImpulse : zero;
      const btVector3 torqueB = rb1 ? bodyB.m_externalTorqueImpulse : zero;
      const btScalar vel1Dotn = c.m_contactNormal1.dot(bodyA.m_linearVelocity + forceA) + c.m_relpos1CrossNormal.dot(bodyA.m_angularVelocity + torqueA);
      const btScalar vel2Dotn = c.m_contactNormal2.dot(bodyB.m_linearVelocity + forceB) + c.m_relpos2CrossNormal.dot(bodyB.m_angularVelocity + torqueB);
      const btScalar relative = vel1Dotn + vel2Dotn;
      btScalar positionalError = 0.f;
      btScalar velocityError = restitution - relative;
      if (penetration > 0) {
        positionalError = 0;
        // A gap may close within the step but no further. With a gap of 0.01, 60 steps a second
        // and an approach at 2, the error is 2 - 0.6 = 1.4. At an approach of 0.5 it is -0.1, and
        // the lower limit of 0 leaves the bodies alone.
        velocityError -= penetration * invTimeStep;
      } else {
        // Only the share erp of the overlap is corrected per step: 0.02 deep with erp 0.2 at 60
        // steps a second gives a speed of 0.24.
        positionalError = -penetration * erp * invTimeStep;
      }
      const btScalar penetrationImpulse = positionalError * c.m_jacDiagABInv;
      const btScalar velocityImpulse = velocityError * c.m_jacDiagABInv;
      // With split impulse on, only overlaps at or below the threshold go to the push velocities.
      // At a threshold of -0.04, a penetration of -0.01 stays in m_rhs and one of -0.1 goes to
      // m_rhsPenetration, which marks the row for the split passes at the end of this file.
      if (!info.m_splitImpulse || (penetration > info.m_splitImpulsePenetrationThreshold)) {
        c.m_rhs = penetrationImpulse + velocityImpulse;
        c.m_rhsPenetration = 0.f;
      } else {
        c.m_rhs = velocityImpulse;
        c.m_rhsPenetration = penetrationImpulse;
      }
      // Scaled by m_jacDiagABInv because SolveRow multiplies it by an impulse and takes it
      // straight off m_rhs.
      c.m_cfm = cfm * c.m_jacDiagABInv;
      c.m_lowerLimit = 0;
      c.m_upperLimit = 1e10f;
    }

    // One friction row, along the sliding direction (or any direction across the normal).
    c.m_frictionIndex = m_tmpSolverContactFrictionConstraintPool.size();
    // Taking off the normal part leaves the sliding velocity: (3, -2, 0) on a normal of (0, 1, 0)
    // gives (3, 0, 0), scaled below to (1, 0, 0).
    cp.m_lateralFrictionDir1 = vel - cp.m_normalWorldOnB * rel_vel;
    const btScalar lat_rel_vel = cp.m_lateralFrictionDir1.length2();
    if (lat_rel_vel > SIMD_EPSILON) {
      cp.m_lateralFrictionDir1 *= 1.f / btSqrt(lat_rel_vel);
    } else {
      // With hardly any sliding there is no direction to normalise, and dividing by the length
      // could divide by zero.
      btPlaneSpace1(cp.m_normalWorldOnB, cp.m_lateralFrictionDir1, cp.m_lateralFrictionDir2);
    }
    const btVector3& axis = cp.m_lateralFrictionDir1;
    btSolverConstraint& f = m_tmpSolverContactFrictionConstraintPool.expandNonInitializing();
    f.m_frictionIndex = frictionIndex;
    f.m_solverBodyIdA = idA;
    f.m_solverBodyIdB = idB;
    f.m_friction = cp.m_combinedFriction;
    f.m_originalContactPoint = nullptr;
    // Friction is not warm started: it begins at zero in each step, with a direction that may be
    // new.
    f.m_appliedImpulse = 0.f;
    f.m_appliedPushImpulse = 0.f;
    if (rb0) {
      f.m_contactNormal1 = axis;
      const btVector3 torque = rel_pos1.cross(f.m_contactNormal1);
      f.m_relpos1CrossNormal = torque;
      f.m_angularComponentA = rb0->getInvInertiaTensorWorld() * torque * rb0->getAngularFactor();
    } else {
      f.m_contactNormal1.setZero();
      f.m_relpos1CrossNormal.setZero();
      f.m_angularComponentA.setZero();
    }
    if (rb1) {
      f.m_contactNormal2 = -axis;
      // The axis is negated before the cross product, so the torque already has B's sign and the
      // angular component needs no minus, unlike in the contact row.
      const btVector3 torque = rel_pos2.cross(f.m_contactNormal2);
      f.m_relpos2CrossNormal = torque;
      f.m_angularComponentB = rb1->getInvInertiaTensorWorld() * torque * rb1->getAngularFactor();
    } else {
      f.m_contactNormal2.setZero();
      f.m_relpos2CrossNormal.setZero();
      f.m_angularComponentB.setZero();
    }
    {
      btScalar denom0 = 0.f, denom1 = 0.f;
      if (rb0) denom0 = rb0->getInvMass() + axis.dot(f.m_angularComponentA.cross(rel_pos1));
      if (rb1) denom1 = rb1->getInvMass() + axis.dot((-f.m_angularComponentB).cross(rel_pos2));
      f.m_jacDiagABInv = relaxation / (denom0 + denom1);
    }
    {
      const btScalar vel1Dotn = f.m_contactNormal1.dot(rb0 ? bodyA.m_linearVelocity + bodyA.m_externalForceImpulse : zero) +
                                f.m_relpos1CrossNormal.dot(rb0 ? bodyA.m_angularVelocity : zero);
      const btScalar vel2Dotn = f.m_contactNormal2.dot(rb1 ? bodyB.m_linearVelocity + bodyB.m_externalForceImpulse : zero) +
                                f.m_relpos2CrossNormal.dot(rb1 ? bodyB.m_angularVelocity : zero);
      const btScalar relative = vel1Dotn + vel2Dotn;
      // The aim is no sliding at all; the limits decide how much of that the contact's load can
      // pay for.
      const btScalar velocityError = btScalar(0) - relative;
      const btScalar velocityImpulse = velocityError * f.m_jacDiagABInv;
      f.m_rhs = btScalar(0) + velocityImpulse;
      f.m_rhsPenetration = 0.f;
      f.m_cfm = 0.f;
      // Starting values only: solveSingleIteration replaces both limits before it solves the row.
      f.m_lowerLimit = -f.m_friction;
      f.m_upperLimit = f.m_friction;
    }
  }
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
  // Gathered once, in solving order, so the passes visit the pushing rows in the same sequence as
  // a walk over all contacts would. The indices stay good because no rows are added during the
  // passes.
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
    // Ends once the largest squared change of the pass is within the threshold. With no pushing
    // rows the residual is 0, so a threshold of zero or more stops after the first pass.
    if (residual <= info.m_leastSquaresResidualThreshold || iteration >= info.m_numIterations - 1) break;
  }
}

}  // namespace engine::physics_detail
