// Ready-made Animator bindings for a node's transform. Each binding holds a Ref, so a
// destroyed target is simply no longer written.
//   animator->BindVec3("scale", bind::LocalScale(*banner));
#pragma once

#include "platform/scene/node.h"
#include "platform/scene/object.h"

#include <glm/glm.hpp>

#include <functional>

namespace engine::bind {

inline std::function<void(glm::vec3)> LocalScale(Node& node) {
  Ref<Node> target(&node);
  return [target](glm::vec3 value) {
    if (Node* n = target.get()) n->SetLocalScale(value);
  };
}
// Uniform scale from a single float track.
inline std::function<void(float)> UniformScale(Node& node) {
  Ref<Node> target(&node);
  return [target](float value) {
    if (Node* n = target.get()) n->SetLocalScale(glm::vec3(value));
  };
}
inline std::function<void(glm::vec3)> LocalPosition(Node& node) {
  Ref<Node> target(&node);
  return [target](glm::vec3 value) {
    if (Node* n = target.get()) n->SetLocalPosition(value);
  };
}
// Rotation about the local z axis, in degrees (interface tilt, wobble).
inline std::function<void(float)> LocalRotationZ(Node& node) {
  Ref<Node> target(&node);
  return [target](float degrees) {
    if (Node* n = target.get()) {
      glm::vec3 euler = n->localEulerAngles();
      euler.z = degrees;
      n->SetLocalEulerAngles(euler);
    }
  };
}

}  // namespace engine::bind
