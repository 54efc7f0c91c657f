// The upgrade levels and their value and price formulas, in 32-bit floats.
#include "data_fixture.h"

#include "support/log_lines.h"

#include <limits>

namespace Tolvek {
namespace {

using testing::DataFixture;

// Gives the tests three upgrade configs and a loaded record whose level list has three zeros.
// Tests edit a config or a level in place, and m_datas works out values and prices from them at
// the time of the call.
class UpgradeOperations : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    m_config.meta.upgraderConfigArray.resize(3);
    m_datas.LoadDatas();
    m_datas.Initialize();
    m_datas.LoadSettings();
  }
  // The enum value is the array index. The reference lets a test edit the catalogue that m_datas
  // reads, with no reload in between.
  UpgraderConfig& Config(UpgradeType type) { return m_config.meta.upgraderConfigArray[static_cast<std::size_t>(type)]; }
  // Writes into the record directly instead of going through IncreaseUpgradeLevel, so a row can
  // start at a level such as 16777215 in one step.
  void SetLevel(UpgradeType type, std::int32_t level) {
    m_datas.savedDatas().upgradeLevelsList[static_cast<std::size_t>(type)] = level;
  }
};

// Value is baseValue + valueIncrease x level, next is the same with level + 1, and price is
// basePrice + upgradePriceIncrease x level cut to a whole number. For the fractional row at level
// 3: value 0 + 0.5 x 3 = 1.5, next 2, price 10.9 + 2.25 = 13.15, which becomes 13.
TEST_F(UpgradeOperations, LevelsValuesAndPricesFollowTheFloatFormulas) {
  struct Case {
    const char* what;
    float baseValue, valueIncrease, basePrice, priceIncrease;
    std::int32_t level;
    float value, next;
    std::uint64_t price;
  };
  const Case cases[] = {
      // defaults: base 1 + 1 per level, price 50 + 100 per level
      {"defaults, level 0", 1, 1, 50, 100, 0, 1, 2, 50},
      {"defaults, level 1", 1, 1, 50, 100, 1, 2, 3, 150},
      {"defaults, level 40", 1, 1, 50, 100, 40, 41, 42, 4050},
      // the price is truncated toward zero, never rounded
      {"fractional price", 0, 0.5f, 10.9f, 0.75f, 3, 1.5f, 2, 13},
      // 0.1 is not exact in a float: 1 + 0.1 x 7 is the float sum of two rounded terms
      {"tenths", 1, 0.1f, 150, 200, 7, 1.0f + 0.1f * 7.0f, 1.0f + 0.1f * 8.0f, 1550},
      // float rounding decides the price: 0.7 + 0.1 x 3 is 1 in floats (0.99999999 in doubles)
      {"float product then sum", 1, 0.1f, 0.7f, 0.1f, 3, 1.3f, 1.4f, 1},
      // the sum is rounded to a float before the truncation: 16777215.75 becomes 16777216
      {"sum rounded before truncation", 0, 1, 0.75f, 1, 16777215, 16777215.0f, 16777216.0f, 16777216},
      // above 2^24 a float cannot hold every whole number: the level itself is rounded
      {"level past float precision", 0, 1, 0, 1, 16777217, 16777216.0f, 16777218.0f, 16777216},
      {"large price", 0, 1, 0.5f, 1000.3f, 20000, 20000, 20001, 20006000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UpgraderConfig& config = Config(UpgradeType::Upgrade1);
    config.baseValue = c.baseValue;
    config.valueIncrease = c.valueIncrease;
    config.basePrice = c.basePrice;
    config.upgradePriceIncrease = c.priceIncrease;
    SetLevel(UpgradeType::Upgrade1, c.level);
    EXPECT_EQ(m_datas.GetUpgradeLevel(1), c.level);
    // Exact float equality, with no tolerance: a change to double arithmetic or to the order of
    // operations is meant to fail here.
    EXPECT_EQ(m_datas.GetCurrentUpgradeValue(UpgradeType::Upgrade1), c.value);
    // The 1 is added to the integer level before the conversion to float. Level 16777217 gives
    // 16777218, which a float holds; adding 1 to the already rounded 16777216.0f would give
    // 16777216 again.
    EXPECT_EQ(m_datas.GetNextUpgradeValue(UpgradeType::Upgrade1), c.next);
    EXPECT_EQ(m_datas.GetCurrentUpgradePrice(UpgradeType::Upgrade1), c.price);
  }
}

// An upgrade is maxed once its current value reaches maxValue, equality included, unless
// isInfinite is set. The level itself has no cap: with base 1 and step 1, level 29 has the value
// 30 and meets a maximum of 30.
TEST_F(UpgradeOperations, TheCapComparesValuesAtItsBorder) {
  struct Case {
    const char* what;
    float baseValue, valueIncrease, maxValue;
    bool isInfinite;
    std::int32_t level;
    bool maxed;
  };
  const Case cases[] = {
      {"defaults capped at 30: level 28 is value 29", 1, 1, 30, false, 28, false},
      {"defaults capped at 30: level 29 is value 30", 1, 1, 30, false, 29, true},
      {"past the cap", 1, 1, 30, false, 35, true},
      {"infinite, far past the maximum", 1, 1, 30, true, 1000, false},
      // 0.1 steps: 1 + 0.1 x 20 is exactly 3 in floats
      {"tenths reach 3 at level 20", 1, 0.1f, 3, false, 20, true},
      {"tenths at level 19", 1, 0.1f, 3, false, 19, false},
      // 0.7 x 9 is 6.2999997 in floats, below the float 6.3 (6.3000002): one more level needed
      {"float rounding below the border", 0, 0.7f, 6.3f, false, 9, false},
      {"the next level passes it", 0, 0.7f, 6.3f, false, 10, true},
      // 1 + 0.1 x 2 is the float 1.2 itself: capped exactly at the border
      {"equal at the border", 1, 0.1f, 1.2f, false, 2, true},
      {"one level before the border", 1, 0.1f, 1.2f, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UpgraderConfig& config = Config(UpgradeType::Upgrade2);
    config.baseValue = c.baseValue;
    config.valueIncrease = c.valueIncrease;
    config.maxValue = c.maxValue;
    config.isInfinite = c.isInfinite;
    SetLevel(UpgradeType::Upgrade2, c.level);
    EXPECT_EQ(m_datas.IsUpgradeInfinite(UpgradeType::Upgrade2), c.isInfinite);
    EXPECT_EQ(m_datas.IsUpgradeMaxed(UpgradeType::Upgrade2), c.maxed);
  }
}

// The amount is added to the stored level, not written over it: 1 and then 3 give 4, and the other
// two entries stay at 0.
TEST_F(UpgradeOperations, IncreasingAddsToTheStoredLevelAndSetsDirty) {
  m_datas.IncreaseUpgradeLevel(2, 1);
  m_datas.IncreaseUpgradeLevel(2, 3);
  EXPECT_EQ(m_datas.GetUpgradeLevel(2), 4);
  EXPECT_EQ(m_datas.GetUpgradeLevel(0), 0);
  EXPECT_TRUE(m_datas.dirty);
  EXPECT_EQ(m_datas.savedDatas().upgradeLevelsList, (std::vector<std::int32_t>{0, 0, 4}));
  // A level at the top of the saved range stays there.
  SetLevel(UpgradeType::Upgrade0, std::numeric_limits<std::int32_t>::max());
  m_datas.IncreaseUpgradeLevel(0, 1);
  // Adding 1 to the largest 32-bit integer must not wrap round. A wrapped level would be negative
  // and fail this check.
  EXPECT_GT(m_datas.GetUpgradeLevel(0), 0);
}

// The list has three entries, so 3 is the first index past its end and -1 lies before its start.
// Both calls are refused with an error line and leave dirty false, so a bad index does not mark
// the record as changed. Reading a missing index gives level 0.
TEST_F(UpgradeOperations, AnIndexPastTheSavedListIsLoggedAndChangesNothing) {
  testsupport::LogLines log;
  m_datas.IncreaseUpgradeLevel(3, 1);
  m_datas.IncreaseUpgradeLevel(-1, 1);
  EXPECT_EQ(log.Count(testsupport::LogLines::Level::Error, "there is no Upgrade at index 3"), 1) << log.All();
  EXPECT_EQ(log.Count(testsupport::LogLines::Level::Error, "there is no Upgrade at index -1"), 1) << log.All();
  EXPECT_FALSE(m_datas.dirty);
  EXPECT_EQ(m_datas.savedDatas().upgradeLevelsList, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(m_datas.GetUpgradeLevel(3), 0);
}

// Converting a NaN or an out-of-range float to an unsigned integer is undefined in C++, so the
// price has to be limited before the conversion. The level is 0 here, so the price is basePrice
// itself: -500 ends at 0, and 3e19, above 2^64 (about 1.8e19), ends at the largest 64-bit value.
TEST_F(UpgradeOperations, MistunedPricesStayInsideTheUnsignedRange) {
  struct Case {
    const char* what;
    float basePrice, priceIncrease;
    std::uint64_t price;
  };
  const Case cases[] = {
      {"negative", -500, 100, 0},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 1, 0},
      {"past 2^64", 3e19f, 0, std::numeric_limits<std::uint64_t>::max()},
      {"infinite", std::numeric_limits<float>::infinity(), 0, std::numeric_limits<std::uint64_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config(UpgradeType::Upgrade0).basePrice = c.basePrice;
    Config(UpgradeType::Upgrade0).upgradePriceIncrease = c.priceIncrease;
    EXPECT_EQ(m_datas.GetCurrentUpgradePrice(UpgradeType::Upgrade0), c.price);
  }
}

// The level list still has three entries while the config array has two, so upgrade 2 has a level
// but no formula. Its price reads as 0, and the answer "maxed" is what tells a caller that there
// is nothing to buy.
TEST_F(UpgradeOperations, AnUpgradeWithoutARecordReadsAsMaxedAndFree) {
  testsupport::LogLines log;
  m_config.meta.upgraderConfigArray.resize(2);
  EXPECT_TRUE(m_datas.IsUpgradeMaxed(UpgradeType::Upgrade2));
  EXPECT_EQ(m_datas.GetCurrentUpgradePrice(UpgradeType::Upgrade2), 0u);
  // At least one line, since the test leaves open whether both calls above report the missing
  // config.
  EXPECT_GE(log.Count(testsupport::LogLines::Level::Error, "upgrade 2"), 1) << log.All();
}

TEST_F(UpgradeOperations, LevelsSurviveASaveAndALoad) {
  m_datas.IncreaseUpgradeLevel(1, 5);
  ASSERT_TRUE(m_datas.SaveDatas());
  // A second object with its own record, so the level 5 below can come from the saved file alone.
  // The price follows from the default config: 50 + 100 x 5 = 550.
  GameDatas reloaded;
  reloaded.SetCatalogue(&m_config, &m_assets);
  reloaded.updateDataFunctions = {"UpdateSaveDatasQBX"};
  reloaded.LoadDatas();
  EXPECT_EQ(reloaded.GetUpgradeLevel(1), 5);
  EXPECT_EQ(reloaded.GetCurrentUpgradePrice(UpgradeType::Upgrade1), 550u);
}

}  // namespace
}  // namespace Tolvek
