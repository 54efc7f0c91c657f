#include "gameplay/characters/ragdoll.h"

#include "gameplay/common/gameplay_layers.h"
#include "platform/animation/animator.h"
#include "platform/scene/node.h"

#include <array>

namespace Tolvek {

namespace {

struct PartBody {
  float mass;
  enum class Shape { Capsule, Sphere, Box } shape;
  float radius;
  float height;     // capsules: whole length; boxes: y size
  int direction;    // capsules
  glm::vec3 size;   // boxes
  glm::vec3 centre;
};

// In BodyParts::All() order: pelvis, left hip, knee, foot, right hip, knee, foot, left arm, elbow,
// right arm, elbow, middle spine, head. Masses add up to about 20, so that a hitter's blow (50 times
// its velocity) throws the ragdoll at about two and a half times the hitter's speed.
const std::array<PartBody, BodyParts::kCount>& PartBodies() {
  using S = PartBody::Shape;
  static const std::array<PartBody, BodyParts::kCount> bodies = {{
      {3.8f, S::Capsule, 0.12f, 0.34f, 0, {}, {0.0f, -0.01f, 0.0f}},
      {1.9f, S::Capsule, 0.07f, 0.36f, 1, {}, {0.0f, -0.155f, 0.0f}},
      {1.4f, S::Capsule, 0.055f, 0.32f, 1, {}, {0.0f, -0.15f, 0.0f}},
      {0.5f, S::Box, 0.0f, 0.0f, 1, {0.12f, 0.09f, 0.22f}, {0.0f, -0.025f, -0.035f}},
      {1.9f, S::Capsule, 0.07f, 0.36f, 1, {}, {0.0f, -0.155f, 0.0f}},
      {1.4f, S::Capsule, 0.055f, 0.32f, 1, {}, {0.0f, -0.15f, 0.0f}},
      {0.5f, S::Box, 0.0f, 0.0f, 1, {0.12f, 0.09f, 0.22f}, {0.0f, -0.025f, -0.035f}},
      {0.9f, S::Capsule, 0.055f, 0.3f, 1, {}, {0.0f, -0.125f, 0.0f}},
      {0.7f, S::Capsule, 0.05f, 0.34f, 1, {}, {0.0f, -0.15f, 0.0f}},
      {0.9f, S::Capsule, 0.055f, 0.3f, 1, {}, {0.0f, -0.125f, 0.0f}},
      {0.7f, S::Capsule, 0.05f, 0.34f, 1, {}, {0.0f, -0.15f, 0.0f}},
      {3.8f, S::Capsule, 0.16f, 0.46f, 1, {}, {0.0f, 0.23f, 0.0f}},
      {1.9f, S::Sphere, 0.17f, 0.0f, 1, {}, {0.0f, 0.15f, 0.0f}},
  }};
  return bodies;
}

// Sleep thresholds of the parts, above the world's: a crushed ragdoll lying in the rubble keeps
// its small, jointed limbs trembling at their limits and against the pieces (a forearm's tip
// moving a few centimetres a second turns it faster than the world's 0.35 rad/s), so with the
// world's thresholds it stayed awake for seconds after it had visibly come to rest. A part only
// sleeps after its smoothed speeds have stayed under these for the world's sleep time, so a
// ragdoll that is still tumbling or sliding is not stopped.
constexpr float kPartLinearSleep = 0.5f;   // m/s
constexpr float kPartAngularSleep = 2.0f;  // rad/s

}  // namespace

Ragdoll* Ragdoll::AddTo(engine::Node& character, const BodyParts& parts) {
  auto* ragdoll = character.AddComponent<Ragdoll>();
  ragdoll->m_enabledByDefault = false;
  ragdoll->bodyParts = parts;
  const auto nodes = parts.All();
  std::array<engine::Rigidbody*, BodyParts::kCount> bodies{};
  for (size_t i = 0; i < nodes.size(); ++i) {
    engine::Node& part = *nodes[i];
    part.SetLayer(GameplayLayers::kCharacter);
    const PartBody& partBody = PartBodies()[i];
    auto* body = part.AddComponent<engine::Rigidbody>();
    body->SetMass(partBody.mass);
    body->SetIsKinematic(true);
    body->SetAngularDrag(0.3f);
    body->SetSleepThresholds(kPartLinearSleep, kPartAngularSleep);
    body->SetEnabled(false);
    bodies[i] = body;
    engine::Collider* collider = nullptr;
    switch (partBody.shape) {
      case PartBody::Shape::Capsule:
        collider = part.AddComponent<engine::CapsuleCollider>(partBody.radius, partBody.height, partBody.direction, partBody.centre);
        break;
      case PartBody::Shape::Sphere:
        collider = part.AddComponent<engine::SphereCollider>(partBody.radius, partBody.centre);
        break;
      case PartBody::Shape::Box:
        collider = part.AddComponent<engine::BoxCollider>(partBody.size, partBody.centre);
        break;
    }
    collider->SetMaterial({0.8f, 0.0f});
    collider->SetEnabled(false);
    ragdoll->m_ragdollRbs.emplace_back(body);
    ragdoll->m_ragdollCols.emplace_back(collider);
  }
  // Joints: each part to its parent in the skeleton.
  const auto cone = [&](size_t part, size_t parent, const glm::vec3& axis, float swing1, float swing2, float twist) {
    auto* joint = nodes[part]->AddComponent<engine::ConeTwistJoint>();
    joint->connectedBody = bodies[parent];
    joint->axis = axis;
    joint->secondaryAxis = {0.0f, 0.0f, 1.0f};
    joint->swingLimit1 = swing1;
    joint->swingLimit2 = swing2;
    joint->twistLimit = twist;
    joint->SetEnabled(false);
    ragdoll->m_ragdollJoints.emplace_back(joint);
  };
  const auto hinge = [&](size_t part, size_t parent, float lower, float upper) {
    auto* joint = nodes[part]->AddComponent<engine::HingeJoint>();
    joint->connectedBody = bodies[parent];
    joint->axis = {1.0f, 0.0f, 0.0f};
    joint->lowerLimit = lower;
    joint->upperLimit = upper;
    joint->SetEnabled(false);
    ragdoll->m_ragdollJoints.emplace_back(joint);
  };
  enum { kPelvis, kLeftHips, kLeftKnee, kLeftFoot, kRightHips, kRightKnee, kRightFoot, kLeftArm, kLeftElbow, kRightArm,
         kRightElbow, kSpine, kHead };
  cone(kSpine, kPelvis, {0, 1, 0}, 25.0f, 25.0f, 20.0f);
  cone(kHead, kSpine, {0, 1, 0}, 35.0f, 35.0f, 40.0f);
  cone(kLeftArm, kSpine, {0, -1, 0}, 75.0f, 75.0f, 30.0f);
  cone(kRightArm, kSpine, {0, -1, 0}, 75.0f, 75.0f, 30.0f);
  cone(kLeftHips, kPelvis, {0, -1, 0}, 50.0f, 30.0f, 10.0f);
  cone(kRightHips, kPelvis, {0, -1, 0}, 50.0f, 30.0f, 10.0f);
  // Elbows bend the forearm forward, knees the shin back (signs from the rest pose).
  hinge(kLeftElbow, kLeftArm, -130.0f, 5.0f);
  hinge(kRightElbow, kRightArm, -130.0f, 5.0f);
  hinge(kLeftKnee, kLeftHips, -5.0f, 130.0f);
  hinge(kRightKnee, kRightHips, -5.0f, 130.0f);
  hinge(kLeftFoot, kLeftKnee, -30.0f, 30.0f);
  hinge(kRightFoot, kRightKnee, -30.0f, 30.0f);
  ragdoll->m_enabled = false;  // built off
  return ragdoll;
}

void Ragdoll::RemapReferences(const engine::CloneMap& map) {
  for (auto& ref : m_ragdollRbs) map.Remap(ref);
  for (auto& ref : m_ragdollCols) map.Remap(ref);
  for (auto& ref : m_ragdollJoints) map.Remap(ref);
  for (auto& ref : m_restParents) map.Remap(ref);
  map.Remap(bodyParts.pelvis);
  map.Remap(bodyParts.leftHips);
  map.Remap(bodyParts.leftKnee);
  map.Remap(bodyParts.leftFoot);
  map.Remap(bodyParts.rightHips);
  map.Remap(bodyParts.rightKnee);
  map.Remap(bodyParts.rightFoot);
  map.Remap(bodyParts.leftArm);
  map.Remap(bodyParts.leftElbow);
  map.Remap(bodyParts.rightArm);
  map.Remap(bodyParts.rightElbow);
  map.Remap(bodyParts.middleSpine);
  map.Remap(bodyParts.head);
}

void Ragdoll::Awake() {
  if (!m_enabledByDefault) SetRagdollState(false);
}

void Ragdoll::RagdollAnimatorSwitch(engine::Animator* animator, bool enableRagdoll) {
  if (animator) animator->SetEnabled(!enableRagdoll);
  SetRagdollState(enableRagdoll);
}

void Ragdoll::SetRagdollState(bool enableRagdoll) {
  if (m_enabled == enableRagdoll) return;
  m_enabled = enableRagdoll;
  const auto parts = bodyParts.All();
  if (enableRagdoll) {
    // Flat under the character, as posed now; the joints take this pose as their rest.
    m_restParents.clear();
    for (engine::Node* part : parts) {
      m_restParents.emplace_back(part ? part->parent() : nullptr);
    }
    for (engine::Node* part : parts) {
      if (part) part->SetParent(&node(), true);
    }
    m_limpOrigin = bodyParts.pelvis ? bodyParts.pelvis->position() : node().position();
    for (auto& ref : m_ragdollJoints) {
      if (engine::Joint* joint = ref.get()) joint->CaptureRestPose();
    }
  }
  for (auto& ref : m_ragdollCols) {
    if (engine::Collider* collider = ref.get()) collider->SetEnabled(enableRagdoll);
  }
  for (auto& ref : m_ragdollRbs) {
    if (engine::Rigidbody* body = ref.get()) {
      body->SetIsKinematic(!enableRagdoll);
      body->SetEnabled(enableRagdoll);
    }
  }
  for (auto& ref : m_ragdollJoints) {
    if (engine::Joint* joint = ref.get()) joint->SetEnabled(enableRagdoll);
  }
  if (!enableRagdoll && m_restParents.size() == parts.size()) {
    // Back into the skeleton; the animation poses the parts again.
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i] && m_restParents[i].get()) parts[i]->SetParent(m_restParents[i].get(), true);
    }
  }
}

void Ragdoll::FixedUpdate() {
  if (!m_enabled) return;
  for (size_t i = 0; i < m_ragdollRbs.size(); ++i) {
    engine::Rigidbody* body = m_ragdollRbs[i].get();
    if (!body || !body->enabled()) continue;
    const glm::vec3 p = body->node().position();
    const glm::vec2 away(p.x - m_limpOrigin.x, p.z - m_limpOrigin.z);
    if (p.y < m_lostBelowY || glm::length(away) > m_lostDistance || !std::isfinite(p.x + p.y + p.z)) LosePart(i);
  }
}

void Ragdoll::LosePart(size_t index) {
  engine::Rigidbody* body = m_ragdollRbs[index].get();
  if (index < m_ragdollCols.size()) {
    if (engine::Collider* collider = m_ragdollCols[index].get()) collider->SetEnabled(false);
  }
  body->SetEnabled(false);
  body->node().SetActive(false);
  ++m_lostParts;
  if (!m_reportedLoss) {
    m_reportedLoss = true;
    if (onPartLost) onPartLost();
  }
}

}  // namespace Tolvek
