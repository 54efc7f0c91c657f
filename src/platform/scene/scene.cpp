/*
 * Keeps the root nodes of a scene and passes nodes in and out of its ownership. New and cloned
 * nodes come in through Adopt, which links them before activating them, whereas DetachRoot and
 * AddRoot together move a root between scenes without touching its activation. SetLoaded switches
 * activation for the whole scene.
 */
#include "platform/scene/scene.h"

#include "platform/scene/runtime.h"

#include <algorithm>

namespace engine {

Scene::~Scene() = default;

Node* Scene::CreateNode(std::string name) {
  auto node = std::make_unique<Node>(std::move(name));
  return Adopt(std::move(node));
}

Node* Scene::Adopt(std::unique_ptr<Node> node, Node* parent) {
  Node* raw = node.get();
  raw->SetSceneRecursive(this);
  if (parent) {
    raw->m_parent = parent;
    parent->m_children.push_back(std::move(node));
  } else {
    raw->m_parent = nullptr;
    m_roots.push_back(std::move(node));
  }
  // Both calls need the new parent and scene in place: the cached world matrices depend on the
  // parent, and activation on both.
  raw->InvalidateWorld();
  raw->RefreshActiveInHierarchy();
  return raw;
}

Node* Scene::Instantiate(const Node& source, Node* parent) { return Adopt(source.CloneTree(), parent); }

Node* Scene::FindRoot(const std::string& name) const {
  for (const auto& root : m_roots) {
    if (root->name() == name && !root->IsDestroyed()) return root.get();
  }
  return nullptr;
}

Node* Scene::FindNode(const std::string& name) const {
  Node* found = nullptr;
  for (const auto& root : m_roots) {
    root->VisitSubtree([&](Node& node) {
      // The walk can't be stopped early, so after a match each further node returns false to prune
      // its subtree.
      if (found || node.IsDestroyed()) return false;
      if (node.name() == name) found = &node;
      return !found;
    });
    if (found) break;
  }
  return found;
}

std::unique_ptr<Node> Scene::DetachRoot(Node* node) {
  auto it = std::find_if(m_roots.begin(), m_roots.end(), [node](const auto& root) { return root.get() == node; });
  if (it == m_roots.end()) return nullptr;
  auto owned = std::move(*it);
  m_roots.erase(it);
  return owned;
}

void Scene::AddRoot(std::unique_ptr<Node> node) {
  node->m_parent = nullptr;
  node->SetSceneRecursive(this);
  m_roots.push_back(std::move(node));
}

void Scene::SetLoaded(bool loaded) {
  if (m_loaded == loaded) return;
  // Set before the refresh, because nodes are active only in a loaded scene.
  m_loaded = loaded;
  // Snapshot: a hook may move a root elsewhere (DontDestroyOnLoad) or add new ones.
  std::vector<Node*> roots;
  for (const auto& root : m_roots) roots.push_back(root.get());
  for (Node* root : roots) root->RefreshActiveInHierarchy();
}

}  // namespace engine
