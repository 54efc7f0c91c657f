// Advertising switches of the configuration.
#pragma once

namespace Tolvek {

struct AdsSettings {
  bool useInterstitial = false;
  bool useBanner = false;
  bool reviewMode = false;  // store-review build: no banner, no interstitial
  bool useUpgradeInterstitial = true;
  bool needToUpgradeToShowInterstitial = true;
  bool useTileOpenInterstitial = false;
  bool useAFKInterstitial = false;
  bool useInterstitialAfterTrade = false;
};

}  // namespace Tolvek
