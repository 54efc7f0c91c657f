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

namespace engine {

class ContactHandler {
 public:
  virtual ~ContactHandler() = default;
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  // `other` is nullptr when it was destroyed.
  virtual void OnTriggerExit(Collider* /*other*/) {}
};

}  // namespace engine
