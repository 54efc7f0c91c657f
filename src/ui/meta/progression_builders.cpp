/*
 * Builds two level progress displays as node trees and returns, for each, the component that was
 * given references to its parts. Both builders keep the root inactive while they add the component
 * and fill in its images, texts and layout elements, and activate it as the last step, so that the
 * component does not come alive half wired. The arrays they fill are read by position, so the
 * order in which parts are appended is part of the result.
 */
#include "ui/meta/progression_builders.h"

#include "ui/meta/meta_look.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"

namespace Tolvek {

using namespace engine::ui;

namespace {

// The strip's slots are laid out in small units (30 and 50 wide) and drawn this many times larger.
constexpr float kSlotScale = 2.6f;

// Corner radius, gloss radius and icon margin follow `size`, so a smaller tile keeps its
// proportions: at 150 the corners are 39 and the icon margin 30, at 120 they are 31.2 and 24. `x`
// is the offset of the tile's centre from the anchor.
std::pair<Image*, Image*> WorldTile(engine::Node& parent, const std::string& name, glm::vec2 anchor, float x,
                                    float size) {
  engine::Node* tile = CreateUiNode(parent, name, anchor, anchor, {x, 0.0f}, glm::vec2(size));
  Image* tileImage = AddImage(*tile, glm::vec4(1.0f), size * 0.26f);
  tileImage->SetOutline(6.0f, glm::vec4(1.0f));
  look::Lip(*tileImage, look::Hex(look::kNavy, 0.45f), 10.0f);
  tileImage->raycastTarget = false;
  // The anchors span the upper half of the tile, so the size given here is a difference: on a 150
  // tile the gloss is 150 - 26 = 124 wide and 75 - 12 = 63 high.
  engine::Node* gloss = CreateUiNode(*tile, "Gloss", {0.0f, 0.5f}, {1.0f, 1.0f}, {0.0f, -8.0f}, {-26.0f, -12.0f});
  AddImage(*gloss, look::Hex(0xFFFFFF, 0.22f), size * 0.18f)->raycastTarget = false;
  engine::Node* iconNode = CreateStretchedNode(*tile, "Icon", glm::vec4(size * 0.2f));
  // Home is just the starting icon; the image is returned so that the strip can hold it along with
  // the tile.
  Image* icon = look::AddIcon(*iconNode, icons::IconKind::Home, icons::IconStyle::White);
  return {tileImage, icon};
}

}  // namespace

std::vector<WorldPicture> DefaultWorldPictures() {
  using icons::IconKind;
  auto picture = [](IconKind icon, uint32_t colour) {
    return WorldPicture{icons::IconSprite(icon, 128, icons::IconStyle::White), look::Hex(colour)};
  };
  return {picture(IconKind::Home, 0x48BB78),  picture(IconKind::Shop, 0xECC94B), picture(IconKind::Play, 0x4299E1),
          picture(IconKind::Lock, 0x90CDF4),  picture(IconKind::Bomb, 0xED8936), picture(IconKind::Gear, 0x805AD5)};
}

LevelProgressionContainer* CreateLevelProgressionContainer(engine::Node& parent, const std::string& name, float top,
                                                           int levelCountPerWorld, int bonusLevelIndex) {
  const float tileSize = 150.0f;
  engine::Node* root = CreateUiNode(parent, name, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -top}, {900.0f, 180.0f});
  // With the pivot on the top edge, the offset of -top places that edge and not the centre,
  // whatever the height.
  root->GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
  root->SetActive(false);
  auto* strip = root->AddComponent<LevelProgressionContainer>();
  strip->m_levelCountPerWorld = levelCountPerWorld;
  strip->m_bonusLevelIndex = bonusLevelIndex;
  strip->m_worldPreviewSpriteArray = DefaultWorldPictures();

  // The track between the two pictures, under the slots.
  engine::Node* track = CreateUiNode(*root, "Track", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f},
                                     {900.0f - 2.0f * tileSize + 60.0f, 64.0f});
  AddImage(*track, look::Hex(look::kNavy, 0.45f), 32.0f)->raycastTarget = false;

  // Anchored to the left and right edges and moved inwards by half of tileSize. The next world's
  // tile is 120 wide on the same 150 space, so it ends 15 short of the right edge. The 660 wide
  // track reaches 30 under the first tile and 15 under the second.
  auto [nowTile, nowIcon] = WorldTile(*root, "WorldNow", {0.0f, 0.5f}, tileSize * 0.5f, tileSize);
  auto [nextTile, nextIcon] = WorldTile(*root, "WorldNext", {1.0f, 0.5f}, -tileSize * 0.5f, tileSize * 0.8f);
  strip->m_worldPreviewImgArray = {nowTile, nextTile};
  strip->m_worldPreviewIconImgArray = {nowIcon, nextIcon};

  // The width is divided by the scale that is applied below: 560 / 2.6 is about 215 units. The
  // default four slots need 3 * 30 + 50 + 3 * 8 = 164 of them; five with a bonus slot need 202,
  // and six would need 240, more than the row holds.
  engine::Node* slots = CreateUiNode(*root, "Slots", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f},
                                     {(900.0f - 2.0f * tileSize - 40.0f) / kSlotScale, 30.0f});
  slots->SetLocalScale(glm::vec3(kSlotScale));
  auto* layout = slots->AddComponent<HorizontalLayoutGroup>();
  layout->SetSpacing(8.0f);
  layout->SetChildAlignment(TextAnchor::MiddleCenter);
  layout->SetChildControlWidth(true);
  layout->SetChildControlHeight(true);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);
  // Each pass appends one entry to each of the four slot arrays, so index i means the same slot in
  // all of them. A bonusLevelIndex outside the range gives a strip of plain slots.
  for (int i = 0; i < levelCountPerWorld; ++i) {
    engine::Node* slot = CreateUiNode(*slots, "Slot" + std::to_string(i));
    auto* element = slot->AddComponent<LayoutElement>();
    element->SetPreferredWidth(i == bonusLevelIndex ? 50.0f : 30.0f);
    element->SetPreferredHeight(30.0f);
    engine::Node* strokeNode = CreateStretchedNode(*slot, "Stroke");
    // Half the slot height as radius makes a plain 30 by 30 slot a circle and the 50 wide bonus
    // slot a pill. The fill, inset by 3.5, is 23 high and so uses 11.5.
    Image* stroke = AddImage(*strokeNode, glm::vec4(1.0f), 15.0f);
    stroke->raycastTarget = false;
    engine::Node* fillNode = CreateStretchedNode(*slot, "Fill", glm::vec4(3.5f));
    Image* fill = AddImage(*fillNode, strip->m_fillColors[LevelProgressionContainer::ToCome], 11.5f);
    fill->raycastTarget = false;
    // Created in plain slots as well and merely left inactive there, which keeps
    // m_bonusIconGOArray in step with the slots.
    engine::Node* bonus = CreateUiNode(*slot, "BonusIcon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {22.0f, 22.0f});
    look::AddIcon(*bonus, icons::IconKind::Coin, icons::IconStyle::Color);
    bonus->SetActive(i == bonusLevelIndex);
    strip->m_levelLayoutElementArray.emplace_back(element);
    strip->m_strokeImgArray.emplace_back(stroke);
    strip->m_fillImgArray.emplace_back(fill);
    strip->m_bonusIconGOArray.emplace_back(bonus);
  }
  root->SetActive(true);
  return strip;
}

LevelGaugeProgression* CreateLevelGaugeProgression(engine::Node& parent, const std::string& name, float top) {
  const float badge = 110.0f;
  engine::Node* root = CreateUiNode(parent, name, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -top}, {760.0f, badge});
  root->GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
  root->SetActive(false);
  auto* gauge = root->AddComponent<LevelGaugeProgression>();

  // The margins leave a track 760 - 132 = 628 wide and 110 - 56 = 54 high, hence the radius of 27.
  // The badges are centred on the root's side edges and reach 55 inwards, so the track begins 11
  // past them.
  engine::Node* track = CreateStretchedNode(*root, "Track", {badge * 0.6f, 28.0f, badge * 0.6f, 28.0f});
  Image* trackImage = AddImage(*track, look::Hex(look::kNavy, 0.55f), 27.0f);
  trackImage->SetOutline(5.0f, glm::vec4(1.0f));
  look::SoftShadow(*trackImage, {0.0f, -5.0f}, 12.0f, 0.3f);
  trackImage->raycastTarget = false;
  engine::Node* fillNode = CreateStretchedNode(*track, "Fill", glm::vec4(8.0f));
  auto* fill = fillNode->AddComponent<Image>();
  fill->SetColor(look::Hex(0x7BE495));
  fill->SetGradientType(GradientType::Vertical);
  fill->SetGradientColor(look::Hex(look::kGreen));
  fill->SetType(ImageType::Filled);
  fill->SetFillMethod(FillMethod::Horizontal);
  fill->SetFillOrigin(0);
  fill->SetFillAmount(0.0f);
  fill->raycastTarget = false;

  // Here `top` is the upper gradient colour and hides the builder's `top` offset.
  auto levelBadge = [&](const char* badgeName, float anchorX, uint32_t top, uint32_t bottom) {
    engine::Node* node = CreateUiNode(*root, badgeName, {anchorX, 0.5f}, {anchorX, 0.5f}, {0.0f, 0.0f}, glm::vec2(badge));
    Image* image = AddImage(*node, look::Hex(top), badge * 0.5f);
    image->SetGradientType(GradientType::Vertical);
    image->SetGradientColor(look::Hex(bottom));
    image->SetOutline(6.0f, glm::vec4(1.0f));
    look::SoftShadow(*image, {0.0f, -5.0f}, 10.0f, 0.35f);
    image->raycastTarget = false;
    engine::Node* textNode = CreateStretchedNode(*node, "Text", glm::vec4(14.0f));
    Text* text = look::BoldText(*textNode, "1", 52.0f, glm::vec4(1.0f), look::Darker(look::Hex(bottom), 0.6f), 4.0f);
    // Longer numbers shrink from 52 down to 22 to stay inside the badge, whose text area is 110 -
    // 28 = 82 wide.
    text->SetBestFit(true, 22.0f, 52.0f);
    return text;
  };
  Text* from = levelBadge("LevelFrom", 0.0f, 0x7BE495, look::kGreen);
  Text* to = levelBadge("LevelTo", 1.0f, 0xCBD5E0, 0x718096);

  gauge->m_levelTextArray = {from, to};
  gauge->m_gaugeImg = fill;
  root->SetActive(true);
  return gauge;
}

}  // namespace Tolvek
