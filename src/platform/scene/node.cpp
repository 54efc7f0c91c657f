/*
 * Keeps the scene tree: a node owns its children and components and caches its world matrix and
 * active state. Transform setters only mark the subtree dirty, and localToWorld or worldToLocal
 * recomputes on the next read, parents first. Activity is pushed down instead:
 * RefreshActiveInHierarchy derives it from the node's own flag, parent and scene, and fires
 * component hooks on the way, so parent and scene pointers must be set before it is called.
 * Cloning builds a detached, inactive tree and remaps references last.
 */
#include "platform/scene/node.h"

#include "platform/log/log.h"
#include "platform/scene/runtime.h"
#include "platform/scene/scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cassert>

namespace engine {

Node::Node(std::string name) : m_name(std::move(name)) {}

Node::~Node() {
  // Children and components go before this node's own fields.
  m_children.clear();
  m_components.clear();
}

void Node::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    log::Error("Node '{}': layer {} is outside 0..31; kept {}", m_name, layer, m_layer);
    return;
  }
  m_layer = layer;
}

void Node::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  RefreshActiveInHierarchy();
}

void Node::RefreshActiveInHierarchy() {
  // A root follows its scene's loaded state, and a node with neither parent nor scene is inactive.
  const bool parentActive = m_parent ? m_parent->m_activeInHierarchy : (m_scene && m_scene->isLoaded());
  const bool now = m_activeSelf && parentActive && !IsDestroyed();
  // Children read only this flag from their parent, so an unchanged value ends the walk.
  if (now == m_activeInHierarchy) return;
  m_activeInHierarchy = now;
  // Index loops: hooks may add components or children; new ones are handled by their own attach.
  for (size_t i = 0; i < m_components.size(); ++i) {
    Component& component = *m_components[i];
    // The nested refresh has already brought components and children to the newer state; going on
    // here would undo it.
    if (now != m_activeInHierarchy) return;  // a hook flipped this node again
    if (now) {
      component.Activate();
    } else {
      component.Deactivate();
    }
  }
  // Snapshot: a hook may re-parent a child; children added meanwhile were refreshed when attached.
  std::vector<Node*> children;
  for (const auto& child : m_children) children.push_back(child.get());
  for (Node* child : children) child->RefreshActiveInHierarchy();
}

Node* Node::FindChild(const std::string& name) const {
  for (const auto& child : m_children) {
    if (child->m_name == name && !child->IsDestroyed()) return child.get();
  }
  return nullptr;
}

Node* Node::Find(const std::string& path) const {
  const Node* current = this;
  size_t start = 0;
  while (current && start <= path.size()) {
    // For "a/b" the first pass takes "a" and moves start to 2; the second finds no slash, takes
    // "b" and stops. A missing step makes current null, which is also the result.
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    current = current->FindChild(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Node*>(current);
}

Node* Node::CreateChild(std::string name) {
  auto child = std::make_unique<Node>(std::move(name));
  Node* raw = child.get();
  raw->m_parent = this;
  raw->m_scene = m_scene;
  m_children.push_back(std::move(child));
  raw->RefreshActiveInHierarchy();
  return raw;
}

void Node::SetSceneRecursive(Scene* scene) {
  m_scene = scene;
  for (auto& child : m_children) child->SetSceneRecursive(scene);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  if (parent && (parent == this || parent->IsChildOf(this))) {
    log::Error("Node '{}' cannot become a child of its own descendant '{}'", m_name, parent->m_name);
    return;
  }
  // Taken before the node is detached, while its old parent chain still defines the matrix.
  const glm::mat4 world = localToWorld();

  std::unique_ptr<Node> self;
  if (m_parent) {
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& item) { return item.get() == this; });
    // Ownership moves to a local first, as erasing the entry would otherwise delete this node in
    // the middle of its own method.
    self = std::move(*it);
    siblings.erase(it);
  } else if (m_scene) {
    self = m_scene->DetachRoot(this);
  }
  if (!self) {
    log::Error("Node '{}' is not owned by a parent or a scene and cannot be re-parented", m_name);
    return;
  }

  m_parent = parent;
  if (parent) {
    SetSceneRecursive(parent->m_scene);
    parent->m_children.push_back(std::move(self));
  } else if (m_scene) {
    m_scene->AddRoot(std::move(self));
  } else {
    log::Error("Node '{}' has no scene to become a root of; it is lost", m_name);
    return;
  }

  if (worldPositionStays) {
    // World equals parent times local, so the parent's inverse gives the new local matrix. The
    // split into scale, rotation and position drops shear, so a rotated node put under an unevenly
    // scaled parent may not keep its exact shape.
    const glm::mat4 local = parent ? glm::inverse(parent->localToWorld()) * world : world;
    glm::vec3 skew;
    glm::vec4 perspective;
    glm::decompose(local, m_localScale, m_localRotation, m_localPosition, skew, perspective);
  }
  InvalidateWorld();
  RefreshActiveInHierarchy();
}

int Node::siblingIndex() const {
  // A node without parent or scene searches its own children, does not find itself and gets -1.
  const auto& list = m_parent ? m_parent->m_children : (m_scene ? m_scene->m_roots : m_children);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void Node::SetSiblingIndex(int index) {
  auto* list = m_parent ? &m_parent->m_children : (m_scene ? &m_scene->m_roots : nullptr);
  if (!list) return;
  const int current = siblingIndex();
  if (current < 0) return;
  auto self = std::move((*list)[current]);
  list->erase(list->begin() + current);
  // The index counts positions after removal: in [A, B, C], moving A to 1 leaves [B, C] and then
  // gives [B, A, C], while 9 is clamped to 2, the end.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, std::move(self));
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* node = m_parent; node; node = node->m_parent) {
    if (node == ancestor) return true;
  }
  return false;
}

// --- transform

void Node::MarkTransformDirty() {
  // A dirty node always has dirty descendants (cleaning a child cleans its parents first).
  // (Its version grew when it became dirty: whoever read it since has read it clean.)
  if (m_worldDirty) return;
  m_worldDirty = true;
  m_inverseDirty = true;
  ++m_transformVersion;
  for (auto& child : m_children) child->MarkTransformDirty();
}

// Unlike MarkTransformDirty this has no early return, so the version grows on every change of the
// node's own transform, even while it is still dirty from an earlier one.
void Node::InvalidateWorld() {
  m_worldDirty = true;
  m_inverseDirty = true;
  ++m_transformVersion;
  for (auto& child : m_children) child->MarkTransformDirty();
}

void Node::SetLocalPosition(const glm::vec3& position) {
  m_localPosition = position;
  InvalidateWorld();
}

void Node::SetLocalRotation(const glm::quat& rotation) {
  m_localRotation = glm::normalize(rotation);
  InvalidateWorld();
}

void Node::SetLocalScale(const glm::vec3& scale) {
  m_localScale = scale;
  InvalidateWorld();
}

void Node::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(glm::quat(glm::radians(degrees))); }

// The angles are an equivalent set, not necessarily the ones given: the middle one is an arcsine
// within -90..90, so (0, 120, 0) reads back as about (180, 60, 180).
glm::vec3 Node::localEulerAngles() const { return glm::degrees(glm::eulerAngles(m_localRotation)); }

const glm::mat4& Node::localToWorld() const {
  if (m_worldDirty) {
    // Scale applies first, then rotation, then translation: with position (10, 0, 0), no rotation
    // and scale 2, the local point (1, 0, 0) lands at (12, 0, 0) in the parent.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                      glm::scale(glm::mat4(1.0f), m_localScale);
    m_localToWorld = m_parent ? m_parent->localToWorld() * local : local;
    m_worldDirty = false;
  }
  return m_localToWorld;
}

const glm::mat4& Node::worldToLocal() const {
  const glm::mat4& world = localToWorld();
  // Kept apart from the world flag, as localToWorld may have cleaned the matrix long before its
  // inverse is needed.
  if (m_inverseDirty) {
    m_worldToLocal = glm::inverse(world);
    m_inverseDirty = false;
  }
  return m_worldToLocal;
}

glm::vec3 Node::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Node::rotation() const {
  return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
}

// Column lengths carry no sign, so a mirrored axis with scale -2 reads as 2.
glm::vec3 Node::lossyScale() const {
  const glm::mat4& m = localToWorld();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

void Node::SetPosition(const glm::vec3& position) {
  SetLocalPosition(m_parent ? glm::vec3(m_parent->worldToLocal() * glm::vec4(position, 1.0f)) : position);
}

void Node::SetRotation(const glm::quat& rotation) {
  // The parent's rotation is undone on the left because world rotation is parent times local.
  SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * rotation : rotation);
}

void Node::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
  // As SetPosition then SetRotation (the position goes through the parent as it stands), with
  // the subtree marked once.
  if (m_parent) {
    m_localPosition = glm::vec3(m_parent->worldToLocal() * glm::vec4(position, 1.0f));
    m_localRotation = glm::normalize(glm::inverse(m_parent->rotation()) * rotation);
  } else {
    m_localPosition = position;
    m_localRotation = glm::normalize(rotation);
  }
  InvalidateWorld();
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const { return glm::vec3(localToWorld() * glm::vec4(local, 1.0f)); }

glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

void Node::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 direction = target - position();
  // A target at the node's own position gives no direction to normalize; the rotation stays.
  if (glm::length(direction) < 1e-6f) return;
  // Our forward is +Z; quatLookAtLH points +Z at the direction.
  SetRotation(glm::quatLookAtLH(glm::normalize(direction), worldUp));
}

// --- components

Component* Node::Attach(std::unique_ptr<Component> component) {
  assert(component && "AddComponent: pass a component");
  Component* raw = component.get();
  raw->m_node = this;
  m_components.push_back(std::move(component));
  // On an inactive node a later refresh activates it. If a hook attaches during such a refresh,
  // that loop reaches the new component too, and the second Activate does nothing because its
  // flags are already set.
  if (m_activeInHierarchy) raw->Activate();
  return raw;
}

void Node::VisitSubtree(const std::function<bool(const Node&)>& visitor) const {
  if (!visitor(*this)) return;
  for (size_t i = 0; i < m_children.size(); ++i) static_cast<const Node&>(*m_children[i]).VisitSubtree(visitor);
}

void Node::VisitSubtree(const std::function<bool(Node&)>& visitor) {
  if (!visitor(*this)) return;
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->VisitSubtree(visitor);
}

void Node::MarkDestroyedRecursive() {
  MarkDestroyed();
  for (auto& component : m_components) component->MarkDestroyed();
  for (auto& child : m_children) child->MarkDestroyedRecursive();
}

std::unique_ptr<Node> Node::CloneNode(const Node& source, CloneMap& map,
                                      std::vector<Component*>& clonedComponents) {
  auto copy = std::make_unique<Node>(source.name());
  map.Add(&source, copy.get());
  copy->SetTag(source.tag());
  copy->SetLayer(source.layer());
  // Without parent or scene the copy stays inactive, so no hook runs while it is being built.
  copy->SetActive(source.activeSelf());
  copy->SetLocalPosition(source.localPosition());
  copy->SetLocalRotation(source.localRotation());
  copy->SetLocalScale(source.localScale());
  for (const auto& component : source.components()) {
    if (component->IsDestroyed()) continue;
    Component* cloned = copy->AddComponent(component->Clone());
    map.Add(component.get(), cloned);
    clonedComponents.push_back(cloned);
  }
  for (const auto& child : source.children()) {
    if (child->IsDestroyed()) continue;
    auto childCopy = CloneNode(*child, map, clonedComponents);
    childCopy->m_parent = copy.get();
    copy->m_children.push_back(std::move(childCopy));
  }
  return copy;
}

std::unique_ptr<Node> Node::CloneTree() const {
  CloneMap map;
  std::vector<Component*> cloned;
  auto copy = CloneNode(*this, map, cloned);
  // Waits for the whole tree, since a component may refer to one cloned after it.
  for (Component* component : cloned) component->RemapReferences(map);
  return copy;
}

void Destroy(Node* node) {
  if (!node || node->IsDestroyed()) return;
  // Queued rather than freed here, so a hook can destroy its own node and still return through it.
  Runtime::Get().QueueDestroy(node);
}

void Destroy(Component* component) {
  if (!component || component->IsDestroyed()) return;
  Runtime::Get().QueueDestroy(component);
}

}  // namespace engine
