/*
 * Assembles the node trees of the two displays and hands the finished pieces to their component
 * through its public arrays. Small helpers make the parts both share: a gradient face, a gleam
 * stripe, a fitted label. The positions the component later animates between are computed here,
 * next to the sizes they depend on, so a change of size has to keep both in step. In every array
 * the player's entry and the rival's entry sit at the same index as in the others. Both roots stay
 * inactive while they are being filled and are switched on as the last step.
 */
#include "ui/meta/rival_builders.h"

#include "ui/meta/meta_look.h"
#include "platform/canvas/image.h"
#include "platform/canvas/mask.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"

#include <glm/gtc/quaternion.hpp>

namespace Tolvek {

using namespace engine::ui;

namespace {

// Colours of one side. `top` and `bottom` are the two ends of the face gradient; `lip` is the dark
// edge and serves again as the outline of that side's texts, so changing it recolours both.
struct SideLook {
  uint32_t top;
  uint32_t bottom;
  uint32_t lip;
};
constexpr SideLook kPlayerLook{0x7CC8FF, 0x2B7BE0, 0x1C4FA0};
constexpr SideLook kRivalLook{0xFF8A8A, 0xE53E3E, 0xA61B1B};

// Paints the plate or bar part of one side. The image takes the top colour and the gradient adds
// the bottom one. The image is returned so that the gauge can set its shape afterwards; it ignores
// raycasts because these displays are not pressed.
Image* Face(engine::Node& node, const SideLook& side, float radius) {
  Image* image = AddImage(node, look::Hex(side.top), radius);
  image->SetGradientType(GradientType::Vertical);
  image->SetGradientColor(look::Hex(side.bottom));
  look::Lip(*image, look::Hex(side.lip), 10.0f);
  image->raycastTarget = false;
  return image;
}

// A tall translucent stripe, tilted, that sweeps across its parent.
engine::Node* Gleam(engine::Node& parent, const std::string& name, glm::vec2 anchor, float x, float height) {
  // The extra height makes up for the tilt: on the 170 high plate the stripe is 272 long, about
  // 256 upright after turning 20 degrees, so its slanted ends stay outside the plate. The caller's
  // mask cuts off the rest.
  engine::Node* gleam = CreateUiNode(parent, name, anchor, anchor, {x, 0.0f}, {56.0f, height * 1.6f});
  gleam->SetLocalRotation(glm::angleAxis(glm::radians(-20.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
  AddImage(*gleam, look::Hex(0xFFFFFF, 0.35f))->raycastTarget = false;
  return gleam;
}

// Stretches a text between two anchors. `insets` are left, bottom, right and top, all measured
// inwards, which is why the last two are negated for the offset: {6, 0, 10, 0} leaves 6 units free
// at the left and 10 at the right. Long names shrink to at most half of `size`, so 46 may fall to
// 23.
Text* Label(engine::Node& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec4 insets,
            const std::string& text, float size, const glm::vec4& colour, const glm::vec4& outline, TextAnchor align) {
  engine::Node* node = CreateUiNode(parent, name, anchorMin, anchorMax);
  auto* rect = node->GetComponent<RectTransform>();
  rect->SetOffsetMin({insets.x, insets.y});
  rect->SetOffsetMax({-insets.z, -insets.w});
  Text* label = look::BoldText(*node, text, size, colour, outline, size * 0.09f);
  label->SetAlignment(align);
  label->SetBestFit(true, size * 0.5f, size);
  return label;
}

// One plate of VsPlayerInfo; `left` for the player's.
engine::Node* Plate(engine::Node& parent, VsPlayerInfo& info, int side, bool left) {
  const glm::vec2 size{450.0f, 170.0f};
  const SideLook& colours = left ? kPlayerLook : kRivalLook;
  const glm::vec2 anchor{left ? 0.0f : 1.0f, 0.5f};
  const float shown = left ? 36.0f : -36.0f;
  // Far enough to take the whole box out of the parent: the left one at -510 spans -510 to -60,
  // and the right one mirrors it.
  const float hidden = left ? -size.x - 60.0f : size.x + 60.0f;
  engine::Node* box = CreateUiNode(parent, left ? "PlayerBox" : "RivalBox", anchor, anchor, {shown, 0.0f}, size);
  // With the pivot on the anchor, x is the distance from the parent's edge to the box's own outer
  // edge, so 36 is the visible margin. Another pivot would shift both the shown and the hidden
  // position.
  box->GetComponent<RectTransform>()->SetPivot(anchor);
  box->AddComponent<RectMask>()->padding = {0.0f, -14.0f, 0.0f, 0.0f};  // leaves the lip visible

  engine::Node* plate = CreateStretchedNode(*box, "Plate");
  Face(*plate, colours, 42.0f);
  engine::Node* gleam = Gleam(*box, "Gleam", {0.0f, 0.5f}, -80.0f, size.y);

  // The score badge sits on the inner end, the texts on the outer part.
  const float badge = 118.0f;
  const float textInsetOuter = 34.0f;
  // The badge takes 22 + 118 = 140 units from the inner edge, so an inset of 158 keeps 18 units
  // between it and the texts.
  const float textInsetInner = badge + 40.0f;
  const glm::vec4 insets = left ? glm::vec4(textInsetOuter, 0.0f, textInsetInner, 0.0f)
                                : glm::vec4(textInsetInner, 0.0f, textInsetOuter, 0.0f);
  const TextAnchor align = left ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
  const glm::vec4 outline = look::Hex(colours.lip);
  Text* name = Label(*box, "Name", {0.0f, 0.48f}, {1.0f, 1.0f}, insets + glm::vec4(0.0f, 0.0f, 0.0f, 14.0f), "PLAYER",
                     46.0f, glm::vec4(1.0f), outline, align);
  Text* rank = Label(*box, "Rank", {0.0f, 0.0f}, {1.0f, 0.48f}, insets + glm::vec4(0.0f, 18.0f, 0.0f, 0.0f), "Rank 1",
                     36.0f, look::Hex(0xFFF3C4), outline, align);

  const glm::vec2 badgeAnchor{left ? 1.0f : 0.0f, 0.5f};
  // The badge hangs on the inner edge, its centre 59 + 22 = 81 units inside, which leaves 22 units
  // between its rim and the edge.
  engine::Node* badgeNode = CreateUiNode(*box, "ScoreBadge", badgeAnchor, badgeAnchor,
                                         {left ? -badge * 0.5f - 22.0f : badge * 0.5f + 22.0f, 0.0f}, glm::vec2(badge));
  Image* badgeImage = AddImage(*badgeNode, glm::vec4(1.0f), badge * 0.5f);
  badgeImage->SetOutline(6.0f, look::Hex(colours.lip));
  badgeImage->raycastTarget = false;
  engine::Node* scoreNode = CreateStretchedNode(*badgeNode, "Score", glm::vec4(10.0f));
  Text* score = look::BoldText(*scoreNode, "0", 54.0f, look::Hex(colours.lip), look::Hex(0xFFFFFF), 2.0f);
  score->SetBestFit(true, 24.0f, 54.0f);

  info.m_playerNameTextArray[static_cast<size_t>(side)] = name;
  info.m_playerRankTextArray[static_cast<size_t>(side)] = rank;
  info.m_scoreTextArray[static_cast<size_t>(side)] = score;
  info.m_playerInfoRectTfmArray[static_cast<size_t>(side)] = box->GetComponent<RectTransform>();
  // x holds the hidden position and y the shown one; the gleam pair below likewise holds its start
  // and its end.
  info.m_playerInfoPosArray[static_cast<size_t>(side)] = {hidden, shown};
  info.m_gradientFXRctTfmArray[static_cast<size_t>(side)] = gleam->GetComponent<RectTransform>();
  // Both ends lie outside the 450 wide plate, at -80 and 530. The tilted stripe reaches about 73
  // units to either side of its centre, so the mask hides it entirely at rest.
  info.m_gradientFXPosArray[static_cast<size_t>(side)] = {-80.0f, size.x + 80.0f};
  return box;
}

}  // namespace

VsPlayerInfo* CreateVsPlayerInfo(engine::Node& parent, const std::string& name, float top) {
  // Spans the parent's full width, so the plates' anchors at 0 and 1 fall on the parent's own
  // edges and the slide starts from there.
  engine::Node* root = CreateUiNode(parent, name, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -top}, {0.0f, 190.0f});
  root->GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
  // Inactive until the end, so that the component does not wake with empty arrays.
  root->SetActive(false);
  auto* info = root->AddComponent<VsPlayerInfo>();
  Plate(*root, *info, AVsPlayerDisplay::kPlayer, true);
  Plate(*root, *info, AVsPlayerDisplay::kRival, false);

  engine::Node* vs = CreateUiNode(*root, "VsBadge", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {120.0f, 120.0f});
  Image* vsImage = AddImage(*vs, look::Hex(0xFFC04D), 60.0f);
  vsImage->SetGradientType(GradientType::Vertical);
  vsImage->SetGradientColor(look::Hex(look::kOrange));
  vsImage->SetOutline(6.0f, glm::vec4(1.0f));
  look::SoftShadow(*vsImage, {0.0f, -6.0f}, 12.0f, 0.35f);
  vsImage->raycastTarget = false;
  engine::Node* vsText = CreateStretchedNode(*vs, "Text", {8.0f, 8.0f, 8.0f, 12.0f});
  look::BoldText(*vsText, "VS", 50.0f, glm::vec4(1.0f), look::Hex(0xB7410E), 5.0f);
  root->SetActive(true);
  return info;
}

VsPlayerGauge* CreateVsPlayerGauge(engine::Node& parent, const std::string& name, float top) {
  const glm::vec2 barSize{860.0f, 64.0f};
  engine::Node* root = CreateUiNode(parent, name, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -top}, {barSize.x, 200.0f});
  root->GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
  root->SetActive(false);
  auto* gauge = root->AddComponent<VsPlayerGauge>();

  const glm::vec4 navy = look::Hex(look::kNavy, 0.9f);
  Text* playerName = Label(*root, "PlayerName", {0.0f, 0.72f}, {0.5f, 1.0f}, {6.0f, 0.0f, 10.0f, 0.0f}, "PLAYER", 44.0f,
                           glm::vec4(1.0f), navy, TextAnchor::MiddleLeft);
  Text* playerRank = Label(*root, "PlayerRank", {0.0f, 0.5f}, {0.5f, 0.72f}, {6.0f, 0.0f, 10.0f, 0.0f}, "Rank 1", 32.0f,
                           look::Hex(0xFFF3C4), navy, TextAnchor::MiddleLeft);
  Text* rivalName = Label(*root, "RivalName", {0.5f, 0.72f}, {1.0f, 1.0f}, {10.0f, 0.0f, 6.0f, 0.0f}, "RIVAL", 44.0f,
                          glm::vec4(1.0f), navy, TextAnchor::MiddleRight);
  Text* rivalRank = Label(*root, "RivalRank", {0.5f, 0.5f}, {1.0f, 0.72f}, {10.0f, 0.0f, 6.0f, 0.0f}, "Rank 1", 32.0f,
                          look::Hex(0xFFF3C4), navy, TextAnchor::MiddleRight);

  // The bar's centre is 50 units above the root's bottom, so it covers 18 to 82 of the 200 units,
  // while the ranks begin at 100 and the names at 144.
  engine::Node* bar = CreateUiNode(*root, "Bar", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 50.0f}, {0.0f, barSize.y});
  // Negative insets let the backing stand out 8 units on every side. Its radius grows by the same
  // 8, to 40, which keeps the rim even around the rounded ends.
  engine::Node* backing = CreateStretchedNode(*bar, "Backing", glm::vec4(-8.0f));
  Image* backingImage = AddImage(*backing, look::Hex(look::kNavy, 0.55f), barSize.y * 0.5f + 8.0f);
  look::SoftShadow(*backingImage, {0.0f, -6.0f}, 14.0f, 0.3f);
  backingImage->raycastTarget = false;
  engine::Node* clip = CreateStretchedNode(*bar, "Clip");
  // The mask sits on this child rather than on the bar, because the knot is 92 high on a bar of 64
  // and would be cut off. Parts and gleams go inside it; knot and scores stay outside.
  clip->AddComponent<RectMask>();
  engine::Node* rivalPart = CreateStretchedNode(*clip, "RivalPart");
  Face(*rivalPart, kRivalLook, barSize.y * 0.5f)->SetShape({.cornerRadius = barSize.y * 0.5f});
  engine::Node* playerPart =
      CreateUiNode(*clip, "PlayerPart", {0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {barSize.x * 0.5f, 0.0f});
  // Pivot on the left end: changing the width then moves just the right end, where the player's
  // part meets the rival's. The rival's part fills the whole bar underneath and never needs
  // resizing here.
  playerPart->GetComponent<RectTransform>()->SetPivot({0.0f, 0.5f});
  Face(*playerPart, kPlayerLook, barSize.y * 0.5f)->SetShape({.cornerRadius = barSize.y * 0.5f});
  engine::Node* playerGleam = Gleam(*clip, "PlayerGleam", {0.0f, 0.5f}, -60.0f, barSize.y);
  engine::Node* rivalGleam = Gleam(*clip, "RivalGleam", {0.0f, 0.5f}, barSize.x + 60.0f, barSize.y);

  // The knot where the two parts meet, riding on the player's end.
  engine::Node* knot = CreateUiNode(*bar, "Knot", {0.0f, 0.5f}, {0.0f, 0.5f}, {barSize.x * 0.5f, 0.0f}, {36.0f, 92.0f});
  Image* knotImage = AddImage(*knot, glm::vec4(1.0f), 18.0f);
  look::SoftShadow(*knotImage, {0.0f, -4.0f}, 8.0f, 0.35f);
  knotImage->raycastTarget = false;

  // The scores keep to the outer 30 percent, 258 units at either end, and leave the middle free
  // for the knot.
  Text* playerScore = Label(*bar, "PlayerScore", {0.0f, 0.0f}, {0.3f, 1.0f}, {26.0f, 2.0f, 0.0f, 2.0f}, "0", 46.0f,
                            glm::vec4(1.0f), look::Hex(kPlayerLook.lip), TextAnchor::MiddleLeft);
  Text* rivalScore = Label(*bar, "RivalScore", {0.7f, 0.0f}, {1.0f, 1.0f}, {0.0f, 2.0f, 26.0f, 2.0f}, "0", 46.0f,
                           glm::vec4(1.0f), look::Hex(kRivalLook.lip), TextAnchor::MiddleRight);

  gauge->m_playerNameTextArray = {playerName, rivalName};
  gauge->m_playerRankTextArray = {playerRank, rivalRank};
  gauge->m_scoreTextArray = {playerScore, rivalScore};
  gauge->m_gradientFXRctTfmArray = {playerGleam->GetComponent<RectTransform>(), rivalGleam->GetComponent<RectTransform>()};
  // Start and end of each gleam: the player's runs right from -60 and the rival's left from 920,
  // both to 430, the middle of the bar.
  gauge->m_gradientFXPosArray = {glm::vec2(-60.0f, barSize.x * 0.5f), glm::vec2(barSize.x + 60.0f, barSize.x * 0.5f)};
  gauge->m_playerGaugeRctTfm = playerPart->GetComponent<RectTransform>();
  // Must equal the width the bar is laid out with, as the starting width of the player's part and
  // the knot's x are halves of it too.
  gauge->m_gaugeFullWidth = barSize.x;
  gauge->m_knotRctTfm = knot->GetComponent<RectTransform>();
  root->SetActive(true);
  return gauge;
}

}  // namespace Tolvek
