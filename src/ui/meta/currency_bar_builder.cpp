/*
 * Assembles the node trees of the currency bar and its counters, then wires the parts into the
 * public fields of the components that drive them. CreateMoneyTopCanvas builds two columns and
 * calls CreateCurrencyCounter for two templates, and that function calls CreateGainBubble when the
 * style asks for a bubble. The counter and bar roots are switched off while being built, because
 * their components must find every field filled when they become active. Keep new wiring before
 * the final SetActive of each function.
 */
#include "ui/meta/currency_bar_builder.h"

#include "ui/meta/currency_counter_gain.h"
#include "ui/meta/meta_look.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"

#include <glm/gtc/quaternion.hpp>

namespace Tolvek {

using namespace engine::ui;

namespace {

// Only the text scales with counterHeight (a height of 104 gives a font of 47.84). The node's size
// and offsets are fixed, so a very different counter height needs them adjusted.
CurrencyCounterGain* CreateGainBubble(engine::Node& parent, float counterHeight) {
  // Below the pill, its pointer up at the number.
  engine::Node* gainNode =
      CreateUiNode(parent, "Gain", {0.0f, 0.0f}, {0.0f, 0.0f}, {250.0f, -62.0f}, {230.0f, 96.0f});
  // With a centred pivot the position is that of the node's middle: its top edge lies at -62 + 48
  // = -14, just below the counter's body.
  gainNode->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  auto* group = gainNode->AddComponent<CanvasGroup>();
  group->SetBlocksRaycasts(false);

  engine::Node* spike = CreateUiNode(*gainNode, "Spike", {0.5f, 1.0f}, {0.5f, 1.0f}, {-40.0f, -14.0f}, {34.0f, 34.0f});
  // A 34 x 34 square turned by 45 degrees shows a corner as the pointer, reaching about 24 from
  // its centre.
  spike->SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
  AddImage(*spike, glm::vec4(1.0f), 6.0f)->raycastTarget = false;

  engine::Node* bubble = CreateStretchedNode(*gainNode, "Bubble", {0.0f, 0.0f, 0.0f, 10.0f});
  auto* bubbleImage = AddImage(*bubble, glm::vec4(1.0f), 36.0f);
  look::SoftShadow(*bubbleImage, {0.0f, -6.0f}, 14.0f, 0.3f);
  bubbleImage->raycastTarget = false;
  engine::Node* textNode = CreateStretchedNode(*bubble, "GainText", {12.0f, 4.0f, 12.0f, 4.0f});
  Text* text = look::BoldText(*textNode, "+0", counterHeight * 0.46f, look::Hex(look::kGreen),
                              look::Darker(look::Hex(look::kGreen), 0.45f), 3.0f);
  // Long gains shrink to fit the bubble, down to size 20, and never grow beyond the starting size.
  text->SetBestFit(true, 20.0f, counterHeight * 0.46f);

  auto* gain = gainNode->AddComponent<CurrencyCounterGain>();
  gain->m_rectTfm = gainNode->GetComponent<RectTransform>();
  gain->m_canvasGroup = group;
  gain->m_hideOffset = {0.0f, 40.0f};
  gain->m_gainTMP = text;
  gain->m_bubbleRect = bubble->GetComponent<RectTransform>();
  gain->m_spikeRect = spike->GetComponent<RectTransform>();
  gain->m_spikeHiddenPos = {-40.0f, -40.0f};
  // Must match the position the spike was created with above. The hidden position is 26 lower,
  // towards the bubble's middle.
  gain->m_spikeFinalPos = {-40.0f, -14.0f};
  // Returned inactive, with its fields already filled for the first time it is shown.
  gainNode->SetActive(false);
  return gain;
}

}  // namespace

CurrencyCounter* CreateCurrencyCounter(engine::Node& parent, const std::string& name,
                                       const CurrencyCounterStyle& style) {
  const glm::vec2 size = style.size;
  engine::Node* root = CreateUiNode(parent, name, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, size);
  // Anchor and pivot share the top-left corner, so the counter extends right and down from its
  // position.
  root->GetComponent<RectTransform>()->SetPivot({0.0f, 1.0f});
  // Remembered so that the end of the function restores the node's own flag instead of forcing it
  // on.
  const bool wasActive = root->activeSelf();
  root->SetActive(false);  // wakes with its settings in place
  // The bar's columns control the width and height of their children, so the counter has to state
  // its size here or the layout would have none to assign.
  auto* element = root->AddComponent<LayoutElement>();
  element->SetMinWidth(size.x);
  element->SetPreferredWidth(size.x);
  element->SetMinHeight(size.y);

  engine::Node* body = CreateStretchedNode(*root, "Body");
  auto* group = body->AddComponent<CanvasGroup>();
  engine::Node* shake = CreateStretchedNode(*body, "ShakeParent");

  // The pill starts under the icon's centre so the coin sits over its left end.
  const float iconSize = size.y * 1.19f;
  // For a height of 104 the icon is 123.76 wide: the pill starts at 43.3, the icon's centre is at
  // 61.9 and the amount starts at 117.6, just inside the icon's right edge. All three derive from
  // iconSize and should change together.
  engine::Node* pill = CreateStretchedNode(*shake, "Pill", {iconSize * 0.35f, 0.0f, 0.0f, 0.0f});
  // A radius of half the height makes the ends full semicircles.
  auto* pillImage = AddImage(*pill, look::Hex(look::kNavy, 0.55f), size.y * 0.5f);
  pillImage->SetOutline(4.0f, look::Hex(0xFFFFFF, 0.18f));
  look::SoftShadow(*pillImage, {0.0f, -6.0f}, 14.0f, 0.25f);
  pillImage->raycastTarget = false;

  engine::Node* icon = CreateUiNode(*shake, "Icon", {0.0f, 0.5f}, {0.0f, 0.5f}, {iconSize * 0.5f, 0.0f},
                                    glm::vec2(iconSize));
  // Negative insets make this node 6 larger than the icon on each side, which leaves a rim around
  // it.
  engine::Node* outlineNode = CreateStretchedNode(*icon, "IconOutline", glm::vec4(-6.0f));
  Image* outline = look::AddIcon(*outlineNode, icons::IconKind::Coin, icons::IconStyle::White,
                                 look::Hex(look::kNavy, 0.85f));
  // Only the Image is disabled, its node stays active; the counter receives the pointer below.
  outline->SetEnabled(false);
  engine::Node* iconImageNode = CreateStretchedNode(*icon, "IconImage");
  Image* iconImage = look::AddIcon(*iconImageNode, icons::IconKind::Coin, icons::IconStyle::Color);

  engine::Node* amount = CreateStretchedNode(*shake, "Amount", {iconSize * 0.95f, 0.0f, 30.0f, 4.0f});
  Text* text = look::BoldText(*amount, "0", style.fontSize, glm::vec4(1.0f), look::Hex(look::kNavy, 0.9f), 5.0f);
  text->SetBestFit(true, 20.0f, style.fontSize);

  auto* counter = root->AddComponent<CurrencyCounter>();
  // The body, not the root, is what moves: the root keeps its slot in the column while the
  // contents slide or fade.
  counter->rectTransform = body->GetComponent<RectTransform>();
  counter->m_layoutElement = element;
  counter->m_iconRect = icon;
  counter->m_currencyIcon = iconImage;
  counter->m_currencyOutlineIcon = outline;
  counter->m_counterTextArray.emplace_back(text);
  counter->m_canvasGroup = group;
  counter->m_shakeParent = shake;
  counter->m_useEndLoopBurst = true;
  // The two ways of appearing exclude each other. With lootApparition the move and fade flags are
  // not set and style.hiddenOffset is ignored.
  if (style.lootApparition) {
    counter->m_useLootApparition = true;
  } else {
    counter->m_useMove = true;
    counter->m_useFade = true;
    counter->m_hiddenOffset = style.hiddenOffset;
  }
  // Placed under the body and not under ShakeParent, so the bubble moves and fades with the
  // counter but does not shake with it.
  if (style.withGainBubble) counter->m_gainDisplay = CreateGainBubble(*body, size.y);
  root->SetActive(wasActive);
  return counter;
}

MoneyTopCanvas* CreateMoneyTopCanvas(engine::Node& canvasRoot, const std::string& name,
                                     const MoneyTopCanvasStyle& style) {
  engine::Node* barNode = CreateStretchedNode(canvasRoot, name);
  // Stays off until the MoneyTopCanvas component has its columns, templates and mover.
  barNode->SetActive(false);

  auto column = [&](engine::Node& parent, const char* columnName, glm::vec2 anchor, glm::vec2 position,
                    TextAnchor alignment) {
    engine::Node* node = CreateUiNode(parent, columnName, anchor, anchor, position, {0.0f, 0.0f});
    auto* rect = node->GetComponent<RectTransform>();
    // The anchor doubles as pivot, so a column grows away from its corner: {0, 1} to the right and
    // down, {1, 1} to the left and down.
    rect->SetPivot(anchor);
    auto* layout = node->AddComponent<VerticalLayoutGroup>();
    layout->SetSpacing(style.spacing);
    layout->SetChildAlignment(alignment);
    layout->SetChildControlWidth(true);
    layout->SetChildControlHeight(true);
    // Without forced expansion the counters keep the sizes their LayoutElement asks for.
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    // The column is created with zero size; the fitter gives it the preferred size of its
    // contents, so it follows counters being added or removed.
    auto* fitter = node->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    return layout;
  };

  VerticalLayoutGroup* left = column(*barNode, "LeftColumn", {0.0f, 1.0f}, style.leftColumnPosition, TextAnchor::UpperLeft);

  // The mover acts on this stretched parent, so its slide does not compete with the position and
  // size of the column inside.
  engine::Node* rightGroup = CreateStretchedNode(*barNode, "RightGroup");
  auto* rightAlpha = rightGroup->AddComponent<CanvasGroup>();
  rightAlpha->SetBlocksRaycasts(false);
  auto* mover = rightGroup->AddComponent<MoveAndFadeRectTransform>();
  mover->m_canvasGroup = rightAlpha;
  mover->m_rectTfm = rightGroup->GetComponent<RectTransform>();
  // Far enough to clear the screen with the default style: a 320 wide counter placed 40 from the
  // edge needs 360.
  mover->m_HideOffset = {480.0f, 0.0f};
  VerticalLayoutGroup* right =
      column(*rightGroup, "RightColumn", {1.0f, 1.0f}, style.rightColumnPosition, TextAnchor::UpperRight);

  engine::Node* templates = CreateStretchedNode(*barNode, "Templates");
  // Switched off before the templates are made, so they stay dormant although
  // CreateCurrencyCounter restores their own active flag.
  templates->SetActive(false);
  CurrencyCounter* mainTemplate = CreateCurrencyCounter(*templates, "MainCurrencyCounter");
  CurrencyCounterStyle secondaryStyle;
  secondaryStyle.size = {320.0f, 88.0f};
  secondaryStyle.fontSize = 46.0f;
  secondaryStyle.withGainBubble = false;
  // Selects growing in place over sliding, so the default hiddenOffset has no effect on this
  // template.
  secondaryStyle.lootApparition = true;
  CurrencyCounter* secondaryTemplate = CreateCurrencyCounter(*templates, "SecondaryCurrencyCounter", secondaryStyle);

  auto* bar = barNode->AddComponent<MoneyTopCanvas>();
  bar->m_leftLayoutRectTFM = left->node().GetComponent<RectTransform>();
  bar->m_rightLayoutRectTFM = right->node().GetComponent<RectTransform>();
  bar->m_mainCurrencyCounterPrefab = mainTemplate->nodePtr();
  bar->m_secondaryCurrencyCounterPrefab = secondaryTemplate->nodePtr();
  bar->m_secondaryParentMoveAndFade = mover;
  bar->m_mainCurrencyVerticalLayout = left;
  bar->m_secondaryCurrencyVerticalLayout = right;
  // Unlike a counter, the bar is always switched on here, whatever its state was after creation.
  barNode->SetActive(true);
  return bar;
}

}  // namespace Tolvek
