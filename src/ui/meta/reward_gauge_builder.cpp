/*
 * Lays out a bar of equal zones, a cursor and a veil, and hands them to a
 * LineRewardGaugeMultiplier. For each zone it records the label, the multiplier and, from the
 * second zone on, the left edge; the gauge later compares the cursor's x with those edges to find
 * the multiplier. The root is inactive during the work because the gauge's Awake reads the
 * cursor's position and the number of labels, which have to be in place by then.
 */
#include "ui/meta/reward_gauge_builder.h"

#include "ui/meta/meta_look.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"

#include <algorithm>

namespace Tolvek {

using namespace engine::ui;

namespace {

// Zone colours by how much they pay: the best is red-hot, the least a calm green.
glm::vec4 ZoneColour(int multiplier, int best, int least) {
  // The best is tested first, so when all multipliers are equal each zone is red. With 2, 3, 5, 3,
  // 2 the 5 is red, the 3s orange and the 2s green.
  if (multiplier >= best) return look::Hex(0xF03E3E);
  if (multiplier <= least) return look::Hex(0x37B24D);
  return look::Hex(0xFF922B);
}

}  // namespace

LineRewardGaugeMultiplier* CreateLineRewardGauge(engine::Node& parent, const std::string& name, glm::vec2 position,
                                                 const LineRewardGaugeStyle& style) {
  const int zones = std::max<int>(1, static_cast<int>(style.multipliers.size()));
  const float zoneWidth = style.width / static_cast<float>(zones);
  engine::Node* root = CreateUiNode(parent, name, glm::vec2(0.5f), glm::vec2(0.5f), position,
                                    {style.width + 40.0f, style.height + 80.0f});
  // Taken before the root is switched off, so that the last step gives back the state it was
  // created with.
  const bool wasActive = root->activeSelf();
  root->SetActive(false);

  // The bar: a navy frame round the coloured zones.
  engine::Node* frame = CreateUiNode(*root, "Frame", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f},
                                     {style.width + 24.0f, style.height + 24.0f});
  Image* frameImage = AddImage(*frame, look::Hex(look::kNavy), (style.height + 24.0f) * 0.5f);
  look::SoftShadow(*frameImage, {0.0f, -10.0f}, 18.0f, 0.35f);
  frameImage->raycastTarget = false;
  engine::Node* bar = CreateUiNode(*root, "Bar", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f},
                                   {style.width, style.height});
  const int best = *std::max_element(style.multipliers.begin(), style.multipliers.end());
  const int least = *std::min_element(style.multipliers.begin(), style.multipliers.end());

  auto* gauge = root->AddComponent<LineRewardGaugeMultiplier>();
  for (int i = 0; i < zones; ++i) {
    const int multiplier = i < static_cast<int>(style.multipliers.size()) ? style.multipliers[i] : 1;
    // Measured from the bar's centre: at width 820 with five zones of 164 the left edges are -410,
    // -246, -82, 82 and 246.
    const float left = -style.width * 0.5f + zoneWidth * static_cast<float>(i);
    engine::Node* zone = CreateUiNode(*bar, "Zone" + std::to_string(i), glm::vec2(0.5f), glm::vec2(0.5f),
                                      {left + zoneWidth * 0.5f, 0.0f}, {zoneWidth - 6.0f, style.height - 6.0f});
    // The end zones round off with the bar.
    const bool end = i == 0 || i == zones - 1;
    // The end zones get 0.45 of the height, 54 at height 120, and the inner ones a fixed 14.
    Image* zoneImage = AddImage(*zone, ZoneColour(multiplier, best, least), end ? style.height * 0.45f : 14.0f);
    zoneImage->SetGradientType(GradientType::Vertical);
    zoneImage->SetGradientColor(look::Darker(ZoneColour(multiplier, best, least), 0.8f));
    zoneImage->raycastTarget = false;
    engine::Node* labelNode = CreateUiNode(*zone, "Label", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 2.0f},
                                           {zoneWidth, style.height});
    look::Label(*labelNode, "x" + std::to_string(multiplier), style.height * 0.5f, look::Hex(look::kWhite),
                look::Hex(0x000000, 0.45f));
    gauge->m_multiplierTextRectArray.emplace_back(labelNode->GetComponent<RectTransform>());
    gauge->m_multiplierValueArray.push_back(multiplier);
    // The first zone has no edge to cross, so five zones give four steps: -246, -82, 82, 246.
    // Index i in the label and multiplier arrays is then the number of steps the cursor has
    // passed.
    if (i > 0) gauge->m_xPosStepValuesArray.push_back(left);
  }

  // The needle starts just inside the left end and sweeps to the mirrored place.
  engine::Node* cursor = CreateUiNode(*root, "Cursor", glm::vec2(0.5f), glm::vec2(0.5f),
                                      {-style.width * 0.5f + 20.0f, 0.0f}, {36.0f, style.height + 70.0f});
  // Needle and tip hang under the cursor node, so moving, scaling or hiding that one node takes
  // both along.
  engine::Node* needle = CreateStretchedNode(*cursor, "Needle");
  Image* needleImage = AddImage(*needle, look::Hex(look::kWhite), 18.0f);
  needleImage->SetOutline(6.0f, look::Hex(look::kNavy));
  look::SoftShadow(*needleImage, {0.0f, -6.0f}, 10.0f, 0.4f);
  needleImage->raycastTarget = false;
  engine::Node* tip = CreateUiNode(*cursor, "Tip", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 6.0f}, {64.0f, 64.0f});
  Image* tipImage = AddImage(*tip, look::Hex(look::kGold), 32.0f);
  tipImage->SetOutline(6.0f, look::Hex(look::kNavy));
  tipImage->raycastTarget = false;
  gauge->m_cursorRectTfm = cursor->GetComponent<RectTransform>();
  gauge->m_activeGOArray.emplace_back(cursor);

  // Created after the bar and the cursor so that it lies over them, and as large as the frame. It
  // starts hidden, the opposite of the cursor, as SetActiveGOArray keeps them.
  engine::Node* veil = CreateUiNode(*root, "Veil", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f},
                                    {style.width + 24.0f, style.height + 24.0f});
  AddImage(*veil, look::Hex(0x0A1030, 0.55f), (style.height + 24.0f) * 0.5f)->raycastTarget = false;
  veil->SetActive(false);
  gauge->m_blackVeilGOArray.emplace_back(veil);

  root->SetActive(wasActive);
  return gauge;
}

}  // namespace Tolvek
