// A camera view: where a camera would stand and look, with what lens, and how much it matters
// (its priority). Views do not render; the `CameraBrain` on the real camera picks the live one
// (highest priority among enabled views, ties to the most recently activated) and blends to it.
//
// Position: with `positionRule` FollowTarget and a live `follow` node, the view stands at the
// target's world position plus `followOffset` (world axes); otherwise at its own node's world
// position. Rotation: toward the `lookAt` node when set, otherwise its node's world rotation.
// While the brain evaluates the view, the computed pose (without noise) is written to the view's
// own node, so the view node always shows where the view stands.
// Noise: a `CameraNoise` on the same node shakes the view's output.
#pragma once

#include "platform/camera_rig/camera_noise.h"
#include "platform/camera_rig/camera_state.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class PositionRule {
  FollowTarget,  // follow target plus offset (its own node's pose without a target)
  NodePose,      // fixed at its own node's pose
};

struct Lens {
  float fieldOfView = 60.0f;  // vertical, degrees
};

class VirtualCamera final : public ComponentBase<VirtualCamera> {
 public:
  PositionRule positionRule = PositionRule::FollowTarget;
  Ref<Node> follow;
  glm::vec3 followOffset{0.0f};
  Ref<Node> lookAt;
  Lens lens;

  int priority() const { return m_priority; }
  // 10 by default. A change while enabled counts as an activation for breaking ties.
  void SetPriority(int priority);

  // The view's noise, or nullptr; AddNoise adds one when there is none.
  CameraNoise* noise() const;
  CameraNoise& AddNoise();

  // Pose asked for now, without noise.
  CameraState ComputeRawState() const;
  // Computes the pose, writes it to the view's node, advances the noise by `seconds` and applies
  // it. The brain calls it once per frame for the views it shows.
  const CameraState& UpdateState(float seconds);
  // Output of the last UpdateState (noise included).
  const CameraState& state() const { return m_state; }

  // Order of the last activation (enable or priority change); larger is more recent.
  uint64_t activationOrder() const { return m_activationOrder; }
  // Enabled views on active nodes, in no particular order.
  static const std::vector<VirtualCamera*>& LiveViews();

  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int m_priority = 10;
  uint64_t m_activationOrder = 0;
  CameraState m_state;
};

}  // namespace engine
