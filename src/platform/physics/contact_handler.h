// Interface for components that want contact reports. Mix it into a component:
//
//   class Collectible : public engine::ComponentBase<Collectible>, public engine::ContactHandler {
//     void OnTriggerEnter(engine::Collider& other) override { ... }
//   };
//
// Reports go to the handlers on the node of each collider involved and on the node of its
// rigid body when that is another node; only enabled components on active nodes get them.
// They are delivered after each physics step, on the main thread, pairs in a fixed order.
// Handlers may destroy, disable or move anything: a pair whose collider is gone is skipped, and
// when a collider leaves the world its touching partners get an exit at the next step.
#pragma once

#include "platform/physics/physics_types.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class ContactHandler {
 public:
  ContactHandler() { Made(); }
  ContactHandler(const ContactHandler&) { Made(); }
  ContactHandler& operator=(const ContactHandler&) = default;
  virtual ~ContactHandler() {
    --s_live;
    ++s_generation;
  }
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  // `other` is nullptr when it was destroyed.
  virtual void OnTriggerExit(Collider* /*other*/) {}

  // Handlers alive, and a count of their makings and destructions (the physics world looks for
  // listeners again only when it moved, and skips contact reports while there are none).
  static size_t liveCount() { return s_live; }
  static uint64_t generation() { return s_generation; }

 private:
  static void Made() {
    ++s_live;
    ++s_generation;
  }
  static inline size_t s_live = 0;
  static inline uint64_t s_generation = 0;
};

}  // namespace engine
