// The ad agents' authored settings, read from "content/config/ad_agent.json": the interstitial
// pacing, the mediation SDK's key and ad units, and the desktop agent's simulated screens.
//
//   {"pacing": {"delayBetweenInterstitials": 30, ...},
//    "mediation": {"sdkKey": "<86 characters of A-Z a-z 0-9 - _>", "androidRewardedAdUnitId": "...", ...},
//    "desktop": {"bannerPosition": "BOTTOM", "interstitialSeconds": 5, "rewardedVideoSeconds": 6}}
//
// A missing key keeps its default; an unknown key is a warning; a wrong type, a bad key or a
// malformed file is an error "<file>: <member path>: <problem>".
#pragma once

#include "platform/device/result.h"
#include "services/ads/a_ads_agent.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace AdsManagement {

struct MediationSettings {
  std::string sdkKey;
  std::string iOSInterstitialAdUnitId, iOSRewardedAdUnitId, iOSBannerAdUnitId;
  std::string androidInterstitialAdUnitId, androidRewardedAdUnitId, androidBbannerAdUnitId;
};

struct DesktopAdSettings {
  AAdsAgent::BannerPosition bannerPosition = AAdsAgent::BannerPosition::BOTTOM;
  float interstitialSeconds = 5.0f;   // countdown before the interstitial can be closed
  float rewardedVideoSeconds = 6.0f;  // length of the simulated video
};

struct AdAgentSettings {
  InterstitialPacing pacing;
  MediationSettings mediation;
  DesktopAdSettings desktop;
  std::vector<std::string> warnings;
};

// 86 characters, each a letter, a digit, '-' or '_'.
bool IsValidSdkKey(std::string_view key);

engine::Result<AdAgentSettings> ParseAdAgentSettings(std::string_view text, std::string_view source);
engine::Result<AdAgentSettings> LoadAdAgentSettings(const std::filesystem::path& file);
// The shipped file.
std::filesystem::path DefaultAdAgentSettingsPath();

}  // namespace AdsManagement
