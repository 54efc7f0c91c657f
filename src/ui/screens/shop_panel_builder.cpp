/*
 * Builds the shop's screen in code and hands its parts to the ShopPanel component that runs it.
 * CreateShopPanel lays out a backdrop with a square hole, the preview window over that hole and
 * the rows of controls below, then fills the panel's references. Tabs, skin buttons and page
 * points are built once as inactive templates, for the panel to copy when it knows what to show.
 * The 3-D preview is a separate root in the scene, with its own camera and render layer, and the
 * panel reaches it through ShopPreviewContainer and a callback that dresses the character. Panel,
 * templates and stage all start inactive, and the preview camera starts disabled.
 */
#include "ui/screens/shop_panel_builder.h"

#include "config/game_assets.h"
#include "data/game_datas.h"
#include "gameplay/characters/character_model.h"
#include "gameplay/flow/gameplay_services.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/ui_builder.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "ui/framework/framework_builders.h"
#include "ui/framework/move_and_fade_rect_transform.h"
#include "ui/framework/ui_look.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/shop_panel.h"
#include "ui/screens/skin_btn.h"

#include <glm/gtc/quaternion.hpp>

namespace Tolvek {
namespace {

using namespace engine::ui;
using engine::Node;
using icons::IconKind;

// Colours are written 0xRRGGBB and go through look::Hex, which also takes an optional alpha.
// kStage is what the preview camera clears to, so it shows through the hole in the backdrop.
constexpr uint32_t kBackdrop = 0x243A7A;
constexpr uint32_t kStage = 0x9FC4F2;
constexpr float kPreviewTop = 190.0f;     // below the currency bar
// The window is square, so this is both its width and its height. With kPreviewTop it fixes the
// layout below: the window ends 190 + 560 = 750 units from the top, and the backdrop's blocks and
// the lower rows are measured from there.
constexpr float kPreviewSize = 560.0f;

// Gives a node the mover that slides and fades it when the panel shows or hides. A CanvasGroup
// already on the node is reused, so the fade acts on that one. The caller still has to put the
// mover into m_containerMoveArray.
MoveAndFadeRectTransform* Container(Node& node, glm::vec2 hideOffset, float duration = 0.35f) {
  auto* group = node.GetComponent<CanvasGroup>();
  if (!group) group = node.AddComponent<CanvasGroup>();
  auto* mover = node.AddComponent<MoveAndFadeRectTransform>();
  mover->m_canvasGroup = group;
  mover->m_rectTfm = node.GetComponent<RectTransform>();
  mover->m_HideOffset = hideOffset;
  mover->m_duration = duration;
  return mover;
}

// A plain rectangle given by its anchors and by insets in the order left, bottom, right, top.
// Right and top are negated because the upper offset is measured outward from the upper anchor. A
// positive inset moves an edge inward, a negative one pushes it outward past the anchor.
Image* Block(Node& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec4 insets,
             const glm::vec4& color) {
  Node* node = CreateUiNode(parent, name, anchorMin, anchorMax);
  auto* rect = node->GetComponent<RectTransform>();
  rect->SetOffsetMin({insets.x, insets.y});
  rect->SetOffsetMax({-insets.z, -insets.w});
  Image* image = AddImage(*node, color);
  return image;
}

// The one anchor serves as both minimum and maximum, so the icon keeps its given size whatever the
// parent's size.
Node* Icon(Node& parent, const std::string& name, IconKind kind, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
           icons::IconStyle style = icons::IconStyle::Color, glm::vec4 tint = glm::vec4(1.0f)) {
  Node* node = CreateUiNode(parent, name, anchor, anchor, position, size);
  look::AddIcon(*node, kind, style, tint);
  return node;
}

// A plate just larger than the button, behind its graphic: reads as a coloured ring.
Node* RingBehind(PushButtonSkin& skin, const std::string& name, float grow, float radius, const glm::vec4& color) {
  // The ring is a child of the skin's graphic, stretched to it and grown by `grow` on each side.
  // It starts inactive, and the caller stores it where the skin or the button can switch it on.
  Node* graphic = skin.m_graphicTfm.get();
  Node* ring = CreateStretchedNode(*graphic, name, {-grow, -grow, -grow, -grow});
  // Sibling 0 is drawn first, behind the face. A later ring takes the place of an earlier one at
  // the back, so the order of the calls decides which ring lies deepest.
  ring->SetSiblingIndex(0);
  Image* image = AddImage(*ring, color, radius);
  image->raycastTarget = false;
  ring->SetActive(false);
  return ring;
}

// A small round badge at a corner of a button, with a text or an icon.
Node* Badge(Node& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, float size,
            const glm::vec4& color, const std::string& text, std::optional<IconKind> icon = std::nullopt) {
  Node* badge = CreateUiNode(parent, name, anchor, anchor, position, glm::vec2(size));
  // A corner radius of half the size turns the square into a circle.
  Image* back = AddImage(*badge, color, size * 0.5f);
  // The shape is read back and changed, not built anew, so the rounding just given to the image is
  // kept.
  ShapeStyle shape = back->shape();
  shape.outlineWidth = 4.0f;
  shape.outlineColor = look::Hex(look::kWhite);
  back->SetShape(shape);
  back->raycastTarget = false;
  // An icon wins over the text: with an icon the badge has no "Text" child, and the text argument
  // is ignored.
  if (icon) {
    Icon(*badge, "Icon", *icon, glm::vec2(0.5f), {0.0f, 0.0f}, glm::vec2(size * 0.6f), icons::IconStyle::White);
  } else {
    Node* label = CreateStretchedNode(*badge, "Text");
    look::Label(*label, text, size * 0.45f, look::Hex(look::kWhite), look::Darker(color, 0.5f));
  }
  return badge;
}

// The item button: a white card with the item's icon and name, a locked overlay with a padlock,
// the equipped tick, the selection ring, the marker groups and the unlock flash.
Node* SkinButtonTemplate(Node& parent) {
  PushButtonStyle style;
  style.color = look::Hex(0xF4F7FF);
  style.cornerRadius = 36.0f;
  style.fontSize = 26.0f;
  style.faceLift = 10.0f;
  style.pressableFace = true;
  // The button's own title stays empty because the card has its own Name label further down.
  PushButton* button = CreatePushButton(parent, "SkinBtnTemplate", {0.0f, 0.0f}, {180.0f, 190.0f}, "", style);
  Node& node = button->node();
  node.SetActive(false);
  PushButtonSkin* skin = button->Skin();
  Node* face = node.Find("Skin/Graphic/Face");

  // Positions refer to the node's centre: 72 below the face's top edge with a height of 128 puts
  // the icon between 8 and 136 units from that edge.
  Node* iconNode = CreateUiNode(*face, "ItemIcon", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -72.0f}, {128.0f, 128.0f});
  auto* icon = iconNode->AddComponent<Image>();
  icon->SetPreserveAspect(true);
  icon->raycastTarget = false;
  skin->m_titleIcons.emplace_back(icon);
  // The anchors span the face's width, so the width of -16 is relative: the label is 16 units
  // narrower than the face, 8 on each side.
  Node* nameNode = CreateUiNode(*face, "Name", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 24.0f}, {-16.0f, 36.0f});
  Text* name = look::Label(*nameNode, "", 26.0f, look::Hex(look::kInk), look::Hex(0xFFFFFF, 0.0f));
  // Long item names shrink to fit, down to 14, before they run out of room.
  name->SetBestFit(true, 14.0f, 26.0f);

  // The selection ring and the equipped tick sit on the skin, so they hide with the graphics.
  skin->m_selectorGameObject = RingBehind(*skin, "Selector", 8.0f, 44.0f, look::Hex(look::kGold));
  // A ring's radius is the card's corner radius plus its growth, which keeps the corners
  // concentric: 36 + 8 = 44 here, and 36 + 14 = 50 for the legendary glow.
  Node* equippedRing = RingBehind(*skin, "EquippedRing", 8.0f, 44.0f, look::Hex(look::kLeaf));
  // Legendary items glow in gold, breathing, behind everything else.
  Node* legendaryGlow = RingBehind(*skin, "LegendaryGlow", 14.0f, 50.0f, look::Hex(look::kGold, 0.75f));
  Node* tick = Badge(*skin->nodePtr(), "EquippedTick", {1.0f, 1.0f}, {-16.0f, -16.0f}, 56.0f, look::Hex(look::kLeaf), "OK");
  // The badge was made without an icon, so it has a Text child, whose "OK" is replaced here by the
  // check mark.
  if (Node* tickText = tick->FindChild("Text")) {
    tickText->GetComponent<Text>()->SetText("\xE2\x9C\x93");  // a check mark
  }
  tick->SetActive(false);
  // Ring and tick go into one array, so the equipped state is shown by both together.
  skin->m_equippedTickGOArray = {equippedRing, tick};

  // Flash of the unlock animation.
  Node* flash = CreateStretchedNode(*skin->nodePtr(), "UnlockFx", {-10.0f, -10.0f, -10.0f, -10.0f});
  Image* flashImage = AddImage(*flash, look::Hex(look::kGold, 0.55f), 46.0f);
  flashImage->raycastTarget = false;
  flash->SetActive(false);
  skin->m_unlockFXGO = flash;

  // Outside the skin: a locked shop item hides its graphics and shows only this card.
  Node* locked = CreateStretchedNode(node, "Locked", {0.0f, 0.0f, 0.0f, 0.0f});
  Image* lockedImage = AddImage(*locked, look::Hex(look::kNavy, 0.6f), 36.0f);
  lockedImage->raycastTarget = false;
  // The padlock over the icon, clear of the name and of the rewarded item's video count under it.
  Icon(*locked, "Lock", IconKind::Lock, glm::vec2(0.5f), {0.0f, 26.0f}, {68.0f, 68.0f}, icons::IconStyle::White);
  locked->SetActive(false);

  auto* skinBtn = node.AddComponent<SkinBtn>();
  skinBtn->m_button = button;
  skinBtn->m_lockedOverlay = locked;
  skinBtn->m_nameText = name;
  skinBtn->m_legendaryFx = legendaryGlow;
  // The markers are indexed by SkinBtn's constants and hang on the button's node, not on its skin,
  // so they can still show over a locked card whose graphics are hidden. They share the top right
  // corner.
  skinBtn->m_markers[SkinBtn::kRewarded] =
      Badge(node, "RewardedMarker", {1.0f, 1.0f}, {-18.0f, -18.0f}, 60.0f, look::Hex(0x8B5CF6), "", IconKind::Play);
  skinBtn->m_markers[SkinBtn::kTrophy] = Badge(node, "TrophyMarker", {1.0f, 1.0f}, {-18.0f, -18.0f}, 60.0f, look::Hex(look::kAmber), "#1");
  skinBtn->m_markers[SkinBtn::kPremium] = Badge(node, "PremiumMarker", {1.0f, 1.0f}, {-18.0f, -18.0f}, 60.0f, look::Hex(look::kGold), "P");
  // Three letters need a wider badge, 72 instead of 60, so its centre sits further in from the
  // right edge.
  skinBtn->m_markers[SkinBtn::kVIP] = Badge(node, "VIPMarker", {1.0f, 1.0f}, {-24.0f, -18.0f}, 72.0f, look::Hex(0xD4A017), "VIP");
  skinBtn->m_markers[SkinBtn::kWeekly] = Badge(node, "WeeklyMarker", {1.0f, 1.0f}, {-18.0f, -18.0f}, 60.0f, look::Hex(look::kSky), "W");
  // There is no null check in this loop, so each slot of m_markers must have been given its badge
  // above.
  for (auto& marker : skinBtn->m_markers) marker->SetActive(false);
  // As a child of the locked overlay the count disappears with it. On the 190-high card it covers
  // heights 46 to 86 from the bottom, and the padlock covers 87 to 155, so moving or enlarging
  // either one makes them overlap.
  Node* countNode = CreateUiNode(*locked, "RvCount", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 66.0f}, {150.0f, 40.0f});
  skinBtn->m_rvCountText = look::Label(*countNode, "", 32.0f);
  // The hit box stays the last child, above the overlay and the markers.
  if (Node* hitbox = node.FindChild("Hitbox")) hitbox->SetSiblingIndex(static_cast<int>(node.childCount()) - 1);
  return &node;
}

// Serves both kinds of tab: the category tab has no title and relies on its icon, the VIP tab has
// a title and the index -1. The index 0 of the category template is a starting value for the
// copies.
Node* TabTemplate(Node& parent, const std::string& name, const std::string& title, const glm::vec4& color, int index) {
  PushButton* button = look::Button(parent, name, glm::vec2(0.5f), {0.0f, 0.0f}, {240.0f, 130.0f}, title, color,
                                    std::nullopt, 44.0f);
  Node& node = button->node();
  node.SetActive(false);
  PushButtonSkin* skin = button->Skin();
  if (Node* face = node.Find("Skin/Graphic/Face")) {
    Node* iconNode = CreateUiNode(*face, "TabIcon", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {84.0f, 84.0f});
    auto* icon = iconNode->AddComponent<Image>();
    icon->SetPreserveAspect(true);
    icon->raycastTarget = false;
    skin->m_titleIcons.emplace_back(icon);
  }
  skin->m_selectorGameObject = RingBehind(*skin, "Selector", 9.0f, 48.0f, look::Hex(look::kWhite));
  // The preferred size repeats the button's own 240 by 130, so change the two together.
  auto* layoutElement = node.AddComponent<LayoutElement>();
  layoutElement->SetPreferredWidth(240.0f);
  layoutElement->SetPreferredHeight(130.0f);
  auto* tab = node.AddComponent<ShopTabBtn>();
  tab->m_button = button;
  tab->m_typeIndex = index;
  return &node;
}

// Sets the node itself and its whole subtree. It reaches just the children that exist at the time
// of the call, so it has to be repeated when pieces are added.
void SetLayerInChildren(Node& node, int layer) {
  node.SetLayer(layer);
  for (const auto& child : node.children()) SetLayerInChildren(*child, layer);
}

// The character's look from the player's equipped items.
CharacterLook EquippedLook() { return CharacterLook{}.Wearing(EquippedOutfit::Of(UIServices::Datas())); }

// The preview stage: a turntable with the character, the camera and its pose per category, far
// below the level and on a layer of its own.
ShopPreviewContainer* BuildPreviewStage(engine::Scene& scene, engine::Camera*& cameraOut, Node*& characterOut) {
  Node* root = scene.CreateNode("ShopPreview");
  root->SetActive(false);
  root->SetPosition({0.0f, -500.0f, 0.0f});
  Node* turntable = root->CreateChild("CharaPreviewRot");
  // The character faces -Z, towards the camera poses below.
  Node* character = scene.Adopt(MakeCharacter(), turntable);
  // The camera hangs on the root, beside the turntable and not under it, so turning the character
  // leaves the view still.
  Node* cameraNode = root->CreateChild("ShopPreviewCamera");
  auto* camera = cameraNode->AddComponent<engine::Camera>();
  // Narrow, so the poses stand well back. At about 4.4 units the skin pose sees 2 x 4.4 x
  // tan(15°), roughly 2.4 units of height; the hair pose, at about 1.46 units, sees roughly 0.8.
  camera->fieldOfView = 30.0f;
  camera->nearClipPlane = 0.1f;
  camera->farClipPlane = 20.0f;
  camera->clearFlags = engine::CameraClearFlags::SolidColor;
  const glm::vec4 stage = look::Hex(kStage);
  camera->backgroundColor = {stage.r, stage.g, stage.b, 1.0f};
  camera->depth = 10.0f;
  // Draws the preview layer and nothing else. A node on the stage that is left on another layer is
  // missing from the picture.
  camera->cullingMask = 1u << kShopPreviewLayer;
  // Starts off; the panel gets the camera through m_previewCamera and has to enable it for the
  // preview to be drawn.
  camera->SetEnabled(false);
  cameraOut = camera;

  // Makes an empty node that marks where the camera should stand, in the stage's own coordinates.
  // The point looked at must differ from the position, or normalize divides by zero, and must not
  // lie straight above or below it, where the up vector gives no sideways direction.
  auto pose = [&](const std::string& name, glm::vec3 position, glm::vec3 lookAt) {
    Node* target = root->CreateChild(name);
    target->SetLocalPosition(position);
    const glm::vec3 forward = glm::normalize(lookAt - position);
    target->SetLocalRotation(glm::quatLookAtLH(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    return target;
  };
  // The camera poses are listed in category order, so a new category needs its pose at the
  // matching index. The arrays for items shown off the character stay empty, as this stage has
  // just the character's turntable.
  auto* container = root->AddComponent<ShopPreviewContainer>();
  container->charaPreviewRotTfm = turntable;
  container->previewCameraTfm = cameraNode;
  // Skins: the whole body; haircuts and accessories: the head.
  container->camTargetTfmArray = {pose("CamTarget_Skin", {0.0f, 0.9f, -4.4f}, {0.0f, 0.7f, 0.0f}),
                                  pose("CamTarget_Hair", {0.0f, 1.55f, -1.45f}, {0.0f, 1.42f, 0.0f}),
                                  pose("CamTarget_Accessory", {0.35f, 1.55f, -1.4f}, {0.0f, 1.42f, 0.0f})};
  container->camTweenDuration = 0.5f;
  // Comes after the character, the camera and the poses have been created, so that one pass covers
  // them all.
  SetLayerInChildren(*root, kShopPreviewLayer);
  characterOut = character;
  return container;
}

}  // namespace

// Builds the panel under `panels` and its preview stage in `scene`, and returns the ShopPanel
// component, which lives on the new node. The node is inactive from the start and should stay so
// until the references at the end are filled. Creation order matters among siblings, since later
// ones are drawn over earlier ones: Content comes after Backdrop.
ShopPanel* CreateShopPanel(engine::Scene& scene, Node& panels) {
  Node* node = CreateStretchedNode(panels, "ShopPanel");
  node->SetActive(false);

  // The backdrop frames the preview: the camera draws the stage through the hole.
  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  // No offset, so the backdrop fades in place while the corner and the lower rows slide.
  MoveAndFadeRectTransform* backdropFade = Container(*backdrop, {0.0f, 0.0f}, 0.25f);
  const glm::vec4 back = look::Hex(kBackdrop);
  // What the window leaves on each side of the 1080-wide reference: (1080 - 560) / 2 = 260. Left
  // and Right are that wide and cover the heights from 190 to 750 below the top, Top fills the
  // strip above them and Bottom the rest.
  const float side = (1080.0f - kPreviewSize) * 0.5f;
  Block(*backdrop, "Top", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -kPreviewTop, 0.0f, 0.0f}, back);
  Block(*backdrop, "Left", {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, -(kPreviewTop + kPreviewSize), -side, kPreviewTop}, back);
  Block(*backdrop, "Right", {1.0f, 1.0f}, {1.0f, 1.0f}, {-side, -(kPreviewTop + kPreviewSize), 0.0f, kPreviewTop}, back);
  Image* bottomBack = Block(*backdrop, "Bottom", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, kPreviewTop + kPreviewSize}, back);
  bottomBack->SetGradientType(GradientType::Vertical);
  bottomBack->SetGradientColor(look::Hex(0x16265A));
  // Sides of the window reach the screen's edges: the canvas may be wider than the reference.
  Block(*backdrop, "LeftEdge", {0.0f, 0.0f}, {0.0f, 1.0f}, {-600.0f, 0.0f, 0.0f, 0.0f}, back);
  // Both edge blocks lie wholly outside the backdrop's own rectangle, 600 units wide each.
  Block(*backdrop, "RightEdge", {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f, -600.0f, 0.0f}, back);

  Node* content = CreateStretchedNode(*node, "Content");

  // The preview window, its frame, the equipped item's name, and the finger's drag area.
  Node* preview = CreateUiNode(*content, "Preview", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -kPreviewTop - kPreviewSize * 0.5f},
                               {kPreviewSize, kPreviewSize});
  // Fully transparent, so the camera's picture stays visible, but still a raycast target, unlike
  // the decorations around it: this is the surface that catches the finger for the drag area.
  Image* previewImage = AddImage(*preview, look::Hex(look::kWhite, 0.0f));
  auto* drag = preview->AddComponent<ShopPreviewDragArea>();
  // The window's frame: four bars just outside it.
  const glm::vec4 frameColor = look::Hex(0x3553A8);
  const float bar = 12.0f;
  // The bar's insets of -12 on the left, right and top, from anchors on the top edge, give a strip
  // 12 high above the window and 12 longer at each end, which closes the corners against the side
  // bars.
  Block(*preview, "FrameTop", {0.0f, 1.0f}, {1.0f, 1.0f}, {-bar, 0.0f, -bar, -bar}, frameColor)->raycastTarget = false;
  Block(*preview, "FrameBottom", {0.0f, 0.0f}, {1.0f, 0.0f}, {-bar, -bar, -bar, 0.0f}, frameColor)->raycastTarget = false;
  Block(*preview, "FrameLeft", {0.0f, 0.0f}, {0.0f, 1.0f}, {-bar, 0.0f, 0.0f, 0.0f}, frameColor)->raycastTarget = false;
  Block(*preview, "FrameRight", {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f, -bar, 0.0f}, frameColor)->raycastTarget = false;
  Node* nameBar = CreateUiNode(*preview, "EquippedName", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 50.0f}, {420.0f, 76.0f});
  look::Plate(*nameBar, look::Hex(look::kNavy, 0.7f), 38.0f);
  Node* nameNode = CreateStretchedNode(*nameBar, "Text", {16.0f, 4.0f, 16.0f, 4.0f});
  Text* equippedName = look::Label(*nameNode, "", 42.0f);
  // The equip effect: a glow over the preview that grows and fades.
  Node* equipFx = CreateUiNode(*preview, "EquipFx", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {560.0f, 560.0f});
  // Radius 280 is half of 560, so the glow is a circle as wide as the window.
  Image* equipFxImage = AddImage(*equipFx, look::Hex(look::kGold, 0.28f), 280.0f);
  equipFxImage->raycastTarget = false;
  equipFx->SetActive(false);

  // Home at the top right, clear of the currency bar.
  Node* left = CreateUiNode(*content, "HomeCorner", {1.0f, 1.0f}, {1.0f, 1.0f}, {-110.0f, -110.0f}, {150.0f, 150.0f});
  // The corner spans 35 to 185 units from the right edge, so a shift of 300 takes it fully off the
  // screen.
  MoveAndFadeRectTransform* leftMover = Container(*left, {300.0f, 0.0f});
  PushButton* home = look::Button(*left, "homeBtn", glm::vec2(0.5f), {0.0f, 0.0f}, {130.0f, 130.0f}, "", look::Hex(look::kSky),
                                  IconKind::Home);

  // Everything under the preview slides up from the bottom.
  Node* lower = CreateUiNode(*content, "Lower", {0.0f, 0.0f}, {1.0f, 1.0f});
  // The rows start 10 units under the window, 760 below the top, and the area runs down to the
  // panel's bottom edge.
  lower->GetComponent<RectTransform>()->SetOffsetMax({0.0f, -(kPreviewTop + kPreviewSize + 10.0f)});
  MoveAndFadeRectTransform* lowerMover = Container(*lower, {0.0f, -900.0f});
  // Rows from the top; without the rewarded and VIP line the rest moves up.
  auto* rows = lower->AddComponent<VerticalLayoutGroup>();
  // With the five rows shown the column takes 14 + 140 + 236 + 404 + 100 + 180 plus four gaps of
  // 16, that is 1138 units; hiding the rewarded and VIP line gives back 236 + 16 = 252.
  rows->SetSpacing(16.0f);
  rows->SetPadding({0.0f, 0.0f, 14.0f, 0.0f});
  rows->SetChildAlignment(TextAnchor::UpperCenter);
  // With control and expansion off, the group moves its children but leaves their sizes alone. The
  // vertical positions passed to the rows below are therefore just starting values.
  rows->SetChildControlWidth(false);
  rows->SetChildControlHeight(false);
  rows->SetChildForceExpandWidth(false);
  rows->SetChildForceExpandHeight(false);

  Node* tabLayout = CreateUiNode(*lower, "Tabs", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -80.0f}, {1000.0f, 140.0f});
  // Tabs keep their size and are centred as a group: three of them take 3 x 240 + 2 x 24 = 768 of
  // the 1000 units.
  auto* tabRow = tabLayout->AddComponent<HorizontalLayoutGroup>();
  tabRow->SetSpacing(24.0f);
  tabRow->SetChildAlignment(TextAnchor::MiddleCenter);
  tabRow->SetChildControlWidth(false);
  tabRow->SetChildControlHeight(false);
  tabRow->SetChildForceExpandWidth(false);
  tabRow->SetChildForceExpandHeight(false);
  // Hangs on the panel, outside Content and the moving containers, and is inactive, so nothing in
  // it is displayed.
  Node* templates = CreateUiNode(*node, "Templates");
  templates->SetActive(false);
  Node* tabTemplate = TabTemplate(*templates, "TabTemplate", "", look::Hex(look::kOrange), 0);
  Node* vipTabTemplate = TabTemplate(*templates, "VipTabTemplate", "VIP", look::Hex(0xD4A017), -1);

  // The rewarded and VIP rows share one line above the grid.
  Node* bigLine = CreateUiNode(*lower, "BigBtnLine", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -280.0f}, {1000.0f, 236.0f});
  auto makeRow = [&](const std::string& name, float x, const std::string& caption, uint32_t color) {
    // At offsets of 250 to either side, two rows of 470 cover 15 to 485 units from the middle,
    // which leaves 30 between them and stays inside the 1000-wide line.
    Node* row = CreateUiNode(*bigLine, name, glm::vec2(0.5f), glm::vec2(0.5f), {x, 0.0f}, {470.0f, 236.0f});
    look::Plate(*row, look::Hex(color, 0.35f), 44.0f);
    Node* captionNode = CreateUiNode(*row, "Caption", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -20.0f}, {440.0f, 36.0f});
    // Without this the caption would be laid out as one more item beside the skin buttons.
    captionNode->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    look::Label(*captionNode, caption, 28.0f, look::Hex(look::kWhite), look::Hex(color, 0.9f))->SetWrap(false);
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->SetSpacing(30.0f);
    // The 40 units at the top keep the buttons clear of the caption, which ends 38 below the row's
    // edge. A button of 190 then needs 230 of the 236 units; two of them with the gap take 390 of
    // 470.
    layout->SetPadding({0.0f, 0.0f, 40.0f, 0.0f});
    layout->SetChildAlignment(TextAnchor::MiddleCenter);
    layout->SetChildControlWidth(false);
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    return row;
  };
  // Used for the starting positions and again for m_bigBtnRowOffset, so the panel's later
  // placement agrees with this one.
  constexpr float kRowOffset = 250.0f;
  Node* rvRow = makeRow("RewardedRow", -kRowOffset, "WATCH TO UNLOCK", 0x8B5CF6);
  Node* vipRow = makeRow("VipRow", kRowOffset, "VIP ONLY", 0xD4A017);

  // No layout group here: the cells follow the panel's m_gridColumns and m_gridCellPitch. Five
  // columns need 4 x 196 + 180 = 964 units and two rows 202 + 190 = 392, which fits and matches
  // the default of 10 items per page. Change these sizes together.
  Node* grid = CreateUiNode(*lower, "Grid", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 560.0f}, {1000.0f, 404.0f});
  Node* skinTemplate = SkinButtonTemplate(*templates);

  // Pages: the arrows and one point per page.
  Node* pages = CreateUiNode(*lower, "Pages", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 300.0f}, {1000.0f, 100.0f});
  PushButton* leftArrow = look::Button(*pages, "leftArrowBtn", {0.0f, 0.5f}, {90.0f, 0.0f}, {120.0f, 100.0f}, "<",
                                       look::Hex(look::kSky), std::nullopt, 64.0f);
  PushButton* rightArrow = look::Button(*pages, "rightArrowBtn", {1.0f, 0.5f}, {-90.0f, 0.0f}, {120.0f, 100.0f}, ">",
                                        look::Hex(look::kSky), std::nullopt, 64.0f);
  Node* points = CreateUiNode(*pages, "PagePoints", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {500.0f, 40.0f});
  // Starts empty. The points stay centred whatever their number, as the group places them around
  // the middle.
  auto* pointRow = points->AddComponent<HorizontalLayoutGroup>();
  pointRow->SetSpacing(22.0f);
  pointRow->SetChildAlignment(TextAnchor::MiddleCenter);
  pointRow->SetChildControlWidth(false);
  pointRow->SetChildControlHeight(false);
  pointRow->SetChildForceExpandWidth(false);
  pointRow->SetChildForceExpandHeight(false);
  // The 13 radius below is half of 26, which makes the point round.
  Node* pointTemplate = CreateUiNode(*templates, "PagePoint", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {26.0f, 26.0f});
  AddImage(*pointTemplate, look::Hex(look::kWhite), 13.0f)->raycastTarget = false;

  // The random unlock for coins, and free coins for a video when the price is out of reach.
  Node* bottom = CreateUiNode(*lower, "Bottom", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 140.0f}, {1000.0f, 180.0f});
  PushButtonStyle randomStyle;
  randomStyle.color = look::Hex(look::kLeaf);
  randomStyle.cornerRadius = 50.0f;
  randomStyle.fontSize = 54.0f;
  randomStyle.faceLift = 12.0f;
  randomStyle.pressableFace = true;
  randomStyle.counter = true;
  PushButton* random = CreatePushButton(*bottom, "Shop_UnlockRndBtn", {-170.0f, 0.0f}, {560.0f, 170.0f}, "UNLOCK RANDOM", randomStyle);
  // The coin sits 80 units left of the value's centre, beside the price. If the button has no such
  // node, it is simply left out.
  if (Node* value = random->node().Find("Skin/Graphic/Face/Value")) {
    Icon(*value, "Coin", IconKind::Coin, {0.5f, 0.5f}, {-80.0f, 0.0f}, {52.0f, 52.0f});
  }
  // A copy, so corner radius, lift and counter are the same on both buttons, and later changes to
  // randomStyle do not reach this one. Side by side they cover -450 to 110 and 155 to 485 of the
  // row, measured from its middle.
  PushButtonStyle freeStyle = randomStyle;
  freeStyle.color = look::Hex(0x8B5CF6);
  freeStyle.fontSize = 46.0f;
  PushButton* freeMoney = CreatePushButton(*bottom, "freeMoneyBtn", {320.0f, 0.0f}, {330.0f, 170.0f}, "FREE", freeStyle);
  Icon(*freeMoney->node().Find("Skin/Graphic/Face"), "Video", IconKind::Play, {0.0f, 1.0f}, {40.0f, -40.0f}, {56.0f, 56.0f},
       icons::IconStyle::White);
  freeMoney->m_buttonType = ButtonType::RV;

  auto* shop = node->AddComponent<ShopPanel>();
  shop->m_blockClickGO = CreateClickBlocker(*node);
  // These three are what moves or fades with the panel. The preview window sits under Content,
  // outside them, so it has no transition of its own here.
  shop->m_containerMoveArray = {backdropFade, leftMover, lowerMover};
  shop->m_previewDragArea = drag;
  shop->m_previewImage = previewImage;
  shop->m_equipFx = equipFx;
  // The same node plays both parts: the tabs are direct children of the node with the layout
  // group.
  shop->m_tabLayout = tabLayout;
  shop->m_tabParent = tabLayout;
  shop->m_tabTemplate = tabTemplate;
  shop->m_vipTabTemplate = vipTabTemplate;
  shop->m_pagePointParent = points;
  shop->m_pagePointTemplate = pointTemplate;
  shop->m_randomUnlockBtn = random;
  shop->m_freeMoneyBtn = freeMoney;
  shop->m_leftArrowBtn = leftArrow;
  shop->m_rightArrowBtn = rightArrow;
  shop->m_homeBtn = home;
  shop->m_bigBtnLineContainer = bigLine;
  shop->m_rvBtnParent = rvRow;
  shop->m_vipBtnParent = vipRow;
  shop->m_bigBtnRowOffset = kRowOffset;
  shop->m_gridBtnParent = grid;
  shop->m_skinBtnTemplate = skinTemplate;
  shop->m_equippedNameText = equippedName;

  engine::Camera* camera = nullptr;
  Node* character = nullptr;
  // The stage is a root of its own and not a child of the panel, so hiding the panel's node does
  // not hide it; it has to be switched separately. The call also fills the two pointers declared
  // above, which are read right after it.
  shop->m_previewContainer = BuildPreviewStage(scene, camera, character);
  shop->m_previewCamera = camera;
  // Holds a Ref and not a bare pointer, so a call after the character has been destroyed does
  // nothing. The outfit is read when the callback runs, not when the panel is built, so each call
  // shows what is equipped at that moment.
  shop->m_dressPreview = [ref = engine::Ref<Node>(character)] {
    if (!ref) return;
    if (auto* model = ref->GetComponent<CharacterModel>()) model->Dress(EquippedLook());
    // New outfit pieces join the stage's layer.
    SetLayerInChildren(*ref, kShopPreviewLayer);
  };
  return shop;
}

}  // namespace Tolvek
