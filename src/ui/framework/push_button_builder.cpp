#include "ui/framework/push_button_builder.h"

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"
#include "ui/framework/ui_look.h"

#include <algorithm>

namespace Tolvek {

using look::Darker;

PushButton* CreatePushButton(engine::Node& parent, const std::string& name, glm::vec2 anchoredPosition, glm::vec2 size,
                             const std::string& title, const PushButtonStyle& style) {
  using namespace engine::ui;
  engine::Node* buttonNode = CreateUiNode(parent, name, glm::vec2(0.5f), glm::vec2(0.5f), anchoredPosition, size);
  // Built inactive so that the button wakes with its skin and settings in place.
  buttonNode->SetActive(false);
  engine::Node* skinNode = CreateStretchedNode(*buttonNode, "Skin");
  skinNode->AddComponent<CanvasGroup>();
  engine::Node* graphic = CreateStretchedNode(*skinNode, "Graphic");
  // The base shows as the button's edge below the face; a pressed face covers it exactly.
  engine::Node* baseNode = CreateStretchedNode(*graphic, "Base", {0.0f, 0.0f, 0.0f, style.faceLift});
  Image* base = AddImage(*baseNode, Darker(style.color, 0.62f), style.cornerRadius);
  ShapeStyle baseShape = base->shape();
  baseShape.shadow = true;
  baseShape.shadowOffset = {0.0f, -8.0f};
  baseShape.shadowSoftness = 18.0f;
  baseShape.shadowColor = {0.0f, 0.0f, 0.0f, 0.28f};
  base->SetShape(baseShape);
  base->raycastTarget = false;

  engine::Node* face = CreateStretchedNode(*graphic, "Face", {0.0f, style.faceLift, 0.0f, 0.0f});
  Image* faceImage = AddImage(*face, style.color, style.cornerRadius);
  faceImage->SetGradientType(GradientType::Vertical);
  faceImage->SetGradientColor(Darker(style.color, 0.86f));
  faceImage->raycastTarget = false;

  // An icon alone is centred; beside a title it takes a square at the face's left end.
  float titleLeft = 24.0f;
  if (style.icon) {
    const float side = std::min(size.x, size.y - style.faceLift) * (title.empty() ? 0.62f : 0.58f);
    const bool alone = title.empty();
    engine::Node* iconNode = CreateUiNode(*face, "Icon", {alone ? 0.5f : 0.0f, 0.5f}, {alone ? 0.5f : 0.0f, 0.5f},
                                          {alone ? 0.0f : 24.0f + side * 0.5f, 0.0f}, glm::vec2(side));
    auto* iconImage = iconNode->AddComponent<Image>();
    iconImage->SetSprite(icons::IconSprite(*style.icon, 128, icons::IconStyle::White));
    iconImage->SetPreserveAspect(true);
    iconImage->raycastTarget = false;
    if (!alone) titleLeft = 24.0f + side + 12.0f;
  }

  // With a counter the title takes the upper part of the face and the value the lower part.
  engine::Node* titleNode = CreateUiNode(*face, "Title", {0.0f, style.counter ? 0.45f : 0.0f}, {1.0f, 1.0f});
  titleNode->GetComponent<RectTransform>()->SetOffsetMin({titleLeft, style.counter ? 0.0f : 8.0f});
  titleNode->GetComponent<RectTransform>()->SetOffsetMax({-24.0f, -8.0f});
  Text* titleText = AddText(*titleNode, title, style.fontSize, style.titleColor, true);
  titleText->SetOutline(3.0f, Darker(style.color, 0.45f));
  titleText->SetShadow(true, {0.0f, -4.0f}, Darker(style.color, 0.45f));
  titleText->SetWrap(false);
  titleText->SetBestFit(true, 17.0f, style.fontSize);
  titleText->raycastTarget = false;

  engine::Node* valueNode = CreateUiNode(*face, "Value", {0.0f, 0.0f}, {1.0f, 0.45f});
  valueNode->GetComponent<RectTransform>()->SetOffsetMin({24.0f, 10.0f});
  valueNode->GetComponent<RectTransform>()->SetOffsetMax({-24.0f, 0.0f});
  Text* valueText = AddText(*valueNode, "0", style.fontSize * 0.8f, style.titleColor, true);
  valueText->SetOutline(3.0f, Darker(style.color, 0.45f));
  valueText->SetWrap(false);
  valueText->SetBestFit(true, 17.0f, style.fontSize * 0.8f);
  valueText->raycastTarget = false;
  valueNode->SetActive(style.counter);

  engine::Node* veil = CreateStretchedNode(*graphic, "BlackVeil");
  Image* veilImage = AddImage(*veil, {0.05f, 0.05f, 0.08f, 0.45f}, style.cornerRadius);
  veilImage->raycastTarget = false;
  veil->SetActive(false);

  auto* skin = skinNode->AddComponent<PushButtonSkin>();
  skin->m_graphicTfm = graphic;
  skin->m_titleParentArray.emplace_back(titleNode);
  skin->m_titleTmpArray.emplace_back(titleText);
  skin->m_counterParentArray.emplace_back(valueNode);
  skin->m_counterTmpArray.emplace_back(valueText);
  skin->m_blackVeilGOArray.emplace_back(veil);
  if (style.pressableFace) {
    skin->isPressableSkin = true;
    skin->m_pressableMovingPartRectTfm = face->GetComponent<RectTransform>();
    // The face sits at its lift when up and on the base when pressed.
    skin->m_pressablePartYPosesUpDown = {face->GetComponent<RectTransform>()->anchoredPosition().y,
                                         face->GetComponent<RectTransform>()->anchoredPosition().y - style.faceLift};
  }

  auto* button = buttonNode->AddComponent<PushButton>();
  button->m_skin = skin;
  button->m_useTitleText = true;
  button->m_configTitleString = title;
  button->m_useCounterText = style.counter;
  button->SetupHitbox();
  buttonNode->SetActive(true);
  return button;
}

}  // namespace Tolvek
