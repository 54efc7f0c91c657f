// A point of interest for the camera director: an object (its live position) or a fixed
// position, with its weight, the weight of the default follow target taken with it, and the zoom
// it asks for. Compared by value, so the same target can be removed by an equal copy.
#pragma once

#include "platform/scene/node.h"

#include <glm/glm.hpp>

namespace Tolvek {

struct CameraTarget {
  engine::Ref<engine::Node> targetTransform{};
  glm::vec3 targetPosition{0.0f};
  float coef = 1.0f;
  float playerCoef = 0.0f;
  float zoom = 1.0f;

  CameraTarget() = default;
  CameraTarget(engine::Node* target, float targetCoef = 1.0f, float defaultTargetCoef = 0.0f, float targetZoom = 1.0f)
      : targetTransform(target), targetPosition(target ? target->position() : glm::vec3(0.0f)), coef(targetCoef),
        playerCoef(defaultTargetCoef), zoom(targetZoom) {}
  CameraTarget(const glm::vec3& position, float targetCoef = 1.0f, float defaultTargetCoef = 0.0f,
               float targetZoom = 1.0f)
      : targetPosition(position), coef(targetCoef), playerCoef(defaultTargetCoef), zoom(targetZoom) {}

  // The object's position now, or the fixed position without object.
  glm::vec3 Position() const { return targetTransform ? targetTransform->position() : targetPosition; }

  bool operator==(const CameraTarget& other) const {
    return targetTransform == other.targetTransform && targetPosition == other.targetPosition &&
           coef == other.coef && playerCoef == other.playerCoef && zoom == other.zoom;
  }
};

}  // namespace Tolvek
