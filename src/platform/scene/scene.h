// A scene: a named set of root nodes that is loaded and unloaded as a whole.
// Nodes created through a loaded scene run their hooks; see node.h for the order.
#pragma once

#include "platform/scene/node.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : m_name(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return m_name; }
  bool isLoaded() const { return m_loaded; }

  // Creates an active root node (its hooks run as components are added, when loaded).
  Node* CreateNode(std::string name);
  // Adopts a node tree (a template copy) as a root, or under `parent` when given.
  Node* Adopt(std::unique_ptr<Node> node, Node* parent = nullptr);
  // Instantiates a deep copy of `source` (any node, template or live) under `parent`.
  Node* Instantiate(const Node& source, Node* parent = nullptr);

  const std::vector<std::unique_ptr<Node>>& roots() const { return m_roots; }
  Node* FindRoot(const std::string& name) const;
  // First node of the given name anywhere in the scene (depth-first).
  Node* FindNode(const std::string& name) const;

  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (const auto& root : m_roots) {
      if (auto* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> found;
    for (const auto& root : m_roots) {
      for (T* item : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(item);
    }
    return found;
  }

 private:
  friend class Node;
  friend class Runtime;

  std::unique_ptr<Node> DetachRoot(Node* node);
  void AddRoot(std::unique_ptr<Node> node);
  void SetLoaded(bool loaded);

  std::string m_name;
  bool m_loaded = false;
  std::vector<std::unique_ptr<Node>> m_roots;
};

}  // namespace engine
