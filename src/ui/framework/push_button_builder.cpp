#include "ui/framework/push_button_builder.h"

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"
#include "ui/framework/btn_color_changer.h"
#include "ui/framework/tolvek_image.h"
#include "ui/framework/ui_look.h"

#include <algorithm>

namespace Tolvek {

using look::Darker;

namespace {

TolvekImage* AddTolvekImage(engine::Node& node, const glm::vec4& color, float cornerRadius) {
  auto* image = node.AddComponent<TolvekImage>();
  image->SetColor(color);
  if (cornerRadius > 0.0f) image->SetCornerRadius(cornerRadius);
  image->raycastTarget = false;
  return image;
}

// Gives a graphic its colour role in the button's preset.
BtnGraphicColorChanger* Role(engine::ui::Graphic& graphic, ImageType role, std::optional<ImageType> outline = {},
                             std::optional<ImageType> gradient = {}) {
  auto* changer = graphic.node().AddComponent<BtnGraphicColorChanger>();
  changer->m_img = &graphic;
  changer->m_imageType = role;
  changer->m_outlineType = outline;
  changer->m_gradientType = gradient;
  return changer;
}

}  // namespace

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
  Image* base = AddTolvekImage(*baseNode, Darker(style.color, 0.62f), style.cornerRadius);
  ShapeStyle baseShape = base->shape();
  baseShape.shadow = true;
  baseShape.shadowOffset = {0.0f, -8.0f};
  baseShape.shadowSoftness = 18.0f;
  baseShape.shadowColor = {0.0f, 0.0f, 0.0f, 0.28f};
  base->SetShape(baseShape);
  Role(*base, ImageType::DarkColor2);

  engine::Node* face = CreateStretchedNode(*graphic, "Face", {0.0f, style.faceLift, 0.0f, 0.0f});
  Image* faceImage = AddTolvekImage(*face, style.color, style.cornerRadius);
  faceImage->SetGradientType(GradientType::Vertical);
  faceImage->SetGradientColor(Darker(style.color, 0.86f));
  Role(*faceImage, ImageType::LightColor0, std::nullopt, ImageType::MainColor);
  // A soft light band across the upper half of the face.
  engine::Node* glossNode = CreateUiNode(*face, "Gloss", {0.0f, 0.55f}, {1.0f, 1.0f});
  glossNode->GetComponent<RectTransform>()->SetOffsetMin({10.0f, 0.0f});
  glossNode->GetComponent<RectTransform>()->SetOffsetMax({-10.0f, -6.0f});
  Image* gloss = AddTolvekImage(*glossNode, glm::vec4(1.0f, 1.0f, 1.0f, 0.22f), style.cornerRadius * 0.8f);
  Role(*gloss, ImageType::LightColor2)->m_preserveAlpha = true;

  // An icon alone is centred; beside a title it takes a square at the face's left end.
  float titleLeft = 24.0f;
  if (style.icon) {
    const float side = std::min(size.x, size.y - style.faceLift) * (title.empty() ? 0.62f : 0.58f);
    const bool alone = title.empty();
    engine::Node* iconNode = CreateUiNode(*face, "Icon", {alone ? 0.5f : 0.0f, 0.5f}, {alone ? 0.5f : 0.0f, 0.5f},
                                          {alone ? 0.0f : 24.0f + side * 0.5f, 0.0f}, glm::vec2(side));
    auto* iconImage = iconNode->AddComponent<TolvekImage>();
    iconImage->SetSprite(icons::IconSprite(*style.icon, 128, icons::IconStyle::White));
    iconImage->SetPreserveAspect(true);
    iconImage->SetOutline(3.0f, Darker(style.color, 0.45f));
    iconImage->raycastTarget = false;
    Role(*iconImage, ImageType::IconColor, ImageType::IconOutlineColor);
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
  Role(*titleText, ImageType::TitleColor, ImageType::BtnOutlineColor);

  engine::Node* valueNode = CreateUiNode(*face, "Value", {0.0f, 0.0f}, {1.0f, 0.45f});
  valueNode->GetComponent<RectTransform>()->SetOffsetMin({24.0f, 10.0f});
  valueNode->GetComponent<RectTransform>()->SetOffsetMax({-24.0f, 0.0f});
  Text* valueText = AddText(*valueNode, "0", style.fontSize * 0.8f, style.titleColor, true);
  valueText->SetOutline(3.0f, Darker(style.color, 0.45f));
  valueText->SetWrap(false);
  valueText->SetBestFit(true, 17.0f, style.fontSize * 0.8f);
  valueText->raycastTarget = false;
  Role(*valueText, ImageType::TitleColor, ImageType::BtnOutlineColor);
  valueNode->SetActive(style.counter);

  // The greyed look: the whole graphic through a colour-adjust group, grey and a little darker.
  auto* veilGroup = graphic->AddComponent<TolvekCanvasGroup>();
  veilGroup->FindAllChildImages();

  // The colours: the preset asked for, else the preset closest to the style's colour (so a
  // button built from a palette colour still wears a preset and greys like the others).
  auto* colors = skinNode->AddComponent<BtnColorChanger>();
  if (style.preset) {
    colors->m_buttonTypeAsset = ButtonTypeAsset{*style.preset};
  } else if (!style.buttonType) {
    if (auto nearest = NearestColorPreset(style.color)) colors->m_buttonTypeAsset = ButtonTypeAsset{*nearest};
  }
  for (auto* changer : skinNode->GetComponentsInChildren<BtnGraphicColorChanger>(true)) {
    changer->m_btnColorChanger = colors;
  }

  auto* skin = skinNode->AddComponent<PushButtonSkin>();
  skin->m_graphicTfm = graphic;
  skin->m_titleParentArray.emplace_back(titleNode);
  skin->m_titleTmpArray.emplace_back(titleText);
  skin->m_counterParentArray.emplace_back(valueNode);
  skin->m_counterTmpArray.emplace_back(valueText);
  skin->m_blackVeilUseTolvekCanvas = true;
  skin->m_blackVeilCanvas = veilGroup;
  skin->m_blackVeilLuminosityValue = 0.8f;
  if (style.pressableFace) {
    skin->isPressableSkin = true;
    skin->m_pressableMovingPartRectTfm = face->GetComponent<RectTransform>();
    // The face sits at its lift when up and on the base when pressed.
    skin->m_pressablePartYPosesUpDown = {face->GetComponent<RectTransform>()->anchoredPosition().y,
                                         face->GetComponent<RectTransform>()->anchoredPosition().y - style.faceLift};
  }

  auto* button = buttonNode->AddComponent<PushButton>();
  button->m_skin = skin;
  if (style.buttonType) button->m_buttonType = *style.buttonType;
  button->m_useTitleText = true;
  button->m_configTitleString = title;
  button->m_useCounterText = style.counter;
  button->SetupHitbox();
  buttonNode->SetActive(true);
  return button;
}

}  // namespace Tolvek
