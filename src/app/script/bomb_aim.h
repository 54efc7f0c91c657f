// Where a finger must touch the screen so that the player controller places a bomb on a given
// building piece at a given height: the controller casts a sphere along the camera ray through
// the touch (plus its upward offset) and snaps the bomb onto the piece's vertical axis at the hit
// point's height, clamped to the piece's bomb band. The search starts at the screen point of the
// wanted spot, looks around it for a touch whose cast reaches the piece (other pieces may stand
// in front) and is not over the interface, then slides the touch up or down until the hit's
// height matches. Works in any window size; reads the camera and physics as they are now.
#pragma once

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Node;
class Camera;
class PhysicsWorld;
}  // namespace engine

namespace Tolvek {

class PlayerController;

struct AimResult {
  bool found = false;
  glm::vec2 touch{0.0f};  // screen pixels, bottom-left origin
  float height = 0.0f;    // the bomb's height on the piece for that touch (the snapped one)
  std::string error{};    // why no touch reaches the piece
};

// What the controller would aim at for a touch: the hit object (the hit collider's body) and point.
struct AimProbe {
  engine::Node* object = nullptr;
  glm::vec3 point{0.0f};
};
AimProbe ProbeTouch(glm::vec2 touch, const PlayerController& controller, const engine::Camera& camera,
                    engine::PhysicsWorld& world);

// The bomb's height on `piece` (its own frame) for a hit at the world point: the snapped height.
float SnappedHeight(const engine::Node& piece, const glm::vec3& worldPoint);

// `tolerance`: largest accepted difference between the wanted and the snapped height; at least
// the height that two reference pixels span on the screen at the piece (a finger is no finer).
AimResult AimAtPiece(engine::Node& piece, float height, const PlayerController& controller,
                     const engine::Camera& camera, engine::PhysicsWorld& world, float tolerance = 0.005f);

}  // namespace Tolvek
