/*
 * Tests the rival shown against the player: a drawn nickname, a rank near the player's, and the
 * plates and bar that display both. Names come from a list shared by the whole process, loaded on
 * the first draw or injected with InitFromText, and are picked with the seeded gameplay random.
 * The displays take the player's name in Init, which also resets scores and positions, and then
 * scores through UpdateValues. Texts change in the call itself, while slides, bounces and widths
 * need frames. Index 0 is the player and 1 the rival throughout.
 */
#include "ui/meta/nickname_generator.h"
#include "ui/meta/rival_builders.h"
#include "ui/meta/vs_player_display.h"
#include "meta_fixture.h"
#include "platform/device/resources.h"
#include "platform/scene/node.h"
#include "support/log_lines.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace metatest {
namespace {

class RivalTest : public MetaTest {
 protected:
  // The nickname list is static and outlives a test, so it is dropped before and after; otherwise
  // a list injected by one test would serve the next.
  RivalTest() { NicknameGenerator::Reset(); }
  ~RivalTest() override { NicknameGenerator::Reset(); }

  // Reseeds the shared random, so with the same list the same seed and count repeat the same
  // names.
  static std::vector<std::string> Draw(uint64_t seed, int count) {
    GameplayRandom::Seed(seed);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(NicknameGenerator::GetRandomNickname());
    return names;
  }
  // The prefix must stand at position 0; the number starts at index 5, so "Rank 11" gives 11.
  static int RankIn(const engine::Ref<engine::ui::Text>& text) {
    const std::string& value = text->text();
    EXPECT_EQ(value.rfind("Rank ", 0), 0u) << value;
    return std::stoi(value.substr(5));
  }
};

TEST_F(RivalTest, TheShippedNicknameListLoadsOnFirstUseWithoutEmptyNames) {
  EXPECT_FALSE(NicknameGenerator::initialized());
  const std::string first = NicknameGenerator::GetRandomNickname();
  ASSERT_TRUE(NicknameGenerator::initialized());
  const auto& names = NicknameGenerator::nicknames();
  EXPECT_GE(names.size(), 200u);
  std::set<std::string> distinct;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty());
    // A list with Windows line ends, split at line feeds, would leave a carriage return on each
    // name.
    EXPECT_EQ(name.find('\r'), std::string::npos);
    EXPECT_LE(name.size(), 16u) << "fits a name plate";
    distinct.insert(name);
  }
  EXPECT_EQ(distinct.size(), names.size()) << "no name twice";
  EXPECT_TRUE(distinct.count(first));
}

TEST_F(RivalTest, NicknamesAreDrawnTheSameWayForTheSameSeed) {
  const auto first = Draw(99, 12);
  // The first Draw also loads the list, after seeding, and the second finds it loaded. Equal
  // results show that loading takes nothing from the random sequence.
  EXPECT_EQ(Draw(99, 12), first);
  EXPECT_NE(Draw(100, 12), first);
  EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 6u) << "drawn, not repeated";
}

TEST_F(RivalTest, AListEndingWithALineFeedHasAnEmptyLastNameThatCanBeDrawn) {
  NicknameGenerator::InitFromText("ALPHA\nBETA\n");
  // The text is split at line feeds, so the one at the end opens a third, empty entry. It is kept
  // and drawn like the others: 3000 draws over 3 entries give about 1000 each.
  ASSERT_EQ(NicknameGenerator::nicknames(), (std::vector<std::string>{"ALPHA", "BETA", ""}));
  std::map<std::string, int> drawn;
  for (const std::string& name : Draw(5, 3000)) ++drawn[name];
  ASSERT_EQ(drawn.size(), 3u);
  for (const auto& [name, times] : drawn) {
    SCOPED_TRACE(name);
    EXPECT_NEAR(times, 1000, 120) << "every entry as likely";
  }
}

TEST_F(RivalTest, AMissingListIsLoggedAndLeavesTheRivalNameless) {
  testsupport::LogLines log;
  engine::Resources::SetContentFolder("/nonexistent/content");
  EXPECT_EQ(NicknameGenerator::GetRandomNickname(), "");
  // The folder is a process-wide setting and must be put back before the test ends. The check
  // above is an EXPECT, so a failure there still reaches this line.
  engine::Resources::SetContentFolder({});
  EXPECT_TRUE(log.Has(testsupport::LogLines::Level::Error, {"nicknames"})) << "the error names the resource";
}

TEST_F(RivalTest, RanksAreThePlayersAndARivalsWithinThreeNeverBelowOne) {
  struct Case {
    int32_t levelProgression;
    const char* playerRank;
    int lowest, highest;
  };
  // The player's rank is the progression plus 1, and the rival's is that rank plus an offset from
  // -3 to 3, cut at 1. For progression 0 the sums are -2 to 4, of which -2, -1, 0 and 1 all become
  // rank 1.
  const Case cases[] = {
      {0, "Rank 1", 1, 4},     // d from -2 to 4, cut at 1: rank 1 four times in seven
      {10, "Rank 11", 8, 14},  // each of the seven ranks equally likely
  };
  VsPlayerGauge* gauge = CreateVsPlayerGauge(*canvasRoot);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.levelProgression);
    datas.SetLevelProgression(row.levelProgression);
    std::map<int, int> ranks;
    // Seven equally likely offsets over 7000 shows give about 1000 each, and 4000 for the cut rank
    // 1. The fixture's fixed seed makes the counts repeatable.
    const int shows = 7000;
    for (int i = 0; i < shows; ++i) {
      gauge->Init("ME");
      ASSERT_EQ(gauge->m_playerRankTextArray[0]->text(), row.playerRank);
      ++ranks[RankIn(gauge->m_playerRankTextArray[1])];
    }
    // The map is sorted by rank, so its first and last keys are the lowest and highest rank drawn.
    EXPECT_EQ(ranks.begin()->first, row.lowest);
    EXPECT_EQ(ranks.rbegin()->first, row.highest);
    for (const auto& [rank, times] : ranks) {
      SCOPED_TRACE(rank);
      const int expected = (row.levelProgression == 0 && rank == 1) ? 4000 : 1000;
      EXPECT_NEAR(times, expected, expected * 0.12);
    }
  }
}

TEST_F(RivalTest, PlatesSlideInAfterAPauseWithTheNamesAndZeroScores) {
  // A list of one name makes the rival's draw predictable.
  NicknameGenerator::InitFromText("quirkyAcorn14");
  VsPlayerInfo* info = CreateVsPlayerInfo(*canvasRoot);
  // A leftover score, so that the "0" expected after Init proves a reset and not just the starting
  // text.
  info->m_scoreTextArray[1]->SetText("77");
  info->Init("Sam");
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    // In a position pair, x is the hidden place and y the shown one; both are horizontal
    // coordinates.
    EXPECT_EQ(info->m_playerInfoRectTfmArray[side]->anchoredPosition().x, info->m_playerInfoPosArray[side].x);
    EXPECT_EQ(info->m_scoreTextArray[side]->text(), "0");
    EXPECT_EQ(info->score(side), 0);
  }
  EXPECT_EQ(info->m_playerNameTextArray[0]->text(), "Sam");
  EXPECT_EQ(info->m_playerNameTextArray[1]->text(), "QUIRKYACORN14") << "the rival's name in capitals";
  Seconds(0.25f);
  EXPECT_EQ(info->m_playerInfoRectTfmArray[0]->anchoredPosition().x, info->m_playerInfoPosArray[0].x) << "waits 0.3 s";
  // 0.95 s have passed in all, enough for the pause and the slide.
  Seconds(0.7f);
  for (int side = 0; side < 2; ++side) {
    EXPECT_FLOAT_EQ(info->m_playerInfoRectTfmArray[side]->anchoredPosition().x, info->m_playerInfoPosArray[side].y);
  }
  info->Init("Sam");
  EXPECT_EQ(info->m_playerInfoRectTfmArray[0]->anchoredPosition().x, info->m_playerInfoPosArray[0].x)
      << "every show starts hidden again";
}

TEST_F(RivalTest, AScoreBouncesItsTextAndSweepsItsGleam) {
  VsPlayerInfo* info = CreateVsPlayerInfo(*canvasRoot);
  info->Init("Sam");
  info->UpdateValues(1, 250);
  EXPECT_EQ(info->m_scoreTextArray[1]->text(), "250");
  EXPECT_EQ(info->score(1), 250);
  EXPECT_EQ(info->m_scoreTextArray[0]->text(), "0") << "the other side keeps its score";
  auto& gleam = *info->m_gradientFXRctTfmArray[1];
  // The gleam uses its pair the same way: it starts at x and ends at y.
  EXPECT_FLOAT_EQ(gleam.anchoredPosition().x, info->m_gradientFXPosArray[1].x);
  Seconds(0.1f);
  EXPECT_NE(info->m_scoreTextArray[1]->node().localScale().x, 1.0f) << "bouncing";
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(info->m_scoreTextArray[1]->node().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(gleam.anchoredPosition().x, info->m_gradientFXPosArray[1].y);

  testsupport::LogLines log;
  // The sides are 0 and 1; another index is logged and must not reach the arrays.
  info->UpdateValues(2, 9);
  EXPECT_TRUE(log.Has(testsupport::LogLines::Level::Error, {"no side 2"}));
}

TEST_F(RivalTest, TheTugOfWarBarReturnsToHalfWidthWithTheHudsValues) {
  VsPlayerGauge* gauge = CreateVsPlayerGauge(*canvasRoot);
  auto& bar = *gauge->m_playerGaugeRctTfm;
  const float height = bar.sizeDelta().y;
  const float full = gauge->m_gaugeFullWidth;
  // Moved off half width first, so that Init has something to restore.
  bar.SetSizeDelta({full * 0.8f, height});
  gauge->Init("Sam");
  EXPECT_FLOAT_EQ(bar.sizeDelta().x, full * 0.5f);

  // The last two arguments are a value and its maximum, and the width goes to full * value /
  // maximum: 2 of 2 fills the bar, 1 of 2 gives half.
  gauge->UpdateValues(0, 10, 2.0f, 2.0f);
  Seconds(1.05f);
  EXPECT_FLOAT_EQ(bar.sizeDelta().x, full) << "2 of 2: the whole bar";
  // The first pass shrinks the bar from full to half. The later ones start at half and must stay
  // there, whichever side scored.
  for (int side : {0, 1, 0}) {
    SCOPED_TRACE(side);
    gauge->UpdateValues(side, 20, 1.0f, 2.0f);  // what the HUD passes
    Seconds(0.5f);
    EXPECT_GT(bar.sizeDelta().x, full * 0.5f - 0.01f);
    Seconds(0.55f);
    EXPECT_FLOAT_EQ(bar.sizeDelta().x, full * 0.5f);
    EXPECT_FLOAT_EQ(bar.sizeDelta().y, height);
  }
  // A maximum of 0 cannot be divided by, so the width is left alone while the score text still
  // changes.
  gauge->UpdateValues(0, 30, 1.0f, 0.0f);
  Seconds(1.05f);
  EXPECT_FLOAT_EQ(bar.sizeDelta().x, full * 0.5f) << "no maximum: the bar stays";
  EXPECT_EQ(gauge->m_scoreTextArray[0]->text(), "30");
}

TEST(VsPlayerGaugeDefaults, TheAuthoredBarIsAHundredWide) {
  // Built without a node or the builder, so this reads the member's own default. The bar test
  // above scales by m_gaugeFullWidth and does not rely on 100.
  VsPlayerGauge gauge;
  EXPECT_FLOAT_EQ(gauge.m_gaugeFullWidth, 100.0f);
}

}  // namespace
}  // namespace metatest
