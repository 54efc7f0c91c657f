// --autoplay-spend in a real run from a fresh player: before each level it taps the buy button of
// the cheapest upgrade card the balance pays and buys a random shop item when one is affordable.
// The levels are still won, each upgrade rises one level for exactly its configured price, what
// was bought reaches the save file, and the wallet's account (rewards shown, purchases) holds.
#include "app/autoplay/autoplay.h"
#include "config/enum_names.h"
#include "config/game_config.h"
#include "data/save_file.h"
#include "platform/device/device.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace Tolvek {
namespace {

// The price of the level after `level` levels bought, from the configuration record alone.
uint64_t ConfiguredPrice(const UpgraderConfig& config, int32_t level) {
  const float product = config.upgradePriceIncrease * static_cast<float>(level);
  return static_cast<uint64_t>(config.basePrice + product);
}

TEST(AutoplaySpend, BuysUpgradesOnTheirCardsAndShopItemsAndEveryLevelIsStillWon) {
  testsupport::TempFolder data;
  ASSERT_TRUE(engine::StartDevice({.dataDir = data.path().string(), .logToConsole = false}).IsOk());
  auto loaded = LoadConfiguration();
  ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
  const LoadedConfiguration& configuration = loaded.Value();
  ASSERT_TRUE(configuration.config.application.enableUpgraders);
  AutoplayOptions options;
  options.levelCount = 6;
  options.spend = true;
  std::ostringstream out;
  const AutoplayReport report = Autoplay(configuration, options, &out);
  engine::StopDevice();

  ASSERT_TRUE(report.booted) << report.error;
  ASSERT_EQ(report.levels.size(), 6u) << out.str();
  EXPECT_TRUE(report.allWon()) << "the upgrades change coins, never how a level falls\n" << out.str();

  std::map<std::string, int32_t> upgradeLevels;  // by upgrade name, as bought
  std::vector<std::string> items;
  uint64_t spentAfterFirst = 0;  // the account starts when the first level is decided
  for (size_t i = 0; i < report.levels.size(); ++i) {
    const AutoplayLevel& level = report.levels[i];
    SCOPED_TRACE(level.name);
    EXPECT_EQ(level.credited, level.rewardShown) << "every win pays what it shows";
    EXPECT_LE(std::count_if(level.purchases.begin(), level.purchases.end(), [](const auto& p) { return p.upgrade; }), 1)
        << "one upgrade per visit of the menu";
    for (const AutoplayPurchase& purchase : level.purchases) {
      SCOPED_TRACE(purchase.name);
      if (i > 0) spentAfterFirst += purchase.price;
      if (!purchase.upgrade) {
        items.push_back(purchase.name);
        EXPECT_GT(purchase.price, 0u);
        continue;
      }
      int32_t& bought = upgradeLevels[purchase.name];
      EXPECT_EQ(purchase.level, bought + 1) << "each tap adds one level";
      const auto type = ParseEnumName<UpgradeType>(purchase.name);
      ASSERT_TRUE(type);
      const auto& upgrades = configuration.config.meta.upgraderConfigArray;
      ASSERT_LT(static_cast<size_t>(*type), upgrades.size());
      EXPECT_EQ(purchase.price, ConfiguredPrice(upgrades[static_cast<size_t>(*type)], bought))
          << "the wallet lost exactly the card's price";
      bought = purchase.level;
    }
  }
  EXPECT_GE(upgradeLevels.size(), 2u) << "the cheapest card changes as levels are bought\n" << out.str();
  EXPECT_FALSE(items.empty()) << "a shop item was affordable on the way\n" << out.str();
  EXPECT_EQ(report.spent, spentAfterFirst) << out.str();
  EXPECT_EQ(report.endBalance + report.spent, report.startBalance + report.rewardsShown()) << out.str();
  EXPECT_NE(out.str().find(" (bought Upgrade0 for 50"), std::string::npos) << "the first and cheapest card\n" << out.str();

  // What was bought is in the save file.
  auto saved = ReadSaveFile(data.path() / "product.sav");
  ASSERT_TRUE(saved.IsOk()) << saved.Error();
  for (const auto& [name, level] : upgradeLevels) {
    SCOPED_TRACE(name);
    const auto index = static_cast<size_t>(*ParseEnumName<UpgradeType>(name));
    ASSERT_LT(index, saved.Value().upgradeLevelsList.size());
    EXPECT_EQ(saved.Value().upgradeLevelsList[index], level);
  }
  for (const std::string& item : items) {
    SCOPED_TRACE(item);
    bool unlocked = false;
    const auto& infos = configuration.assets.unlockableContentInfoArray;
    for (size_t type = 0; type < infos.size() && type < saved.Value().unlockableContentDataList.size(); ++type) {
      const auto& array = infos[type].unlockableContentArray;
      const auto& owned = saved.Value().unlockableContentDataList[type].unlockedContentList;
      for (size_t index = 0; index < array.size(); ++index) {
        if (array[index] && array[index]->name == item) {
          unlocked = std::find(owned.begin(), owned.end(), static_cast<int32_t>(index)) != owned.end();
        }
      }
    }
    EXPECT_TRUE(unlocked);
  }
}

}  // namespace
}  // namespace Tolvek
