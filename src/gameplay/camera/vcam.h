// The camera director's named views: a view of the rig with a name, a type, whether it follows
// the director's shared target, and the follow offset and field of view read from it at start.
#pragma once

#include "platform/camera_rig/virtual_camera.h"
#include "platform/scene/object.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

namespace Tolvek {

enum class CameraType : int32_t { Game = 0, Custom = 1 };
enum class FOVType : int32_t { Default = 0, Far = 1 };

struct VCam {
  std::string cameraName{};
  bool useContextualFollow = false;
  CameraType cameraType = CameraType::Game;
  engine::Ref<engine::VirtualCamera> virtualCamera{};
  glm::vec3 offset{0.0f};
  float fov = 60.0f;
};

}  // namespace Tolvek
