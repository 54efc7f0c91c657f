/*
 * Checks the level strip and the level gauge of the meta screens by feeding them progress and
 * reading back colours, widths, pictures and texts. The strip gets its input from the player data:
 * a test stores a total of levels done, calls UpdateProgress, and the strip splits that total into
 * a world and a slot. The result can be read at once, while the blink of the current slot needs
 * frames to run. The gauge is independent of the player data and takes its texts and fill
 * directly.
 */
#include "ui/meta/level_progression.h"
#include "ui/meta/progression_builders.h"
#include "meta_fixture.h"
#include "platform/scene/node.h"

#include <array>
#include <string>

namespace metatest {
namespace {

class ProgressionTest : public MetaTest {
 protected:
  ProgressionTest() { strip = CreateLevelProgressionContainer(*canvasRoot); }

  enum Slot { Done, Current, ToCome };
  // Current is the fallback because the blinking slot's colour moves between two fill colours and
  // may equal neither. Done and ToCome are steady, so an exact comparison works for them.
  Slot SlotState(size_t i) const {
    const glm::vec4 colour = strip->m_fillImgArray[i]->color();
    if (colour == strip->m_fillColors[LevelProgressionContainer::Done]) return Done;
    if (colour == strip->m_fillColors[LevelProgressionContainer::ToCome]) return ToCome;
    return Current;
  }

  LevelProgressionContainer* strip = nullptr;
};

TEST_F(ProgressionTest, ShowsTheWorldAndThePlaceInItOfTheLevelsDone) {
  ASSERT_EQ(strip->m_levelCountPerWorld, 4);
  ASSERT_EQ(strip->m_bonusLevelIndex, 1);
  ASSERT_EQ(strip->m_worldPreviewSpriteArray.size(), 6u);
  struct Case {
    int done;
    std::array<int, 2> pictures;
    std::array<Slot, 4> slots;
  };
  // With 4 levels per world and 6 pictures, 6 levels done give world 6 / 4 = 1 and slot 6 % 4 = 2.
  // At 23 the world is 5, and the next picture is (5 + 1) % 6 = 0.
  const Case cases[] = {
      {0, {0, 1}, {Current, ToCome, ToCome, ToCome}},   // world 0, the first slot blinks
      {6, {1, 2}, {Done, Done, Current, ToCome}},       // second world: second picture, third next
      {23, {5, 0}, {Done, Done, Done, Current}},        // the last world; the next one is the first
      {24, {0, 1}, {Current, ToCome, ToCome, ToCome}},  // P x N levels: the pictures wrap around
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.done);
    datas.SetTotalLevelDoneCount(row.done);
    strip->UpdateProgress();
    EXPECT_EQ(strip->shownWorldPictures(), row.pictures);
    for (size_t slot = 0; slot < 4; ++slot) {
      SCOPED_TRACE(slot);
      EXPECT_EQ(SlotState(slot), row.slots[slot]);
      const bool bonus = slot == 1;
      EXPECT_FLOAT_EQ(strip->m_levelLayoutElementArray[slot]->preferredWidth(), bonus ? 50.0f : 30.0f);
      EXPECT_EQ(strip->m_bonusIconGOArray[slot]->activeSelf(), bonus);
      EXPECT_EQ(strip->m_strokeImgArray[slot]->color(),
                strip->m_strokeSpriteArray[bonus ? LevelProgressionContainer::Bonus : LevelProgressionContainer::Normal]);
    }
    // The first picture is checked by its tile colour and the second by its icon, so both halves
    // of a preview entry are covered.
    EXPECT_EQ(strip->m_worldPreviewImgArray[0]->color(),
              strip->m_worldPreviewSpriteArray[static_cast<size_t>(row.pictures[0])].tileColor);
    EXPECT_EQ(*strip->m_worldPreviewIconImgArray[1]->sprite(),
              strip->m_worldPreviewSpriteArray[static_cast<size_t>(row.pictures[1])].icon);
  }
}

TEST_F(ProgressionTest, OnlyTheCurrentSlotBlinksAndANewUpdateMovesTheBlink) {
  datas.SetTotalLevelDoneCount(1);
  strip->UpdateProgress();
  // One leg of the blink lasts 0.7 s, so 0.35 s lands between the two colours.
  Seconds(0.35f);
  const auto current = strip->m_fillColors[LevelProgressionContainer::Current];
  const auto blink = strip->m_fillColors[LevelProgressionContainer::CurrentBlink];
  const glm::vec4 halfway = strip->m_fillImgArray[1]->color();
  EXPECT_NE(halfway, current);
  EXPECT_NE(halfway, blink);
  Seconds(0.35f);
  EXPECT_NEAR(strip->m_fillImgArray[1]->color().g, blink.g, 0.02f) << "at the blink colour after 0.7 s";
  Seconds(0.7f);
  // Seconds rounds up to whole frames and may overshoot the turning point a little, hence the
  // tolerance of 0.02.
  EXPECT_NEAR(strip->m_fillImgArray[1]->color().g, current.g, 0.02f) << "and back, without end";

  datas.SetTotalLevelDoneCount(2);
  strip->UpdateProgress();
  Seconds(0.35f);
  // A tween left running on slot 1 would overwrite the Done colour during these frames.
  EXPECT_EQ(strip->m_fillImgArray[1]->color(), strip->m_fillColors[LevelProgressionContainer::Done])
      << "the old blink was stopped";
  EXPECT_NE(strip->m_fillImgArray[2]->color(), current);
  EXPECT_TRUE(strip->isBlinking());
}

TEST_F(ProgressionTest, ABadWorldSizeIsReportedAndChangesNothing) {
  datas.SetTotalLevelDoneCount(3);
  strip->m_levelCountPerWorld = 0;
  strip->UpdateProgress();
  // No update has succeeded yet in this test, so -1, -1 means that no picture was ever chosen. A
  // size of 0 has to be caught before the total is divided by it.
  EXPECT_EQ(strip->shownWorldPictures(), (std::array<int, 2>{-1, -1}));
  EXPECT_FALSE(strip->isBlinking());
}

TEST_F(ProgressionTest, TheHudGaugeFillsAndNamesItsLevels) {
  LevelGaugeProgression* gauge = CreateLevelGaugeProgression(*canvasRoot);
  gauge->SetTexts("12", "13");
  gauge->UpdateGauge(0.0f);
  EXPECT_EQ(gauge->m_levelTextArray[0]->text(), "12");
  EXPECT_EQ(gauge->m_levelTextArray[1]->text(), "13");
  EXPECT_FLOAT_EQ(gauge->m_gaugeImg->fillAmount(), 0.0f);
  gauge->UpdateGauge(0.75f);
  EXPECT_FLOAT_EQ(gauge->m_gaugeImg->fillAmount(), 0.75f);
  EXPECT_EQ(gauge->m_gaugeImg->type(), engine::ui::ImageType::Filled);
}

}  // namespace
}  // namespace metatest
