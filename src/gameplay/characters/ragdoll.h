// A character's ragdoll: one rigid body and collider per body part, held together by joints
// with a human's limits (cone-twist at the hips, shoulders, waist and neck, hinges at the knees,
// elbows and ankles). Off, the parts follow the animation (bodies kinematic, colliders and joints
// off); on, they fall as one body under physics, laid out flat under the character's node so
// that each part's body moves only its own node.
//
// A part that falls through the ground (below `m_lostBelowY`) or flies further than
// `m_lostDistance` from where the ragdoll went limp is taken out of the simulation (hidden,
// body and collider off) and `onPartLost` is called, once for the whole ragdoll.
#pragma once

#include "gameplay/characters/character_model.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"

#include <functional>
#include <vector>

namespace engine {
class Animator;
}

namespace Tolvek {

class Ragdoll : public engine::ComponentBase<Ragdoll> {
 public:
  bool m_enabledByDefault = true;
  bool m_enableJointsProjection = false;  // no reader
  std::vector<engine::Ref<engine::Rigidbody>> m_ragdollRbs{};
  std::vector<engine::Ref<engine::Collider>> m_ragdollCols{};
  std::vector<engine::Ref<engine::Joint>> m_ragdollJoints{};
  BodyParts bodyParts{};
  float m_lostBelowY = -10.0f;
  float m_lostDistance = 60.0f;
  std::function<void()> onPartLost;

  // Adds the bodies, colliders and joints to a character's parts (a template: no hooks run).
  // The ragdoll starts off (`m_enabledByDefault` false).
  static Ragdoll* AddTo(engine::Node& character, const BodyParts& parts);

  bool enabled() const { return m_enabled; }
  // The animator runs exactly when the ragdoll is off.
  void RagdollAnimatorSwitch(engine::Animator* animator, bool enableRagdoll);
  void SetRagdollState(bool enableRagdoll);
  // The pelvis' body, which leads the ragdoll (impulses go there).
  engine::Rigidbody* rootBody() const { return m_ragdollRbs.empty() ? nullptr : m_ragdollRbs.front().get(); }
  int lostParts() const { return m_lostParts; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  void LosePart(size_t index);

  bool m_enabled = true;
  std::vector<engine::Ref<engine::Node>> m_restParents{};  // each part's parent in the skeleton
  glm::vec3 m_limpOrigin{0.0f};
  int m_lostParts = 0;
  bool m_reportedLoss = false;
};

}  // namespace Tolvek
