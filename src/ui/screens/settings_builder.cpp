/*
 * Builds the node trees for the settings panel, the gear menu, the vibrate button and the item,
 * no-ads and rating popups, then hands each screen's component the nodes it works with. Small row
 * and card helpers do the layout, and each row helper returns its component so the panel can keep
 * it. Nothing here reads or saves a setting or listens for a tap; that is left to the components.
 * The panel and the popups start inactive, while the gear menu and the vibrate button are placed
 * straight into the given parent and are not switched off.
 */
#include "ui/screens/settings_builder.h"

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/icons/icons.h"
#include "platform/canvas/mask.h"
#include "platform/canvas/ui_builder.h"
#include "ui/framework/framework_builders.h"
#include "ui/framework/ui_look.h"
#include "ui/screens/item_unlock_popup.h"
#include "ui/screens/settings_panel.h"
#include "ui/screens/settings_ui.h"

namespace Tolvek {
namespace {

using namespace engine::ui;
using engine::Node;
using icons::IconKind;
using icons::IconStyle;

constexpr float kRowWidth = 840.0f;
constexpr float kRowHeight = 116.0f;
// Rows repeat every 126 units, the height of 116 plus this gap. The panel's lower buttons are
// placed from the same two numbers, so a change here moves them as well and has to be checked
// against the fixed card height.
constexpr float kRowGap = 10.0f;

// The root of a full-screen panel or popup. It is switched off at once, so its caller fills in
// children and components on an inactive node and the half-built screen is not seen.
Node* ScreenNode(Node& parent, const std::string& name) {
  Node* node = CreateStretchedNode(parent, name);
  node->SetActive(false);
  return node;
}

// Places row number `index` by its centre, measured down from the top edge of the list: row 0 sits
// at -58, row 1 at -184, row 7 at -940. The list's own height plays no part, which is why it can
// be created with a height of zero.
Node* RowNode(Node& list, const std::string& name, int index) {
  const float y = -(kRowHeight * 0.5f) - index * (kRowHeight + kRowGap);
  return CreateUiNode(list, name, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, {kRowWidth, kRowHeight});
}

// Each row helper calls this before it adds anything else, so that the back is the row's first
// child and lies behind the rest. It ignores taps and leaves them to the row's button or slider.
Image* RowBack(Node& row) {
  Node* back = CreateStretchedNode(row, "Back");
  Image* image = AddImage(*back, look::Hex(0xDCE6F5), 36.0f);
  image->raycastTarget = false;
  return image;
}

// The label stretches with the row from `left` to 240 short of the right edge. A switch reaches
// 198 in from that edge (centre 110, half width 88), so 42 units stay free between them. Rows with
// a wider control must pull the right offset in themselves, as SliderRow does.
Text* RowLabel(Node& row, const std::string& text, float left) {
  Node* label = CreateUiNode(row, "Label", {0.0f, 0.0f}, {1.0f, 1.0f});
  label->GetComponent<RectTransform>()->SetOffsetMin({left, 0.0f});
  label->GetComponent<RectTransform>()->SetOffsetMax({-240.0f, 0.0f});
  // Dark text on a light row needs no edge: the outline is fully transparent with zero width, and
  // the shadow is turned off as well.
  Text* title = look::BoldText(*label, text, 50.0f, look::Hex(look::kInk), look::Hex(0xFFFFFF, 0.0f), 0.0f);
  title->SetShadow(false);
  title->SetAlignment(TextAnchor::MiddleLeft);
  return title;
}

// A red slash over an icon, shown while its setting is off.
Node* OffMark(Node& over, float length) {
  // The bar is centred on `over` and turned by 45 degrees, so `length` is measured along the
  // slash: 100 units cover about 71 across and 71 down. It starts hidden, and the caller must hand
  // the returned node to the component that shows it.
  Node* mark = CreateUiNode(over, "OffMark", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {length, 12.0f});
  Image* bar = AddImage(*mark, look::Hex(look::kRed), 6.0f);
  bar->SetOutline(3.0f, look::Hex(0xFFFFFF));
  bar->raycastTarget = false;
  mark->SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
  mark->SetActive(false);
  return mark;
}

// The icon spans 33 to 119 from the row's left edge, which is why a row with an icon starts its
// label at 140 and a row without one at 40.
Image* RowIcon(Node& row, IconKind kind) {
  Node* node = CreateUiNode(row, "Icon", {0.0f, 0.5f}, {0.0f, 0.5f}, {76.0f, 0.0f}, {86.0f, 86.0f});
  return look::AddIcon(*node, kind, IconStyle::Color);
}

// The row node is its own push button: a tap anywhere on it presses it. The row gets its own
// transparent tap area; without one the button would take the row's last picture (the switch,
// the chooser) as its hit box and stretch it over the row.
PushButton* RowButton(Node& row) {
  // The hit box has to exist before SetupHitbox runs, since that call is what ties the button to
  // its tap area. The image has zero alpha, so it takes taps without being seen.
  auto* button = row.AddComponent<PushButton>();
  Node* hitbox = CreateStretchedNode(row, "Hitbox");
  AddImage(*hitbox, look::Hex(0xFFFFFF, 0.0f));
  button->SetupHitbox();
  return button;
}

// Builds an on/off row: back, optional icon, label, and a switch made of a track, a state text and
// a sliding dot. The whole row is the button, so the track and the dot both let taps through. Text
// and dot are built in the off position, and the returned element is what moves them later.
SettingsRadialElement* SwitchRow(Node& list, const std::string& name, int index, const std::string& title,
                                 std::optional<IconKind> icon) {
  Node* row = RowNode(list, name, index);
  Image* back = RowBack(*row);
  Image* iconImage = icon ? RowIcon(*row, *icon) : nullptr;
  RowLabel(*row, title, icon ? 140.0f : 40.0f);

  Node* track = CreateUiNode(*row, "Switch", {1.0f, 0.5f}, {1.0f, 0.5f}, {-110.0f, 0.0f}, {176.0f, 84.0f});
  Image* trackImage = AddImage(*track, SettingsColors::BACKDARKBLUE, 42.0f);
  look::Lip(*trackImage, look::Hex(0x0B1633, 0.6f), 5.0f);
  trackImage->raycastTarget = false;
  Node* stateNode = CreateStretchedNode(*track, "State");
  Text* state = look::BoldText(*stateNode, "OFF", 30.0f, look::Hex(0xFFFFFF, 0.9f), look::Hex(0x0B1633, 0.4f), 2.0f);
  state->SetAlignment(TextAnchor::MiddleCenter);
  Node* dot = CreateUiNode(*track, "Dot", glm::vec2(0.5f), glm::vec2(0.5f), {-46.0f, 0.0f}, {72.0f, 72.0f});
  Image* dotImage = AddImage(*dot, look::Hex(0xFFFFFF), 36.0f);
  look::SoftShadow(*dotImage, {0.0f, -3.0f}, 6.0f, 0.35f);
  dotImage->raycastTarget = false;

  auto* element = row->AddComponent<SettingsRadialElement>();
  element->m_backColorImg = back;
  element->m_dot = dot->GetComponent<RectTransform>();
  element->m_background = trackImage;
  element->m_stateText = state;
  // The two resting places of the dot, with the off side first to match where it was created. The
  // track is 88 wide to each side and the dot 36, so a dot at 46 ends at 82 and keeps a margin of
  // 6, the same as above and below it. Resize the track or the dot and these must follow.
  element->dotXLocalPoses = {-46.0f, 46.0f};
  // Without an icon the element's icon, both sprites and the slash stay unset, as for the frame
  // rate, reduced motion and colour-blind rows. Code that uses them has to allow for that.
  if (iconImage) {
    element->m_icon = iconImage;
    element->m_onSprite = icons::IconSprite(*icon, 128, IconStyle::Color);
    element->m_offSprite = icons::IconSprite(*icon, 128, IconStyle::White);
    element->m_offMark = OffMark(iconImage->node(), 100.0f);
  }
  element->m_button = RowButton(*row);
  return element;
}

// Builds a volume row: a mute button that carries the icon, a label, a slider and a percentage.
// Unlike a switch row it gets no row-wide button, because the mute button and the slider need
// separate taps.
SettingsSoundSliderElement* SliderRow(Node& list, const std::string& name, int index, const std::string& title,
                                      IconKind icon, SoundManagerTracks track, const std::string& muteName) {
  Node* row = RowNode(list, name, index);
  Image* back = RowBack(*row);
  PushButton* mute = look::Button(*row, muteName, {0.0f, 0.5f}, {76.0f, 4.0f}, {104.0f, 104.0f}, "",
                                  look::Hex(look::kSky), icon);
  // The icon is looked up by its path inside the button that look::Button builds. If that inner
  // structure is renamed, the lookup gives null and the element is left without an icon image,
  // with no error here.
  Node* iconNode = mute->node().Find("Skin/Graphic/Face/Icon");
  Image* iconImage = iconNode ? iconNode->GetComponent<Image>() : nullptr;
  Text* label = RowLabel(*row, title, 150.0f);
  // Replaces the 240 that RowLabel keeps free on the right. The slider's final left end is 455 in
  // from the right edge, so the label stops 45 units before it.
  label->rectTransform().SetOffsetMax({-500.0f, 0.0f});

  Node* sliderNode = CreateUiNode(*row, "Slider", {1.0f, 0.5f}, {1.0f, 0.5f}, {-290.0f, 0.0f}, {420.0f, 70.0f});
  // Fully transparent, yet the one picture of the slider that catches taps; groove, fill and
  // handle all let them through. It is 70 high against the groove's 26, so a finger need not hit
  // the thin bar exactly.
  Image* trackImage = AddImage(*sliderNode, look::Hex(0x0B1633, 0.0f));  // the tap area
  trackImage->raycastTarget = true;
  Node* groove = CreateUiNode(*sliderNode, "Groove", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 26.0f});
  Image* grooveImage = AddImage(*groove, SettingsColors::BACKDARKBLUE, 13.0f);
  grooveImage->raycastTarget = false;
  Node* fillArea = CreateStretchedNode(*groove, "FillArea");
  Node* fill = CreateStretchedNode(*fillArea, "Fill");
  Image* fillImage = AddImage(*fill, look::Hex(look::kLeaf), 13.0f);
  fillImage->raycastTarget = false;
  // Inset by 30 at both ends so that the handle, 32 from centre to edge, stays over the slider at
  // the lowest and highest values and sticks out by only 2.
  Node* handleArea = CreateStretchedNode(*sliderNode, "HandleArea", {30.0f, 0.0f, 30.0f, 0.0f});
  Node* handle = CreateUiNode(*handleArea, "Handle", {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f});
  Image* handleImage = AddImage(*handle, look::Hex(0xFFFFFF), 32.0f);
  handleImage->SetOutline(5.0f, look::Hex(look::kLeaf));
  look::SoftShadow(*handleImage, {0.0f, -3.0f}, 6.0f, 0.35f);
  handleImage->raycastTarget = false;
  auto* slider = sliderNode->AddComponent<ClickSoundSlider>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  slider->SetRange(0.0f, 1.0f);

  Node* percentNode = CreateUiNode(*row, "Percent", {1.0f, 0.5f}, {1.0f, 0.5f}, {-40.0f, 0.0f}, {110.0f, 80.0f});
  // With the pivot on its right edge the text box spans 150 to 40 in from the row's right side,
  // and the right-aligned number keeps its end in place as it goes from one digit to three.
  percentNode->GetComponent<RectTransform>()->SetPivot({1.0f, 0.5f});
  Text* percent = look::BoldText(*percentNode, "100%", 36.0f, look::Hex(look::kInk), look::Hex(0xFFFFFF, 0.0f), 0.0f);
  percent->SetShadow(false);
  percent->SetAlignment(TextAnchor::MiddleRight);
  // The slider ends where the percentage begins.
  sliderNode->GetComponent<RectTransform>()->SetAnchoredPosition({-310.0f, 0.0f});
  // This size and the position above replace the ones the slider was created with, which would run
  // under the percentage. The slider now spans 455 to 165 in from the right, 15 short of the
  // percentage box.
  sliderNode->GetComponent<RectTransform>()->SetSizeDelta({290.0f, 70.0f});

  auto* element = row->AddComponent<SettingsSoundSliderElement>();
  element->m_backColorImg = back;
  element->m_track = track;
  element->m_slider = slider;
  element->m_icon = iconImage;
  // Both sprites are the same white icon, so swapping them changes nothing on screen. What tells
  // muted from audible is the slash stored in m_mutedMark.
  element->m_audibleSprite = icons::IconSprite(icon, 128, IconStyle::White);
  element->m_mutedSprite = icons::IconSprite(icon, 128, IconStyle::White);
  element->m_mutedMark = OffMark(mute->node(), 96.0f);
  element->m_percentText = percent;
  element->m_muteBtn = mute;
  return element;
}

// Builds the shadow quality row: a label and a chooser with an arrow at each end of the current
// value. The row's own button and the two arrows are handed over separately, so the element can
// tell the three taps apart.
SettingsQualityChooseElement* QualityRow(Node& list, const std::string& name, int index) {
  Node* row = RowNode(list, name, index);
  Image* back = RowBack(*row);
  RowLabel(*row, "SHADOWS", 40.0f);
  Node* chooser = CreateUiNode(*row, "Chooser", {1.0f, 0.5f}, {1.0f, 0.5f}, {-190.0f, 0.0f}, {330.0f, 90.0f});
  Image* chooserBack = AddImage(*chooser, SettingsColors::BACKDARKBLUE, 45.0f);
  chooserBack->raycastTarget = false;
  // The inset of 80 on each side is exactly the width of an arrow button, which leaves 170 of the
  // chooser's 330 for the value.
  Node* valueNode = CreateStretchedNode(*chooser, "Value", {80.0f, 0.0f, 80.0f, 0.0f});
  Text* value = look::BoldText(*valueNode, "MID", 44.0f, look::Hex(0xFFFFFF), look::Hex(0x0B1633, 0.5f), 3.0f);
  value->SetAlignment(TextAnchor::MiddleCenter);
  auto* element = row->AddComponent<SettingsQualityChooseElement>();
  element->m_rowBtn = RowButton(*row);
  // The arrows sit over the row's hit box, so they get their own taps.
  PushButton* left = look::Button(*chooser, "qualityLeftBtn", {0.0f, 0.5f}, {40.0f, 4.0f}, {80.0f, 80.0f}, "<",
                                  look::Hex(look::kSky), std::nullopt, 44.0f);
  PushButton* right = look::Button(*chooser, "qualityRightBtn", {1.0f, 0.5f}, {-40.0f, 4.0f}, {80.0f, 80.0f}, ">",
                                   look::Hex(look::kSky), std::nullopt, 44.0f);
  element->m_backColorImg = back;
  element->m_background = chooserBack;
  element->m_leftBtn = left;
  element->m_rightBtn = right;
  element->m_valueText = value;
  return element;
}

// A card popup over a dim backdrop, the info popups' body scale-in.
template <class Popup>
Popup* InfoCard(Node& popups, const std::string& name, glm::vec2 size, Node*& card) {
  // `card` is an output: it is set here so the caller can add texts and buttons to it afterwards.
  // The caller must also set the popup's close button, which this helper leaves alone. `Popup` has
  // to offer the three fields filled below. Put further content into the card rather than the
  // root, so that it stays on the card when the card is scaled.
  Node* node = ScreenNode(popups, name);
  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  Image* dim = AddImage(*backdrop, look::Hex(0x0A1030, 0.6f));
  card = CreateUiNode(*node, "Card", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, size);
  look::Plate(*card, look::Hex(look::kWhite), 70.0f);
  auto* popup = node->AddComponent<Popup>();
  popup->m_blockClickGO = CreateClickBlocker(*node);
  popup->m_modalImg = dim;
  popup->m_mainContainerRectTfm = card->GetComponent<RectTransform>();
  return popup;
}

// A line of text across the card with 40 free at each side. `y` is the centre of the line measured
// from the card's top edge, so it is negative: -110 with the default height covers 50 to 170 below
// the top. `color` is a packed RGB number, not a finished colour.
Text* CardText(Node& card, const std::string& name, const std::string& text, float y, float size, uint32_t color,
               float height = 120.0f) {
  Node* node = CreateUiNode(card, name, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, y}, {-80.0f, height});
  return look::Label(node ? *node : card, text, size, look::Hex(color), look::Hex(0xFFFFFF, 0.0f));
}

}  // namespace

// Builds the card from top to bottom: header, eight rows, link and restore buttons, version line.
// The component is added once all parts exist and is then given each of them, together with the
// two addresses from `links`.
SettingsPanel* CreateSettingsPanel(Node& panels, const SettingsLinks& links) {
  Node* node = ScreenNode(panels, "SettingsPanel");
  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  AddImage(*backdrop, look::Hex(0x0A1030, 0.55f));
  Node* card = CreateUiNode(*node, "Card", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, -10.0f}, {940.0f, 1640.0f});
  look::Plate(*card, look::Hex(look::kWhite), 70.0f);
  auto* cardGroup = card->AddComponent<CanvasGroup>();
  (void)cardGroup;

  Node* header = CreateUiNode(*card, "Header", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -80.0f}, {0.0f, 160.0f});
  // Uses the same corner radius as the card, so the header's upper corners lie exactly on the
  // card's own.
  Image* headerBack = AddImage(*header, look::Hex(look::kBlue), 70.0f);
  headerBack->raycastTarget = false;
  Node* titleNode = CreateStretchedNode(*header, "Title");
  look::Label(*titleNode, "SETTINGS", 76.0f);
  PushButton* close = look::Button(*card, "closeBtn", {1.0f, 1.0f}, {-20.0f, -20.0f}, {120.0f, 120.0f}, "X",
                                   look::Hex(look::kRed), std::nullopt, 60.0f);

  Node* list = CreateUiNode(*card, "Rows", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -200.0f}, {0.0f, 0.0f});
  // With the pivot at the top the list hangs from its position, 200 below the card's top and 40
  // below the header.
  list->GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
  // Counts the rows as they are made, so the order of the calls below is the order on screen.
  // Inserting a row shifts the later ones by itself.
  int index = 0;
  SettingsRadialElement* vibration = SwitchRow(*list, "vibrationElement", index++, "VIBRATION", IconKind::Vibration);
  SettingsRadialElement* notifications =
      SwitchRow(*list, "notificationElement", index++, "REMINDERS", IconKind::Notification);
  SettingsSoundSliderElement* music = SliderRow(*list, "musicSlider", index++, "MUSIC", IconKind::Music,
                                                SoundManagerTracks::Music, "musicMuteBtn");
  SettingsSoundSliderElement* sfx =
      SliderRow(*list, "sfxSlider", index++, "SOUND", IconKind::Sound, SoundManagerTracks::Sfx, "sfxMuteBtn");
  SettingsQualityChooseElement* quality = QualityRow(*list, "qualityChooseElement", index++);
  SettingsRadialElement* fps = SwitchRow(*list, "fpsCounterElement", index++, "FRAME RATE", std::nullopt);
  SettingsRadialElement* reducedMotion = SwitchRow(*list, "reducedMotionElement", index++, "REDUCE MOTION", std::nullopt);
  SettingsRadialElement* colorBlindLine =
      SwitchRow(*list, "colorBlindLineElement", index++, "COLOUR-BLIND LINE", std::nullopt);

  // Follows the number of rows: with eight it is 200 + 8 x 126 + 90 = 1298 below the card's top,
  // and the restore button sits at 1448 and ends at 1508. The version line starts at 1545 on the
  // 1640 high card, so a ninth row would push the restore button (ending at 1634) over it unless
  // the card grows.
  const float buttonsY = 200.0f + index * (kRowHeight + kRowGap) + 90.0f;
  PushButton* privacy = look::Button(*card, "privacyBtn", {0.5f, 1.0f}, {-215.0f, -buttonsY}, {400.0f, 120.0f},
                                     "PRIVACY", look::Hex(look::kSky), std::nullopt, 46.0f);
  PushButton* terms = look::Button(*card, "termsOfServiceBtn", {0.5f, 1.0f}, {215.0f, -buttonsY}, {400.0f, 120.0f},
                                   "TERMS", look::Hex(look::kSky), std::nullopt, 46.0f);
  PushButton* restore = look::Button(*card, "restorePurchase", {0.5f, 1.0f}, {0.0f, -(buttonsY + 150.0f)},
                                     {620.0f, 120.0f}, "RESTORE PURCHASES", look::Hex(look::kLeaf), std::nullopt, 44.0f);
  Node* versionNode = CreateUiNode(*card, "Version", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 60.0f}, {0.0f, 70.0f});
  // Created empty; the panel receives the text through m_versionText and has to fill it in.
  Text* version = look::BoldText(*versionNode, "", 36.0f, look::Hex(0x8A93AD), look::Hex(0xFFFFFF, 0.0f), 0.0f);
  version->SetShadow(false);
  version->SetAlignment(TextAnchor::MiddleCenter);

  auto* panel = node->AddComponent<SettingsPanel>();
  panel->m_blockClickGO = CreateClickBlocker(*node);
  panel->m_closeBtn = close;
  panel->m_vibrationElement = vibration;
  panel->m_notificationElement = notifications;
  panel->m_fpsCounterElement = fps;
  panel->m_reducedMotionElement = reducedMotion;
  panel->m_colorBlindLineElement = colorBlindLine;
  panel->m_qualityChooseElement = quality;
  panel->m_musicSlider = music;
  panel->m_sfxSlider = sfx;
  // Holds the same eight rows as the single fields above, in screen order. A new row needs an
  // entry here as well as its own field, or code that walks the array will pass it by.
  panel->m_elementArray = {vibration, notifications, music, sfx, quality, fps, reducedMotion, colorBlindLine};
  panel->m_privacyBtn = privacy;
  panel->m_termsOfServiceBtn = terms;
  panel->m_restorePurchase = restore;
  panel->m_versionText = version;
  panel->m_privacyURL = links.privacy;
  panel->m_TermOfServiceURL = links.termsOfService;
  panel->m_showDuration = 0.25f;
  panel->m_hideDuration = 0.2f;
  return panel;
}

// Builds the gear and the column of round buttons under it. `position` is the top centre of the
// gear because of the root's pivot. The column lies inside a rectangular mask that is one item
// high at first, so opening the menu is a matter of making the mask taller.
SettingsUI* CreateSettingsUI(Node& parent, glm::vec2 anchor, glm::vec2 position) {
  constexpr float kItem = 120.0f;
  Node* root = CreateUiNode(parent, "SettingsUI", anchor, anchor, position, {kItem, kItem});
  root->GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
  // The column slides out of the mask under the gear.
  Node* mask = CreateUiNode(*root, "Mask", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {kItem, kItem});
  // The pivot at the top keeps the upper edge still while the height changes, so the mask grows
  // downwards only.
  mask->GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
  Image* maskBack = AddImage(*mask, look::Hex(look::kNavy, 0.45f), kItem * 0.5f);
  maskBack->raycastTarget = false;
  mask->AddComponent<RectMask>();

  auto* settings = root->AddComponent<SettingsUI>();
  settings->m_mask = mask->GetComponent<RectTransform>();
  // Adds one round button to the column and returns it. Slot 0 is the place under the gear, so
  // callers start at 1: slot 1 is centred at -180, slot 5 at -660. Each button gets its own
  // CanvasGroup, stored in slot order, so its opacity can be set separately. `into` receives the
  // parts that show an on/off state and is null for a button without one.
  auto circle = [&](const std::string& name, int slot, IconKind kind, SettingsCircleButton* into) {
    PushButton* button = look::Button(*mask, name, {0.5f, 1.0f}, {0.0f, -(kItem * 0.5f) - slot * kItem},
                                      {kItem - 14.0f, kItem - 14.0f}, "", look::Hex(look::kSky), kind);
    auto* group = button->node().AddComponent<CanvasGroup>();
    settings->m_canvasGroups.emplace_back(group);
    if (into) {
      into->button = button;
      Node* icon = button->node().Find("Skin/Graphic/Face/Icon");
      into->image = icon ? icon->GetComponent<Image>() : nullptr;
      into->onSprite = icons::IconSprite(kind, 128, IconStyle::White);
      into->offSprite = icons::IconSprite(kind, 128, IconStyle::White);
      into->offMark = OffMark(button->node(), kItem * 0.8f);
    }
    return button;
  };
  circle("vibrationCircleBtn", 1, IconKind::Vibration, &settings->m_vibration);
  circle("soundCircleBtn", 2, IconKind::Sound, &settings->m_sound);
  circle("musicCircleBtn", 3, IconKind::Music, &settings->m_music);
  circle("notificationCircleBtn", 4, IconKind::Notification, &settings->m_notifications);
  // Restoring is an action and not a setting, so there are no on/off parts to fill; only the
  // button is kept.
  settings->m_restoreBtn = circle("restoreCircleBtn", 5, IconKind::Shop, nullptr);

  PushButton* gear = look::Button(*root, "gearBtn", {0.5f, 1.0f}, {0.0f, -kItem * 0.5f}, {kItem, kItem}, "",
                                  look::Hex(look::kBlue), IconKind::Gear);
  settings->m_gearBtn = gear;
  settings->m_gearIcon = gear->node().Find("Skin/Graphic/Face/Icon");
  settings->m_layoutItemSizeY = kItem;
  settings->m_baseMaskSizeDeltaX = kItem;
  settings->m_hiddenMaskSizeDeltaY = kItem;
  // Room for the gear and five buttons plus 20: 740 units, while the last button ends at 713. At
  // the hidden height of 120 the first button, which begins at 127, is still cut off. A sixth
  // button needs a larger factor here.
  settings->m_shownMaskSizeDeltaY = kItem * 6.0f + 20.0f;
  return settings;
}

VibrateButton* CreateVibrateButton(Node& parent, glm::vec2 anchor, glm::vec2 position) {
  PushButton* button = look::Button(parent, "vibrateBtn", anchor, position, {120.0f, 120.0f}, "",
                                    look::Hex(look::kSky), IconKind::Vibration);
  auto* vibrate = button->node().AddComponent<VibrateButton>();
  vibrate->m_button = button;
  Node* icon = button->node().Find("Skin/Graphic/Face/Icon");
  vibrate->m_image = icon ? icon->GetComponent<Image>() : nullptr;
  // The two sprites are identical, so the picture alone does not show the state; the slash in
  // m_offMark does.
  vibrate->m_vibrationSprite = icons::IconSprite(IconKind::Vibration, 128, IconStyle::White);
  vibrate->m_noVibrationSprite = icons::IconSprite(IconKind::Vibration, 128, IconStyle::White);
  vibrate->m_offMark = OffMark(button->node(), 96.0f);
  return vibrate;
}

// Builds one popup for three kinds of gift: coins, a new look and an announced item. Titles and
// pictures for all three are created together, and the popup gets them as two lists in which the
// same index means the same kind.
ItemUnlockPopup* CreateItemUnlockPopup(Node& popups) {
  Node* node = ScreenNode(popups, "ItemUnlockPopup");
  auto* group = node->AddComponent<CanvasGroup>();
  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  AddImage(*backdrop, look::Hex(0x0A1030, 0.97f));
  // A soft burst of light behind the gift.
  Node* glow = CreateUiNode(*node, "Glow", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 80.0f}, {760.0f, 760.0f});
  Image* glowImage = AddImage(*glow, look::Hex(0xFFE28A, 0.18f), 380.0f);
  // The style is copied, changed and set back, so the fill and the corner radius given above are
  // kept. The glow itself is a shadow without offset, blurred widely around a faint disc.
  ShapeStyle glowShape = glowImage->shape();
  glowShape.shadow = true;
  glowShape.shadowOffset = {0.0f, 0.0f};
  glowShape.shadowSoftness = 140.0f;
  glowShape.shadowColor = look::Hex(0xFFD24A, 1.0f);
  glowImage->SetShape(glowShape);
  glowImage->raycastTarget = false;

  Node* titleRoot = CreateUiNode(*node, "Title", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 560.0f}, {900.0f, 170.0f});
  // The order must match the pictures added to iconNodes below: coins, content, item. Moving one
  // entry in only one of the lists would pair a title with the wrong picture.
  const char* titles[] = {"DAILY GIFT", "NEW LOOK!", "NEW ITEM!"};
  std::vector<engine::Ref<Node>> titleNodes;
  for (int i = 0; i < 3; ++i) {
    Node* title = CreateStretchedNode(*titleRoot, std::string("Title") + std::to_string(i));
    look::Label(*title, titles[i], 110.0f, look::Hex(look::kGold), look::Hex(0x7A3E00, 0.9f));
    titleNodes.emplace_back(title);
  }

  Node* iconRoot = CreateUiNode(*node, "Icon", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 100.0f}, {420.0f, 420.0f});
  std::vector<engine::Ref<Node>> iconNodes;
  // Coins: a big coin with the amount under it.
  Node* coins = CreateStretchedNode(*iconRoot, "Soft");
  Node* coin = CreateUiNode(*coins, "Coin", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 40.0f}, {320.0f, 320.0f});
  look::AddIcon(*coin, IconKind::Coin);
  Node* amountNode = CreateUiNode(*coins, "Amount", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, -70.0f}, {700.0f, 140.0f});
  // The amount is starting text only; the popup holds this label as m_moneyText.
  Text* amount = look::Label(*amountNode, "+500", 110.0f, look::Hex(0xFFFFFF), look::Hex(0x7A3E00, 0.9f));
  iconNodes.emplace_back(coins);
  // A content: its card and name.
  Node* content = CreateStretchedNode(*iconRoot, "Content");
  Node* contentCard = CreateUiNode(*content, "Card", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 30.0f}, {340.0f, 340.0f});
  Image* contentBack = look::Plate(*contentCard, look::Hex(look::kSky), 60.0f);
  contentBack->SetOutline(8.0f, look::Hex(0xFFFFFF));
  Node* contentIconNode = CreateUiNode(*contentCard, "Icon", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {220.0f, 220.0f});
  Image* contentIcon = look::AddIcon(*contentIconNode, IconKind::Bomb);
  // The item's name on a ribbon of its own, so that it reads over any menu behind.
  Node* contentNameNode = CreateUiNode(*content, "Name", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, -80.0f}, {720.0f, 120.0f});
  look::Plate(*contentNameNode, look::Hex(look::kNavy, 0.95f), 60.0f)->SetOutline(6.0f, look::Hex(look::kGold));
  Node* contentNameLabel = CreateStretchedNode(*contentNameNode, "Label", glm::vec4(24.0f, 8.0f, 24.0f, 8.0f));
  Text* contentName = look::Label(*contentNameLabel, "", 70.0f, look::Hex(0xFFFFFF));
  contentName->SetWrap(false);
  // With wrapping off, a long name shrinks from 70 down to 36 to stay on one line inside the
  // ribbon.
  contentName->SetBestFit(true, 36.0f, 70.0f);
  iconNodes.emplace_back(content);
  // An announced item with its outline.
  Node* item = CreateStretchedNode(*iconRoot, "Item");
  Node* outlineNode = CreateStretchedNode(*item, "Outline");
  auto* outline = outlineNode->AddComponent<Image>();
  outline->SetPreserveAspect(true);
  outline->raycastTarget = false;
  // Inset by 20 on every side, so the tool is drawn at 380 within the 420 outline picture. Both
  // images have no sprite yet; the popup holds them to set one.
  Node* toolNode = CreateStretchedNode(*item, "Tool", glm::vec4(20.0f));
  auto* tool = toolNode->AddComponent<Image>();
  tool->SetPreserveAspect(true);
  tool->raycastTarget = false;
  iconNodes.emplace_back(item);

  Node* descriptionNode =
      CreateUiNode(*node, "Description", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, -330.0f}, {1000.0f, 90.0f});
  Text* description = look::Label(*descriptionNode, "", 52.0f);
  description->SetWrap(false);
  description->SetBestFit(true, 30.0f, 52.0f);

  Node* claimRoot = CreateUiNode(*node, "Claim", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, -520.0f}, {560.0f, 180.0f});
  PushButton* claim = look::Button(*claimRoot, "claimBtn", glm::vec2(0.5f), {0.0f, 0.0f}, {560.0f, 180.0f}, "CLAIM",
                                   look::Hex(look::kLeaf), std::nullopt, 84.0f);
  claim->hasScrollShine = false;

  auto* popup = node->AddComponent<ItemUnlockPopup>();
  popup->m_blockClickGO = CreateClickBlocker(*node);
  popup->m_canvasGroup = group;
  // Claiming and closing are the same tap: the claim button serves as the popup's close button.
  // The rect handed over further down is that of its parent node, so the popup can move or scale
  // the button without touching the button's own transform.
  popup->m_closeButton = claim;
  popup->m_titleRectTransform = titleRoot->GetComponent<RectTransform>();
  popup->m_toolRectTransform = iconRoot->GetComponent<RectTransform>();
  popup->m_closeBtnRectTransform = claimRoot->GetComponent<RectTransform>();
  popup->m_titleGOArray = titleNodes;
  popup->m_iconContainerGOArray = iconNodes;
  popup->m_descriptionText = description;
  popup->m_moneyText = amount;
  popup->m_unlockableContentIcon = contentIcon;
  popup->m_contentNameText = contentName;
  popup->m_toolIcon = tool;
  popup->m_toolOutlineIcon = outline;
  popup->m_showDuration = 0.5f;
  popup->m_hideDuration = 0.3f;
  return popup;
}

// InfoCard fills `card` before it is used, and the close button it leaves open is set here.
NoAdsPurchasedPopup* CreateNoAdsPurchasedPopup(Node& popups) {
  Node* card = nullptr;
  auto* popup = InfoCard<NoAdsPurchasedPopup>(popups, "NoAdsPurchasedPopup", {860.0f, 560.0f}, card);
  CardText(*card, "Title", "NO MORE ADS", -110.0f, 70.0f, look::kInk);
  CardText(*card, "Text", "Thank you! Enjoy the game without ads.", -250.0f, 42.0f, 0x6B7390);
  popup->m_closeButton = look::Button(*card, "noAdsOkBtn", {0.5f, 0.0f}, {0.0f, 110.0f}, {360.0f, 140.0f}, "OK",
                                      look::Hex(look::kLeaf), std::nullopt, 64.0f);
  return popup;
}

// Built by hand instead of through InfoCard: the popup takes two answer buttons and is given
// neither the backdrop image nor the card, so neither is handed over for an animation.
RatingPopup* CreateRatingPopup(Node& popups) {
  Node* node = ScreenNode(popups, "RatingPopup");
  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  AddImage(*backdrop, look::Hex(0x0A1030, 0.6f));
  Node* card = CreateUiNode(*node, "Card", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {860.0f, 560.0f});
  look::Plate(*card, look::Hex(look::kWhite), 70.0f);
  CardText(*card, "Title", "DO YOU LIKE THE GAME?", -120.0f, 60.0f, look::kInk);
  PushButton* no = look::Button(*card, "noLikeBtn", {0.5f, 0.0f}, {-200.0f, 120.0f}, {340.0f, 150.0f}, "NOT REALLY",
                                look::Hex(look::kRed), std::nullopt, 48.0f);
  PushButton* yes = look::Button(*card, "yesLikeBtn", {0.5f, 0.0f}, {200.0f, 120.0f}, {340.0f, 150.0f}, "YES!",
                                 look::Hex(look::kLeaf), std::nullopt, 64.0f);
  auto* popup = node->AddComponent<RatingPopup>();
  popup->m_blockClickGO = CreateClickBlocker(*node);
  popup->m_yesLikeButton = yes;
  popup->m_noLikeButton = no;
  return popup;
}

}  // namespace Tolvek
