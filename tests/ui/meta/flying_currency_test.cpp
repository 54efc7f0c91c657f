/*
 * Follows coins from the moment they are spawned until they land on a target, the top bar or the
 * wallet. An amount is split into shares, a pool sends them out at intervals, and each landing
 * reports its share through a callback. The tests add up those reports to show that nothing is
 * lost, even when flights are cut short, and check when the bar and the wallet take the money in.
 */
#include "ui/meta/currency_bar_builder.h"
#include "ui/meta/flying_currency.h"
#include "ui/meta/money_top_canvas.h"
#include "meta_fixture.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"
#include "ui/framework/push_button_builder.h"

#include <numeric>

namespace metatest {
namespace {

// Above the maximum, each flight takes the quotient and the first ones take one more until the
// remainder is used up. For 25 over 10 that is 2 each with 5 left over, giving five 3s and five
// 2s.
TEST(FlightShares, UpToTheMaximumOneUnitEachAboveItExactlyTheMaximumAddingUpToTheAmount) {
  struct Case {
    uint64_t amount;
    std::vector<uint64_t> shares;
  };
  const Case cases[] = {
      {0, {}},
      {7, {1, 1, 1, 1, 1, 1, 1}},
      {10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {11, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {25, {3, 3, 3, 3, 3, 2, 2, 2, 2, 2}},
      {100, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(SplitFlightShares(c.amount, 10), c.shares);
  }
  // The largest amount leaves a remainder of 5, and its shares add up to exactly what uint64_t can
  // hold, so one unit too many would wrap the sum to 0.
  const std::vector<uint64_t> big = SplitFlightShares(UINT64_MAX, 10);
  ASSERT_EQ(big.size(), 10u);
  uint64_t sum = 0;
  for (uint64_t share : big) sum += share;
  EXPECT_EQ(sum, UINT64_MAX) << "no share is lost to the division";
}

class FlyingCurrencyTest : public MetaTest {
 protected:
  // The wallet holds 1000 coins before the bar is created, and that is the starting balance the
  // later totals build on. One frame runs before the bar is shown.
  FlyingCurrencyTest() {
    env.config.meta.mainCurrency = assets.mainCurrencyAssetList.front();
    datas.currencyDictionary()["Coin"] = 1000;
    bar = CreateMoneyTopCanvas(*canvasRoot);
    pools = CreateFlyingCurrencyPools(*canvasRoot);
    // Anchored to the top right corner of the canvas, well away from the lower middle where most
    // flights start.
    target = engine::ui::CreateUiNode(*canvasRoot, "Target", {1.0f, 1.0f}, {1.0f, 1.0f}, {-100.0f, -100.0f});
    Frames(1);
    bar->SetVisible(true);
  }

  // Screen point of the canvas's lower middle.
  static glm::vec2 Bottom() { return {540.0f, 300.0f}; }

  MoneyTopCanvas* bar = nullptr;
  FlyingCurrencyPools pools;
  engine::Node* target = nullptr;
  std::vector<Currency> arrived;
  std::vector<uint64_t> spawned;
};

TEST_F(FlyingCurrencyTest, ASplitSpawnFliesOneShareEveryIntervalAndEachReportsItsOwnShareOnce) {
  ASSERT_NE(pools.uiPool, nullptr);
  pools.uiPool->SpawnCurrency("Coin", 25, Bottom(), target, [this](const Currency& c) { arrived.push_back(c); },
                              [this](uint64_t share) { spawned.push_back(share); }, FlightRule::Always);
  EXPECT_EQ(spawned.size(), 1u) << "the first flight leaves at once";
  // Halfway between two departures: flights have left at 0, 0.1, 0.2, 0.3 and 0.4 s.
  Seconds(0.45f);
  EXPECT_EQ(spawned.size(), 5u) << "then one every 0.1 s";
  // The tenth flight leaves at 0.9 s, so this covers the remaining departures and the last
  // landing.
  Seconds(4.0f);
  EXPECT_EQ(spawned, (std::vector<uint64_t>{3, 3, 3, 3, 3, 2, 2, 2, 2, 2}));
  ASSERT_EQ(arrived.size(), 10u);
  uint64_t sum = 0;
  for (const Currency& c : arrived) {
    EXPECT_EQ(c.type, "Coin");
    sum += c.amount;
  }
  EXPECT_EQ(sum, 25u);
  EXPECT_TRUE(pools.uiPool->activeElements().empty()) << "every element is back in its pool";
}

TEST_F(FlyingCurrencyTest, AScreenFlightFliesAtLeastAFifthOfASecondAndALevelBoundOneLandsAtOnceOutsideALevel) {
  // Started on its target: still 0.2 s in the air.
  const glm::vec2 onTarget(target->position());
  UIToUIFlyingElement* element = pools.uiPool->SpawnCurrencyOnce(
      "Coin", 4, onTarget, target, [this](const Currency& c) { arrived.push_back(c); }, FlightRule::Always);
  ASSERT_NE(element, nullptr);
  Seconds(0.15f);
  EXPECT_TRUE(arrived.empty());
  // Brings the time in the air to 0.25 s, just past the minimum of 0.2 s.
  Seconds(0.1f);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].amount, 4u);

  // No level is being played: a level-bound flight lands on its first frame, far from its target.
  arrived.clear();
  // No flight rule is passed, so the default level-bound one applies, unlike the flight above.
  pools.uiPool->SpawnCurrencyOnce("Coin", 3, Bottom(), target, [this](const Currency& c) { arrived.push_back(c); });
  Frames(1);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].amount, 3u);
}

TEST_F(FlyingCurrencyTest, FlightsCutShortStillDeliverWhatTheyCarry) {
  pools.uiPool->SpawnCurrency("Coin", 40, Bottom(), target, [this](const Currency& c) { arrived.push_back(c); }, nullptr,
                              FlightRule::Always);
  // Four of the ten shares of 4 have left by now, so the event below catches flights in the air
  // while the others are still waiting to go.
  Seconds(0.35f);
  ASSERT_FALSE(pools.uiPool->activeElements().empty());
  PoolEvents::hideAllPooledElements.Raise();
  Seconds(2.0f);  // the rest of the split spawn flies normally
  uint64_t sum = 0;
  for (const Currency& c : arrived) sum += c.amount;
  // Ten arrivals show that a flight cut short reports once, neither dropping its share nor
  // delivering it twice.
  EXPECT_EQ(arrived.size(), 10u);
  EXPECT_EQ(sum, 40u);
}

TEST_F(FlyingCurrencyTest, AnAlreadyCreditedGainIsHeldBackByTheBarAndCountedInAsTheCoinsLand) {
  CurrencyCounter* coin = bar->GetCounter("Coin");
  ASSERT_NE(coin, nullptr);
  // The flight is announced before the wallet changes, so the bar already holds back 100 when the
  // balance reaches 1100 and goes on showing 1000.
  FlyCurrencyIntoBar("Coin", 100, Bottom(), BarCredit::AlreadyCredited);
  SetBalance("Coin", 1100);  // the wallet credit right after
  Frames(2);
  EXPECT_DOUBLE_EQ(coin->finalCurrency(), 1000.0) << "nothing landed yet";
  EXPECT_EQ(bar->HeldBackCurrency("Coin"), 100u);
  // Long enough for the flights to be under way, but too short for all of them to have landed.
  Seconds(0.6f);
  const double halfway = coin->finalCurrency();
  Seconds(3.0f);
  EXPECT_EQ(bar->HeldBackCurrency("Coin"), 0u);
  EXPECT_DOUBLE_EQ(coin->finalCurrency(), 1100.0);
  EXPECT_LT(halfway, 1100.0) << "the counter follows the coins, not the wallet";
  EXPECT_EQ(datas.GetCurrencyValue("Coin"), 1100u) << "the flight itself credits nothing";
  // The 100 coins travel as ten shares of 10, hence ten sounds.
  const auto landings = std::count(env.recorded.sounds.begin(), env.recorded.sounds.end(), "ui:CurrencyReceived");
  EXPECT_EQ(landings, 10) << "a coin sound for each landing";
  EXPECT_FALSE(env.recorded.haptics.empty());
}

// The reverse of the flight into the bar: here nothing is credited beforehand, and the landings
// themselves raise the wallet from 1000 to 1050.
TEST_F(FlyingCurrencyTest, AButtonPayoutCreditsTheWalletPieceByPieceAsTheCoinsLand) {
  PushButtonStyle counting;
  counting.counter = true;
  PushButton* button = CreatePushButton(*canvasRoot, "PayBtn", {0.0f, -500.0f}, {400.0f, 150.0f}, "GET", counting);
  button->SetCurrencyAsset(assets.mainCurrencyAssetList.front());
  button->Skin()->SetCurrencyAsset(assets.mainCurrencyAssetList.front());
  button->SpawnFlyingCurrencyToUI(50.0f);
  EXPECT_EQ(button->ValueText(), "50");
  Frames(2);
  EXPECT_EQ(datas.GetCurrencyValue("Coin"), 1000u) << "nothing before the first coin lands";
  Seconds(0.8f);
  // Sampled while coins are still flying. A wallet credited in one go at the start would already
  // read 1050.
  const uint64_t partway = datas.GetCurrencyValue("Coin");
  Seconds(3.0f);
  EXPECT_EQ(datas.GetCurrencyValue("Coin"), 1050u);
  EXPECT_LT(partway, 1050u);
}

}  // namespace
}  // namespace metatest
