// Interface timings and amounts of the configuration.
#pragma once

#include <cstdint>

namespace Tolvek {

// VisitFields names these members one by one, so a new setting also needs a line there before the
// configuration can fill it; until then it keeps its initialiser.
struct UISettings {
  uint64_t softGainWithFreeRV = 250;
  float fadeTransitionDelay = 0.5f;
  float fadeTransitionDuration = 0.5f;
  float fadeScaleRatio = 6.0f;
  float defaultCounterGainTimer = 1.5f;
  float defaultCounterLooseTimer = 1.0f;
  float WinPanelCounterGainTimer = 1.5f;
  bool showCurrencyTopCanvas = true;
  float noThankBtnApparitionDelay = 3.5f;
  bool alwaysShowUpgradePrice = true;
  bool interstitialBeforeWinPanel = true;
  float gaugeMultiplierRVLoopDuration = 0.9f;
};

}  // namespace Tolvek
