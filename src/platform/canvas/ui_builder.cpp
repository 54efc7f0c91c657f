/*
 * Assembles interface nodes in code by creating a node, making sure it has a RectTransform and
 * setting its placement. The image and text helpers then add one graphic to a node that exists
 * already and return it for further settings.
 */
#include "platform/canvas/ui_builder.h"

namespace engine::ui {

Node* CreateCanvasNode(Scene& scene, const std::string& name, float matchWidthOrHeight) {
  Node* node = scene.CreateNode(name);
  EnsureRectTransform(*node);
  auto* canvas = node->AddComponent<Canvas>();
  canvas->matchWidthOrHeight = matchWidthOrHeight;
  return node;
}

Node* CreateUiNode(Node& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                   glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
  Node* node = parent.CreateChild(name);
  RectTransform& rect = EnsureRectTransform(*node);
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetSizeDelta(sizeDelta);
  rect.SetAnchoredPosition(anchoredPosition);
  return node;
}

Node* CreateStretchedNode(Node& parent, const std::string& name, glm::vec4 insets) {
  Node* node = parent.CreateChild(name);
  EnsureRectTransform(*node).Stretch(insets);
  return node;
}

Image* AddImage(Node& node, const glm::vec4& color, float cornerRadius) {
  auto* image = node.AddComponent<Image>();
  image->SetColor(color);
  // Zero or a negative radius leaves the image's own default corner setting untouched instead of
  // writing it.
  if (cornerRadius > 0.0f) image->SetCornerRadius(cornerRadius);
  return image;
}

Text* AddText(Node& node, const std::string& text, float fontSize, const glm::vec4& color, bool bold) {
  auto* label = node.AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetBold(bold);
  return label;
}

}  // namespace engine::ui
