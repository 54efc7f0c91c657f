/*
 * Assembles node trees in code and wires the finished pieces into the component that drives them.
 * Both builders return a node or component that is still inactive, and the caller activates it
 * when it is needed.
 */
#include "ui/framework/framework_builders.h"

#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"

namespace Tolvek {

ProcessingPopup* CreateProcessingPopup(engine::Node& canvasRoot, const std::string& name) {
  using namespace engine::ui;
  engine::Node* node = CreateStretchedNode(canvasRoot, name);
  node->SetActive(false);
  AddImage(*node, {0.02f, 0.02f, 0.06f, 0.72f});  // dims the screen and swallows taps

  engine::Node* panel = CreateUiNode(*node, "Panel", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {620.0f, 360.0f});
  Image* panelImage = AddImage(*panel, {0.12f, 0.14f, 0.22f, 1.0f}, 48.0f);
  ShapeStyle shape = panelImage->shape();
  shape.shadow = true;
  shape.shadowSoftness = 24.0f;
  panelImage->SetShape(shape);

  engine::Node* indicator = CreateUiNode(*panel, "ProcessIndicator", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -120.0f},
                                         {110.0f, 110.0f});
  // A three-quarter disc with a hole of the panel's colour reads as a spinning ring.
  const glm::vec4 panelColor{0.12f, 0.14f, 0.22f, 1.0f};
  // The radius of 55 is half of the 110 side, which makes the square a disc. The missing quarter
  // is what lets the eye see it turn.
  Image* ring = AddImage(*indicator, {1.0f, 1.0f, 1.0f, 0.9f}, 55.0f);
  ring->SetType(ImageType::Filled);
  ring->SetFillMethod(FillMethod::Radial360);
  ring->SetFillAmount(0.75f);
  // An inset of 14 on each side leaves 110 - 28 = 82, and the radius of 41 is half of that, so the
  // ring is 14 thick. The hole hides the disc only while its colour matches the panel's.
  engine::Node* hole = CreateStretchedNode(*indicator, "Hole", glm::vec4(14.0f));
  AddImage(*hole, panelColor, 41.0f);

  engine::Node* label = CreateUiNode(*panel, "Message", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 80.0f}, {-60.0f, 90.0f});
  Text* text = AddText(*label, "", 56.0f, {1.0f, 1.0f, 1.0f, 1.0f}, true);

  auto* popup = node->AddComponent<ProcessingPopup>();
  popup->m_message = text;
  // ProcessingPopup::Update turns this image's node, so the hole, being its child, turns along
  // with it.
  popup->m_processIndicator = ring;
  return popup;
}

engine::Node* CreateClickBlocker(engine::Node& screen, const std::string& name) {
  engine::Node* blocker = engine::ui::CreateStretchedNode(screen, name);
  // Opacity 0 keeps the blocker invisible; the image is there to take the taps.
  engine::ui::AddImage(*blocker, {0.0f, 0.0f, 0.0f, 0.0f});
  blocker->SetActive(false);
  return blocker;
}

}  // namespace Tolvek
