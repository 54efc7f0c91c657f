/*
 * Keeps a registry of enabled views and computes the pose of each on request. Enabling a view
 * registers it and gives it a fresh activation number, which settles ties between equal
 * priorities. UpdateState works in a fixed order: raw pose, write to the node, then noise on the
 * returned state only.
 */
#include "platform/camera_rig/virtual_camera.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<VirtualCamera*>& Registry() {
  static std::vector<VirtualCamera*> views;
  return views;
}

uint64_t NextActivation() {
  static uint64_t counter = 0;
  return ++counter;
}

}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::LiveViews() { return Registry(); }

void VirtualCamera::OnEnable() {
  auto& views = Registry();
  if (std::find(views.begin(), views.end(), this) == views.end()) views.push_back(this);
  m_activationOrder = NextActivation();
}

void VirtualCamera::OnDisable() { std::erase(Registry(), this); }

void VirtualCamera::SetPriority(int priority) {
  // Setting the same priority again must not renew the activation number, or the view would win
  // ties it had lost.
  if (priority == m_priority) return;
  m_priority = priority;
  // A disabled view needs no number here, as OnEnable assigns one.
  if (isActiveAndEnabled()) m_activationOrder = NextActivation();
}

CameraNoise* VirtualCamera::noise() const { return nodePtr() ? node().GetComponent<CameraNoise>() : nullptr; }

CameraNoise& VirtualCamera::AddNoise() {
  if (CameraNoise* existing = noise()) return *existing;
  return *node().AddComponent<CameraNoise>();
}

CameraState VirtualCamera::ComputeRawState() const {
  CameraState state;
  state.fieldOfView = lens.fieldOfView;
  const Node& self = node();
  Node* target = follow.get();
  state.position = (positionRule == PositionRule::FollowTarget && target) ? target->position() + followOffset
                                                                          : self.position();
  state.rotation = self.rotation();
  if (Node* aim = lookAt.get()) {
    const glm::vec3 direction = aim->position() - state.position;
    // With the target practically at the camera there is no direction to normalize, so the node's
    // own rotation stays.
    if (glm::length(direction) > 1e-6f) {
      const glm::vec3 dir = glm::normalize(direction);
      // Looking straight up or down: keep an up axis that is not parallel to the direction.
      const glm::vec3 up = std::abs(glm::dot(dir, glm::vec3(0, 1, 0))) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
      state.rotation = glm::quatLookAtLH(dir, up);  // our forward is +Z
    }
  }
  return state;
}

const CameraState& VirtualCamera::UpdateState(float seconds) {
  CameraState state = ComputeRawState();
  Node& self = node();
  if (self.position() != state.position || self.rotation() != state.rotation) {
    self.SetPositionAndRotation(state.position, state.rotation);
  }
  // Noise comes after the node write; a view that takes its pose from its node would otherwise
  // read back the shaken pose and drift.
  if (CameraNoise* shake = noise(); shake && shake->enabled()) {
    shake->Advance(seconds);
    const NoiseOffset offset = shake->Current();
    // The offset is turned by the unshaken rotation, so this must precede the next rotation
    // change.
    state.position += state.rotation * offset.position;
    state.rotation = state.rotation * glm::quat(glm::radians(offset.rotationDegrees));
  }
  m_state = state;
  return m_state;
}

void VirtualCamera::RemapReferences(const CloneMap& map) {
  map.Remap(follow);
  map.Remap(lookAt);
}

}  // namespace engine
