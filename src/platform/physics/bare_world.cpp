#include "platform/physics/bare_world.h"

#include "platform/mesh/convex_hull.h"
#include "platform/mesh/mesh.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

#include <cstring>

extern btScalar gDeactivationTime;

namespace engine {

using namespace physics_detail;

std::vector<BareBody> BrickWall(const BrickWallDesc& desc) {
  std::vector<BareBody> bodies;
  bodies.reserve(static_cast<size_t>(desc.columns * desc.rows) + 2);
  BareBody ground;
  ground.name = "Ground";
  ground.halfExtents = {60.0f, 0.5f, 60.0f};
  ground.position = {0.0f, -0.5f, 0.0f};
  ground.mass = 0.0f;
  bodies.push_back(ground);
  const glm::vec3 s = desc.brickSize;
  const float width = s.x * static_cast<float>(desc.columns);
  for (int row = 0; row < desc.rows; ++row) {
    const float shift = (row % 2) ? s.x * 0.5f : 0.0f;  // running bond
    for (int column = 0; column < desc.columns; ++column) {
      BareBody brick;
      brick.name = "Brick";
      brick.halfExtents = s * 0.5f;
      brick.position = {-width * 0.5f + s.x * (static_cast<float>(column) + 0.5f) + shift, s.y * (static_cast<float>(row) + 0.5f), 0.0f};
      brick.mass = 1.0f;
      brick.asleep = desc.wallAsleep;
      bodies.push_back(brick);
    }
  }
  BareBody ball;
  ball.name = "Ball";
  ball.shape = BareBody::Shape::Sphere;
  ball.radius = desc.ballRadius;
  ball.mass = desc.ballMass;
  ball.position = {0.0f, s.y * static_cast<float>(desc.rows) * 0.4f, -6.0f};
  ball.velocity = {0.0f, 2.0f, desc.ballSpeed};
  bodies.push_back(ball);
  return bodies;
}

struct BareWorld::Impl {
  btDefaultCollisionConfiguration configuration{CollisionPools()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  ContactSolver solver;
  SimulationWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PhysicsSettings settings;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<bool> dynamic;
  std::vector<RestBody> restBodies;
  std::vector<RestState> restStates;

  ~Impl() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
};

BareWorld::BareWorld(const PhysicsSettings& settings, const std::vector<BareBody>& list) : m_impl(std::make_unique<Impl>()) {
  m_impl->settings = settings;
  UseCachedBoxContacts(m_impl->dispatcher, m_impl->configuration, settings.reuseBoxContacts);
  ApplySolverSettings(m_impl->world, settings);
  for (const BareBody& item : list) {
    std::unique_ptr<btCollisionShape> shape;
    if (item.shape == BareBody::Shape::Sphere) {
      shape = std::make_unique<btSphereShape>(item.radius);
    } else if (item.shape == BareBody::Shape::Hull) {
      shape = MakeHullShape(item.hullPoints, settings.collisionMargin);
    } else {
      auto box = std::make_unique<btBoxShape>(ToBt(item.halfExtents));
      box->setMargin(std::min(settings.collisionMargin, 0.2f * std::min({item.halfExtents.x, item.halfExtents.y, item.halfExtents.z})));
      shape = std::move(box);
    }
    const bool dynamic = item.mass > 0.0f && !item.kinematic;
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(item.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? item.mass : 0.0f, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = MakeTransform(item.position, item.rotation);
    info.m_friction = item.friction;
    info.m_linearSleepingThreshold = settings.linearSleepThreshold;
    info.m_angularSleepingThreshold = settings.angularSleepThreshold;
    info.m_angularDamping = dynamic ? 0.05f : 0.0f;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserIndex2(0);
    if (item.kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    if (dynamic) body->setLinearVelocity(ToBt(item.velocity));
    m_impl->world.addRigidBody(body.get());
    if (dynamic && item.asleep) body->setActivationState(ISLAND_SLEEPING);
    m_impl->shapes.push_back(std::move(shape));
    m_impl->bodies.push_back(std::move(body));
    m_impl->dynamic.push_back(dynamic);
    if (dynamic) m_impl->restBodies.push_back({m_impl->bodies.back().get(), item.mass, inertia});
  }
}

BareWorld::~BareWorld() = default;

void BareWorld::Step(float seconds) {
  gDeactivationTime = m_impl->settings.sleepTime;
  m_impl->world.stepSimulation(seconds, 0, seconds);
  const PhysicsSettings& settings = m_impl->settings;
  if (settings.settledIslandSleep || settings.freezeRestedBodies) {
    SleepSettledIslands(m_impl->restBodies, m_impl->restStates, m_impl->dispatcher, settings, seconds);
  }
  m_impl->world.restBodies = settings.freezeRestedBodies ? &m_impl->restBodies : nullptr;
}

size_t BareWorld::bodyCount() const { return m_impl->bodies.size(); }

size_t BareWorld::dynamicBodyCount() const {
  size_t count = 0;
  for (bool d : m_impl->dynamic) count += d ? 1 : 0;
  return count;
}

size_t BareWorld::sleepingBodyCount() const {
  size_t count = 0;
  for (size_t i = 0; i < m_impl->bodies.size(); ++i) {
    if (m_impl->dynamic[i] && !m_impl->bodies[i]->isActive()) ++count;
  }
  return count;
}

float BareWorld::maxSpeed() const {
  float best = 0.0f;
  for (size_t i = 0; i < m_impl->bodies.size(); ++i) {
    if (m_impl->dynamic[i]) best = std::max(best, m_impl->bodies[i]->getLinearVelocity().length());
  }
  return best;
}

std::vector<float> BareWorld::DynamicSpeeds() const {
  std::vector<float> speeds;
  for (size_t i = 0; i < m_impl->bodies.size(); ++i) {
    if (m_impl->dynamic[i]) speeds.push_back(m_impl->bodies[i]->getLinearVelocity().length());
  }
  return speeds;
}

glm::vec3 BareWorld::position(size_t body) const { return ToGlm(m_impl->bodies[body]->getWorldTransform().getOrigin()); }
glm::quat BareWorld::rotation(size_t body) const { return ToGlm(m_impl->bodies[body]->getWorldTransform().getRotation()); }

namespace {
void Fnv(uint64_t& hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001B3ull;
  }
}
}  // namespace

uint64_t BareWorld::TransformHash() const {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < m_impl->bodies.size(); ++i) {
    const glm::vec3 p = position(i);
    const glm::quat q = rotation(i);
    Fnv(hash, &p, sizeof p);
    Fnv(hash, &q, sizeof q);
  }
  return hash;
}

std::vector<Node*> BuildBodies(Scene& scene, const std::vector<BareBody>& bodies, Node* parent) {
  std::vector<Node*> nodes;
  nodes.reserve(bodies.size());
  for (const BareBody& item : bodies) {
    Node* node = parent ? parent->CreateChild(item.name) : scene.CreateNode(item.name);
    node->SetPositionAndRotation(item.position, item.rotation);
    if (item.mass > 0.0f || item.kinematic) {
      auto* body = node->AddComponent<Rigidbody>();
      body->SetMass(item.mass > 0.0f ? item.mass : 1.0f);
      body->SetIsKinematic(item.kinematic);
      body->SetVelocity(item.velocity);
    }
    Collider* collider = nullptr;
    if (item.shape == BareBody::Shape::Sphere) {
      collider = node->AddComponent<SphereCollider>(item.radius);
    } else if (item.shape == BareBody::Shape::Hull) {
      const mesh::ConvexHull hull = mesh::ComputeConvexHull(item.hullPoints);
      auto shape = std::make_shared<mesh::Mesh>();
      shape->positions = hull.vertices;
      shape->submeshes.push_back(hull.triangles);
      collider = node->AddComponent<MeshCollider>(std::move(shape));
    } else {
      collider = node->AddComponent<BoxCollider>(item.halfExtents * 2.0f);
    }
    collider->SetMaterial({item.friction, 0.0f});
    if (item.asleep && item.mass > 0.0f && !item.kinematic) {
      if (auto* body = node->GetComponent<Rigidbody>()) body->Sleep();
    }
    nodes.push_back(node);
  }
  return nodes;
}

uint64_t HashTransforms(const std::vector<Node*>& nodes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const Node* node : nodes) {
    const glm::vec3 p = node->position();
    const glm::quat q = node->rotation();
    Fnv(hash, &p, sizeof p);
    Fnv(hash, &q, sizeof q);
  }
  return hash;
}

}  // namespace engine
