// A Bullet world with no scene tree around it, built from a plain list of bodies, with the same
// solver settings and shapes as PhysicsWorld. It is the yardstick for the engine's physics cost:
// build a level's bodies here and in the scene, step both, compare.
//
//   std::vector<engine::BareBody> bodies = engine::BrickWall({});
//   engine::BareWorld bare(engine::PhysicsSettings{}, bodies);
//   for (int i = 0; i < 600; ++i) bare.Step(1.0f / 60.0f);
//
// `BuildBodies` makes the same list as scene nodes with colliders and rigid bodies.
#pragma once

#include "platform/physics/physics_settings.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;
class PhysicsWorld;
class Rigidbody;
class Scene;

struct BareBody {
  enum class Shape { Box, Sphere, Hull };
  Shape shape = Shape::Box;
  glm::vec3 halfExtents{0.5f};  // boxes
  float radius = 0.5f;          // spheres
  // Hulls: the corners around the centre of mass, which is `position` (built as a convex mesh
  // collider's shape is, with the settings' margin).
  std::vector<glm::vec3> hullPoints;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float mass = 1.0f;            // 0: static
  bool kinematic = false;
  glm::vec3 velocity{0.0f};
  float friction = 0.6f;
  bool asleep = false;          // starts asleep (dynamic bodies)
  std::string name = "Body";
};

// The benchmark's stress scene: a ground slab, a wall of `columns` x `rows` bricks in running bond
// and a heavy ball flying at it.
struct BrickWallDesc {
  int columns = 40;
  int rows = 25;
  glm::vec3 brickSize{0.5f, 0.25f, 0.3f};
  float ballRadius = 1.0f;
  float ballMass = 400.0f;
  float ballSpeed = 18.0f;
  // The wall stands asleep until the ball strikes it, as a building stands before the blast.
  bool wallAsleep = true;
};
std::vector<BareBody> BrickWall(const BrickWallDesc& desc);

class BareWorld {
 public:
  BareWorld(const PhysicsSettings& settings, const std::vector<BareBody>& bodies);
  // A bare copy of a live world's complete state, after its pending changes are built: every
  // object in the world's order (bodies, static colliders, triggers) with its shape, place,
  // linear and angular velocities, forces to apply, activation and frozen state, filters and
  // material, each body's rest record, and the world's settings. The copy owns its shapes and
  // outlives the world.
  explicit BareWorld(PhysicsWorld& world);
  ~BareWorld();
  BareWorld(const BareWorld&) = delete;
  BareWorld& operator=(const BareWorld&) = delete;

  void Step(float seconds);
  size_t bodyCount() const;
  size_t dynamicBodyCount() const;
  size_t sleepingBodyCount() const;  // dynamic bodies asleep
  float maxSpeed() const;            // of the dynamic bodies
  std::vector<float> DynamicSpeeds() const;  // in list order
  std::vector<bool> DynamicAsleep() const;   // in list order
  // For a copy of a live world: the engine's body behind each dynamic body, in list order (the
  // pointers are only valid while those bodies live).
  const std::vector<Rigidbody*>& sourceBodies() const;
  glm::vec3 position(size_t body) const;
  glm::quat rotation(size_t body) const;
  // FNV-1a over the bits of every body's position and rotation.
  uint64_t TransformHash() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Creates one root node per body under `parent` (or as roots): a BoxCollider or SphereCollider,
// and a Rigidbody unless the body is static. Returns the nodes in list order.
std::vector<Node*> BuildBodies(Scene& scene, const std::vector<BareBody>& bodies, Node* parent = nullptr);

// FNV-1a over the bits of the nodes' world positions and rotations.
uint64_t HashTransforms(const std::vector<Node*>& nodes);

}  // namespace engine
