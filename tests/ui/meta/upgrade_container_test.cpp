// The upgrade card: its four states from the balance, the ad setting and the cap, its value text,
// its bounces, and the clicks it raises.
#include "ui/meta/upgrade_container_builder.h"
#include "meta_fixture.h"

#include "platform/scene/node.h"

namespace metatest {
namespace {

// Three upgrades, each with a saved level, and one card at a time under test. A test sets the
// level, the balance and the config first, then calls Build, which keeps the new card in `card`;
// Shown and CardScale read that pointer, so they follow the card built last. Later changes reach
// the card through a balance change, an applied upgrade event or a direct UpdateBtnStatus.
class UpgradeCard : public MetaTest {
 protected:
  UpgradeCard() {
    auto& upgrades = env.config.meta.upgraderConfigArray;
    upgrades.resize(3);
    // Each config's type equals its index, because Level uses the type as an index into the saved
    // levels.
    for (size_t i = 0; i < upgrades.size(); ++i) upgrades[i].upgradeType = static_cast<UpgradeType>(i);
    // Upgrade1 is capped: value 0 + 5 per level up to 20 (maxed from level 4).
    upgrades[1].baseValue = 0.0f;
    upgrades[1].valueIncrease = 5.0f;
    upgrades[1].isInfinite = false;
    upgrades[1].maxValue = 20.0f;
    // One entry per config. Level writes by index without growing the list, so a fourth upgrade
    // would need a fourth entry here.
    env.datas.savedDatas().upgradeLevelsList = {0, 0, 0};
    env.config.application.enableAds = true;
    env.config.ui.alwaysShowUpgradePrice = true;
  }

  // An earlier card is not destroyed, only no longer pointed to. One frame passes before the card
  // is handed back.
  UpgradeContainer& Build(UpgradeType type = UpgradeType::Upgrade0) {
    card = CreateUpgradeContainer(*canvasRoot, type, {0.0f, 0.0f}, assets.mainCurrencyAssetList[0]);
    Frames(1);
    return *card;
  }
  // The card's visible parts, in a fixed order.
  std::vector<std::string> Shown() const {
    // The tests compare whole vectors, so the order of these pushes is part of what they expect,
    // and a part that shows unexpectedly fails them too.
    std::vector<std::string> names;
    if (card->m_classicBtn->node().activeSelf()) names.push_back("classic");
    if (card->m_rvBtn->node().activeSelf()) names.push_back("rv");
    if (card->m_maxReachedGO->activeSelf()) names.push_back("max");
    if (card->m_notEnoughGO->activeSelf()) names.push_back("notEnough");
    return names;
  }
  // Writes straight into the save data, so a card that is already built has to be refreshed by the
  // test.
  void Level(UpgradeType type, int32_t level) { env.datas.savedDatas().upgradeLevelsList[static_cast<size_t>(type)] = level; }
  float CardScale() const { return card->m_cardParent->node().localScale().x; }

  UpgradeContainer* card = nullptr;
};

using Names = std::vector<std::string>;

// The capped rows work out as 0 + 5 x 3 = 15, still under 20 and on sale; 5 x 4 = 20, which counts
// as maxed; and 5 x 6 = 30, past the cap. A maxed card hides the other parts whatever the balance
// is, while an infinite upgrade has no such state even at level 500.
TEST_F(UpgradeCard, TheStateFollowsBalanceAdsAndCap) {
  struct Case {
    const char* what;
    UpgradeType type;
    int32_t level;
    uint64_t balance;
    bool ads;
    bool alwaysShowPrice;
    Names shown;
    // Compared only in rows where the buy button shows; elsewhere the value is not looked at.
    bool classicInteractable;
  };
  // Upgrade0 at level 0 costs 50.
  const Case cases[] = {
      {"affordable", UpgradeType::Upgrade0, 0, 50, true, true, {"classic"}, true},
      {"one short, ads on: the video and the price", UpgradeType::Upgrade0, 0, 49, true, true, {"rv", "notEnough"}, false},
      {"short, ads on, price not asked for", UpgradeType::Upgrade0, 0, 0, true, false, {"rv"}, false},
      {"short, ads off: the greyed buy button only", UpgradeType::Upgrade0, 0, 10, false, true, {"classic"}, false},
      {"affordable, ads off", UpgradeType::Upgrade0, 0, 500, false, true, {"classic"}, true},
      {"capped, one level before the cap", UpgradeType::Upgrade1, 3, 100000, true, true, {"classic"}, true},
      {"capped at its maximum", UpgradeType::Upgrade1, 4, 100000, true, true, {"max"}, false},
      {"capped and short: still only the max marker", UpgradeType::Upgrade1, 6, 0, true, true, {"max"}, false},
      {"infinite far past the maximum value", UpgradeType::Upgrade0, 500, 0, true, true, {"rv", "notEnough"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.config.application.enableAds = c.ads;
    env.config.ui.alwaysShowUpgradePrice = c.alwaysShowPrice;
    Level(c.type, c.level);
    SetBalance("Coin", c.balance);
    UpgradeContainer& built = Build(c.type);
    EXPECT_EQ(Shown(), c.shown);
    if (built.m_classicBtn->node().activeSelf()) {
      EXPECT_EQ(built.m_classicBtn->isInteractable(), c.classicInteractable);
    }
    // Each row gets a fresh card. `card` points to the destroyed one until the next Build, so
    // nothing may read it in between.
    engine::Destroy(&built.node());
    Frames(1);
  }
}

TEST_F(UpgradeCard, ThePriceIsOnTheButtonAndInTheShortMarker) {
  Level(UpgradeType::Upgrade0, 2);  // 50 + 100 x 2
  SetBalance("Coin", 0);
  UpgradeContainer& built = Build();
  EXPECT_EQ(built.currentPrice(), 250u);
  // With no coins the video and the short marker show instead of the buy button, yet the price is
  // written on both, so either can appear with the right text.
  EXPECT_EQ(built.m_notEnoughPriceTxt->text(), "250");
  EXPECT_EQ(built.m_classicBtn->ValueText(), "250");
  EXPECT_EQ(built.m_upgradeValueTMP->text(), "3");
}

TEST_F(UpgradeCard, TheValueTextCarriesPrefixSuffixAndTheirSizes) {
  struct Case {
    const char* what;
    std::string prefix;
    float prefixSize;
    std::string suffix;
    float suffixSize;
    bool engineering;
    float value;
    std::string text;
  };
  const Case cases[] = {
      {"sized prefix", "x", 40, "", -1, false, 2, "<size=40>x</size>2"},
      {"plain prefix", "x", -1, "", -1, false, 2, "x2"},
      {"both, sized suffix", "+", -1, "%", 60, false, 15, "+15<size=60>%</size>"},
      {"a fraction in its shortest form", "", -1, "m", -1, false, 1.0f + 0.1f * 3.0f, "1.3m"},
      {"a fractional size", "x", 40.5f, "", -1, false, 1, "<size=40.5>x</size>1"},
      {"engineering notation truncates", "", -1, "", -1, true, 1234567.9f, "1.23M"},
      {"engineering notation below a thousand", "$", -1, "", -1, true, 999.99f, "$999"},
      {"nothing around", "", -1, "", -1, false, 0, "0"},
  };
  UpgradeContainer& built = Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UpgraderConfig& config = env.config.meta.upgraderConfigArray[0];
    config.displayPrefix = c.prefix;
    config.prefixSize = c.prefixSize;
    config.displaySuffix = c.suffix;
    config.suffixSize = c.suffixSize;
    config.useEngineeringNotation = c.engineering;
    // The config is edited after the card was built, so one card can serve all rows only because
    // the text is made from the config as it is at the call.
    EXPECT_EQ(built.ApplyPrefixAndSuffixToString(c.value), c.text);
    EXPECT_EQ(built.tempString(), c.text);
  }
}

TEST_F(UpgradeCard, TheButtonsRaiseTheClickWithCurrencyTypeAndWay) {
  std::vector<std::tuple<std::string, UpgradeType, bool>> clicks;
  // Declared after `clicks`, so the subscription goes out of scope before the vector its handler
  // writes to.
  auto subscription = UpgradeContainer::onUpgradeCLickedAction.Subscribe(
      [&](const std::string& name, UpgradeType type, bool byVideo) { clicks.emplace_back(name, type, byVideo); });
  SetBalance("Coin", 1000);
  UpgradeContainer& built = Build(UpgradeType::Upgrade2);
  built.m_classicBtn->InvokeOnClick();
  built.m_rvBtn->InvokeOnClick();
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], std::make_tuple(std::string("Coin"), UpgradeType::Upgrade2, false));
  // The last value tells the way of paying: true for the video, false for coins.
  EXPECT_EQ(clicks[1], std::make_tuple(std::string("Coin"), UpgradeType::Upgrade2, true));
  // Nothing is bought by the card itself.
  EXPECT_EQ(datas.GetUpgradeLevel(2), 0);
  EXPECT_EQ(datas.GetCurrencyValue("Coin"), 1000u);
}

TEST_F(UpgradeCard, CardsBounceOneAfterTheOtherWhileTheyCanBeBought) {
  SetBalance("Coin", 1000);
  UpgradeContainer& third = Build(UpgradeType::Upgrade2);
  EXPECT_FLOAT_EQ(third.loopDelay(), 0.4f);
  // The card already counts as bouncing while its start delay runs, although its scale has not
  // moved yet.
  EXPECT_TRUE(third.isBouncing());
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(CardScale(), 1.0f) << "still waiting for its turn";
  // 0.3 + 0.1 uses up the 0.4 s delay, and half a bounce more lands where the card is swollen.
  Seconds(0.1f + UpgradeContainer::kBounceDuration * 0.5f);
  EXPECT_GT(CardScale(), 1.0f);
  EXPECT_LE(CardScale(), UpgradeContainer::kBounceScale + 1e-4f);
}

TEST_F(UpgradeCard, TheBounceStopsWhenTheCardOffersAVideoOrIsMaxed) {
  SetBalance("Coin", 1000);
  UpgradeContainer& built = Build(UpgradeType::Upgrade0);
  Seconds(0.5f);
  ASSERT_GT(CardScale(), 1.0f);
  SetBalance("Coin", 10);  // a balance change on the menu refreshes the card
  EXPECT_EQ(Shown(), (Names{"rv", "notEnough"}));
  EXPECT_FALSE(built.isBouncing());
  // Stopping in mid-bounce must also put the scale back, or the card would stay swollen beside the
  // video button.
  EXPECT_FLOAT_EQ(CardScale(), 1.0f);
  built.PlayBounceLoop();
  EXPECT_FALSE(built.isBouncing()) << "no bounce while the video is offered";

  SetBalance("Coin", 1000);
  EXPECT_TRUE(built.isBouncing());
  Level(UpgradeType::Upgrade0, 0);
  env.config.meta.upgraderConfigArray[0].isInfinite = false;
  env.config.meta.upgraderConfigArray[0].maxValue = 1.0f;  // value 1 reaches it
  // Editing the config raises no event, so the refresh is asked for by hand.
  built.UpdateBtnStatus();
  EXPECT_EQ(Shown(), (Names{"max"}));
  EXPECT_FALSE(built.isBouncing());
  EXPECT_FLOAT_EQ(CardScale(), 1.0f);
}

TEST_F(UpgradeCard, AnAppliedUpgradePunchesItsCardAndRefreshesEveryCard) {
  SetBalance("Coin", 200);
  UpgradeContainer& first = Build(UpgradeType::Upgrade0);
  UpgradeContainer* second = CreateUpgradeContainer(*canvasRoot, UpgradeType::Upgrade1, {400.0f, 0.0f}, assets.mainCurrencyAssetList[0]);
  Frames(1);
  ASSERT_EQ(second->currentPrice(), 50u);
  ASSERT_TRUE(second->m_classicBtn->node().activeSelf());

  // What the menu does after a purchase: the level, the payment, the event.
  datas.IncreaseUpgradeLevel(0, 1);
  // Written into the dictionary directly, which leaves the event below to refresh the cards. 160
  // still covers the next price, 50 + 100 x 1 = 150, so the buy button stays.
  datas.currencyDictionary()["Coin"] = 160;
  UpgradeContainer::onUpgradeAppliedEvent.Raise(UpgradeType::Upgrade0);
  EXPECT_TRUE(first.isPunching());
  EXPECT_FALSE(second->isPunching()) << "only the bought card punches";
  EXPECT_FLOAT_EQ(first.loopDelay(), 0.0f);
  EXPECT_EQ(first.m_upgradeValueTMP->text(), "2");
  EXPECT_EQ(first.currentPrice(), 150u);
  EXPECT_EQ(Shown(), (Names{"classic"}));

  // A purchase that leaves too little: the bought card offers the video and stops moving, and the
  // other card follows the lower balance too.
  datas.IncreaseUpgradeLevel(0, 1);
  datas.currencyDictionary()["Coin"] = 40;
  // No time passes between the two events, so this one catches the punch that the first has just
  // started and has to end it.
  UpgradeContainer::onUpgradeAppliedEvent.Raise(UpgradeType::Upgrade0);
  EXPECT_EQ(Shown(), (Names{"rv", "notEnough"})) << "250 is more than the 40 left";
  EXPECT_FALSE(first.isPunching());
  EXPECT_FLOAT_EQ(CardScale(), 1.0f);
  // 40 is also below this card's own price of 50, although its upgrade was not the one bought.
  EXPECT_FALSE(second->m_classicBtn->node().activeSelf());
  EXPECT_TRUE(second->m_rvBtn->node().activeSelf());
}

TEST_F(UpgradeCard, ThePunchHandsOverToTheIdleBounce) {
  SetBalance("Coin", 5000);
  UpgradeContainer& built = Build(UpgradeType::Upgrade1);
  // At level 1 the value is 5, below the cap of 20, and 5000 coins cover the next price. The card
  // can still be bought, which the idle bounce needs.
  datas.IncreaseUpgradeLevel(1, 1);
  UpgradeContainer::onUpgradeAppliedEvent.Raise(UpgradeType::Upgrade1);
  ASSERT_TRUE(built.isPunching());
  Seconds(0.2f);
  // Only a difference from 1 is asked for, so the check holds whether the punch is above or below
  // the resting size at this moment.
  EXPECT_NE(CardScale(), 1.0f);
  Seconds(0.6f);
  EXPECT_FALSE(built.isPunching());
  EXPECT_TRUE(built.isBouncing()) << "the idle bounce starts again, without waiting for its turn";
}

}  // namespace
}  // namespace metatest
