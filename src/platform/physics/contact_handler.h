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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class ContactHandler {
 public:
  ContactHandler() { Made(); }
  ContactHandler(const ContactHandler&) { Made(); }
  // The node a handler sits on is its own: assignment copies no registration.
  ContactHandler& operator=(const ContactHandler&) { return *this; }
  virtual ~ContactHandler() {
    --s_live;
    if (m_node) {
      auto it = s_perNode.find(m_node);
      if (--it->second == 0) {
        s_perNode.erase(it);
        ++s_placement;
      }
    } else {
      std::erase(s_unplaced, this);
    }
  }
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  // `other` is nullptr when it was destroyed.
  virtual void OnTriggerExit(Collider* /*other*/) {}

  // Handlers alive (the physics world skips contact reports while there are none).
  static size_t liveCount() { return s_live; }

  // Which nodes carry handlers, so a contact never searches components. A handler is made before
  // it is attached, so new ones wait in a list until the physics world places them on their node
  // (`PlaceNewHandlers`, before it reports contacts); a component's node never changes after, and
  // a node's components go before the node does, so the counts never name a node that is gone.
  // `placement()` changes whenever a node gains its first handler or loses its last one.
  static bool OnNode(const void* node) { return node && s_perNode.count(node) > 0; }
  static uint64_t placement() { return s_placement; }
  // `nodeOf` gives the node a handler's component is attached to, or nullptr while it is not
  // (a handler outside any component, or a component kept aside); those stay in the list.
  template <class NodeOf>
  static void PlaceNewHandlers(NodeOf&& nodeOf) {
    if (s_unplaced.empty()) return;
    std::vector<ContactHandler*> waiting;
    for (ContactHandler* handler : s_unplaced) {
      const void* node = nodeOf(*handler);
      if (!node) {
        waiting.push_back(handler);
        continue;
      }
      handler->m_node = node;
      if (s_perNode[node]++ == 0) ++s_placement;
    }
    s_unplaced.swap(waiting);
  }

 private:
  void Made() {
    ++s_live;
    s_unplaced.push_back(this);
  }
  const void* m_node = nullptr;  // set once placed
  static inline size_t s_live = 0;
  static inline uint64_t s_placement = 0;
  static inline std::vector<ContactHandler*> s_unplaced;
  static inline std::unordered_map<const void*, uint32_t> s_perNode;
};

}  // namespace engine
