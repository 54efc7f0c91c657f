// A node of the scene tree: name, tag, layer, active flag, local transform, children, components.
//
// Ownership: a node owns its children and components. Nodes are created by a Scene (or as a
// template, outside any scene, where no hook ever runs) and destroyed with `Destroy`, which takes
// effect at the end of the frame; the node reads as destroyed at once.
//
// Activation order: a node is active in the hierarchy when it and all its parents are active and
// it belongs to a loaded scene. When it becomes active, its components get Awake (first time)
// then OnEnable, parents before children, components in the order they were added. When it
// becomes inactive, its enabled components get OnDisable, parents before children.
// Destruction: at the end of the frame, OnDisable for components still enabled (pre-order), then
// OnDestroy children before parents.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scene;

class Node final : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- identity
  const std::string& name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& tag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  int layer() const { return m_layer; }
  void SetLayer(int layer);  // 0..31
  bool CompareTag(const std::string& tag) const { return m_tag == tag; }

  // --- activation
  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const { return m_activeInHierarchy; }
  void SetActive(bool active);

  // --- hierarchy
  Node* parent() const { return m_parent; }
  Scene* scene() const { return m_scene; }
  const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }
  size_t childCount() const { return m_children.size(); }
  Node* child(size_t index) const { return m_children[index].get(); }
  Node* FindChild(const std::string& name) const;  // direct children only
  Node* Find(const std::string& path) const;       // "a/b/c" below this node
  // Creates a child node (active, identity transform).
  Node* CreateChild(std::string name);
  // Moves this node under `parent` (nullptr: becomes a root of its scene). With
  // `worldPositionStays` the world transform is kept, otherwise the local one.
  void SetParent(Node* parent, bool worldPositionStays = true);
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Node* ancestor) const;

  // --- transform (local position, rotation and scale; world matrices cached)
  const glm::vec3& localPosition() const { return m_localPosition; }
  const glm::quat& localRotation() const { return m_localRotation; }
  const glm::vec3& localScale() const { return m_localScale; }
  void SetLocalPosition(const glm::vec3& position);
  void SetLocalRotation(const glm::quat& rotation);
  void SetLocalScale(const glm::vec3& scale);
  void SetLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 localEulerAngles() const;

  const glm::mat4& localToWorld() const;
  const glm::mat4& worldToLocal() const;
  // Grows whenever the world transform may have changed (this node's or an ancestor's local
  // transform was set): systems that mirror transforms compare it instead of the matrices.
  uint64_t transformVersion() const { return m_transformVersion; }
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& position);
  void SetRotation(const glm::quat& rotation);
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
  void Translate(const glm::vec3& delta) { SetLocalPosition(m_localPosition + delta); }
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

  // --- components
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  // Typed lookups skip destroyed components.
  template <class T>
  T* GetComponent() const {
    for (const auto& component : m_components) {
      if (component->IsDestroyed()) continue;
      if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : m_components) {
      if (component->IsDestroyed()) continue;
      if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
    }
    return found;
  }
  // This node first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree([&](const Node& node) {
      if (found || node.IsDestroyed() || (!includeInactive && !node.activeInHierarchy() && node.m_scene)) return false;
      found = node.GetComponent<T>();
      return !found;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    VisitSubtree([&](const Node& node) {
      if (node.IsDestroyed() || (!includeInactive && !node.activeInHierarchy() && node.m_scene)) return false;
      for (T* item : node.GetComponents<T>()) found.push_back(item);
      return true;
    });
    return found;
  }
  // This node first, then its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* node = this; node; node = node->m_parent) {
      if (auto* typed = node->GetComponent<T>()) return typed;
    }
    return nullptr;
  }

  // Depth-first pre-order walk; the visitor returns false to skip a node's children.
  void VisitSubtree(const std::function<bool(const Node&)>& visitor) const;
  void VisitSubtree(const std::function<bool(Node&)>& visitor);

  // Deep copy of this subtree (components cloned with their settings, references inside the copy
  // remapped). The copy is not in any scene until parented into one.
  std::unique_ptr<Node> CloneTree() const;

 private:
  friend class Scene;
  friend class Runtime;
  friend class Component;

  Component* Attach(std::unique_ptr<Component> component);
  void MarkTransformDirty();
  void InvalidateWorld();
  static std::unique_ptr<Node> CloneNode(const Node& source, CloneMap& map,
                                         std::vector<Component*>& clonedComponents);
  void RefreshActiveInHierarchy();
  void SetSceneRecursive(Scene* scene);
  void MarkDestroyedRecursive();

  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = false;
  bool m_destroyQueued = false;

  Node* m_parent = nullptr;
  Scene* m_scene = nullptr;
  std::vector<std::unique_ptr<Node>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;

  glm::vec3 m_localPosition{0.0f};
  glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 m_localScale{1.0f};
  mutable glm::mat4 m_localToWorld{1.0f};
  mutable bool m_worldDirty = true;
  mutable glm::mat4 m_worldToLocal{1.0f};  // inverse of m_localToWorld, made when first asked for
  mutable bool m_inverseDirty = true;
  uint64_t m_transformVersion = 1;
};

// Maps each object of a template to its copy while cloning.
class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { m_pairs[original] = copy; }
  Object* Find(const Object* original) const {
    auto it = m_pairs.find(original);
    return it == m_pairs.end() ? nullptr : it->second;
  }
  // Points `ref` at the copy of its target when the target was part of the cloned subtree.
  template <class T>
  void Remap(Ref<T>& ref) const {
    if (T* target = ref.get()) {
      if (Object* copy = Find(target)) ref = static_cast<T*>(copy);
    }
  }
  template <class T>
  void Remap(T*& pointer) const {
    if (pointer) {
      if (Object* copy = Find(pointer)) pointer = static_cast<T*>(copy);
    }
  }

 private:
  std::unordered_map<const Object*, Object*> m_pairs;
};

// Destroys a node or a component at the end of the frame (reads as destroyed at once).
void Destroy(Node* node);
void Destroy(Component* component);

}  // namespace engine
