// The rival display of the game HUD: the player (side 0) facing a made-up rival (side 1), each
// with a name, a rank and a score. Two forms: two sliding boxes (VsPlayerInfo) or a tug-of-war
// bar (VsPlayerGauge). The rival's name is drawn from the nickname list and its rank within
// three of the player's (never below 1), again on every Init.
#pragma once

#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/render/particle_system.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

#include <array>
#include <cstdint>
#include <string>

namespace Tolvek {

// What both displays share: the texts, particles and gleams of the two sides and their
// animations.
class AVsPlayerDisplay : public engine::Component {
 public:
  static constexpr int kPlayer = 0;
  static constexpr int kRival = 1;

  // --- scene data
  std::array<engine::Ref<engine::ui::Text>, 2> m_playerNameTextArray;
  std::array<engine::Ref<engine::ui::Text>, 2> m_playerRankTextArray;
  std::array<engine::Ref<engine::ui::Text>, 2> m_scoreTextArray;
  std::array<engine::Ref<engine::ParticleSystem>, 2> m_scoreBurstPSArray;
  std::array<engine::Ref<engine::ui::RectTransform>, 2> m_gradientFXRctTfmArray;
  std::array<glm::vec2, 2> m_gradientFXPosArray{};  // per side: x = start, y = end (horizontal)

  int score(int index) const { return m_scores.value[static_cast<size_t>(index)]; }

  // The rival's rank for a player at `levelProgression`: max(1, levelProgression + d), d drawn
  // uniformly from -2 to 4.
  static int DrawRivalRank(int32_t levelProgression);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  // Init steps 2 to 5: scores to 0, names, ranks.
  void InitTexts(const std::string& playerName);
  // UpdateValues steps 1 to 4; false for a side that does not exist.
  bool UpdateSide(int index, int score);

  engine::ui::Transient<std::array<int, 2>> m_scores;
  engine::ui::Transient<std::array<engine::Tween, 2>> m_scoreBounceTweenerArray;
  engine::ui::Transient<std::array<engine::Tween, 2>> m_gradientFXArray;
};

class VsPlayerInfo : public engine::ComponentBase<VsPlayerInfo, AVsPlayerDisplay> {
 public:
  std::array<engine::Ref<engine::ui::RectTransform>, 2> m_playerInfoRectTfmArray;  // the two boxes
  std::array<glm::vec2, 2> m_playerInfoPosArray{};  // per box: x = hidden, y = shown (horizontal)

  // Both boxes to their hidden places, texts set, then after 0.3 s both slide in over 0.6 s.
  void Init(const std::string& p_playerName);
  void UpdateValues(int p_index, int p_score);

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  engine::ui::Transient<std::array<engine::Tween, 2>> m_playerInfoMoveTweenArray;
};

class VsPlayerGauge : public engine::ComponentBase<VsPlayerGauge, AVsPlayerDisplay> {
 public:
  engine::Ref<engine::ui::RectTransform> m_playerGaugeRctTfm;  // the player's part of the bar
  // The width that stands for a full bar (the authored bar is 100 wide).
  float m_gaugeFullWidth = 100.0f;
  // Optional: a marker kept at the player's end of the bar (the knot of the rope).
  engine::Ref<engine::ui::RectTransform> m_knotRctTfm;

  // The bar back to half, texts set.
  void Init(const std::string& p_playerName);
  // The side's score, then the bar to p_playerValue / p_maxValue of its width over 1 s.
  void UpdateValues(int p_index, int p_score, float p_playerValue, float p_maxValue);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;

 private:
  void SetGaugeWidth(float width);
  engine::ui::Transient<glm::vec2> m_gaugeSizeDelta;
  engine::ui::Transient<engine::Tween> m_gaugeTween;
};

}  // namespace Tolvek
