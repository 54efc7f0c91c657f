// The rewarded-video availability poll: started once the ad agent is ready, every second of game
// time, raising the event only when the answer changes.
#include "app/wallet/booted_app.h"

#include <gtest/gtest.h>

namespace {

using namespace apptest;

GameConfig AdsOn() {
  GameConfig config;
  config.application.enableAds = true;
  return config;
}

// Walks the answer through its changes: a video found, the internet lost, the internet back
// without a video, then a video again.
TEST(RewardedAvailabilityPoll, RaisesOnEachChangeWithinASecondAndOnlyThen) {
  BootedApp game(AdsOn());
  ASSERT_TRUE(game.booted);
  std::vector<bool> changes;
  auto subscription = ApplicationManager::onRewardedVideoAvailabilityChange.Subscribe([&](bool a) { changes.push_back(a); });
  // Slightly more than the one second between polls, so that at least one poll falls inside.
  game.Seconds(1.1f);
  EXPECT_TRUE(game.app->lastRewardedVideoAvailable) << "the first poll found a video";
  game.Seconds(3.0f);
  // The subscription starts after the boot, so the first change to true may have been raised
  // before anyone listened. Both outcomes are accepted, and the list is emptied for the exact
  // checks below.
  EXPECT_TRUE(changes.empty() || changes == std::vector<bool>{true}) << "no repeats while nothing changes";
  changes.clear();

  game.reachability.reachable = false;  // no internet: no video
  game.Seconds(1.1f);
  EXPECT_EQ(changes, std::vector<bool>{false});
  // The video goes before the internet returns, so the answer stays false although its cause
  // changes.
  game.agent->rewardedReady = false;
  game.reachability.reachable = true;
  game.Seconds(2.0f);
  EXPECT_EQ(changes, std::vector<bool>{false});
  game.agent->rewardedReady = true;
  game.Seconds(1.1f);
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST(RewardedAvailabilityPoll, NeverRunsWithAdsOff) {
  BootedApp game;
  std::vector<bool> changes;
  auto subscription = ApplicationManager::onRewardedVideoAvailabilityChange.Subscribe([&](bool a) { changes.push_back(a); });
  game.Seconds(3.0f);
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(game.app->lastRewardedVideoAvailable);
}

}  // namespace
