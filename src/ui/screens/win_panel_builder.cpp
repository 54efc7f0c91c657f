/*
 * Assembles the win panel's node tree and returns the WinPanel component that is to drive it.
 * CreateWinPanel makes the backdrop, the banner, the main column and the button row, then adds the
 * WinPanel and stores pointers to those pieces in its fields. The helpers before it make the
 * recurring parts: a mover that slides and fades a group, a collect button, the turning rays and
 * the unlock gauge. WireUnlockGauge joins panel and gauge through two callbacks: one picks the
 * next item, the other runs the fill and reports its end.
 */
#include "ui/screens/win_panel_builder.h"

#include "config/game_config.h"
#include "data/game_datas.h"
#include "ui/meta/currency_bar_builder.h"
#include "ui/meta/item_unlock_gauge.h"
#include "ui/meta/reward_gauge_builder.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"
#include "ui/framework/fade_builders.h"
#include "ui/framework/framework_builders.h"
#include "ui/framework/push_button_builder.h"
#include "ui/framework/ui_look.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/shop_item_icons.h"
#include "ui/screens/win_panel.h"

#include <memory>

namespace Tolvek {
namespace {

using namespace engine::ui;
using engine::Node;

// A CanvasGroup already on the node is reused, so the fade acts on the group that is there. The
// mover itself is added on each call, so call this once per node.
MoveAndFadeRectTransform* Mover(Node& node, glm::vec2 hideOffset, float duration = 0.4f) {
  auto* group = node.GetComponent<CanvasGroup>();
  if (!group) group = node.AddComponent<CanvasGroup>();
  auto* mover = node.AddComponent<MoveAndFadeRectTransform>();
  mover->m_canvasGroup = group;
  mover->m_rectTfm = node.GetComponent<RectTransform>();
  mover->m_HideOffset = hideOffset;
  mover->m_duration = duration;
  return mover;
}

// The position is set again after the anchors move to the parent's bottom centre, so that it
// counts from there: {0, 360} means 360 units above the row's bottom edge.
PushButton* CollectButton(Node& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                          const std::string& title, uint32_t colour, std::optional<icons::IconKind> icon = std::nullopt) {
  PushButtonStyle style;
  style.color = look::Hex(colour);
  style.fontSize = 70.0f;
  style.counter = true;
  style.pressableFace = true;
  style.icon = icon;
  PushButton* button = CreatePushButton(parent, name, position, size, title, style);
  RectTransform* rect = button->rectTransform();
  rect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  rect->SetAnchoredPosition(position);
  button->m_isLoopBouncing = true;
  return button;
}

// Gold rays turning slowly behind the reward: the reveal's burst. Short enough to turn and pulse
// within the plate, off the banner and the scene.
Node* Rays(Node& parent) {
  Node* rays = CreateUiNode(parent, "Rays", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, -10.0f}, {10.0f, 10.0f});
  for (int i = 0; i < 8; ++i) {
    Node* ray = CreateUiNode(*rays, "Ray" + std::to_string(i), glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f},
                             {60.0f, 320.0f});
    // Each bar is centred, so it sticks out on both sides and half a turn is enough: eight bars at
    // steps of 22.5 degrees, from 0 to 157.5, show sixteen evenly spaced rays.
    ray->SetLocalRotation(glm::angleAxis(glm::radians(22.5f * static_cast<float>(i)), glm::vec3(0.0f, 0.0f, 1.0f)));
    Image* image = AddImage(*ray, look::Hex(look::kGold, 0.11f), 30.0f);
    image->raycastTarget = false;
  }
  // A full turn ends where it began and the linear ease keeps the speed even, so restarting the
  // loop shows no jump.
  engine::tween::LocalRotateBy(rays, {0.0f, 0.0f, -360.0f}, 14.0f)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
  // At the peak a bar of 320 is 345.6 long and reaches 172.8 from its centre. With the offset of
  // 10 that is 182.8 from the plate's middle, inside its half height of 200. Check this sum before
  // changing the length, the scale or the plate.
  engine::tween::Scale(rays, 1.08f, 1.2f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
  return rays;
}

// The unlock gauge in its place: a plate with the previewed item's icon on the left (a lock
// over it until the gauge is full), the item's name, and the bar with its percentage. The gauge
// sets the bar's width in percent, so the bar lives in a frame that maps 100 units onto the track.
struct UnlockGaugeParts {
  ItemUnlockGauge* gauge;
  Text* itemName;
};
// The visible parts go under a Body node, while the gauge component sits on the place itself, the
// same node that CreateWinPanel gives a mover.
UnlockGaugeParts UnlockGauge(Node& place) {
  Node* body = CreateStretchedNode(place, "Body");
  look::Plate(*body, look::Hex(look::kNavy, 0.62f), 40.0f);

  Node* frame = CreateUiNode(*body, "PreviewFrame", {0.0f, 0.5f}, {0.0f, 0.5f}, {100.0f, 0.0f}, {148.0f, 148.0f});
  AddImage(*frame, look::Hex(look::kWhite), 30.0f)->raycastTarget = false;
  Node* previewNode = CreateStretchedNode(*frame, "Preview", glm::vec4(12.0f));
  Image* preview = AddImage(*previewNode, look::Hex(look::kWhite));
  preview->raycastTarget = false;
  preview->SetPreserveAspect(true);
  Node* lock = CreateUiNode(*frame, "Lock", {1.0f, 0.0f}, {1.0f, 0.0f}, {-14.0f, 14.0f}, {64.0f, 64.0f});
  AddImage(*lock, look::Hex(look::kNavy), 32.0f)->raycastTarget = false;
  Node* lockIcon = CreateStretchedNode(*lock, "Icon", glm::vec4(12.0f));
  look::AddIcon(*lockIcon, icons::IconKind::Lock, icons::IconStyle::White);

  // The text column right of the preview: the item's name (or the unlock) over the bar.
  Node* name = CreateUiNode(*body, "ItemName", {0.0f, 0.5f}, {1.0f, 0.5f}, {105.0f, 38.0f}, {-250.0f, 64.0f});
  Text* nameText = look::Label(*name, "", 46.0f, look::Hex(look::kGold), look::Hex(0x7A3E00, 0.7f));
  nameText->SetAlignment(TextAnchor::MiddleLeft);
  // Takes the same rectangle as the item's name, since the two replace each other: the name and
  // the lock go into the gauge's not-complete list, this one into its completed list. It starts
  // hidden to match an unfilled gauge.
  Node* unlocked = CreateUiNode(*body, "Unlocked", {0.0f, 0.5f}, {1.0f, 0.5f}, {105.0f, 38.0f}, {-250.0f, 64.0f});
  look::Label(*unlocked, "UNLOCKED!", 50.0f, look::Hex(look::kLeaf), look::Hex(0x0B4A1A, 0.8f))
      ->SetAlignment(TextAnchor::MiddleLeft);
  unlocked->SetActive(false);

  constexpr float kTrackWidth = 570.0f;
  constexpr float kInset = 7.0f;
  // The position is that of the track's centre, so half the width is added to put its left edge at
  // 200, clear of the preview frame.
  Node* track = CreateUiNode(*body, "Track", {0.0f, 0.5f}, {0.0f, 0.5f}, {200.0f + kTrackWidth * 0.5f, -32.0f},
                             {kTrackWidth, 58.0f});
  AddImage(*track, look::Hex(0x0A1030, 0.85f), 29.0f)->raycastTarget = false;
  Node* area = CreateUiNode(*track, "FillArea", {0.0f, 0.5f}, {0.0f, 0.5f}, {kInset, 0.0f}, {100.0f, 44.0f});
  area->GetComponent<RectTransform>()->SetPivot({0.0f, 0.5f});
  // The usable width is 570 - 2 * 7 = 556, so the scale is 5.56 and a fill 50 units wide covers
  // 278, half of the track. Changing the track's width or inset needs no change in the gauge.
  area->SetLocalScale({(kTrackWidth - 2.0f * kInset) / 100.0f, 1.0f, 1.0f});
  Node* fill = CreateUiNode(*area, "Fill", {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 44.0f});
  auto* fillRect = fill->GetComponent<RectTransform>();
  // With the pivot on the left edge the fill grows to the right from zero width.
  fillRect->SetPivot({0.0f, 0.5f});
  AddImage(*fill, look::Hex(look::kGold))->raycastTarget = false;
  Node* glowNode = CreateStretchedNode(*fill, "Glow");
  Image* glow = AddImage(*glowNode, look::Hex(look::kWhite, 0.0f));
  glow->raycastTarget = false;
  // Hangs on the track and not on the fill area, whose horizontal scale would stretch the digits.
  Node* percent = CreateStretchedNode(*track, "Percent");
  Text* percentText = look::Label(*percent, "0%", 40.0f);

  auto* gauge = place.AddComponent<ItemUnlockGauge>();
  gauge->m_parentRectTfm = body->GetComponent<RectTransform>();
  gauge->m_gaugeRectTfm = fillRect;
  gauge->m_innerGaugeRawImg = glow;
  gauge->m_completionPercentTxt = percentText;
  gauge->m_perviewImg = preview;
  gauge->m_notCompleteGOArray = {lock, name};
  gauge->m_completedGOArray = {unlocked};
  return {gauge, nameText};
}

// The gauge leads to the next item of the win panel's list; no item left, no gauge.
void WireUnlockGauge(WinPanel& win, ItemUnlockGauge& gauge, Text& itemName) {
  // The callbacks are kept by the panel and may run when the gauge's nodes are gone, so they hold
  // Refs and check them on each call.
  engine::Ref<ItemUnlockGauge> gaugeRef(&gauge);
  engine::Ref<Text> nameRef(&itemName);
  // Returns false, leaving the gauge untouched, when the gauge is gone, the services are not set
  // or no item is left. True means that the item, its icon and its name are in place for the fill.
  win.m_prepareUnlockGauge = [gaugeRef, nameRef] {
    ItemUnlockGauge* unlock = gaugeRef.get();
    if (!unlock || !UIServices::IsSet()) return false;
    const UnlockableContentRef next = UIServices::Datas().SelectNextWinPanelUnlockableContent();
    if (!next) return false;
    unlock->m_rewardContent = next;
    unlock->SetInstantInitValue(&ShopItemIconSprite(*next));
    if (Text* name = nameRef.get()) name->SetText(next->displayName.empty() ? next->name : next->displayName);
    return true;
  };
  // One listener at a time: a fill cut short (the panel gone) never answers a later one.
  auto listening = std::make_shared<engine::Subscription>();
  // The finish event is shared by the whole class, so the subscription must outlive this call.
  // Copies of the callback share the one held in listening, and a new run replaces the former
  // listener.
  win.m_animateUnlockGauge = [gaugeRef, listening](std::function<void(bool)> finished) {
    ItemUnlockGauge* unlock = gaugeRef.get();
    if (!unlock) {
      // The caller gets its answer even without a gauge, so a sequence that waits for it can go
      // on.
      finished(false);
      return;
    }
    *listening = ItemUnlockGauge::onAnimationFinishAction.Subscribe(std::move(finished));
    // Comes after the subscription, so that a finish raised during this very call is still heard.
    unlock->AnimateGauge();
  };
}

}  // namespace

// The returned component lives on the new node under panels, so the caller does not delete it. The
// currency bar is not set here: the caller assigns m_currencyBar.
WinPanel* CreateWinPanel(Node& panels, const std::string& name) {
  Node* node = CreateStretchedNode(panels, name);
  // Switched off before the first child is made, so the half-built panel is not shown.
  node->SetActive(false);

  // The backdrop dims the level and catches taps, so nothing aims at the rubble behind.
  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  // Starts fully transparent and goes to the panel as m_modalImg. It keeps its default raycast
  // setting, unlike the decorative images above, because it has to catch taps.
  Image* modal = AddImage(*backdrop, look::Hex(0x0A1030, 0.0f));

  AnimatorTitleBanner* banner = CreateTitleBanner(*node, "LEVEL COMPLETE!", "LEVEL 1", {0.0f, -340.0f});

  // The main column: the reward on a plate, the unlock gauge's place under it; the plate starts
  // under the banner's level pill.
  Node* column = CreateUiNode(*node, "Column", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 70.0f}, {900.0f, 700.0f});
  MoveAndFadeRectTransform* columnMover = Mover(*column, {0.0f, -260.0f}, 0.45f);
  columnMover->m_easeType = engine::Ease::OutBack;
  // Hung from the column's top with its centre 200 down, the 400 high plate fills the upper part
  // and leaves 300 of the 700 below. The gauge's place spans 20 to 200 from the bottom, which
  // keeps a gap of 100.
  Node* plate = CreateUiNode(*column, "RewardPlate", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -200.0f}, {820.0f, 400.0f});
  look::Plate(*plate, look::Hex(look::kNavy, 0.62f), 60.0f);
  Node* rays = Rays(*plate);
  Node* caption = CreateUiNode(*plate, "Caption", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -75.0f}, {700.0f, 90.0f});
  look::Label(*caption, "REWARD", 64.0f, look::Hex(look::kGold), look::Hex(0x7A3E00, 0.7f));
  CurrencyCounter* gained = CreateCurrencyCounter(
      *plate, "GainedCurrency", {.size = {560.0f, 170.0f}, .fontSize = 120.0f, .withGainBubble = false, .hiddenOffset = {0.0f, -60.0f}});
  // Moves the counter to the plate's centre, 50 below the middle. Its top is then at +35, while
  // the caption's bottom is at +80, so the two do not touch.
  if (RectTransform* rect = gained->node().GetComponent<RectTransform>()) {
    rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    rect->SetPivot(glm::vec2(0.5f));
    rect->SetAnchoredPosition({0.0f, -50.0f});
  }
  // Without services or a main currency the counter keeps the type it was created with.
  if (UIServices::IsSet()) {
    if (const auto& currency = UIServices::Config().meta.mainCurrency) gained->SetType(*currency);
  }
  Node* unlockPlace = CreateUiNode(*column, "ItemUnlockGauge", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 110.0f}, {820.0f, 180.0f});
  // A mover of its own, inside the column's, lets the gauge come in later than the plate.
  MoveAndFadeRectTransform* unlockMover = Mover(*unlockPlace, {0.0f, -120.0f});
  const UnlockGaugeParts unlockGauge = UnlockGauge(*unlockPlace);

  // The button row: the multiplier gauge over the collect buttons, no-thanks under them.
  Node* row = CreateUiNode(*node, "Buttons", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 800.0f});
  // The pivot on the bottom edge makes the row rise 800 units from the bottom of the panel.
  row->GetComponent<RectTransform>()->SetPivot({0.5f, 0.0f});
  MoveAndFadeRectTransform* rowMover = Mover(*row, {0.0f, -700.0f}, 0.45f);
  rowMover->m_easeType = engine::Ease::OutBack;
  LineRewardGaugeMultiplier* gauge = CreateLineRewardGauge(*row, "RewardGauge", {0.0f, 0.0f});
  if (RectTransform* rect = gauge->node().GetComponent<RectTransform>()) {
    rect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 600.0f});
  }
  // The four collect buttons share one place and size, so swapping one for another does not shift
  // the row. This builder hides none of them.
  const glm::vec2 mainSize{660.0f, 210.0f};
  const glm::vec2 mainPosition{0.0f, 360.0f};
  PushButton* normal = CollectButton(*row, "normalCollectBtn", mainPosition, mainSize, "COLLECT", look::kLeaf);
  PushButton* rv = CollectButton(*row, "RVMultiplyCollectBtn", mainPosition, mainSize, "CLAIM", look::kSky,
                                 icons::IconKind::Play);
  rv->SetAdButton(true);
  PushButton* free = CollectButton(*row, "FakeRVMultiplyCollectBtn", mainPosition, mainSize, "FREE", look::kOrange);
  PushButton* vip = CollectButton(*row, "VIPCollectBtn", mainPosition, mainSize, "COLLECT x5", look::kAmber);
  PushButtonStyle quiet;
  quiet.color = look::Hex(look::kNavy, 0.5f);
  quiet.fontSize = 46.0f;
  quiet.faceLift = 6.0f;
  PushButton* noThanks = CreatePushButton(*row, "noThanksBtn", {0.0f, 150.0f}, {420.0f, 100.0f}, "No, thanks", quiet);
  noThanks->rectTransform()->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  noThanks->rectTransform()->SetAnchoredPosition({0.0f, 150.0f});

  auto* win = node->AddComponent<WinPanel>();
  // Made after the other children, so it comes last under the panel's node.
  win->m_blockClickGO = CreateClickBlocker(*node);
  win->m_titleBanner = banner;
  win->m_burstFx = rays;
  win->m_modalImg = modal;
  win->m_verticalLayoutMoveAndFade = columnMover;
  win->m_currencyGainCounterDisplay = gained;
  win->m_itemUnlockGaugeMoveAndFade = unlockMover;
  // The gauge follows the reward's count quickly: the buttons wait for it.
  win->m_itemGaugeShowDelay = 0.3f;
  win->m_itemGaugeUpdateDelay = 0.4f;
  WireUnlockGauge(*win, *unlockGauge.gauge, *unlockGauge.itemName);
  win->m_btnContainerMove = rowMover;
  win->m_normalCollectBtn = normal;
  win->m_RVMultiplyCollectBtn = rv;
  win->m_FakeRVMultiplyCollectBtn = free;
  win->m_VIPCollectBtn = vip;
  win->m_noThanksBtn = noThanks;
  win->m_RVMultiplierManager = gauge;
  // The multiplier gauge is built before the buttons, so it can be given these two only now.
  gauge->m_RV_PushBtn = rv;
  gauge->m_Fake_RVPushBtn = free;
  return win;
}

}  // namespace Tolvek
