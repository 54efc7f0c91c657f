// Test fixture for the physics tests: a runtime with an empty scene and a physics world, a floor,
// box and sphere builders, frame stepping, and a recorder of contact reports.
#pragma once

#include "platform/physics/bare_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_handler.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physicstest {

// A static 20 m x 20 m slab whose top face is the plane y = 0, for bodies built with BuildBodies.
inline engine::BareBody GroundSlab() {
  engine::BareBody ground;
  ground.halfExtents = {10.0f, 0.5f, 10.0f};
  ground.position = {0.0f, -0.5f, 0.0f};
  ground.mass = 0.0f;
  return ground;
}

// Records contact reports as "Kind:OtherNodeName" lines ("gone" when the other is destroyed).
class ContactRecorder : public engine::ComponentBase<ContactRecorder>, public engine::ContactHandler {
 public:
  std::vector<std::string> events;
  std::vector<engine::Collision> collisions;  // copies of enter reports (pointers valid while alive)
  std::function<void(const std::string& kind, engine::Collider* other)> react;

  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& e : events) n += e == line ? 1 : 0;
    return n;
  }

  void OnCollisionEnter(const engine::Collision& c) override {
    collisions.push_back(c);
    Record("CollisionEnter", c.collider);
  }
  void OnCollisionStay(const engine::Collision& c) override { Record("CollisionStay", c.collider); }
  void OnCollisionExit(const engine::Collision& c) override { Record("CollisionExit", c.collider); }
  void OnTriggerEnter(engine::Collider& other) override { Record("TriggerEnter", &other); }
  void OnTriggerStay(engine::Collider& other) override { Record("TriggerStay", &other); }
  void OnTriggerExit(engine::Collider* other) override { Record("TriggerExit", other); }

 private:
  void Record(const std::string& kind, engine::Collider* other) {
    events.push_back(kind + ":" + (other ? other->node().name() : std::string("gone")));
    if (react) react(kind, other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;

  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Physics");
  engine::PhysicsWorld world{runtime};

  // A static slab whose top face is at `top`.
  engine::Node* CreateFloor(float top = 0.0f, const std::string& name = "Floor") {
    engine::Node* node = scene.CreateNode(name);
    node->SetPosition({0.0f, top - 0.5f, 0.0f});
    node->AddComponent<engine::BoxCollider>(glm::vec3(40.0f, 1.0f, 40.0f));
    return node;
  }
  engine::Node* CreateBox(const std::string& name, const glm::vec3& position, const glm::vec3& size = glm::vec3(1.0f),
                          bool withBody = true) {
    engine::Node* node = scene.CreateNode(name);
    node->SetPosition(position);
    if (withBody) node->AddComponent<engine::Rigidbody>();
    node->AddComponent<engine::BoxCollider>(size);
    return node;
  }
  engine::Node* CreateSphere(const std::string& name, const glm::vec3& position, float radius = 0.5f, bool withBody = true) {
    engine::Node* node = scene.CreateNode(name);
    node->SetPosition(position);
    if (withBody) node->AddComponent<engine::Rigidbody>();
    node->AddComponent<engine::SphereCollider>(radius);
    return node;
  }
  // Runs whole frames of one physics step each.
  void Simulate(float seconds) {
    const int frames = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < frames; ++i) runtime.RunFrame(kStep);
  }
  static engine::Rigidbody* Body(engine::Node* node) { return node->GetComponent<engine::Rigidbody>(); }
};

}  // namespace physicstest
