/*
 * Turns the number of finished levels into a pair of world pictures and a row of coloured slots,
 * and passes values on to the gauge's image and texts. UpdateProgress divides the count by the
 * levels per world: the quotient picks the pictures, the remainder picks the blinking slot.
 * Nothing here listens for changes, so the strip stays as it is until UpdateProgress is called
 * again. The slot arrays are matched by index, and m_fillImgArray sets how many slots are visited.
 */
#include "ui/meta/level_progression.h"

#include "data/game_datas.h"
#include "platform/canvas/animation_bindings.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "ui/framework/ui_services.h"

#include <algorithm>

namespace Tolvek {

void LevelProgressionContainer::RemapReferences(const engine::CloneMap& map) {
  for (auto& element : m_levelLayoutElementArray) map.Remap(element);
  for (auto& icon : m_bonusIconGOArray) map.Remap(icon);
  for (auto& fill : m_fillImgArray) map.Remap(fill);
  for (auto& stroke : m_strokeImgArray) map.Remap(stroke);
  for (auto& preview : m_worldPreviewImgArray) map.Remap(preview);
  for (auto& preview : m_worldPreviewIconImgArray) map.Remap(preview);
}

// `picture` has to be a valid index into m_worldPreviewSpriteArray; UpdateProgress ensures this
// with its modulo. The index is recorded even when the tile or icon image is missing.
void LevelProgressionContainer::ShowPicture(size_t preview, int picture) {
  m_shownPictures.value.value[preview] = picture;
  const WorldPicture& shown = m_worldPreviewSpriteArray[static_cast<size_t>(picture)];
  if (auto* tile = m_worldPreviewImgArray[preview].get()) tile->SetColor(shown.tileColor);
  if (auto* icon = m_worldPreviewIconImgArray[preview].get()) icon->SetSprite(shown.icon);
}

void LevelProgressionContainer::UpdateProgress() {
  // The count is divided by this value below, so zero must not get through.
  if (m_levelCountPerWorld <= 0) {
    engine::log::Error("LevelProgressionContainer on '{}': m_levelCountPerWorld is {}, it needs at least 1 level",
                       node().name(), m_levelCountPerWorld);
    return;
  }
  const int32_t done = UIServices::IsSet() && UIServices::Get().datas ? UIServices::Datas().totalLevelDoneCount() : 0;
  // A negative count would give a negative remainder and a negative picture index.
  const int count = std::max<int32_t>(done, 0);
  const int perWorld = m_levelCountPerWorld;
  const int pictures = static_cast<int>(m_worldPreviewSpriteArray.size());

  // With 4 levels per world and 9 done, world is 2 and position is 1: slot 0 is done, slot 1
  // blinks. With 3 pictures the strip shows pictures 2 and 0.
  const int world = count / perWorld;
  if (pictures > 0) {
    const int first = world % pictures;
    ShowPicture(0, first);
    ShowPicture(1, (first + 1) % pictures);
  }
  // Finishing a world's last level gives 0 here, so the strip moves on to the first slot of the
  // next world. If there are fewer slots than levels per world, a position past the last slot
  // leaves nothing blinking.
  const int position = count % perWorld;

  // Killed before recolouring, or the old blink would keep writing to a slot that may now be done.
  m_colorBlinkTween.value.Kill();
  const size_t slots = m_fillImgArray.size();
  for (size_t i = 0; i < slots; ++i) {
    const int slot = static_cast<int>(i);
    const bool bonus = slot == m_bonusLevelIndex;
    if (i < m_levelLayoutElementArray.size()) {
      if (auto* element = m_levelLayoutElementArray[i].get()) element->SetPreferredWidth(bonus ? 50.0f : 30.0f);
    }
    if (i < m_strokeImgArray.size()) {
      if (auto* stroke = m_strokeImgArray[i].get()) {
        stroke->SetColor(m_strokeSpriteArray[bonus ? Bonus : Normal]);
      }
    }
    if (i < m_bonusIconGOArray.size()) {
      if (auto* icon = m_bonusIconGOArray[i].get()) icon->SetActive(bonus);
    }
    auto* fill = m_fillImgArray[i].get();
    if (!fill) continue;
    if (slot < position) {
      fill->SetColor(m_fillColors[Done]);
    } else if (slot > position) {
      fill->SetColor(m_fillColors[ToCome]);
    } else {
      fill->SetColor(m_fillColors[Current]);
      // The blink starts from the fill's present colour, so Current has to be set before it.
      m_colorBlinkTween.value = engine::tween::To([fill] { return fill->color(); }, engine::bind::GraphicColor(*fill),
                                                  m_fillColors[CurrentBlink], 0.7f)
                                    .SetLoops(-1, engine::LoopType::Yoyo)
                                    .SetTarget(fill);
    }
  }
}

void LevelGaugeProgression::RemapReferences(const engine::CloneMap& map) {
  for (auto& text : m_levelTextArray) map.Remap(text);
  map.Remap(m_gaugeImg);
}

// The amount is passed on unclamped; the caller keeps it between 0 and 1.
void LevelGaugeProgression::UpdateGauge(float p_fillAmount) {
  if (auto* gauge = m_gaugeImg.get()) gauge->SetFillAmount(p_fillAmount);
}

void LevelGaugeProgression::SetTexts(const std::string& p_text0, const std::string& p_text1) {
  if (auto* text = m_levelTextArray[0].get()) text->SetText(p_text0);
  if (auto* text = m_levelTextArray[1].get()) text->SetText(p_text1);
}

}  // namespace Tolvek
