// A screen-space interface canvas: the root of an interface tree, drawn over the 3-D scene.
//
// The canvas's node should be a scene root: the canvas places it at the screen's centre and
// scales it by the scale factor, so world space below it is screen pixels (bottom-left origin,
// y up, as touches are). Its size in canvas units is the screen size divided by the scale
// factor; with ScaleWithScreenSize the factor blends (logarithmically) the width and height
// ratios to the reference resolution by `matchWidthOrHeight` (0 width, 1 height).
//
// Each frame the canvas stage calls Update: when nothing changed (no setter ran, no node moved,
// the screen kept its size) nothing is rebuilt; otherwise layout runs, rectangles are placed
// and the draw list is batched again. A canvas below another canvas is drawn by the outer one.
// Canvas::Raycast brings the canvas up to date first, so taps always test current rectangles.
#pragma once

#include "platform/canvas/draw_list.h"
#include "platform/canvas/rect_transform.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine::ui {

class Graphic;

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

struct RaycastHit {
  Graphic* graphic = nullptr;
  Node* node = nullptr;
  int depth = 0;            // draw order inside the canvas (larger is on top)
  int sortingOrder = 0;     // of the canvas
  glm::vec2 screenPosition{0.0f};
};

class Canvas : public ComponentBase<Canvas> {
 public:
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;
  float constantScaleFactor = 1.0f;  // ConstantPixelSize
  int sortingOrder = 0;              // larger draws later (on top) and is tapped first
  // Screen size in pixels; zero (the default) follows engine::Screen.
  glm::ivec2 screenSizeOverride{0};

  Canvas() = default;
  Canvas(const Canvas& other);

  static float ComputeScaleFactor(ScaleMode mode, glm::vec2 screen, glm::vec2 reference, float match,
                                  float constant);
  float scaleFactor() const { return m_scaleFactor; }
  glm::vec2 screenSize() const;
  // Size in canvas units (valid after an update).
  glm::vec2 size() const { return m_size; }
  bool isRootCanvas() const;
  // World to screen pixels (identity when the canvas node is a scene root).
  const glm::mat4& worldToScreen() const { return m_worldToScreen; }

  // Rebuilds when something changed; true when it did. `force` rebuilds anyway.
  bool Update(bool force = false);
  void ForceUpdate() { Update(true); }
  const DrawList& drawList() const { return m_drawList; }
  uint64_t rebuildCount() const { return m_rebuilds; }
  size_t elementCount() const { return m_elements.size(); }

  // Graphics under the screen point that catch taps, topmost first; respects canvas groups
  // (blocksRaycasts) and masks.
  void Raycast(glm::vec2 screenPoint, std::vector<RaycastHit>& hits);

  // Enabled root canvases in drawing order (sortingOrder, then enabling order).
  static std::vector<Canvas*> rootCanvases();
  static void ForceUpdateCanvases();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Element {
    RectTransform* rect = nullptr;
    Node* node = nullptr;
    Graphic* graphic = nullptr;
    int parent = -1;
    int clip = -1;  // index into m_clips
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    glm::mat4 toScreen{1.0f};
    // Snapshot used to notice direct changes of the node (tweens, scripts).
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    size_t childCount = 0;
  };
  bool NeedsRebuild() const;
  void CollectElements();
  void RunLayout();
  void PlaceAndBatch();
  void PlaceElement(size_t index);
  void PlaceCanvasNode();

  float m_scaleFactor = 1.0f;
  glm::vec2 m_size{0.0f};
  glm::vec2 m_builtScreen{-1.0f};
  glm::mat4 m_worldToScreen{1.0f};
  uint64_t m_builtLayoutStamp = 0;
  uint64_t m_builtVisualStamp = 0;
  uint64_t m_rebuilds = 0;
  bool m_hasLayoutControllers = false;
  uint64_t m_enableOrder = 0;
  std::vector<Element> m_elements;
  std::vector<Rect> m_clips;
  DrawList m_drawList;
};

}  // namespace engine::ui
