/*
 * Builds the main scene's UI tree in code and connects it: the menu and HUD with the other panels,
 * the shared currency bar, the popups, and one manager that receives the screens. Each builder
 * here creates the nodes first, then adds the screen's component and fills its fields with them,
 * and BuildMainSceneUI joins the screens to each other. The root stays inactive until the fields
 * are filled and the screens registered, so the components wake with complete data. Parts that
 * need the services' config at build time check that the services are set, while callbacks read
 * them when they run. Callbacks hold engine references instead of raw pointers and test them, so a
 * call after a screen is gone does nothing.
 */
#include "ui/screens/main_scene_ui.h"

#include "platform/animation/animator.h"
#include "platform/animation/node_bindings.h"
#include "platform/camera_rig/virtual_camera.h"
#include "platform/canvas/animation_bindings.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/scene.h"
#include "gameplay/input/slide_area.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "ui/meta/currency_bar_builder.h"
#include "ui/meta/flying_currency.h"
#include "ui/meta/progression_builders.h"
#include "ui/meta/rival_builders.h"
#include "ui/meta/upgrade_container_builder.h"
#include "ui/framework/fade_builders.h"
#include "ui/framework/canvas_fitter.h"
#include "ui/framework/ui_services.h"
#include "ui/framework/framework_builders.h"
#include "ui/framework/move_and_fade_rect_transform.h"
#include "ui/screens/ads/editor_ad_screens.h"
#include "ui/screens/game_panel.h"
#include "ui/screens/leave_game_popup.h"
#include "ui/screens/lose_popup.h"
#include "ui/screens/lose_popup_builder.h"
#include "ui/screens/main_panel.h"
#include "ui/screens/main_scene_ui_manager.h"
#include "ui/screens/shop_panel.h"
#include "ui/screens/shop_panel_builder.h"
#include "ui/screens/purchasing/purchase_builders.h"
#include "ui/screens/purchasing/purchase_screens.h"
#include "ui/screens/win_panel.h"
#include "ui/screens/win_panel_builder.h"
#include "ui/screens/item_unlock_popup.h"
#include "ui/screens/settings_builder.h"
#include "ui/screens/settings_panel.h"
#include "ui/screens/settings_ui.h"
#include "ui/framework/ui_look.h"

#include <memory>

namespace Tolvek {
namespace {

using namespace engine::ui;
using engine::Node;
using icons::IconKind;

// Keeps the edge under an ad banner free: the screens' layers shrink away from it.
class BannerInsets : public engine::ComponentBase<BannerInsets> {
 public:
  // The stretched layers to shrink. BuildMainSceneUI fills the list while the root is still
  // inactive, so the first Apply in Awake already reaches them.
  std::vector<engine::Ref<RectTransform>> m_layers;

  BannerInsets() = default;
  // Copies the layer references but not the subscription, whose handler is bound to the other
  // object's `this`. The copy subscribes for itself in its own Awake.
  BannerInsets(const BannerInsets& other) : engine::ComponentBase<BannerInsets>(other), m_layers(other.m_layers) {}
  // After a copy the references still name the source's layers; the map gets the chance to point
  // each one at its counterpart in the clone.
  void RemapReferences(const engine::CloneMap& map) override {
    for (auto& layer : m_layers) map.Remap(layer);
  }

 protected:
  // The event reports only later changes, so the current inset is also applied at once. Without
  // that, a banner already on screen would cover the layers until its next change.
  void Awake() override {
    m_subscription = EditorBanner::onInsetChanged.Subscribe([this](glm::vec2 inset) { Apply(inset); });
    Apply(EditorBanner::currentInset());
  }
  // The handler captures `this`, so the subscription must end with the component; otherwise the
  // next inset change would call into a destroyed object.
  void OnDestroy() override { m_subscription = {}; }

 private:
  // `inset.x` is taken off the top and `inset.y` off the bottom. With an inset of (0, 150) the
  // lower edge rises by 150 and the upper one stays. The offsets are set, not added, so repeated
  // calls do not accumulate and (0, 0) restores the full size. This holds for stretched layers;
  // the left and right offsets are reset to 0.
  void Apply(glm::vec2 inset) {
    for (auto& layer : m_layers) {
      if (!layer) continue;
      layer->SetOffsetMin({0.0f, inset.y});
      layer->SetOffsetMax({0.0f, -inset.x});
    }
  }
  engine::Subscription m_subscription;
};

// A screen's node: stretched and inactive, as the UI manager wants its screens.
Node* ScreenNode(Node& parent, const std::string& name) {
  Node* node = CreateStretchedNode(parent, name);
  node->SetActive(false);
  return node;
}

// A container that slides by `hideOffset` and fades with its group.
MoveAndFadeRectTransform* Container(Node& node, glm::vec2 hideOffset, float duration = 0.4f) {
  // A node that already has a group keeps it, so the mover and any other user of the group work on
  // the same opacity.
  auto* group = node.GetComponent<CanvasGroup>();
  if (!group) group = node.AddComponent<CanvasGroup>();
  auto* mover = node.AddComponent<MoveAndFadeRectTransform>();
  mover->m_canvasGroup = group;
  mover->m_rectTfm = node.GetComponent<RectTransform>();
  // The sign picks the side the container leaves by: (0, 420) goes up, (0, -700) down and (300, 0)
  // right. It should exceed the distance to the edge unless the fade is meant to finish the job.
  mover->m_HideOffset = hideOffset;
  mover->m_duration = duration;
  return mover;
}

// The anchor serves as both minimum and maximum, so the icon keeps its size and sits at `position`
// from that one point of the parent, however the parent stretches.
Node* IconNode(Node& parent, const std::string& name, IconKind kind, glm::vec2 anchor, glm::vec2 position,
               glm::vec2 size, icons::IconStyle style = icons::IconStyle::Color) {
  Node* node = CreateUiNode(parent, name, anchor, anchor, position, size);
  look::AddIcon(*node, kind, style);
  return node;
}

// The height line's "Show" state: the line fades in while the level is being played.
std::shared_ptr<engine::AnimatorController> HeightLineController() {
  using namespace engine;
  auto controller = std::make_shared<AnimatorController>();
  // The parameter starts at 1, so the line settles in Shown until something clears it.
  controller->AddParameter("Show", AnimatorParameterType::Bool, 1.0f);
  // Each clip has a single key at time 0 and so holds one constant opacity; the visible change
  // comes from moving between the two states. The curve's name "alpha" must match the name bound
  // in BuildHud.
  auto pose = [](const char* name, float alpha) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->AddFloat("alpha", AnimationCurve({{0.0f, alpha, 0.0f, 0.0f}}));
    return clip;
  };
  controller->AddState("Shown", pose("Shown", 1.0f));
  controller->AddState("Hidden", pose("Hidden", 0.0f));
  controller->AddTransition("Shown", "Hidden", {{ConditionMode::IfNot, "Show"}});
  controller->AddTransition("Hidden", "Shown", {{ConditionMode::If, "Show"}});
  return controller;
}

// `offersOut` receives the offers button, which opens the pack offer once the popups exist.
MainPanel* BuildMenu(Node& panels, const MainSceneUIOptions& options, PushButton** offersOut) {
  Node* node = ScreenNode(panels, "MainPanel");

  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  // A light dim over the level while the menu shows; it catches taps, so nothing aims at the tower.
  Image* modal = AddImage(*backdrop, look::Hex(0x10183A, 0.12f));

  Node* gradient = CreateUiNode(*node, "TutoGradient", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 640.0f});
  // With the pivot on the lower edge the 640 units of height grow upward from the bottom of the
  // screen. With a pivot at half height, 320 of them would lie below it.
  gradient->GetComponent<RectTransform>()->SetPivot({0.5f, 0.0f});
  Image* gradientImage = AddImage(*gradient, look::Hex(0x10183A, 0.0f));
  gradientImage->SetGradientType(GradientType::Vertical);
  gradientImage->SetGradientColor(look::Hex(0x10183A, 0.38f));
  // The gradient is decoration only; as a raycast target it would take the touches meant for
  // whatever lies beneath it.
  gradientImage->raycastTarget = false;
  Node* content = CreateStretchedNode(*node, "Content");
  // One group fades the whole content. The backdrop, the gradient and the gift toast are children
  // of the screen instead, so they keep their own opacity while the content fades.
  auto* contentGroup = content->AddComponent<CanvasGroup>();

  // Player block: name and rank on a plate, under the currency bar.
  Node* player = CreateUiNode(*content, "PlayerBlock", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -330.0f}, {560.0f, 150.0f});
  look::Plate(*player);
  Node* avatar = CreateUiNode(*player, "Avatar", {0.0f, 0.5f}, {0.0f, 0.5f}, {80.0f, 0.0f}, {104.0f, 104.0f});
  Image* avatarBack = AddImage(*avatar, look::Hex(look::kGold), 52.0f);
  avatarBack->raycastTarget = false;
  IconNode(*avatar, "Icon", IconKind::Bomb, glm::vec2(0.5f), {0.0f, 0.0f}, {80.0f, 80.0f});
  Node* nameNode = CreateUiNode(*player, "Name", {0.0f, 0.5f}, {1.0f, 1.0f}, {0.0f, 0.0f});
  // The left margin of 150 clears the avatar, which is centred at 80 and 104 wide and so ends at
  // 132, leaving 18 units of space. The rank row below uses the same margin; change the two
  // together with the avatar's size.
  nameNode->GetComponent<RectTransform>()->SetOffsetMin({150.0f, 0.0f});
  nameNode->GetComponent<RectTransform>()->SetOffsetMax({-24.0f, -8.0f});
  Text* nameText = look::Label(*nameNode, "", 50.0f);
  nameText->SetAlignment(TextAnchor::MiddleLeft);
  Node* rankNode = CreateUiNode(*player, "Rank", {0.0f, 0.0f}, {1.0f, 0.5f}, {0.0f, 0.0f});
  rankNode->GetComponent<RectTransform>()->SetOffsetMin({150.0f, 10.0f});
  rankNode->GetComponent<RectTransform>()->SetOffsetMax({-24.0f, 0.0f});
  Text* rankText = look::Label(*rankNode, "RANK 0", 44.0f, look::Hex(look::kGold));
  rankText->SetAlignment(TextAnchor::MiddleLeft);
  // The plate's centre is 330 below the top and its height 150, so its lower edge is at 405.
  // Moving up by 420 takes it 15 units past the edge of the screen. The progression strip does the
  // same with 535 and 560.
  MoveAndFadeRectTransform* playerMover = Container(*player, {0.0f, 420.0f});

  Node* progression =
      CreateUiNode(*content, "LevelProgression", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -480.0f}, {700.0f, 110.0f});
  MoveAndFadeRectTransform* progressionMover = Container(*progression, {0.0f, 560.0f});
  LevelProgressionContainer* strip = CreateLevelProgressionContainer(*progression, "Strip", 0.0f);

  Node* upgrades = CreateUiNode(*content, "Upgrades", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 660.0f}, {1000.0f, 300.0f});
  // The block's upper edge is at 810, so after sliding down by 700 it still reaches 110 units into
  // the screen; the fade is what hides the rest.
  MoveAndFadeRectTransform* upgradesMover = Container(*upgrades, {0.0f, -700.0f});
  // Without services there is no config to read, so no cards are made. The container and its mover
  // exist either way, which keeps the panel's reference to them valid.
  if (UIServices::IsSet()) {
    CreateUpgradeCards(*upgrades, UIServices::Config().meta.upgraderConfigArray, UIServices::Config().meta.mainCurrency);
  }

  // Buttons: a big PLAY at the bottom between the offers and the shop, settings and no-ads at the top right.
  Node* bottom = CreateUiNode(*content, "Bottom", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 520.0f});
  bottom->GetComponent<RectTransform>()->SetPivot({0.5f, 0.0f});
  MoveAndFadeRectTransform* bottomMover = Container(*bottom, {0.0f, -560.0f});
  PushButton* start = look::Button(*bottom, "startBtn", {0.5f, 0.0f}, {0.0f, 250.0f}, {620.0f, 190.0f}, "PLAY",
                                   look::Hex(look::kLeaf), IconKind::Play, 96.0f);
  PushButton* shop = look::Button(*bottom, "shopBtn", {1.0f, 0.0f}, {-120.0f, 250.0f}, {150.0f, 150.0f}, "",
                                  look::Hex(look::kAmber), IconKind::Shop);
  // The store's offers, across from the shop: the packs, and from there the purchase panel.
  PushButton* offers = look::Button(*bottom, "offersBtn", {0.0f, 0.0f}, {120.0f, 250.0f}, {150.0f, 150.0f}, "SALE",
                                    look::Hex(look::kOrange), std::nullopt, 44.0f);
  // Decided once, while the menu is built, so the purchasing agent has to be there before this
  // runs. The order of the tests matters: the config is read only when the services are set.
  offers->node().SetActive(UIServices::IsSet() && UIServices::Config().application.enablePurchasing &&
                           PurchasingManager::havePurchasingAgent());
  // The badge: something can be bought in the shop.
  Node* badge = CreateUiNode(*shop->Skin()->nodePtr(), "Notification", {1.0f, 1.0f}, {1.0f, 1.0f}, {-14.0f, -14.0f},
                             {58.0f, 58.0f});
  Image* badgeImage = AddImage(*badge, look::Hex(look::kRed), 29.0f);
  badgeImage->raycastTarget = false;
  Node* badgeText = CreateStretchedNode(*badge, "Text");
  // The badge and its label belong to the button's skin, so they are reached through the skin and
  // not through a field of the menu. The badge starts hidden.
  shop->Skin()->m_notificationParent = badge;
  shop->Skin()->m_notificationTmp = look::Label(*badgeText, "!", 40.0f);
  badge->SetActive(false);

  Node* corner = CreateUiNode(*content, "Corner", {1.0f, 1.0f}, {1.0f, 1.0f}, {-110.0f, -110.0f}, {150.0f, 400.0f});
  // With the pivot on top, the buttons' offsets count down from the container's upper edge:
  // settings covers 5 to 145 and no-ads 175 to 315, so 30 units separate them and the container's
  // 400 has room for both.
  corner->GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
  MoveAndFadeRectTransform* cornerMover = Container(*corner, {300.0f, 0.0f});
  PushButton* settings = look::Button(*corner, "settingsBtn", {0.5f, 1.0f}, {0.0f, -75.0f}, {140.0f, 140.0f}, "",
                                      look::Hex(look::kSky), IconKind::Gear);
  PushButton* noAds = look::Button(*corner, "noAdsBtn", {0.5f, 1.0f}, {0.0f, -245.0f}, {140.0f, 140.0f}, "",
                                   look::Hex(look::kRed), IconKind::NoAds);

  // Start hints: "tap to play" over the button for players who know the game, the goal for new ones.
  Node* tapTuto = CreateUiNode(*bottom, "TapTuto", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 410.0f}, {700.0f, 90.0f});
  look::Label(*tapTuto, "TAP TO PLAY", 58.0f);
  // With yoyo and -1 loops the label swells to 1.08 in 0.6 seconds, shrinks back in another 0.6,
  // and repeats without end.
  engine::tween::Scale(tapTuto, 1.08f, 0.6f).SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::InOutSine);
  Node* cbTuto = CreateUiNode(*bottom, "CbTuto", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 430.0f}, {900.0f, 130.0f});
  look::Plate(*cbTuto, look::Hex(0xFFFFFF, 0.92f), 40.0f);
  Node* cbText = CreateStretchedNode(*cbTuto, "Text", {24.0f, 8.0f, 24.0f, 8.0f});
  look::Label(*cbText, "Drop bombs to bring the tower below the line!", 42.0f, look::Hex(look::kInk), look::Hex(0xFFFFFF, 0.0f));
  // The two start hints and the level error share the same space above the button: 365 to 455, 365
  // to 495 and 355 to 505. Only one of them should be active at a time, and the menu begins with
  // the tap hint.
  cbTuto->SetActive(false);
  Node* error = CreateUiNode(*bottom, "LevelError", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 430.0f}, {940.0f, 150.0f});
  look::Plate(*error, look::Hex(0xFFFFFF, 0.95f), 40.0f);
  Node* errorTextNode = CreateStretchedNode(*error, "Text", {24.0f, 8.0f, 24.0f, 8.0f});
  Text* errorText = look::Label(*errorTextNode, "This level could not be loaded.\nThe details are in the game's log.", 40.0f,
                                look::Hex(look::kRed), look::Hex(0xFFFFFF, 0.0f));
  // The node switched off here is the plate, while the menu is given the text on its child.
  // Showing the message therefore means activating the text's parent; activating the text's own
  // node alone would show nothing.
  error->SetActive(false);

  // The daily gift's toast, while no item unlock popup exists.
  Node* toast = CreateUiNode(*node, "GiftToast", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 200.0f}, {760.0f, 190.0f});
  look::Plate(*toast, look::Hex(0xFFFFFF, 0.96f), 60.0f);
  IconNode(*toast, "Coin", IconKind::Coin, {0.0f, 0.5f}, {110.0f, 0.0f}, {120.0f, 120.0f});
  Node* toastTitle = CreateUiNode(*toast, "Title", {0.0f, 0.5f}, {1.0f, 1.0f});
  toastTitle->GetComponent<RectTransform>()->SetOffsetMin({200.0f, 0.0f});
  toastTitle->GetComponent<RectTransform>()->SetOffsetMax({-30.0f, -14.0f});
  look::Label(*toastTitle, "DAILY GIFT", 52.0f, look::Hex(look::kAmber), look::Hex(0x7A3E00, 0.4f));
  Node* toastValue = CreateUiNode(*toast, "Value", {0.0f, 0.0f}, {1.0f, 0.5f});
  toastValue->GetComponent<RectTransform>()->SetOffsetMin({200.0f, 14.0f});
  toastValue->GetComponent<RectTransform>()->SetOffsetMax({-30.0f, 0.0f});
  look::Label(*toastValue, "Coins for coming back!", 38.0f, look::Hex(look::kInk), look::Hex(0xFFFFFF, 0.0f));
  toast->SetActive(false);

  auto* menu = node->AddComponent<MainPanel>();
  menu->m_blockClickGO = CreateClickBlocker(*node);
  // These two movers go into the shared array, while the player block, the progression and the
  // upgrades have fields of their own. A new sliding block must be handed over in one way or the
  // other, or the panel has no means to move it.
  menu->m_containerMoveArray = {bottomMover, cornerMover};
  menu->m_modalImg = modal;
  menu->m_containerFadeCanvasGroup = contentGroup;
  menu->m_playerContainerMoveAndFade = playerMover;
  menu->m_playerNameText = nameText;
  menu->m_playerRankText = rankText;
  menu->m_levelProgressionContainerMoveAndFade = progressionMover;
  menu->m_upgraderMoveAndFade = upgradesMover;
  menu->m_startBtn = start;
  menu->m_shopBtn = shop;
  menu->m_settingsBtn = settings;
  menu->m_noAdsBtn = noAds;
  // The menu has no field for this button, so the caller gets it here to attach the click later. A
  // null `offersOut` is allowed.
  if (offersOut) *offersOut = offers;
  menu->m_tapTuto = tapTuto;
  menu->m_cbTuto = cbTuto;
  menu->m_tutoGradient = gradient;
  menu->m_giftToast = toast;
  menu->m_levelErrorText = errorText;
  menu->m_mainMenuVCam = options.menuView;
  menu->m_slideArea = options.slideArea;
  // The hook is named by a string, so renaming the method calls for a change here that the
  // compiler will not ask for. Without the entry the start hints would not follow onNeedTuto.
  menu->awakeFunctions = {"AwakeCB"};
  engine::Ref<LevelProgressionContainer> stripRef(strip);
  // The strip is held through a reference that is tested at each call, so a refresh after the
  // strip is destroyed does nothing.
  menu->m_updateLevelProgression = [stripRef] {
    if (stripRef) stripRef->UpdateProgress();
  };
  return menu;
}

// Builds the screen shown during a level. GamePanel gets direct references to what it moves or
// writes itself, but reaches the gauge, the rivals and the currency counter only through
// callbacks, so it does not need to know those types.
GamePanel* BuildHud(Node& panels, const MainSceneUIOptions& options) {
  Node* node = ScreenNode(panels, "GamePanel");
  auto* group = node->AddComponent<CanvasGroup>();

  // The target height line, across the screen at the victory height.
  Node* lineHolder = CreateStretchedNode(*node, "HeightLineHolder");
  Node* line = CreateUiNode(*lineHolder, "HeightLine", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 70.0f});
  auto* lineGroup = line->AddComponent<CanvasGroup>();
  // The tag sits at the left end: the level's own height labels stand at the right.
  Node* stroke = CreateUiNode(*line, "Stroke", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {-220.0f, 10.0f});
  // The offsets replace the position and size given at creation: the stroke runs from 200 units
  // off the left edge to the right edge and is 10 thick. The tag spans 15 to 205, so the two
  // overlap by 5 and no gap shows between them.
  stroke->GetComponent<RectTransform>()->SetOffsetMin({200.0f, -5.0f});
  stroke->GetComponent<RectTransform>()->SetOffsetMax({0.0f, 5.0f});
  Image* strokeImage = AddImage(*stroke, glm::vec4(1.0f, 0.0f, 0.0f, 0.85f), 5.0f);
  strokeImage->raycastTarget = false;
  Node* tag = CreateUiNode(*line, "Tag", {0.0f, 0.5f}, {0.0f, 0.5f}, {110.0f, 0.0f}, {190.0f, 64.0f});
  Image* tagImage = AddImage(*tag, glm::vec4(1.0f, 0.0f, 0.0f, 0.95f), 32.0f);
  tagImage->raycastTarget = false;
  Node* tagText = CreateStretchedNode(*tag, "Label");
  look::Label(*tagText, "GOAL", 38.0f, look::Hex(look::kWhite), look::Hex(0x000000, 0.35f));
  auto* lineAnimator = line->AddComponent<engine::Animator>(HeightLineController());
  // Ties the controller's "alpha" curve to the line's group, so the stroke and the tag fade as
  // one.
  lineAnimator->BindFloat("alpha", engine::bind::GroupAlpha(*lineGroup));

  // Top: level number and the player's progress.
  Node* top = CreateUiNode(*node, "Top", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -150.0f}, {700.0f, 200.0f});
  MoveAndFadeRectTransform* topMover = Container(*top, {0.0f, 400.0f});
  Node* levelNode = CreateUiNode(*top, "LevelText", {0.5f, 1.0f}, {0.5f, 1.0f}, {-20.0f, -50.0f}, {460.0f, 110.0f});
  Text* levelText = look::Label(*levelNode, "LEVEL 1", 80.0f);
  LevelGaugeProgression* gauge = CreateLevelGaugeProgression(*top, "LevelGauge", 120.0f);
  // The player against the rival, compact under the gauge so the building stays in view.
  VsPlayerInfo* rivals = CreateVsPlayerInfo(*node, "VsPlayerInfo", 268.0f);
  rivals->node().SetLocalScale(glm::vec3(0.78f));

  // Home at the top left.
  Node* left = CreateUiNode(*node, "Left", {0.0f, 1.0f}, {0.0f, 1.0f}, {110.0f, -110.0f}, {150.0f, 150.0f});
  MoveAndFadeRectTransform* leftMover = Container(*left, {-300.0f, 0.0f});
  PushButton* home = look::Button(*left, "homeBtn", glm::vec2(0.5f), {0.0f, 0.0f}, {130.0f, 130.0f}, "", look::Hex(look::kSky),
                                  IconKind::Home);

  // The level's soft currency at the top right.
  Node* right = CreateUiNode(*node, "Right", {1.0f, 1.0f}, {1.0f, 1.0f}, {-165.0f, -110.0f}, {260.0f, 96.0f});
  MoveAndFadeRectTransform* rightMover = Container(*right, {400.0f, 0.0f});
  CurrencyCounter* collected =
      CreateCurrencyCounter(*right, "LevelCurrency", {.size = {260.0f, 96.0f}, .fontSize = 50.0f, .withGainBubble = false});
  // The counter keeps its default look when the services are not set or no main currency is
  // configured.
  if (UIServices::IsSet()) {
    if (const auto& currency = UIServices::Config().meta.mainCurrency) collected->SetType(*currency);
  }

  // Bottom: the bombs left, where the boom button pops up once all are placed.
  Node* bottom = CreateUiNode(*node, "Bottom", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 480.0f});
  bottom->GetComponent<RectTransform>()->SetPivot({0.5f, 0.0f});
  MoveAndFadeRectTransform* bottomMover = Container(*bottom, {0.0f, -600.0f});
  Node* stock = CreateUiNode(*bottom, "BombStock", {0.5f, 0.0f}, {0.5f, 0.0f}, {40.0f, 250.0f}, {200.0f, 150.0f});
  Text* stockText = look::Label(*stock, "0", 120.0f);
  stockText->SetAlignment(TextAnchor::MiddleLeft);
  // The icon hangs outside the text box: the box spans -60 to 140 in the container and the icon
  // -210 to -70. The number is aligned left, so it stays beside the icon whatever its count of
  // digits.
  IconNode(*stock, "Icon", IconKind::Bomb, {0.0f, 0.5f}, {-80.0f, 0.0f}, {140.0f, 140.0f});
  PushButton* boom = look::Button(*bottom, "boomButton", {0.5f, 0.0f}, {0.0f, 250.0f}, {560.0f, 200.0f}, "BOOM!",
                                  look::Hex(look::kRed), IconKind::Bomb, 100.0f);
  // The button stays active but has no size, so it can appear by scaling up from 0. It stands at
  // the same height as the bomb stock, which is why the two should not be seen together.
  boom->node().SetLocalScale(glm::vec3(0.0f));
  Node* hand = IconNode(*bottom, "TutoHand", IconKind::Play, {0.5f, 0.0f}, {0.0f, 440.0f}, {120.0f, 120.0f},
                        icons::IconStyle::White);
  // Turned by -90 degrees, the play triangle points down at the boom button. Its centre is at 440
  // and the button's upper edge at 350, so 30 units remain between them at the lowest point of the
  // bobbing.
  hand->SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
  // The tween's target is an absolute height, so it is worked out from the position the hand has
  // now; the hand must be placed before this line.
  engine::tween::LocalMoveY(hand, hand->localPosition().y + 30.0f, 0.45f)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::InOutSine);
  hand->SetActive(false);

  // The idle hint: how to aim, shown when the player stops touching the screen.
  Node* hint = CreateUiNode(*node, "IdleHint", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 560.0f}, {860.0f, 140.0f});
  look::Plate(*hint, look::Hex(0xFFFFFF, 0.92f), 46.0f);
  Node* hintText = CreateStretchedNode(*hint, "Text", {30.0f, 10.0f, 30.0f, 10.0f});
  look::Label(*hintText, "Drag on the tower to aim, let go to place a bomb", 40.0f, look::Hex(look::kInk), look::Hex(0xFFFFFF, 0.0f));
  // The hint moves by only 120 and remains within the screen, so it is the fade that hides it. It
  // is not part of the panel's shared array: GamePanel gets it as `m_tutorialFade` and can show it
  // on its own during play.
  MoveAndFadeRectTransform* hintMover = Container(*hint, {0.0f, -120.0f}, 0.35f);


  auto* hud = node->AddComponent<GamePanel>();
  hud->m_blockClickGO = CreateClickBlocker(*node);
  hud->m_gamePanelGroup = group;
  hud->m_containerMoveArray = {topMover, leftMover, rightMover, bottomMover};
  hud->m_bombStockText = stockText;
  hud->m_boomButton = boom;
  hud->m_heightLine = line->GetComponent<RectTransform>();
  hud->m_heightLineImage = {strokeImage, tagImage};
  hud->m_heightLineAnimator = lineAnimator;
  hud->m_tutoHand = hand;
  hud->m_tutorialFade = hintMover;
  hud->m_slideArea = options.slideArea;
  hud->m_levelText = levelText;
  hud->m_homeBtn = home;
  engine::Ref<LevelGaugeProgression> gaugeRef(gauge);
  // The labels are rewritten with every fill, so they follow the number of levels done: with 4
  // done they read 5 and 6. The services must be set by the time this is called.
  hud->m_updateLevelGauge = [gaugeRef](float fill) {
    if (!gaugeRef) return;
    gaugeRef->UpdateGauge(fill);
    // The level being played and the next one at the gauge's ends.
    const int level = UIServices::Datas().totalLevelDoneCount() + 1;
    gaugeRef->SetTexts(std::to_string(level), std::to_string(level + 1));
  };
  engine::Ref<VsPlayerInfo> rivalsRef(rivals);
  // A call made while the rivals or the HUD are inactive is dropped, not kept for later, so the
  // HUD has to be open before the rivals are initialised. Score updates follow the same rule.
  hud->m_initRivals = [rivalsRef](const std::string& playerName) {
    if (rivalsRef && rivalsRef->node().activeInHierarchy()) rivalsRef->Init(playerName);
  };
  hud->m_updateRivalScore = [rivalsRef](int side, int score) {
    if (rivalsRef && rivalsRef->node().activeInHierarchy()) rivalsRef->UpdateValues(side, score);
  };
  engine::Ref<CurrencyCounter> counter(collected);
  hud->m_showCollectedCurrency = [counter](uint64_t value, bool instant) {
    if (!counter) return;
    // The instant route sets the whole number directly; the other goes through the counter's
    // display update, where "f0" asks for no decimals.
    if (instant) {
      counter->SetCurrencyInstant(value);
    } else {
      counter->UpdateDisplay(static_cast<float>(value), "", "", -1.0f, "f0");
    }
  };
  return hud;
}

// Builds the question asked before leaving the game. LEAVE is the popup's accept button and STAY
// its close button, so staying takes the same way out as any other closing of the popup.
LeaveGamePopup* BuildLeaveGame(Node& popups, const MainSceneUIOptions& options) {
  Node* node = ScreenNode(popups, "LeaveGamePopup");
  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  // The dim starts fully transparent and is handed to the popup as its backdrop, which can then
  // raise the opacity. It covers the whole screen, so touches beside the card land on it and not
  // on the screen below.
  Image* dim = AddImage(*backdrop, look::Hex(0x0A1030, 0.0f));
  Node* card = CreateUiNode(*node, "Card", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {860.0f, 560.0f});
  look::Plate(*card, look::Hex(look::kWhite), 70.0f);
  // The anchors stretch across the card, so a width of -60 means 60 less than the card: 800 of its
  // 860 units.
  Node* titleNode = CreateUiNode(*card, "Title", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -120.0f}, {-60.0f, 120.0f});
  look::Label(*titleNode, "LEAVE THE GAME?", 70.0f, look::Hex(look::kInk), look::Hex(0xFFFFFF, 0.0f));
  Node* textNode = CreateUiNode(*card, "Text", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 30.0f}, {-80.0f, 120.0f});
  look::Label(*textNode, "Your progress is saved.", 44.0f, look::Hex(0x6B7390), look::Hex(0xFFFFFF, 0.0f));
  // At 200 on either side of the centre and 340 wide, the buttons leave 60 units between them and
  // 60 to each edge of the card.
  PushButton* leave = look::Button(*card, "leaveBtn", {0.5f, 0.0f}, {-200.0f, 120.0f}, {340.0f, 150.0f}, "LEAVE",
                                   look::Hex(look::kRed), std::nullopt, 64.0f);
  PushButton* stay = look::Button(*card, "stayBtn", {0.5f, 0.0f}, {200.0f, 120.0f}, {340.0f, 150.0f}, "STAY",
                                  look::Hex(look::kLeaf), std::nullopt, 64.0f);
  auto* popup = node->AddComponent<LeaveGamePopup>();
  popup->m_blockClickGO = CreateClickBlocker(*node);
  popup->m_acceptButton = leave;
  popup->m_closeButton = stay;
  popup->m_backdrop = dim;
  popup->m_card = card;
  // The popup does not know how to quit; the action comes from the caller's options.
  popup->quitApplication = options.quit;
  return popup;
}

}  // namespace

// Works in a fixed order: create the screens, link them, register them with the manager, then
// activate the root. New screens and links belong before the activation, because the components
// wake there and read the fields they were given.
MainSceneUI BuildMainSceneUI(engine::Scene& scene, const MainSceneUIOptions& options) {
  MainSceneUI ui;
  ui.root = CreateCanvasNode(scene, "MainSceneUI");
  ui.root->SetActive(false);  // everything wakes together, the manager first
  ui.root->AddComponent<CanvasFitter>();
  ui.manager = ui.root->AddComponent<MainSceneUIManager>();

  Node* panels = CreateStretchedNode(*ui.root, "Panels");
  auto* panelGroup = panels->AddComponent<CanvasGroup>();
  // Kept aside until the manager has its popups, since the button's click opens one of them.
  PushButton* offers = nullptr;
  ui.menu = BuildMenu(*panels, options, &offers);
  ui.hud = BuildHud(*panels, options);
  ui.shop = CreateShopPanel(scene, *panels);
  // The menu stores only the kind of the panel, not the panel itself, so opening the shop goes
  // through the manager that the shop is registered with further down.
  ui.menu->m_shopPanelKind = ui.shop->GetType();
  ui.iapPanel = BuildIAPPanel(*panels);
  ui.iapPanel->m_setBannerShown = options.setBannerShown;
  if (auto* noAds = ui.menu->m_noAdsBtn.get()) MakeNoAdsBuyButton(*noAds);
  ui.win = CreateWinPanel(*panels);
  SettingsPanel* settings = CreateSettingsPanel(*panels);
  ui.menu->m_settingsPanelKind = KindOf<SettingsPanel>();
  // The compact settings on the HUD, under the rivals, for quick changes during a level.
  SettingsUI* quickSettings = CreateSettingsUI(ui.hud->node(), {1.0f, 1.0f}, {-90.0f, -440.0f});

  Node* tops = CreateStretchedNode(*ui.root, "TopCanvases");
  auto* topGroup = tops->AddComponent<CanvasGroup>();
  MoneyTopCanvas* currencyBar = CreateMoneyTopCanvas(*tops);
  // One bar serves the menu, the HUD and the win panel. A change made to it for one of them is
  // seen by the other two.
  ui.menu->m_currencyBar = currencyBar;
  ui.hud->m_currencyBar = currencyBar;
  ui.win->m_currencyBar = currencyBar;

  Node* popups = CreateStretchedNode(*ui.root, "Popups");
  auto* popupGroup = popups->AddComponent<CanvasGroup>();
  ui.leaveGame = BuildLeaveGame(*popups, options);
  ui.lose = CreateLosePopup(*popups);
  ui.iapPopup = BuildIAPPopup(*popups, options.packProductIds);
  ui.restorePurchase = BuildRestorePurchasePopup(*popups);
  ui.storeConfirm = BuildStoreConfirmPopup(*popups);
  ItemUnlockPopup* gift = CreateItemUnlockPopup(*popups);
  // Claiming the daily gift credits its coins with the wallet's feedback.
  gift->grantSoftCurrency = [](uint64_t amount) {
    // With no main currency configured, the claim credits nothing.
    if (const auto& currency = UIServices::Config().meta.mainCurrency) {
      UIServices::AddCurrency(currency->name, amount, FeedbackFlags::Haptic | FeedbackFlags::Sound);
    }
  };
  // A content gift is unlocked and equipped, as the shop's random unlock does.
  gift->grantContent = [](const UnlockableContent& content) {
    GameDatas& datas = UIServices::Datas();
    // The content is unlocked before it is made current, and the save is requested last so that it
    // covers both changes.
    datas.UnlockContent(content.unlockableContentType, content.index, 0);
    datas.SetCurrentUnlockableContent(content);
    UIServices::RequestSave();
  };
  NoAdsPurchasedPopup* noAds = CreateNoAdsPurchasedPopup(*popups);
  RatingPopup* rating = CreateRatingPopup(*popups);

  // A child of the root and not of the popup layer, so fading that layer leaves it alone. The
  // manager also takes it through its own setter and not through AddPopup.
  ProcessingPopup* processing = CreateProcessingPopup(*ui.root);

  Node* fps = CreateUiNode(*ui.root, "FrameRate", {0.0f, 0.0f}, {0.0f, 0.0f}, {120.0f, 40.0f}, {220.0f, 60.0f});
  Text* fpsText = look::Label(*fps, "", 36.0f);
  fps->SetActive(false);

  // The coins fly over every screen; the level's coins land on the HUD's counter.
  FlyingCurrencyPools flights = CreateFlyingCurrencyPools(*ui.root);
  // The path uses the node names given in BuildHud. Renaming either node there makes the search
  // return null without an error, and the coins then lose the HUD's counter as their target.
  if (Node* levelCurrency = ui.hud->node().Find("Right/LevelCurrency")) {
    if (auto* counter = levelCurrency->GetComponent<CurrencyCounter>(); counter && flights.uiPool) {
      flights.uiPool->m_uiTarget = counter->m_iconRect.get();
    }
  }

  // Registration happens while the root is inactive, so the manager wakes with its full set of
  // screens. Panels and popups go in through different calls, and the manager's typed open calls
  // below rely on them.
  ui.manager->AddPanel(ui.menu);
  ui.manager->AddPanel(ui.hud);
  ui.manager->AddPanel(ui.shop);
  ui.manager->AddPanel(ui.win);
  ui.manager->AddPopup(ui.leaveGame);
  ui.manager->AddPopup(ui.lose);
  ui.manager->AddPanel(ui.iapPanel);
  ui.manager->AddPopup(ui.iapPopup);
  ui.manager->AddPopup(ui.restorePurchase);
  ui.manager->AddPopup(ui.storeConfirm);
  // The offers button opens the pack offer, whose MORE OFFERS leads to the purchase panel.
  offers->onClick.AddListener([manager = engine::Ref<MainSceneUIManager>(ui.manager), menu = engine::Ref<MainPanel>(ui.menu)] {
    // The offers button is not one of MainPanel's own buttons, so the listener itself asks whether
    // the menu accepts clicks at the moment.
    if (!manager || !menu || !menu->CanClick()) return;
    // The popup is initialised after it is opened, and only if the manager returned one.
    if (IAPPopup* popup = manager->OpenPopup<IAPPopup>(0.0f)) popup->Init(0);
  });
  ui.manager->AddPanel(settings);
  ui.manager->AddPopup(gift);
  ui.manager->AddPopup(noAds);
  ui.manager->AddPopup(rating);
  ui.manager->AddTopCanvas(currencyBar);
  ui.manager->SetProcessingPopup(processing);
  ui.manager->m_panelCanvasGroup = panelGroup;
  ui.manager->m_topUiCanvasGroup = topGroup;
  ui.manager->m_popUpCanvasGroup = popupGroup;
  ui.manager->m_fpsCounterTMP = fpsText;
  // Set before the root is activated, so the manager finds its first panel when it wakes.
  ui.manager->panelToOpen = ui.menu;
  // The end of a level: the win panel or the lose popup.
  ui.hud->m_openEndScreen = [manager = engine::Ref<MainSceneUIManager>(ui.manager)](bool won) {
    if (!manager) return;
    if (won) {
      // Opening can return null, so Init runs only on a panel that was returned. The early return
      // keeps a won level from reaching the lose popup even then.
      if (WinPanel* win = manager->OpenPanel<WinPanel>(0.0f, false, true, false, false, true)) win->Init();
      return;
    }
    if (LosePopup* lose = manager->OpenPopup<LosePopup>(0.0f)) lose->Init(false);
  };
  // Added to the inactive root, so its Awake waits until the layers are listed. The processing
  // popup, the frame rate label and the flying coins hang directly on the root and are not shrunk.
  auto* insets = ui.root->AddComponent<BannerInsets>();
  for (Node* layer : {panels, tops, popups}) insets->m_layers.emplace_back(layer->GetComponent<RectTransform>());
  // Wakes the manager and the active parts of the tree. The screens built here have inactive nodes
  // of their own and stay hidden until they are opened.
  ui.root->SetActive(true);
  quickSettings->Init(ui.manager);

  // The screen fade on its own canvas over everything, and the launch cover over the fade.
  FadeManager* fades = CreateFadeManager(scene);
  CreateLaunchGameFade(*fades);
  return ui;
}

}  // namespace Tolvek
