/*
 * Turns a tree of interface nodes into an element list and a draw list, and answers taps from the
 * same elements. Update compares the global UiStamps, the screen size and a snapshot of each
 * node's transform; on a difference it places the canvas node, collects elements, runs layout if
 * there are controllers, then places and batches. Elements are stored in pre-order, so a parent's
 * index is smaller than its children's, and the later steps rely on that to read the parent's
 * rectangle and clip.
 */
#include "platform/canvas/canvas.h"

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/mask.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
uint64_t g_enableCounter = 0;

// Glyphs are rasterised for the screen scale in steps of about 9 %, so a bouncing button does
// not fill the glyph atlas with a size per frame.
float QuantisePixelScale(float scale) {
  // The negated test also catches NaN. A node scaled to 0 during an animation lands here and gets
  // scale 1, because log2(0) is minus infinity.
  if (!(scale > 0.0f)) return 1.0f;
  // Rounds to an eighth of an octave: 1.3 has log2 0.379, times 8 is 3.03, rounded to 3, giving
  // 2^0.375 = 1.297.
  return std::exp2(std::round(std::log2(scale) * 8.0f) / 8.0f);
}

}  // namespace

// Copies settings and leaves built state, elements and enabling order at their defaults, so a
// clone builds its own list on its first update.
Canvas::Canvas(const Canvas& other)
    : ComponentBase<Canvas>(other),
      scaleMode(other.scaleMode),
      referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight),
      constantScaleFactor(other.constantScaleFactor),
      sortingOrder(other.sortingOrder),
      screenSizeOverride(other.screenSizeOverride) {}

// With a 1080x2400 screen, a 1080x1920 reference and match 0.5, the logs are 0 and 0.322, so the
// factor is 2^0.161 = 1.118, the geometric mean of 1 and 1.25.
float Canvas::ComputeScaleFactor(ScaleMode mode, glm::vec2 screen, glm::vec2 reference, float match, float constant) {
  if (mode == ScaleMode::ConstantPixelSize) return constant > 0.0f ? constant : 1.0f;
  // Avoids a division by zero and the log of a non-positive ratio; callers divide by the result,
  // so it must stay positive and finite.
  if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  const float t = std::clamp(match, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

glm::vec2 Canvas::screenSize() const {
  if (screenSizeOverride.x > 0 && screenSizeOverride.y > 0) return glm::vec2(screenSizeOverride);
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// A disabled canvas above does not count, so an inner canvas becomes a root while its outer one is
// switched off.
bool Canvas::isRootCanvas() const {
  for (Node* at = node().parent(); at; at = at->parent()) {
    if (auto* outer = at->GetComponent<Canvas>(); outer && outer->enabled()) return false;
  }
  return true;
}

void Canvas::Awake() { EnsureRectTransform(node()); }

void Canvas::OnEnable() {
  m_enableOrder = ++g_enableCounter;
  Registry().push_back(this);
  EnsureRectTransform(node()).MarkPartsDirty();
}

void Canvas::OnDisable() {
  auto& registry = Registry();
  registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
  // Elements hold raw node and component pointers, so they are dropped here. Update refuses a
  // disabled canvas, and with the list empty Raycast finds nothing.
  m_elements.clear();
  m_drawList.Clear();
  MarkLayoutDirty();
}

std::vector<Canvas*> Canvas::rootCanvases() {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : Registry()) {
    if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) roots.push_back(canvas);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->m_enableOrder < b->m_enableOrder;
  });
  return roots;
}

void Canvas::ForceUpdateCanvases() {
  for (Canvas* canvas : rootCanvases()) canvas->Update(false);
}

bool Canvas::NeedsRebuild() const {
  if (m_builtLayoutStamp != UiStamps::layout || m_builtVisualStamp != UiStamps::visual) return true;
  if (screenSize() != m_builtScreen) return true;
  for (const Element& element : m_elements) {
    const Node* owner = element.node;
    if (owner->IsDestroyed() || !owner->activeInHierarchy()) return true;
    // The snapshot is taken after placement, so the canvas's own writes compare equal and outside
    // moves show up as differences.
    if (owner->localPosition() != element.localPosition || owner->localRotation() != element.localRotation ||
        owner->localScale() != element.localScale || owner->childCount() != element.childCount) {
      return true;
    }
  }
  // A build normally puts the canvas's own node at index 0, so an empty list means nothing was
  // built since construction or OnDisable.
  return m_elements.empty();
}

bool Canvas::Update(bool force) {
  if (!nodePtr() || !isActiveAndEnabled() || !isRootCanvas()) return false;
  if (!force && !NeedsRebuild()) return false;
  // Must be computed before PlaceCanvasNode, which overwrites m_builtScreen and would hide a
  // change of screen size.
  const bool layoutChanged = force || m_builtLayoutStamp != UiStamps::layout || screenSize() != m_builtScreen;
  PlaceCanvasNode();
  CollectElements();
  // Moves, rotations and scales of nodes (press animations) need no layout.
  if (m_hasLayoutControllers && layoutChanged) RunLayout();
  PlaceAndBatch();
  // Stamps are read after the build, so marks raised by setters called during it count as already
  // built and do not cause another rebuild.
  m_builtLayoutStamp = UiStamps::layout;
  m_builtVisualStamp = UiStamps::visual;
  ++m_rebuilds;
  return true;
}

void Canvas::PlaceCanvasNode() {
  const glm::vec2 screen = screenSize();
  m_builtScreen = screen;
  m_scaleFactor = ComputeScaleFactor(scaleMode, screen, referenceResolution, matchWidthOrHeight, constantScaleFactor);
  m_size = screen / m_scaleFactor;
  RectTransform& rect = EnsureRectTransform(node());
  rect.SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
  rect.SetPivot(glm::vec2(0.5f));
  rect.SetSizeDelta(m_size);
  Node& owner = node();
  if (owner.parent()) {
    // Under a non-interface parent the canvas keeps its place; world space then differs from
    // screen pixels and worldToScreen maps between them.
    rect.SetAnchoredPosition(glm::vec2(owner.localPosition()));
  } else {
    rect.SetAnchoredPosition(screen * 0.5f);
  }
  const glm::vec3 scale{m_scaleFactor, m_scaleFactor, 1.0f};
  if (owner.localScale() != scale) owner.SetLocalScale(scale);
  // Canvas space has its origin at the centre. On a 2160 wide screen with factor 2, x = 540 maps
  // to 1080 + 540 * 2 = 2160, the right edge.
  const glm::mat4 screenFromCanvas = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(screen * 0.5f, 0.0f)), scale);
  m_worldToScreen = owner.parent() ? screenFromCanvas * glm::inverse(owner.localToWorld()) : glm::mat4(1.0f);
}

void Canvas::CollectElements() {
  m_elements.clear();
  m_hasLayoutControllers = false;
  struct Frame {
    Node* node;
    int parent;
    float alpha;
    bool blocks;
  };
  std::vector<Frame> stack;
  stack.push_back({&node(), -1, 1.0f, true});
  while (!stack.empty()) {
    const Frame frame = stack.back();
    stack.pop_back();
    Node* owner = frame.node;
    RectTransform* rect = owner->GetComponent<RectTransform>();
    // Skipping here drops the whole subtree, since children are pushed further down.
    if (!rect || !rect->enabled()) continue;
    const RectTransform::NodeParts& parts = rect->parts();
    float alpha = frame.alpha;
    bool blocks = frame.blocks;
    if (parts.group) {
      // Resetting comes before the group's own values apply: alpha 0.5 under an inherited 0.5
      // gives 0.25, but 0.5 when parent groups are ignored.
      if (parts.group->ignoreParentGroups()) {
        alpha = 1.0f;
        blocks = true;
      }
      alpha *= parts.group->alpha();
      blocks = blocks && parts.group->blocksRaycasts();
    }
    Element element;
    element.rect = rect;
    element.node = owner;
    element.graphic = parts.graphic;
    element.parent = frame.parent;
    element.alpha = alpha;
    element.blocksRaycasts = blocks;
    if (!parts.controllers.empty()) m_hasLayoutControllers = true;
    const int index = static_cast<int>(m_elements.size());
    m_elements.push_back(element);
    const auto& children = owner->children();
    // Reverse push keeps children in sibling order (pre-order, first child drawn first).
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      Node* child = it->get();
      if (child->IsDestroyed() || !child->activeInHierarchy()) continue;
      stack.push_back({child, index, alpha, blocks});
    }
  }
}

// Reads the parent's cached rectangle, so the parent must have been placed first; the canvas node
// itself gets an empty parent rectangle.
void Canvas::PlaceElement(size_t index) {
  Element& element = m_elements[index];
  const Rect parent = element.parent >= 0 ? m_elements[static_cast<size_t>(element.parent)].rect->cachedRect() : Rect{};
  element.rect->ApplyToNode(parent);
}

// Finishes the horizontal axis before the vertical one, so heights that depend on width, such as
// wrapped text, see final widths.
void Canvas::RunLayout() {
  const size_t count = m_elements.size();
  for (int axis = 0; axis < 2; ++axis) {
    // Backwards through pre-order visits children before parents, so a parent's input can be
    // computed from its children's.
    for (size_t i = count; i-- > 0;) {
      for (LayoutSource* source : m_elements[i].rect->parts().sources) {
        if (axis == 0) {
          source->CalculateLayoutInputHorizontal();
        } else {
          source->CalculateLayoutInputVertical();
        }
      }
    }
    for (size_t i = 0; i < count; ++i) {
      PlaceElement(i);
      const auto& controllers = m_elements[i].rect->parts().controllers;
      if (controllers.empty()) continue;
      // Pass 0 runs controllers that size their own node, and the node is placed again afterwards;
      // pass 1 then arranges children inside the updated rectangle.
      for (int pass = 0; pass < 2; ++pass) {
        for (LayoutController* controller : controllers) {
          if (controller->controlsSelf() != (pass == 0)) continue;
          if (axis == 0) {
            controller->SetLayoutHorizontal();
          } else {
            controller->SetLayoutVertical();
          }
        }
        if (pass == 0) PlaceElement(i);
      }
    }
  }
}

void Canvas::PlaceAndBatch() {
  m_drawList.Clear();
  m_clips.clear();
  // The clip an element hands to its children, kept apart from element.clip because a mask clips
  // its children but not its own graphic.
  std::vector<int> childClip(m_elements.size(), -1);
  for (size_t i = 0; i < m_elements.size(); ++i) {
    PlaceElement(i);
    Element& element = m_elements[i];
    Node& owner = *element.node;
    element.toScreen = m_worldToScreen * owner.localToWorld();
    element.localPosition = owner.localPosition();
    element.localRotation = owner.localRotation();
    element.localScale = owner.localScale();
    element.childCount = owner.childCount();
    element.clip = element.parent >= 0 ? childClip[static_cast<size_t>(element.parent)] : -1;
    childClip[i] = element.clip;
    const RectTransform::NodeParts& parts = element.rect->parts();
    const Rect& rect = element.rect->cachedRect();
    if (parts.mask) {
      const glm::vec4 pad = parts.mask->padding;
      glm::vec2 low{1e30f}, high{-1e30f};
      const glm::vec2 corners[4] = {{rect.x + pad.x, rect.y + pad.y},
                                    {rect.x + pad.x, rect.y + rect.height - pad.w},
                                    {rect.x + rect.width - pad.z, rect.y + rect.height - pad.w},
                                    {rect.x + rect.width - pad.z, rect.y + pad.y}};
      // Takes the screen-aligned bounds of the transformed corners, so a 100x100 mask turned by 45
      // degrees clips to about 141x141.
      for (const glm::vec2& corner : corners) {
        const glm::vec2 p{element.toScreen * glm::vec4(corner, 0.0f, 1.0f)};
        low = glm::min(low, p);
        high = glm::max(high, p);
      }
      if (element.clip >= 0) {
        const Rect& outer = m_clips[static_cast<size_t>(element.clip)];
        low = glm::max(low, outer.min());
        high = glm::min(high, outer.max());
      }
      // Disjoint clips would cross over: an inner 150..200 inside an outer 0..100 gives low 150
      // and high 100. Raising high to 150 leaves an empty rectangle instead.
      high = glm::max(high, low);
      m_clips.push_back(Rect::MinMax(low, high));
      childClip[i] = static_cast<int>(m_clips.size()) - 1;
    }
    Graphic* graphic = element.graphic;
    // Invisible graphics are left out of the draw list but keep the transform and clip set above,
    // so Raycast can still hit them.
    if (!graphic || element.alpha <= 0.0f || graphic->IsInvisible()) continue;
    MeshContext context;
    // The first column's length is the scale along x whatever the rotation.
    context.pixelScale = QuantisePixelScale(glm::length(glm::vec3(element.toScreen[0])));
    const MeshBuilder& mesh = graphic->GetMesh(rect, context);
    const bool clipped = element.clip >= 0;
    m_drawList.Append(mesh, element.toScreen, element.alpha, clipped,
                      clipped ? m_clips[static_cast<size_t>(element.clip)] : Rect{});
  }
  ++m_drawList.version;
}

void Canvas::Raycast(glm::vec2 screenPoint, std::vector<RaycastHit>& hits) {
  Update(false);
  // Reverse draw order yields the topmost graphic first. Hits are appended, so entries already in
  // the vector stay.
  for (size_t i = m_elements.size(); i-- > 0;) {
    const Element& element = m_elements[i];
    Graphic* graphic = element.graphic;
    if (!graphic || !graphic->raycastTarget || !element.blocksRaycasts) continue;
    if (element.clip >= 0 && !m_clips[static_cast<size_t>(element.clip)].Contains(screenPoint)) continue;
    // The point is taken into the element's own space, so rotated and scaled elements are tested
    // against their plain rectangle.
    const glm::vec4 local = glm::inverse(element.toScreen) * glm::vec4(screenPoint, 0.0f, 1.0f);
    if (!element.rect->cachedRect().Contains(glm::vec2(local))) continue;
    hits.push_back({graphic, element.node, static_cast<int>(i), sortingOrder, screenPoint});
  }
}

}  // namespace engine::ui
