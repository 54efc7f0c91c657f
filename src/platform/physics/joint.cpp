/*
 * Ties pairs of rigid bodies together with Bullet constraints. Enabling a joint only registers it
 * and raises `jointsPending`; BuildJoints then makes a constraint for each registered joint whose
 * two bodies qualify, through the Build of the joint's class. DropJoint takes the constraint down
 * but leaves the joint registered, so that it can be built again, while Unregister also takes it
 * off the list. The joint's link carries this state: `world` is set while it is registered,
 * `constraint` while it is built.
 */
#include "platform/physics/joint.h"

#include "platform/log/log.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/node.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include <algorithm>

namespace engine {

using namespace physics_detail;

namespace {

// The joint frame in its node's frame (world units): origin at the anchor, x along the axis,
// y toward the secondary axis.
btTransform LocalFrame(const Joint& joint, const glm::vec3& scale) {
  // An axis too short to normalise falls back to x, which keeps NaNs out of the basis.
  glm::vec3 x = glm::length(joint.axis) > 1e-6f ? glm::normalize(joint.axis) : glm::vec3(1, 0, 0);
  glm::vec3 y = joint.secondaryAxis - x * glm::dot(joint.secondaryAxis, x);
  // Nothing is left of a secondary axis parallel to the main one, so another direction is taken.
  // For an axis of (0, 1, 0), x.y is 1, y becomes (1, 0, 0) and z (0, 0, -1).
  if (glm::length(y) < 1e-4f) {
    y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    y -= x * glm::dot(y, x);
  }
  y = glm::normalize(y);
  const glm::vec3 z = glm::cross(x, y);
  const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  return btTransform(basis, ToBt(joint.anchor * scale));
}

// Carries no scale, which is why LocalFrame multiplies the anchor by it.
btTransform NodeTransform(const Node& node) { return MakeTransform(node.position(), node.rotation()); }

}  // namespace

Joint::Joint() : m_link(std::make_unique<JointLink>()) {}
// The copy gets an empty link of its own, so it starts unregistered and unbuilt, but it keeps a
// captured rest pose instead of taking a new one when built.
Joint::Joint(const Joint& other)
    : Component(other),
      connectedBody(other.connectedBody),
      anchor(other.anchor),
      axis(other.axis),
      secondaryAxis(other.secondaryAxis),
      m_hasRest(other.m_hasRest),
      m_restPosition(other.m_restPosition),
      m_restRotation(other.m_restRotation),
      m_link(std::make_unique<JointLink>()) {}

Joint::~Joint() {
  if (m_link->world) m_link->world->m_impl->Unregister(*this);
}

void Joint::RemapReferences(const CloneMap& map) { map.Remap(connectedBody); }

bool Joint::isBuilt() const { return m_link->constraint != nullptr; }

void Joint::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->m_impl->Register(*this);
  } else {
    log::Warning("Joint on '{}' was enabled with no physics world live; it holds nothing", node().name());
  }
}

void Joint::OnDisable() {
  if (m_link->world) m_link->world->m_impl->Unregister(*this);
}

void Joint::CaptureRestPose() {
  Rigidbody* other = connectedBody.get();
  if (!other) return;
  const btTransform world = NodeTransform(node()) * LocalFrame(*this, glm::abs(node().lossyScale()));
  // With both nodes unrotated, a joint frame at (0, 1, 0) and the connected node at (0, 3, 0) give
  // a rest position of (0, -2, 0).
  const btTransform inConnected = NodeTransform(other->node()).inverse() * world;
  m_restPosition = ToGlm(inConnected.getOrigin());
  m_restRotation = ToGlm(inConnected.getRotation());
  m_hasRest = true;
  // A built constraint still has the old frames, so it is dropped for BuildJoints to make anew.
  // When BuildJoints itself calls this, there is no constraint yet and the step is skipped.
  if (m_link->world && m_link->constraint) {
    m_link->world->m_impl->DropJoint(*this);
    m_link->world->m_impl->jointsPending = true;
  }
}

std::unique_ptr<btTypedConstraint> HingeJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                     const btTransform& frameB) const {
  // Bullet's hinge turns about its frames' z axis: the same frames with (y, z, x) as (x, y, z).
  const btMatrix3x3 swap(0, 0, 1, 1, 0, 0, 0, 1, 0);
  btTransform hingeA(frameA.getBasis() * swap, frameA.getOrigin());
  btTransform hingeB(frameB.getBasis() * swap, frameB.getOrigin());
  auto hinge = std::make_unique<btHingeConstraint>(a, b, hingeA, hingeB, false);
  // Bullet leaves a hinge free when its low limit exceeds the high one, so the two are put in
  // order: 30 and -90 give -90 to 30.
  hinge->setLimit(glm::radians(std::min(lowerLimit, upperLimit)), glm::radians(std::max(lowerLimit, upperLimit)));
  return hinge;
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                         const btTransform& frameB) const {
  auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
  // Swing limits stay between 1 and 175 degrees, so 0 becomes 1; the twist limit may be 0.
  cone->setLimit(glm::radians(std::clamp(swingLimit2, 1.0f, 175.0f)), glm::radians(std::clamp(swingLimit1, 1.0f, 175.0f)),
                 glm::radians(std::clamp(twistLimit, 0.0f, 175.0f)));
  return cone;
}

// --- the world's side

void PhysicsWorld::Impl::Register(Joint& joint) {
  auto& link = *joint.m_link;
  if (link.world) return;
  link.world = &owner;
  joints.push_back(&joint);
  jointsPending = true;
}

void PhysicsWorld::Impl::Unregister(Joint& joint) {
  auto& link = *joint.m_link;
  if (link.world != &owner) return;
  // Must come before `world` is cleared and while the joint's two bodies still exist, since
  // DropJoint reads both.
  DropJoint(joint);
  link.world = nullptr;
  std::erase(joints, &joint);
}

void PhysicsWorld::Impl::DropJoint(Joint& joint) {
  auto& link = *joint.m_link;
  if (!link.constraint) return;
  // What the joint held may now fall (a frozen group thaws whole, while the joint still ties it).
  for (btRigidBody* body : {link.a, link.b}) {
    if (body && IsFrozen(*body)) Wake(*static_cast<Rigidbody*>(body->getUserPointer()));
  }
  // Bullet's world keeps a raw pointer to the constraint, so it is removed there before the reset
  // frees it.
  world.removeConstraint(link.constraint.get());
  for (btRigidBody* body : {link.a, link.b}) {
    if (body && !body->isStaticOrKinematicObject()) body->activate(true);
  }
  link.constraint.reset();
  link.a = link.b = nullptr;
}

// Must run while `body` still exists. The joints stay in the list, so the loop is not disturbed,
// and the raised flag lets BuildJoints try them again.
void PhysicsWorld::Impl::DropJointsOf(const btRigidBody& body) {
  if (joints.empty()) return;
  for (Joint* joint : joints) {
    auto& link = *joint->m_link;
    if (link.constraint && (link.a == &body || link.b == &body)) {
      DropJoint(*joint);
      jointsPending = true;
    }
  }
}

void PhysicsWorld::Impl::BuildJoints() {
  // Joints skipped below do not raise the flag again; they wait until something else does.
  jointsPending = false;
  for (Joint* joint : joints) {
    auto& link = *joint->m_link;
    if (link.constraint || !joint->isActiveAndEnabled()) continue;
    Rigidbody* own = joint->node().GetComponent<Rigidbody>();
    Rigidbody* other = joint->connectedBody.get();
    if (!own || !other || own == other) continue;
    auto& ownLink = *own->m_link;
    auto& otherLink = *other->m_link;
    if (ownLink.world != &owner || otherLink.world != &owner || !ownLink.body || !otherLink.body || !ownLink.inWorld ||
        !otherLink.inWorld) {
      continue;
    }
    if (own->isKinematic() && other->isKinematic()) continue;
    if (!joint->m_hasRest) joint->CaptureRestPose();
    const btTransform local = LocalFrame(*joint, glm::abs(joint->node().lossyScale()));
    // Bullet places a body by its centre of mass, the joint frame by the node's origin. With the
    // centre at (0, 0.5, 0), an anchor at the origin lands at (0, -0.5, 0) in the body.
    const btTransform toCentreA(btQuaternion::getIdentity(), ToBt(-ownLink.centerOfMass));
    const btTransform toCentreB(btQuaternion::getIdentity(), ToBt(-otherLink.centerOfMass));
    const btTransform frameA = toCentreA * local;
    const btTransform frameB = toCentreB * MakeTransform(joint->m_restPosition, joint->m_restRotation);
    link.constraint = joint->Build(*ownLink.body, *otherLink.body, frameA, frameB);
    link.a = ownLink.body.get();
    link.b = otherLink.body.get();
    world.addConstraint(link.constraint.get(), true);  // the two bodies do not collide
    for (btRigidBody* body : {link.a, link.b}) {
      // Bullet treats a frozen body as static, so the activation below would pass it over without
      // a Wake first.
      if (IsFrozen(*body)) Wake(*static_cast<Rigidbody*>(body->getUserPointer()));
      if (!body->isStaticOrKinematicObject()) body->activate(true);
    }
  }
}

}  // namespace engine
