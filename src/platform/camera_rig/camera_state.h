// The pose and lens a camera view asks for (world position, world rotation, vertical field of
// view in degrees), and the blend between two of them.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct CameraState {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;
};

// `weight` 0 gives `from`, 1 gives `to`; rotations take the shortest way.
inline CameraState BlendCameraStates(const CameraState& from, const CameraState& to, float weight) {
  CameraState out;
  out.position = glm::mix(from.position, to.position, weight);
  out.rotation = glm::slerp(from.rotation, to.rotation, weight);
  out.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * weight;
  return out;
}

}  // namespace engine
