// Where the player stands among the levels. Levels are grouped into worlds of
// `m_levelCountPerWorld` for display: the main menu's strip (LevelProgressionContainer) shows
// one slot per level of the current world (done, current and blinking, to come; one slot wider
// with a bonus icon), with the pictures of this world and the next, cycling through the world
// pictures. The HUD's gauge (LevelGaugeProgression) is a fill bar with two texts. Both only
// display what the player data counts.
#pragma once

#include "platform/canvas/image.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/text.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

#include <array>
#include <string>
#include <vector>

namespace Tolvek {

// A world's picture: a coloured tile with an icon (pictures are drawn, not painted).
struct WorldPicture {
  engine::ui::Sprite icon;
  glm::vec4 tileColor{1.0f};
  bool operator==(const WorldPicture&) const = default;
};

class LevelProgressionContainer : public engine::ComponentBase<LevelProgressionContainer> {
 public:
  enum FillColor { Done = 0, Current = 1, CurrentBlink = 2, ToCome = 3 };
  enum Stroke { Normal = 0, Bonus = 1 };

  // --- scene data (one entry per level slot, in order)
  std::vector<engine::Ref<engine::ui::LayoutElement>> m_levelLayoutElementArray;
  std::vector<engine::Ref<engine::Node>> m_bonusIconGOArray;
  std::vector<engine::Ref<engine::ui::Image>> m_fillImgArray;
  std::vector<engine::Ref<engine::ui::Image>> m_strokeImgArray;
  // This world's and the next world's picture: the tile and its icon.
  std::array<engine::Ref<engine::ui::Image>, 2> m_worldPreviewImgArray;
  std::array<engine::Ref<engine::ui::Image>, 2> m_worldPreviewIconImgArray;
  std::array<glm::vec4, 4> m_fillColors{glm::vec4(0.18f, 0.70f, 0.27f, 1.0f), glm::vec4(1.0f, 0.75f, 0.30f, 1.0f),
                                        glm::vec4(1.0f, 0.95f, 0.75f, 1.0f), glm::vec4(0.80f, 0.84f, 0.90f, 1.0f)};
  std::vector<WorldPicture> m_worldPreviewSpriteArray;  // one per world, used in a cycle
  // The strokes (normal, bonus) as the colours of the slots' stroke images, drawn round the fills.
  std::array<glm::vec4, 2> m_strokeSpriteArray{glm::vec4(1.0f), glm::vec4(1.0f, 0.79f, 0.24f, 1.0f)};
  int m_levelCountPerWorld = 4;
  int m_bonusLevelIndex = 1;

  // Reads the player's totalLevelDoneCount and shows it.
  void UpdateProgress();
  // The world pictures shown (indices into m_worldPreviewSpriteArray), -1 before any update.
  std::array<int, 2> shownWorldPictures() const { return m_shownPictures.value.value; }
  bool isBlinking() const { return m_colorBlinkTween.value.IsActive(); }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDisable() override { m_colorBlinkTween.value.Kill(); }

 private:
  void ShowPicture(size_t preview, int picture);
  engine::ui::Transient<engine::Tween> m_colorBlinkTween;
  struct Shown {
    std::array<int, 2> value{-1, -1};
  };
  engine::ui::Transient<Shown> m_shownPictures;
};

class LevelGaugeProgression : public engine::ComponentBase<LevelGaugeProgression> {
 public:
  std::array<engine::Ref<engine::ui::Text>, 2> m_levelTextArray;
  engine::Ref<engine::ui::Image> m_gaugeImg;  // a filled image, 0 to 1

  void UpdateGauge(float p_fillAmount);
  void SetTexts(const std::string& p_text0, const std::string& p_text1);

  void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Tolvek
