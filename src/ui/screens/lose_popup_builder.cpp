/*
 * Assembles the lose popup's node tree and wires it to a LosePopup component. The root is switched
 * off first, then the backdrop, banner, card and button row are created, and finally the component
 * is added and its references are filled in. Positions here are the resting layout; hiding,
 * showing and the choice of visible buttons belong to LosePopup, which relies on these references
 * being set.
 */
#include "ui/screens/lose_popup_builder.h"

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_builder.h"
#include "ui/framework/fade_builders.h"
#include "ui/framework/framework_builders.h"
#include "ui/framework/ui_look.h"
#include "ui/screens/lose_popup.h"

namespace Tolvek {

namespace {

using namespace engine::ui;
using engine::Node;
using icons::IconKind;

Node* Block(Node& parent, const std::string& name, glm::vec2 position, glm::vec2 size, const glm::vec4& color,
            float radius = 10.0f) {
  Node* node = CreateUiNode(parent, name, glm::vec2(0.5f), glm::vec2(0.5f), position, size);
  Image* image = AddImage(*node, color, radius);
  look::Lip(*image, look::Darker(color, 0.72f), 8.0f);
  // Decoration only: it must not catch touches.
  image->raycastTarget = false;
  return node;
}

// The card's picture: a tower of blocks still standing through the goal line.
void TowerOverLine(Node& parent) {
  Node* picture = CreateUiNode(parent, "Picture", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -190.0f}, {420.0f, 250.0f});
  Node* ground = CreateUiNode(*picture, "Ground", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 10.0f}, {360.0f, 20.0f});
  AddImage(*ground, look::Hex(0xCDEAC0), 10.0f)->raycastTarget = false;
  // One colour per block: the loop below runs to 4, so both change together.
  const glm::vec4 colors[] = {look::Hex(0xFFB5A7), look::Hex(0xFFD166), look::Hex(0xA0C4FF), look::Hex(0xFFB5A7)};
  for (int i = 0; i < 4; ++i) {
    // Centres are 58 apart and blocks 46 high, leaving gaps of 12: y is -82, -24, 34 and 92. The
    // lowest block's bottom is -82 - 23 = -105, which is the ground's top (-125 + 20) in the
    // 250-high picture. Odd blocks sit at x 6 and even ones at -4, for a slightly uneven stack.
    Block(*picture, "Block" + std::to_string(i), {(i % 2 ? 6.0f : -4.0f), -82.0f + 58.0f * static_cast<float>(i)},
          {110.0f, 46.0f}, colors[i]);
  }
  // The goal line crosses the tower under its top blocks.
  Node* line = CreateUiNode(*picture, "Line", glm::vec2(0.5f), glm::vec2(0.5f), {30.0f, 5.0f}, {400.0f, 10.0f});
  AddImage(*line, look::Hex(look::kRed, 0.9f), 5.0f)->raycastTarget = false;
  // Centred on the line's left end: 30 - 200 = -170. The radius of 23 is half the height, which
  // gives fully round ends.
  Node* tag = CreateUiNode(*picture, "Tag", glm::vec2(0.5f), glm::vec2(0.5f), {-170.0f, 5.0f}, {120.0f, 46.0f});
  AddImage(*tag, look::Hex(look::kRed), 23.0f)->raycastTarget = false;
  Node* tagText = CreateStretchedNode(*tag, "Label");
  look::Label(*tagText, "GOAL", 28.0f, look::Hex(look::kWhite), look::Hex(0x000000, 0.3f));
}

// Every choice gets the same rectangle, 10 to 210 below the row's top, so they overlap and only
// one may be active at a time; LosePopup::Init sees to that.
PushButton* ChoiceButton(Node& row, const std::string& name, const std::string& title, const glm::vec4& color,
                         std::optional<IconKind> icon) {
  return look::Button(row, name, {0.5f, 1.0f}, {0.0f, -110.0f}, {700.0f, 200.0f}, title, color, icon, 82.0f);
}

}  // namespace

LosePopup* CreateLosePopup(Node& popups, const std::string& name) {
  Node* node = CreateStretchedNode(popups, name);
  node->SetActive(false);

  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  // Starts fully transparent; ShowPopupCR raises the alpha and keeps the colour given here.
  Image* dim = AddImage(*backdrop, look::Hex(0x0A1030, 0.0f));

  // The level text is a placeholder that Init replaces with the player's level.
  AnimatorTitleBanner* banner = CreateTitleBanner(*node, "TOO HIGH!", "LEVEL 1", {0.0f, -260.0f});

  Node* card = CreateUiNode(*node, "Card", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 150.0f}, {840.0f, 560.0f});
  look::Plate(*card, look::Hex(look::kWhite), 70.0f);
  TowerOverLine(*card);
  // Stretched across the card's width, so -80 is a margin: 840 - 80 = 760 wide.
  Node* message = CreateUiNode(*card, "Message", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 120.0f}, {-80.0f, 170.0f});
  look::Label(*message, "The building is still\nabove the line!", 52.0f, look::Hex(look::kInk), look::Hex(0xFFFFFF, 0.0f));

  // The button row slides up from under the screen.
  Node* row = CreateUiNode(*node, "Buttons", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 700.0f});
  // With the pivot on its bottom edge the row rests on the bottom of the screen and extends 700
  // upwards.
  row->GetComponent<RectTransform>()->SetPivot({0.5f, 0.0f});
  auto* rowGroup = row->AddComponent<CanvasGroup>();
  auto* rowMover = row->AddComponent<MoveAndFadeRectTransform>();
  rowMover->m_canvasGroup = rowGroup;
  rowMover->m_rectTfm = row->GetComponent<RectTransform>();
  // Equal to the row's height, so the hidden row lies just below the screen; change both together.
  rowMover->m_HideOffset = {0.0f, -700.0f};
  rowMover->m_duration = 0.4f;
  rowMover->m_easeType = engine::Ease::OutBack;

  const glm::vec4 green = look::Hex(look::kLeaf);
  const glm::vec4 gold = look::Hex(look::kGold);
  const glm::vec4 sky = look::Hex(look::kSky);
  const glm::vec4 orange = look::Hex(look::kOrange);
  auto* popup = node->AddComponent<LosePopup>();
  popup->m_retryRVBtn = ChoiceButton(*row, "retryRVBtn", "RETRY", green, IconKind::Play);
  popup->m_retryFakeRVBtn = ChoiceButton(*row, "retryFakeRVBtn", "FREE RETRY", green, std::nullopt);
  popup->m_retryVIPBtn = ChoiceButton(*row, "retryVIPBtn", "VIP RETRY", gold, std::nullopt);
  popup->m_reviveRVBtn = ChoiceButton(*row, "reviveRVBtn", "REVIVE", orange, IconKind::Play);
  popup->m_reviveFakeRVBtn = ChoiceButton(*row, "reviveFakeRVBtn", "FREE REVIVE", orange, std::nullopt);
  popup->m_reviveVIPBtn = ChoiceButton(*row, "reviveVIPBtn", "VIP REVIVE", gold, std::nullopt);
  popup->m_skipRVBtn = ChoiceButton(*row, "skipRVBtn", "SKIP LEVEL", sky, IconKind::Play);
  popup->m_skipFakeRVBtn = ChoiceButton(*row, "skipFakeRVBtn", "FREE SKIP", sky, std::nullopt);
  popup->m_skipVIPBtn = ChoiceButton(*row, "skipVIPBtn", "VIP SKIP", gold, std::nullopt);
  // Alone in the row when shown, since Init leaves no-thanks off in that layout.
  popup->m_nextBtn = ChoiceButton(*row, "nextBtn", "TRY AGAIN", green, std::nullopt);
  // Spans 280 to 400 below the row's top, 70 clear of the choice slot, so both can show together.
  popup->m_noThanksBtn = look::Button(*row, "noThanksBtn", {0.5f, 1.0f}, {0.0f, -340.0f}, {440.0f, 120.0f}, "NO, THANKS",
                                      look::Hex(0xDDE3F0), std::nullopt, 50.0f);
  // The video buttons are greyed while no video can be watched.
  for (PushButton* video : {popup->m_retryRVBtn.get(), popup->m_reviveRVBtn.get(), popup->m_skipRVBtn.get()}) {
    video->SetAdButton(true);
  }
  // Must follow the assignments above: AllButtons reads those fields and would return nothing
  // while they are empty. Init later switches on the ones it needs.
  for (PushButton* button : popup->AllButtons()) button->node().SetActive(false);

  popup->m_blockClickGO = CreateClickBlocker(*node);
  popup->m_titleBanner = banner;
  popup->m_btnContainerMove = rowMover;
  popup->m_backdrop = dim;
  popup->m_card = card;
  return popup;
}

}  // namespace Tolvek
