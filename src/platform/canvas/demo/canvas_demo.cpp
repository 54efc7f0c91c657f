/*
 * Builds a sample settings screen in a scene and returns pointers to the parts a caller may want
 * to drive. Small helpers make the styled pieces: buttons, sliders, switches and labelled rows.
 * BuildCanvasDemo puts them together from back to front, since siblings are drawn in order and
 * later ones cover earlier ones. It then wires up the ribbon's animator and the play button's coin
 * counter. Decorative images switch off raycastTarget so that taps reach the control underneath.
 */
#include "platform/canvas/demo/canvas_demo.h"

#include "platform/animation/animator.h"
#include "platform/animation/node_bindings.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/icons/icons.h"
#include "platform/canvas/image.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/ui_builder.h"

#include <fmt/format.h>

#include <memory>

namespace engine::ui {

namespace {

// Unpacks red from the high byte down to blue in the low byte: 0xFF8A8A gives (1, 0.541, 0.541),
// as 0x8A is 138 and 138 / 255 = 0.541.
glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// The image's own colour serves as the top of the gradient, so both ends are set here. Returns the
// image so that calls can be nested.
Image* Gradient(Image* image, const glm::vec4& top, const glm::vec4& bottom) {
  image->SetColor(top);
  image->SetGradientType(GradientType::Vertical);
  image->SetGradientColor(bottom);
  return image;
}

void SoftShadow(Image* image, glm::vec2 offset, float softness, float alpha) {
  // Edits a copy of the current shape and sets it back, so corner and outline settings made
  // earlier survive.
  ShapeStyle shape = image->shape();
  shape.shadow = true;
  shape.shadowOffset = offset;
  shape.shadowSoftness = softness;
  shape.shadowColor = {0.05f, 0.1f, 0.25f, alpha};
  image->SetShape(shape);
}

// A solid "lip" under a face, so the face reads as a raised, pressable block.
void Lip(Image* image, const glm::vec4& color, float depth) {
  // Uses the same shadow fields as SoftShadow, so an image can have one or the other; the later
  // call wins. The offset is negative because y points up.
  ShapeStyle shape = image->shape();
  shape.shadow = true;
  shape.shadowOffset = {0.0f, -depth};
  shape.shadowSoftness = 1.0f;
  shape.shadowColor = color;
  image->SetShape(shape);
}

// The icon fills the parent apart from the insets and does not catch taps, so a press on it goes
// to the graphic behind.
Node* IconNode(Node& parent, icons::IconKind kind, icons::IconStyle style, glm::vec4 insets, const glm::vec4& tint) {
  Node* node = CreateStretchedNode(parent, std::string("Icon_") + icons::IconName(kind), insets);
  auto* image = node->AddComponent<Image>();
  image->SetSprite(icons::IconSprite(kind, 128, style));
  image->SetPreserveAspect(true);
  image->SetColor(tint);
  image->raycastTarget = false;
  return node;
}

Button* GlossyButton(Node& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                     uint32_t top, uint32_t bottom, uint32_t lip, const std::string& label, icons::IconKind icon) {
  Node* node = CreateUiNode(parent, name, anchor, anchor, position, size);
  // The same anchor is passed for both corners, which pins the button to one point of the parent
  // and keeps its size fixed.
  auto* face = Gradient(AddImage(*node, Hex(top), size.y * 0.3f), Hex(top), Hex(bottom));
  Lip(face, Hex(lip), 14.0f);
  auto* button = node->AddComponent<Button>();
  button->SetTargetGraphic(face);
  // The anchors span the upper half of the face and the negative size trims it: on a 620x180
  // button, 620x90 less 36 and 14 leaves 584x76.
  Node* gloss = CreateUiNode(*node, "Gloss", {0.0f, 0.5f}, {1.0f, 1.0f}, {0.0f, -10.0f}, {-36.0f, -14.0f});
  auto* shine = AddImage(*gloss, Hex(0xFFFFFF, 0.22f), size.y * 0.22f);
  shine->raycastTarget = false;
  // An empty label makes an icon-only button with the icon centred. With a label on a 180 high
  // button, the icon holder sits 111.6 from the left edge and the text starts after an inset of
  // 171.
  const bool hasLabel = !label.empty();
  Node* iconHolder = CreateUiNode(*node, "IconHolder", {hasLabel ? 0.0f : 0.5f, 0.5f}, {hasLabel ? 0.0f : 0.5f, 0.5f},
                                  {hasLabel ? size.y * 0.62f : 0.0f, 4.0f}, glm::vec2(size.y * 0.62f));
  IconNode(*iconHolder, icon, icons::IconStyle::White, glm::vec4(0.0f), glm::vec4(1.0f));
  if (hasLabel) {
    Node* textNode = CreateStretchedNode(*node, "Label", {size.y * 0.95f, 0.0f, 24.0f, 6.0f});
    auto* text = AddText(*textNode, label, size.y * 0.38f, Hex(0xFFFFFF), true);
    text->SetOutline(5.0f, Hex(lip));
    text->SetShadow(true, {0.0f, -5.0f}, Hex(lip, 0.8f));
    text->raycastTarget = false;
  }
  return button;
}

// Builds one slider as a tree: a transparent row that takes taps, a track inside it, and separate
// areas for the fill and the handle, so that the slider can move each within its own parent.
Slider* MakeSlider(Node& parent, float value, uint32_t left, uint32_t right) {
  Node* root = CreateUiNode(parent, "Slider");
  auto* element = root->AddComponent<LayoutElement>();
  element->SetPreferredWidth(340.0f);
  element->SetPreferredHeight(110.0f);
  auto* hit = AddImage(*root, glm::vec4(0.0f));  // the whole row height catches taps
  hit->raycastTarget = true;
  Node* track = CreateUiNode(*root, "Track", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {-40.0f, 30.0f});
  AddImage(*track, Hex(0xE2E8F0), 15.0f)->raycastTarget = false;
  Node* fillArea = CreateStretchedNode(*track, "FillArea");
  Node* fill = CreateStretchedNode(*fillArea, "Fill");
  auto* fillImage = AddImage(*fill, Hex(left), 15.0f);
  fillImage->SetGradientType(GradientType::Horizontal);
  fillImage->SetGradientColor(Hex(right));
  fillImage->raycastTarget = false;
  Node* handleArea = CreateStretchedNode(*track, "HandleArea");
  Node* handle = CreateUiNode(*handleArea, "Handle", {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {66.0f, 66.0f});
  // The 33 is half the handle's side of 66, which rounds it into a circle; the track's 15 is half
  // its height of 30 in the same way.
  auto* knob = AddImage(*handle, Hex(0xFFFFFF), 33.0f);
  knob->SetOutline(5.0f, Hex(right));
  SoftShadow(knob, {0.0f, -5.0f}, 10.0f, 0.35f);
  knob->raycastTarget = false;
  auto* slider = root->AddComponent<Slider>();
  slider->fillRect = &EnsureRectTransform(*fill);
  slider->handleRect = &EnsureRectTransform(*handle);
  slider->SetTargetGraphic(knob);
  // Sets the starting value without calling listeners. UpdateVisuals comes last because it needs
  // the value and both rectangles in place.
  slider->SetValueWithoutNotify(value);
  slider->UpdateVisuals();
  return slider;
}

Toggle* MakeSwitch(Node& parent, bool on) {
  Node* root = CreateUiNode(parent, "Switch");
  auto* element = root->AddComponent<LayoutElement>();
  element->SetPreferredWidth(170.0f);
  element->SetPreferredHeight(110.0f);
  // A transparent image over the whole 170x110 area takes the taps, since track and knob are not
  // targets. Raycast does not look at alpha, so it still counts.
  AddImage(*root, glm::vec4(0.0f));
  Node* track = CreateUiNode(*root, "Track", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {150.0f, 78.0f});
  AddImage(*track, Hex(0xCBD5E0), 39.0f)->raycastTarget = false;
  Node* onTrack = CreateStretchedNode(*track, "On");
  auto* onImage = Gradient(AddImage(*onTrack, Hex(0x68D391), 39.0f), Hex(0x68D391), Hex(0x2F9E5A));
  onImage->raycastTarget = false;
  // The knob starts on the side that matches `on`, because the listener below does not run for the
  // initial state. At 36 its edge is at 36 + 32 = 68 of the track's half width 75, leaving a
  // margin of 7, equal to the (78 - 64) / 2 above and below.
  Node* knobNode = CreateUiNode(*track, "Knob", glm::vec2(0.5f), glm::vec2(0.5f), {on ? 36.0f : -36.0f, 0.0f},
                                {64.0f, 64.0f});
  auto* knob = AddImage(*knobNode, Hex(0xFFFFFF), 32.0f);
  SoftShadow(knob, {0.0f, -4.0f}, 8.0f, 0.35f);
  knob->raycastTarget = false;
  auto* toggle = root->AddComponent<Toggle>();
  toggle->graphic = onImage;
  toggle->SetTargetGraphic(knob);
  toggle->SetIsOnWithoutNotify(on);
  // Applied by hand so the coloured track agrees with the silent initial value.
  onImage->SetEnabled(on);
  RectTransform* knobRect = &EnsureRectTransform(*knobNode);
  // Captures a plain pointer, so the knob must live as long as the toggle; it is part of the
  // toggle's own subtree.
  toggle->onValueChanged.AddListener([knobRect](bool value) {
    knobRect->SetAnchoredPosition({value ? 36.0f : -36.0f, 0.0f});
  });
  return toggle;
}

// Builds the icon tile and caption of a row. The caller adds the control to the returned node
// afterwards, which places it last, at the right-hand end.
Node* SettingsRow(Node& card, const std::string& label, icons::IconKind icon, uint32_t top, uint32_t bottom) {
  Node* row = CreateUiNode(card, "Row_" + label);
  auto* element = row->AddComponent<LayoutElement>();
  element->SetPreferredHeight(124.0f);
  auto* layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->SetSpacing(30.0f);
  layout->SetChildAlignment(TextAnchor::MiddleLeft);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);

  Node* tile = CreateUiNode(*row, "Tile");
  auto* tileElement = tile->AddComponent<LayoutElement>();
  tileElement->SetPreferredWidth(112.0f);
  tileElement->SetPreferredHeight(112.0f);
  auto* tileImage = Gradient(AddImage(*tile, Hex(top), 30.0f), Hex(top), Hex(bottom));
  // Darkens the bottom colour to three quarters while multiplying alpha by 1, so the lip stays
  // opaque.
  Lip(tileImage, Hex(bottom, 1.0f) * glm::vec4(0.75f, 0.75f, 0.75f, 1.0f), 7.0f);
  tileImage->raycastTarget = false;
  IconNode(*tile, icon, icons::IconStyle::White, glm::vec4(20.0f), glm::vec4(1.0f));

  Node* text = CreateUiNode(*row, "Label");
  auto* textElement = text->AddComponent<LayoutElement>();
  // The caption alone has flexible width and takes what is left: in a row 808 wide with a 340
  // slider, 808 - 112 - 340 - 2 * 30 = 296.
  textElement->SetFlexibleWidth(1.0f);
  textElement->SetPreferredHeight(112.0f);
  auto* caption = AddText(*text, label, 50.0f, Hex(0x2D3748), true);
  caption->SetAlignment(TextAnchor::MiddleLeft);
  // Lets the text shrink from 50 down to 30 when the remaining width is too small for it.
  caption->SetBestFit(true, 30.0f, 50.0f);
  caption->raycastTarget = false;
  return row;
}

}  // namespace

// The returned pointers refer to nodes and components that live in the scene, so they are valid
// only as long as those are.
CanvasDemo BuildCanvasDemo(Scene& scene) {
  CanvasDemo demo;
  Node* root = CreateCanvasNode(scene, "DemoCanvas");
  demo.root = root;
  demo.canvas = root->GetComponent<Canvas>();

  // Created first so that everything else is drawn over it.
  Node* background = CreateStretchedNode(*root, "Background");
  Gradient(AddImage(*background, Hex(0x8FDBFF)), Hex(0x8FDBFF), Hex(0x3D6FE0))->raycastTarget = false;
  // x and y are the offset from the screen centre and z is the diameter; half of z is passed as
  // the rounding, so 300 gives a circle of radius 150.
  const glm::vec3 bubbles[] = {{-380, 640, 300}, {420, 820, 220}, {460, -520, 340}, {-460, -760, 260}};
  for (const glm::vec3& bubble : bubbles) {
    Node* node = CreateUiNode(*root, "Bubble", glm::vec2(0.5f), glm::vec2(0.5f), {bubble.x, bubble.y},
                              glm::vec2(bubble.z));
    AddImage(*node, Hex(0xFFFFFF, 0.10f), bubble.z * 0.5f)->raycastTarget = false;
  }

  // Currency pill.
  Node* pill = CreateUiNode(*root, "CoinBar", {0.0f, 1.0f}, {0.0f, 1.0f}, {250.0f, -110.0f}, {380.0f, 104.0f});
  auto* pillImage = AddImage(*pill, Hex(0x1A2B5F, 0.45f), 52.0f);
  pillImage->raycastTarget = false;
  Node* coin = CreateUiNode(*pill, "Coin", {0.0f, 0.5f}, {0.0f, 0.5f}, {20.0f, 0.0f}, {124.0f, 124.0f});
  IconNode(*coin, icons::IconKind::Coin, icons::IconStyle::Color, glm::vec4(0.0f), glm::vec4(1.0f));
  Node* coinLabel = CreateStretchedNode(*pill, "Amount", {96.0f, 0.0f, 28.0f, 4.0f});
  demo.coinText = AddText(*coinLabel, "12,450", 54.0f, Hex(0xFFFFFF), true);
  demo.coinText->SetOutline(4.0f, Hex(0x1A2B5F, 0.6f));

  // The empty label selects the icon-only form.
  GlossyButton(*root, "NoAdsButton", {1.0f, 1.0f}, {-120.0f, -110.0f}, {130.0f, 120.0f}, 0xFF8A8A, 0xE53E3E, 0xA61B1B,
               "", icons::IconKind::NoAds);

  // Card.
  Node* card = CreateUiNode(*root, "Card", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 60.0f}, {920.0f, 1040.0f});
  auto* cardImage = AddImage(*card, Hex(0xFFFFFF), 56.0f);
  SoftShadow(cardImage, {0.0f, -20.0f}, 44.0f, 0.30f);
  auto* cardLayout = card->AddComponent<VerticalLayoutGroup>();
  // The contents just fit: four rows of 124, the divider's 6 and the text's 200 make 702, five
  // gaps of 26 add 130, and padding of 150 + 50 brings it to 1032 of the card's 1040.
  cardLayout->SetPadding({56.0f, 56.0f, 150.0f, 50.0f});
  cardLayout->SetSpacing(26.0f);
  cardLayout->SetChildForceExpandHeight(false);
  cardLayout->SetChildAlignment(TextAnchor::UpperCenter);

  Node* sound = SettingsRow(*card, "Sound", icons::IconKind::Sound, 0xB794F4, 0x6B46C1);
  // Repeats the row's tile colours so that icon, fill and knob outline match.
  demo.soundSlider = MakeSlider(*sound, 0.8f, 0xB794F4, 0x6B46C1);
  Node* music = SettingsRow(*card, "Music", icons::IconKind::Music, 0xF687B3, 0xB83280);
  demo.musicSlider = MakeSlider(*music, 0.45f, 0xF687B3, 0xB83280);
  Node* vibration = SettingsRow(*card, "Vibration", icons::IconKind::Vibration, 0x63B3ED, 0x2B6CB0);
  demo.vibrationToggle = MakeSwitch(*vibration, true);
  Node* notify = SettingsRow(*card, "Alerts", icons::IconKind::Notification, 0xF6E05E, 0xD69E2E);
  demo.notificationToggle = MakeSwitch(*notify, false);

  Node* divider = CreateUiNode(*card, "Divider");
  divider->AddComponent<LayoutElement>()->SetPreferredHeight(6.0f);
  AddImage(*divider, Hex(0xEDF2F7), 3.0f)->raycastTarget = false;

  Node* rich = CreateUiNode(*card, "RichText");
  rich->AddComponent<LayoutElement>()->SetPreferredHeight(200.0f);
  demo.richText = AddText(*rich,
                          "Reach <b><size=66><color=#FF7B1C>LEVEL 12</color></size></b> to unlock\n"
                          "<b>mega bombs</b> and <color=#2FB344>new skins</color>!",
                          44.0f, Hex(0x4A5568));
  demo.richText->SetLineSpacing(1.1f);
  demo.richText->raycastTarget = false;

  // Title ribbon over the card's top edge.
  Node* banner = CreateUiNode(*root, "TitleBanner", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 600.0f}, {700.0f, 150.0f});
  // Being created after the card, the ribbon is drawn over it. The card's top edge is at 60 + 520
  // = 580 and the ribbon spans 525 to 675, so they overlap by 55.
  demo.titleBanner = banner;
  auto* ribbon = Gradient(AddImage(*banner, Hex(0xFFC04D), 44.0f), Hex(0xFFC04D), Hex(0xFF7B1C));
  Lip(ribbon, Hex(0xC2410C), 12.0f);
  ribbon->raycastTarget = false;
  Node* bannerGloss = CreateUiNode(*banner, "Gloss", {0.0f, 0.5f}, {1.0f, 1.0f}, {0.0f, -10.0f}, {-40.0f, -12.0f});
  AddImage(*bannerGloss, Hex(0xFFFFFF, 0.25f), 30.0f)->raycastTarget = false;
  Node* titleNode = CreateStretchedNode(*banner, "Title", {20.0f, 6.0f, 20.0f, 0.0f});
  auto* title = AddText(*titleNode, "SETTINGS", 78.0f, Hex(0xFFFFFF), true);
  title->SetOutline(6.0f, Hex(0xB7410E));
  title->SetShadow(true, {0.0f, -6.0f}, Hex(0x9A3412, 0.9f));

  // The ribbon pops in: a title banner driven by "Reset" / "Show" / "Hide" triggers.
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Reset", AnimatorParameterType::Trigger)
      .AddParameter("Show", AnimatorParameterType::Trigger)
      .AddParameter("Hide", AnimatorParameterType::Trigger);
  // Makes a clip with a single key, which holds the scale constant while its state is active.
  auto pose = [](const char* name, float scale) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->AddFloat("scale", AnimationCurve({{0.0f, scale, 0.0f, 0.0f}}));
    return clip;
  };
  auto showing = std::make_shared<AnimationClip>("Showing");
  // Grows from 0 to 1.1 at 0.28 and settles back to 1.0 at 0.42, where the Shown pose takes over
  // without a jump.
  showing->AddFloat("scale", AnimationCurve({{0.0f, 0.0f, 0.0f, 6.0f}, {0.28f, 1.1f, 0.0f, 0.0f}, {0.42f, 1.0f, 0.0f, 0.0f}}));
  auto hiding = std::make_shared<AnimationClip>("Hiding");
  hiding->AddFloat("scale", AnimationCurve::EaseInOut(0.0f, 1.0f, 0.3f, 0.0f));
  controller->AddState("Hidden", pose("Hidden", 0.0f));
  controller->AddState("Showing", showing);
  controller->AddState("Shown", pose("Shown", 1.0f));
  controller->AddState("Hiding", hiding);
  // Reset works from any state, so the sequence can be restarted halfway through.
  controller->AddAnyStateTransition("Hidden", {{ConditionMode::If, "Reset"}});
  controller->AddTransition("Hidden", "Showing", {{ConditionMode::If, "Show"}});
  // With no condition listed, this step needs no trigger; Hiding to Hidden works the same way.
  controller->AddTransition("Showing", "Shown", {}, true, 1.0f);
  controller->AddTransition("Shown", "Hiding", {{ConditionMode::If, "Hide"}});
  controller->AddTransition("Hiding", "Hidden", {}, true, 1.0f);
  demo.bannerAnimator = banner->AddComponent<Animator>(controller);
  // The name must match the channel the clips write. Scale changes reach the canvas through its
  // transform snapshot, which rebuilds the draw list without running layout again.
  demo.bannerAnimator->BindFloat("scale", bind::UniformScale(*banner));
  demo.bannerAnimator->SetTrigger("Show");

  // Anchored to the bottom centre, 250 units up, so it keeps its distance from the lower edge on
  // taller screens.
  demo.playButton = GlossyButton(*root, "PlayButton", {0.5f, 0.0f}, {0.0f, 250.0f}, {620.0f, 180.0f}, 0x7BE495, 0x2FB344,
                                 0x1E7B34, "PLAY", icons::IconKind::Play);
  GlossyButton(*root, "HomeButton", {0.0f, 0.0f}, {130.0f, 250.0f}, {150.0f, 150.0f}, 0x7CC8FF, 0x2B7BE0, 0x1C4FA0, "",
               icons::IconKind::Home);
  demo.shopButton = GlossyButton(*root, "ShopButton", {1.0f, 0.0f}, {-130.0f, 250.0f}, {150.0f, 150.0f}, 0xFFD66B,
                                 0xF5A300, 0xB86E00, "", icons::IconKind::Shop);

  // Must match the "12,450" shown at the start. The shared pointer lets the non-mutable lambda
  // change the count and keeps one total across copies of the handler.
  auto coins = std::make_shared<int>(12450);
  Text* coinText = demo.coinText;
  demo.playButton->onClick.AddListener([coins, coinText] {
    *coins += 25;
    // Padding to three digits keeps the zeros after the comma: 13000 gives 13 and 0, printed as
    // "13,000" rather than "13,0".
    coinText->SetText(fmt::format("{},{:03}", *coins / 1000, *coins % 1000));
  });
  return demo;
}

}  // namespace engine::ui
