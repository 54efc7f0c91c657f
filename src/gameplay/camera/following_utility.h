// A small position source (used by flying currency): follows an object with an offset, or
// keeps a fixed position. Value type.
#pragma once

#include "platform/scene/node.h"

#include <glm/glm.hpp>

namespace Tolvek {

class FollowingUtility {
 public:
  FollowingUtility() = default;
  explicit FollowingUtility(engine::Node* follow)
      : m_transformToFollow(follow), m_followPosition(follow ? follow->position() : glm::vec3(0.0f)) {}
  FollowingUtility(engine::Node* follow, const glm::vec3& offset)
      : m_transformToFollow(follow), m_followOffset(offset),
        m_followPosition(follow ? follow->position() + offset : offset) {}
  explicit FollowingUtility(const glm::vec3& position) : m_followPosition(position) {}
  // A copy with a new offset; the stored position is copied unchanged.
  FollowingUtility(const FollowingUtility& other, const glm::vec3& offset)
      : m_transformToFollow(other.m_transformToFollow), m_followOffset(offset), m_followPosition(other.m_followPosition) {}

  // The followed object's position plus the offset (also stored), or the stored position when
  // there is no object (or it was destroyed).
  glm::vec3 GetPosition() {
    if (m_transformToFollow) m_followPosition = m_transformToFollow->position() + m_followOffset;
    return m_followPosition;
  }

  engine::Node* transformToFollow() const { return m_transformToFollow.get(); }
  const glm::vec3& followOffset() const { return m_followOffset; }

 private:
  engine::Ref<engine::Node> m_transformToFollow{};
  glm::vec3 m_followOffset{0.0f};
  glm::vec3 m_followPosition{0.0f};
};

}  // namespace Tolvek
