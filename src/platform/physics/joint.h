// Joints between two rigid bodies: the body on the joint's node and `connectedBody` (a body on
// another node). The joint's frame is given in the node's own frame (`anchor`, and `axis` with
// `secondaryAxis`); where that frame sits on the connected body is taken from the two nodes'
// poses by CaptureRestPose (or at the joint's first building), and the joint holds the bodies
// so that the frames stay together, within its limits.
//
//   auto* knee = shin->AddComponent<engine::HingeJoint>();
//   knee->connectedBody = thighBody;                 // rigid bodies on both nodes
//   knee->axis = {1, 0, 0};                          // bends about the node's x axis
//   knee->lowerLimit = -120.0f; knee->upperLimit = 0.0f;
//
// A joint is built once both bodies are in the world and one of them is dynamic; it is taken
// down while either body is out of the world (disabled, rebuilt, switched) and built again
// after. The two bodies do not collide with each other. Bodies held together by joints freeze as
// one group, once every one of them has come to rest, and thaw together when any is hit or woken;
// a group jointed to a kinematic body never freezes (it sleeps with its island instead).
#pragma once

#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

namespace physics_detail {
struct JointLink;
}

class Joint : public Component {
 public:
  Joint();
  Joint(const Joint& other);
  ~Joint() override;

  Ref<Rigidbody> connectedBody{};
  glm::vec3 anchor{0.0f};            // in the node's frame (its units)
  glm::vec3 axis{1.0f, 0.0f, 0.0f};  // main axis: the hinge's, or the cone's twist axis
  glm::vec3 secondaryAxis{0.0f, 1.0f, 0.0f};

  // Takes the present poses of the two nodes as the joint's rest (rebuilds a built joint).
  void CaptureRestPose();
  // Whether the joint is built in the world now.
  bool isBuilt() const;

  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::JointLink;
  // The Bullet constraint for frames in the two bodies (a: this node's body, b: the connected one).
  virtual std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                   const btTransform& frameB) const = 0;

  // The connected node's view of the joint frame, set by CaptureRestPose.
  bool m_hasRest = false;
  glm::vec3 m_restPosition{0.0f};
  glm::quat m_restRotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::unique_ptr<physics_detail::JointLink> m_link;
};

// Turns about `axis` only, between the limits (degrees, about the axis from the rest pose).
class HingeJoint final : public ComponentBase<HingeJoint, Joint> {
 public:
  float lowerLimit = -90.0f;
  float upperLimit = 90.0f;

 private:
  std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                           const btTransform& frameB) const override;
};

// A ball joint with limits: the axis swings inside a cone (degrees toward the secondary axis and
// toward the third one) and twists about itself up to `twistLimit` either way.
class ConeTwistJoint final : public ComponentBase<ConeTwistJoint, Joint> {
 public:
  float swingLimit1 = 45.0f;
  float swingLimit2 = 45.0f;
  float twistLimit = 20.0f;

 private:
  std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                           const btTransform& frameB) const override;
};

}  // namespace engine
