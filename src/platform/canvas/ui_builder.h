// Small helpers to build interface trees in code (screens, demos, tests, benchmarks).
//
//   Node* root = CreateCanvasNode(scene, "MenuCanvas");
//   Node* title = CreateUiNode(*root, "Title", {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -120}, {800, 140});
//   AddText(*title, "LEVEL 3", 72, colors::white, true);
#pragma once

#include "platform/canvas/canvas.h"
#include "platform/canvas/image.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/scene/scene.h"

#include <string>

namespace engine::ui {

// A scene root with a Canvas (portrait 1080x1920 reference, matching width by default).
Node* CreateCanvasNode(Scene& scene, const std::string& name, float matchWidthOrHeight = 0.0f);
// A child with a RectTransform; anchors, anchored position and size as given.
Node* CreateUiNode(Node& parent, const std::string& name, glm::vec2 anchorMin = glm::vec2(0.5f),
                   glm::vec2 anchorMax = glm::vec2(0.5f), glm::vec2 anchoredPosition = glm::vec2(0.0f),
                   glm::vec2 sizeDelta = glm::vec2(100.0f));
// A child stretched over its parent with insets (left, bottom, right, top).
Node* CreateStretchedNode(Node& parent, const std::string& name, glm::vec4 insets = glm::vec4(0.0f));
Image* AddImage(Node& node, const glm::vec4& color, float cornerRadius = 0.0f);
Text* AddText(Node& node, const std::string& text, float fontSize, const glm::vec4& color, bool bold = false);

}  // namespace engine::ui
