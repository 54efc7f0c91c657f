/*
 * Fills and animates a two-sided score display, either as sliding boxes or as a bar. An Init
 * resets scores, names and ranks through InitTexts; after it, UpdateValues passes a side and its
 * score to UpdateSide, which stores the score and restarts that side's effects. The gauge then
 * also tweens its bar. Tween handles are kept in members so that a new animation can kill the
 * running one before it moves the same thing. Scene references may be empty: the piece concerned
 * is skipped and the rest goes on.
 */
#include "ui/meta/vs_player_display.h"

#include "data/game_datas.h"
#include "gameplay/common/gameplay_random.h"
#include "ui/meta/nickname_generator.h"
#include "platform/canvas/animation_bindings.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "ui/framework/ui_services.h"

#include <algorithm>
#include <cctype>

namespace Tolvek {
namespace {

std::string UpperCase(std::string text) {
  // Byte by byte, ASCII only: the same in every locale.
  for (char& c : text) {
    // 'q' (113) becomes 113 - 97 + 65 = 81, 'Q'. Digits and the bytes of multi-byte UTF-8
    // characters lie outside the range and pass through unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Falls back to 0 when the services or their data are not set up, so the display shows "Rank 1"
// for the player instead of failing.
int32_t LevelProgression() {
  return UIServices::IsSet() && UIServices::Get().datas ? UIServices::Datas().levelProgression() : 0;
}

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
  if (auto* target = text.get()) target->SetText(value);
}

engine::Tween MoveX(engine::ui::RectTransform* rect, float x, float duration) {
  return engine::tween::To([rect] { return rect->anchoredPosition().x; },
                           [ref = engine::Ref<engine::ui::RectTransform>(rect)](float value) {
                             // The y is read again at each step, so the tween moves x and leaves
                             // vertical changes made meanwhile alone.
                             if (ref) ref->SetAnchoredPosition({value, ref->anchoredPosition().y});
                           },
                           x, duration)
      .SetTarget(rect);
}

}  // namespace

// --- shared

void AVsPlayerDisplay::RemapReferences(const engine::CloneMap& map) {
  for (auto* list : {&m_playerNameTextArray, &m_playerRankTextArray, &m_scoreTextArray}) {
    for (auto& text : *list) map.Remap(text);
  }
  for (auto& particles : m_scoreBurstPSArray) map.Remap(particles);
  for (auto& rect : m_gradientFXRctTfmArray) map.Remap(rect);
}

// The upper bound of the draw is exclusive. At progression 10 the player shows as rank 11 and the
// rival as 8 to 14; at progression 0 a draw of -2 is raised to 1.
int AVsPlayerDisplay::DrawRivalRank(int32_t levelProgression) {
  const int d = GameplayRandom::Range(-2, 5);
  return std::max(1, static_cast<int>(levelProgression) + d);
}

void AVsPlayerDisplay::InitTexts(const std::string& playerName) {
  for (int side = 0; side < 2; ++side) {
    SetText(m_scoreTextArray[static_cast<size_t>(side)], "0");
    m_scores.value[static_cast<size_t>(side)] = 0;
  }
  SetText(m_playerNameTextArray[kPlayer], playerName);
  SetText(m_playerNameTextArray[kRival], UpperCase(NicknameGenerator::GetRandomNickname()));
  // Read once, so both ranks rest on the same number.
  const int32_t progression = LevelProgression();
  SetText(m_playerRankTextArray[kPlayer], "Rank " + std::to_string(progression + 1));
  SetText(m_playerRankTextArray[kRival], "Rank " + std::to_string(DrawRivalRank(progression)));
}

bool AVsPlayerDisplay::UpdateSide(int index, int score) {
  // Checked before the cast below: a negative index would turn into a huge array position.
  if (index != kPlayer && index != kRival) {
    engine::log::Error("{}: there is no side {} (0 is the player, 1 the rival)", typeName(), index);
    return false;
  }
  const auto side = static_cast<size_t>(index);
  // Stored even when the side has no score text, so score() stays right.
  m_scores.value[side] = score;
  if (auto* text = m_scoreTextArray[side].get()) {
    text->SetText(std::to_string(score));
    m_scoreBounceTweenerArray.value[side].Kill();
    // A punch killed halfway leaves the text at an in-between scale. Without this reset the next
    // punch would start from there.
    text->node().SetLocalScale(glm::vec3(1.0f));
    m_scoreBounceTweenerArray.value[side] = engine::tween::PunchScale(text->nodePtr(), glm::vec3(0.3f), 0.5f, 3, 0.3f);
  }
  if (auto* particles = m_scoreBurstPSArray[side].get()) {
    particles->Stop(true, true);
    particles->Play();
  }
  if (auto* gleam = m_gradientFXRctTfmArray[side].get()) {
    m_gradientFXArray.value[side].Kill();
    gleam->SetAnchoredPosition({m_gradientFXPosArray[side].x, gleam->anchoredPosition().y});
    m_gradientFXArray.value[side] = MoveX(gleam, m_gradientFXPosArray[side].y, 0.6f);
  }
  return true;
}

// --- boxes

void VsPlayerInfo::RemapReferences(const engine::CloneMap& map) {
  AVsPlayerDisplay::RemapReferences(map);
  for (auto& rect : m_playerInfoRectTfmArray) map.Remap(rect);
}

// The old slides are killed first, or they would go on writing x over the hidden position. The new
// ones start once the texts are set and end 0.9 s after the call (0.3 delay + 0.6 slide).
void VsPlayerInfo::Init(const std::string& p_playerName) {
  for (size_t side = 0; side < 2; ++side) {
    m_playerInfoMoveTweenArray.value[side].Kill();
    if (auto* box = m_playerInfoRectTfmArray[side].get()) {
      box->SetAnchoredPosition({m_playerInfoPosArray[side].x, box->anchoredPosition().y});
    }
  }
  InitTexts(p_playerName);
  for (size_t side = 0; side < 2; ++side) {
    if (auto* box = m_playerInfoRectTfmArray[side].get()) {
      m_playerInfoMoveTweenArray.value[side] =
          MoveX(box, m_playerInfoPosArray[side].y, 0.6f).SetDelay(0.3f).SetEase(engine::Ease::OutQuad);
    }
  }
}

void VsPlayerInfo::UpdateValues(int p_index, int p_score) { UpdateSide(p_index, p_score); }

// --- tug of war

void VsPlayerGauge::RemapReferences(const engine::CloneMap& map) {
  AVsPlayerDisplay::RemapReferences(map);
  map.Remap(m_playerGaugeRctTfm);
  map.Remap(m_knotRctTfm);
}

void VsPlayerGauge::Awake() {
  // Keeps the authored height, which SetGaugeWidth writes back with every new width; this has to
  // run before the first Init.
  if (auto* bar = m_playerGaugeRctTfm.get()) m_gaugeSizeDelta.value = bar->sizeDelta();
}

void VsPlayerGauge::SetGaugeWidth(float width) {
  if (auto* bar = m_playerGaugeRctTfm.get()) bar->SetSizeDelta({width, m_gaugeSizeDelta.value.y});
  if (auto* knot = m_knotRctTfm.get()) knot->SetAnchoredPosition({width, knot->anchoredPosition().y});
}

void VsPlayerGauge::Init(const std::string& p_playerName) {
  m_gaugeTween.value.Kill();
  // Half of the full width, 50 with the default of 100: neither side leads yet.
  SetGaugeWidth(m_gaugeFullWidth * 0.5f);
  InitTexts(p_playerName);
}

void VsPlayerGauge::UpdateValues(int p_index, int p_score, float p_playerValue, float p_maxValue) {
  if (!UpdateSide(p_index, p_score)) return;
  auto* bar = m_playerGaugeRctTfm.get();
  if (!bar) return;
  // A zero maximum would make the width undefined: the bar stays where it is.
  if (!(p_maxValue != 0.0f)) return;
  // A value of 3 out of 4 with a full width of 100 gives 75.
  const float width = p_playerValue / p_maxValue * m_gaugeFullWidth;
  // Killed after the checks above, so a call that returns early lets a running tween finish. The
  // new one starts from the bar's present width, without a jump.
  m_gaugeTween.value.Kill();
  m_gaugeTween.value = engine::tween::To([bar] { return bar->sizeDelta().x; },
                                         [ref = engine::Ref<VsPlayerGauge>(this)](float value) {
                                           // Going through SetGaugeWidth moves the knot along with
                                           // the bar; the Ref makes the step do nothing once the
                                           // gauge is gone.
                                           if (ref) ref->SetGaugeWidth(value);
                                         },
                                         width, 1.0f)
                           .SetEase(engine::Ease::OutQuad)
                           .SetTarget(bar);
}

}  // namespace Tolvek
