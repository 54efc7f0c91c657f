/*
 * Exercises a loaded GameDatas through its setters, getters, purchase lists and daily gift,
 * checking three effects: the value in the SavedDatas record, the dirty flag and the raised
 * events. The fixture loads the data before a test body runs, and the tests clear dirty by hand
 * where one call must be told apart from an earlier one. Events and the device clock are reached
 * through static members, so listeners and clocks set by a test are shared state and not part of
 * m_datas.
 */
#include "data_fixture.h"

#include "platform/device/device_clock.h"
#include "support/log_lines.h"

namespace Tolvek {
namespace {

using testing::DataFixture;

class Operations : public DataFixture {
 protected:
  // The base fixture is set up before m_datas is touched. Later tests rely on the state this
  // leaves: dirty is false and both popup flags are false.
  void SetUp() override {
    DataFixture::SetUp();
    m_datas.LoadDatas();
    m_datas.Initialize();
    m_datas.LoadSettings();
  }
  // DeviceClock holds a bare pointer to a clock owned by a test, so it is dropped here even if the
  // test body ended early.
  void TearDown() override {
    engine::DeviceClock::SetUtc(nullptr);
    DataFixture::TearDown();
  }
};

// Counts raises of one class-wide event.
struct Raises {
  // The handler captures this, so the object must stay where it was built while subscribed. count
  // is declared before subscription: it is already zero when the handler is registered, and it
  // outlives the subscription on destruction.
  explicit Raises(engine::Event<>& event) : subscription(event.Subscribe([this] { ++count; })) {}
  int count = 0;
  engine::Subscription subscription;
};

// Each written value differs from the default record, for example false for vibrationActive, which
// defaults to true, so a setter that stores nothing cannot pass. The cases share one m_datas,
// which works because no two write the same member.
TEST_F(Operations, EveryPlainSetterStoresAndSetsDirty) {
  struct Case {
    const char* what;
    std::function<void(GameDatas&)> write;
    std::function<bool(const SavedDatas&)> stored;
  };
  const Case cases[] = {
      {"lastApplicationLaunchTime", [](GameDatas& d) { d.SetLastApplicationLaunchTime(11); },
       [](const SavedDatas& s) { return s.lastApplicationLaunchTime == 11; }},
      {"consecutiveDaysLaunches", [](GameDatas& d) { d.SetConsecutiveDaysLaunches(2); },
       [](const SavedDatas& s) { return s.consecutiveDaysLaunches == 2; }},
      {"firstApplicationLaunchTime", [](GameDatas& d) { d.SetFirstApplicationLaunchTime(9); },
       [](const SavedDatas& s) { return s.firstApplicationLaunchTime == 9; }},
      {"lastApplicationQuitTime", [](GameDatas& d) { d.SetLastApplicationQuitTime(8); },
       [](const SavedDatas& s) { return s.lastApplicationQuitTime == 8; }},
      {"sessionCount", [](GameDatas& d) { d.SetSessionCount(3); }, [](const SavedDatas& s) { return s.sessionCount == 3; }},
      {"appVersion", [](GameDatas& d) { d.SetAppVersion("2.0"); }, [](const SavedDatas& s) { return s.appVersion == "2.0"; }},
      {"localNotifications",
       [](GameDatas& d) {
         LocalNotifications n;
         n.Add("D4Notif", 4);
         d.SetLocalNotifications(n);
       },
       [](const SavedDatas& s) { return s.localNotifications.Count() == 1; }},
      {"highestTilePriceEncountered", [](GameDatas& d) { d.SetHighestTilePriceEncountered(5); },
       [](const SavedDatas& s) { return s.highestTilePriceEncountered == 5; }},
      {"lowestTilePriceAvailable", [](GameDatas& d) { d.SetLowestTilePriceAvailable(6); },
       [](const SavedDatas& s) { return s.lowestTilePriceAvailable == 6; }},
      {"hasAvailablePriceCondition", [](GameDatas& d) { d.SetHasAvailablePriceCondition(true); },
       [](const SavedDatas& s) { return s.hasAvailablePriceCondition; }},
      {"isVibrationActive", [](GameDatas& d) { d.SetIsVibrationActive(false); },
       [](const SavedDatas& s) { return !s.vibrationActive; }},
      {"noAds", [](GameDatas& d) { d.SetNoAds(true); }, [](const SavedDatas& s) { return s.noAds; }},
      {"subscribed", [](GameDatas& d) { d.SetSubscribed(true); }, [](const SavedDatas& s) { return s.subscribed; }},
      {"rateboxShown", [](GameDatas& d) { d.SetRateboxShown(2); }, [](const SavedDatas& s) { return s.rateboxShown == 2; }},
      {"haveCompleteTutorial", [](GameDatas& d) { d.SetHaveCompleteTutorial(true); },
       [](const SavedDatas& s) { return s.haveCompleteTutorial; }},
      {"hasAlreadyUpgradeTrade", [](GameDatas& d) { d.SetHasAlreadyUpgradeTrade(true); },
       [](const SavedDatas& s) { return s.hasAlreadyUpgradeTrade; }},
      {"hasAlreadySellLoot", [](GameDatas& d) { d.SetHasAlreadySellLoot(true); },
       [](const SavedDatas& s) { return s.hasAlreadySellLoot; }},
      {"levelProgression", [](GameDatas& d) { d.SetLevelProgression(4); },
       [](const SavedDatas& s) { return s.levelProgression == 4; }},
      {"postGameLevelDoneCount", [](GameDatas& d) { d.SetPostGameLevelDoneCount(5); },
       [](const SavedDatas& s) { return s.postGameLevelDoneCount == 5; }},
      {"totalLevelDoneCount", [](GameDatas& d) { d.SetTotalLevelDoneCount(6); },
       [](const SavedDatas& s) { return s.totalLevelDoneCount == 6; }},
      {"totalLevelStartedCount", [](GameDatas& d) { d.SetTotalLevelStartedCount(7); },
       [](const SavedDatas& s) { return s.totalLevelStartedCount == 7; }},
      {"currentLevelAttemps", [](GameDatas& d) { d.SetCurrentLevelAttemps(8); },
       [](const SavedDatas& s) { return s.currentLevelAttemps == 8; }},
      {"fakeRVRetryUsed", [](GameDatas& d) { d.SetFakeRVRetryUsed(true); }, [](const SavedDatas& s) { return s.fakeRVRetryUsed; }},
      {"fakeRVclaimMultiplierUsed", [](GameDatas& d) { d.SetFakeRVclaimMultiplierUsed(true); },
       [](const SavedDatas& s) { return s.fakeRVclaimMultiplierUsed; }},
      {"levelGiftProgression", [](GameDatas& d) { d.SetLevelGiftProgression(0.5f); },
       [](const SavedDatas& s) { return s.levelGiftProgression == 0.5f; }},
      {"playerName", [](GameDatas& d) { d.SetPlayerName("Ana"); }, [](const SavedDatas& s) { return s.playerName == "Ana"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset the flag left by the previous case would hide a setter that does not
    // raise it.
    m_datas.dirty = false;
    c.write(m_datas);
    EXPECT_TRUE(m_datas.dirty);
    EXPECT_TRUE(c.stored(m_datas.savedDatas()));
  }
}

TEST_F(Operations, SettingEventsAreRaisedOnEveryWrite) {
  Raises stacking(GameDatas::onStackingVisibilityUpdated);
  Raises fps(GameDatas::onFPSCounterVisibilityUpdated);
  Raises shadow(GameDatas::onShadowSettingUpdated);
  int notificationCalls = 0;
  // Notification changes go to one installed handler and not to an Event, so a plain counter takes
  // the place of Raises.
  GameDatas::SetNotificationSettingChangedHandler([&] { ++notificationCalls; });

  m_datas.SetEnableShadow(m_datas.enableShadow());  // same value still raises
  m_datas.SetEnableShadow(false);
  m_datas.SetIsStackingVisible(true);
  m_datas.SetIsFPSCounterVisible(true);
  m_datas.SetIsFPSCounterVisible(true);
  m_datas.SetEnableNotifications(true);
  m_datas.SetEnableNotifications(false);

  // Two shadow writes give 2 although the first repeats the current value, and two equal FPS
  // writes also give 2: these setters do not compare old and new.
  EXPECT_EQ(shadow.count, 2);
  EXPECT_EQ(stacking.count, 1);
  EXPECT_EQ(fps.count, 2);
  EXPECT_EQ(notificationCalls, 2);
  EXPECT_FALSE(m_datas.enableShadow());
  EXPECT_FALSE(m_datas.enableNotifications());
}

TEST_F(Operations, ShopButtonAndRandomPopupFlagsCountOnlyChanges) {
  struct Step {
    bool before;
    bool write;
    bool dirty;
    int raises;
  };
  // The steps form a chain in which each before is the write of the previous step: false, true,
  // true, false. Reordering them breaks the check at the start of a step. The last one leaves the
  // flag false again.
  const Step steps[] = {
      {false, false, false, 0},  // same value: nothing at all
      {false, true, true, 1},    // becoming true raises once
      {true, true, false, 0},
      {true, false, true, 0},    // becoming false raises nothing
  };
  struct Flag {
    const char* name;
    engine::Event<>& event;
    std::function<void(GameDatas&, bool)> set;
    std::function<bool(const GameDatas&)> get;
  };
  const Flag flags[] = {
      {"shopBtnVisible", GameDatas::onShopSetVisible, [](GameDatas& d, bool v) { d.SetShopBtnVisible(v); },
       [](const GameDatas& d) { return d.shopBtnVisible(); }},
      {"allowRandomPopupSpawn", GameDatas::onAllowRandomPopup, [](GameDatas& d, bool v) { d.SetAllowRandomPopupSpawn(v); },
       [](const GameDatas& d) { return d.allowRandomPopupSpawn(); }},
  };
  for (const Flag& flag : flags) {
    for (const Step& step : steps) {
      SCOPED_TRACE(::testing::Message() << flag.name << " " << step.before << " -> " << step.write);
      ASSERT_EQ(flag.get(m_datas), step.before);
      // A new counter for each step starts at zero, so raises holds the events of this single
      // write.
      Raises raises(flag.event);
      m_datas.dirty = false;
      flag.set(m_datas, step.write);
      EXPECT_EQ(m_datas.dirty, step.dirty);
      EXPECT_EQ(raises.count, step.raises);
      EXPECT_EQ(flag.get(m_datas), step.write);
    }
  }
}

TEST_F(Operations, ReadingLocalNotificationsSetsDirtyButOtherLiveCollectionsDoNot) {
  // The getters return the live containers, so these edits change the record without passing
  // through a setter, and dirty stays false.
  m_datas.currencyDictionary()["Coin"] = 99;
  m_datas.freeRVSaves().push_back("x");
  m_datas.unlockedSkinAccessories()["hat"] = SkinList{};
  EXPECT_FALSE(m_datas.dirty);
  EXPECT_EQ(m_datas.GetCurrencyValue("Coin"), 99u) << "the live object is the record's";
  // The result is dropped on purpose: the call alone sets dirty, with no change made to the
  // collection.
  m_datas.localNotifications();
  EXPECT_TRUE(m_datas.dirty);
}

TEST_F(Operations, CurrencyLookupOfAnUnknownNameIsZeroAndAddsNothing) {
  // A lookup that inserted a zero entry would also return 0, so the count and the key are checked
  // as well.
  const std::size_t before = m_datas.currencyDictionary().Count();
  EXPECT_EQ(m_datas.GetCurrencyValue("Ruby"), 0u);
  EXPECT_EQ(m_datas.currencyDictionary().Count(), before);
  EXPECT_FALSE(m_datas.currencyDictionary().ContainsKey("Ruby"));
}

TEST_F(Operations, PurchaseListStoresEachIdentifierOnce) {
  EXPECT_FALSE(m_datas.IsIAPAlreadyPurchased(IAPType::NOADS));
  m_datas.SetIAPPurchased("com.tumbledown.pack");
  EXPECT_TRUE(m_datas.dirty);
  m_datas.dirty = false;
  m_datas.SetIAPPurchased("com.tumbledown.pack");
  EXPECT_FALSE(m_datas.dirty) << "a second purchase of the same id changes nothing";
  // The enum form resolves to an identifier string and shares one list with the string form. Two
  // calls add one entry, placed after the pack because the list keeps purchase order.
  m_datas.SetIAPPurchased(IAPType::NOADS);
  m_datas.SetIAPPurchased(IAPType::NOADS);
  EXPECT_EQ(m_datas.savedDatas().iapSaveList,
            (std::vector<std::string>{"com.tumbledown.pack", "com.tumbledown.noads"}));
  EXPECT_TRUE(m_datas.IsIAPAlreadyPurchased(IAPType::NOADS));
  EXPECT_TRUE(m_datas.IsIAPAlreadyPurchased("com.tumbledown.noads"));
  EXPECT_FALSE(m_datas.IsIAPAlreadyPurchased("com.other"));

  testsupport::LogLines log;
  // COUNT has no identifier, so the lookup answers false and writes exactly one error line.
  EXPECT_FALSE(m_datas.IsIAPAlreadyPurchased(IAPType::COUNT)) << "a position outside the table";
  EXPECT_EQ(log.Texts(engine::log::Level::Error).size(), 1u);

  m_datas.dirty = false;
  // dirty was cleared before the first of the two calls, so the final check shows that at least
  // one of them set it, not which.
  m_datas.AddFreeRV("RV_FreeUpgrade");
  m_datas.AddFreeRV("RV_FreeUpgrade");
  EXPECT_EQ(m_datas.freeRVSaves(), (std::vector<std::string>{"RV_FreeUpgrade"}));
  EXPECT_TRUE(m_datas.dirty);
}

TEST_F(Operations, DailyGiftIsAvailableFromTwentyFourHoursAfterTheStoredTime) {
  constexpr std::uint32_t kGiven = 1700000000;
  struct Case {
    const char* what;
    std::uint32_t stored;
    double now;
    bool available;
  };
  // The limit is 86400 seconds, inclusive. An elapsed 86399.9 must not be rounded up to it. A
  // stored 0 needs no special case here, as 1700000000 elapsed seconds are far past the limit.
  // With the clock set back the difference is -259200, which must stay negative: wrapped to
  // unsigned it would look like a long wait.
  const Case cases[] = {
      {"exactly 24 hours later", kGiven, kGiven + 86400.0, true},
      {"one second earlier", kGiven, kGiven + 86399.0, false},
      {"a fraction of a second earlier", kGiven, kGiven + 86399.9, false},
      {"just given", kGiven, kGiven, false},
      {"days later", kGiven, kGiven + 5 * 86400.0 + 7, true},
      {"never given", 0, kGiven, true},
      {"clock set back", kGiven, kGiven - 3 * 86400.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This clock dies at the end of the iteration while DeviceClock keeps its address, so the next
    // iteration or the reset after the loop must replace it before the time is read again.
    engine::ManualUtcClock clock(c.now);
    engine::DeviceClock::SetUtc(&clock);
    m_datas.savedDatas().lastDailyGiftDate = c.stored;
    EXPECT_EQ(m_datas.hasDailyGiftAvailable(), c.available);
  }
  engine::DeviceClock::SetUtc(nullptr);
}

TEST_F(Operations, GivingTheDailyGiftStoresTheApplicationClock) {
  // The stored date comes from this source, while hasDailyGiftAvailable reads DeviceClock. The two
  // are set separately, so a test that needs both must set both.
  m_datas.SetUtcTimeSource([] { return 1700001234u; });
  m_datas.UpdateLastDailyGiftDate();
  EXPECT_TRUE(m_datas.dirty);
  EXPECT_EQ(m_datas.savedDatas().lastDailyGiftDate, 1700001234u);
  // The count equals the stored number, so the returned time point ticks in whole seconds since
  // its epoch.
  EXPECT_EQ(m_datas.lastDailyGiftDate().time_since_epoch().count(), 1700001234);
}

}  // namespace
}  // namespace Tolvek
