/*
 * Stretches a rod between two nodes by recomputing its position, rotation and height from their
 * world positions on each call.
 */
#include "gameplay/building/cylinder_link.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Tolvek {

namespace {
// The shortest rotation that turns `from` onto `to` (both unit length).
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
  const float cosine = glm::dot(from, to);
  // Near a half turn s below tends to 0 and the division breaks down, so a perpendicular axis is
  // used; the second cross product covers a `from` along x.
  if (cosine < -0.999999f) {
    glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), from);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 0, 1), from);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const glm::vec3 axis = glm::cross(from, to);
  const float s = std::sqrt((1.0f + cosine) * 2.0f);
  return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}
}  // namespace

void CylinderLink::UpdateLink() {
  if (!m_tfmFrom || !m_tfmTo) return;
  engine::Node& rod = node();
  const float worldHeightScale = rod.lossyScale().y;
  // The ratio cancels the parents' scale: under a parent scaled by 2 it is 0.5, so a distance of 6
  // gives a local height of 1.5, a world scale of 3 and, with the two-unit mesh, 6 units. At zero
  // height the last ratio is kept, so a collapsed rod can grow again.
  if (worldHeightScale != 0.0f) m_scaleRatio = rod.localScale().y / worldHeightScale;
  const glm::vec3 a = m_tfmFrom->position();
  const glm::vec3 b = m_tfmTo->position();
  rod.SetPosition((a + b) * 0.5f);
  const glm::vec3 span = b - a;
  const float distance = glm::length(span);
  if (distance > 1e-6f) rod.SetRotation(FromToRotation(glm::vec3(0, 1, 0), span / distance));
  const glm::vec3 scale = rod.localScale();
  rod.SetLocalScale({scale.x, distance * 0.5f * m_scaleRatio, scale.z});
}

}  // namespace Tolvek
