// Application switches of the configuration: frame rate, feature toggles, notification channel.
#pragma once

#include "config/build_infos.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tolvek {

struct ApplicationSettings {
  std::optional<BuildInfos> buildInfos{};  // none at construction
  int32_t targetFrameRate = 60;          // the fixed physics step becomes 1 / frame rate
  int32_t splashScreenDuration = 0;
  std::string notificationChannelID = "MainNotificationChannel";
  bool enableRemoteSettings = false;
  bool enablePurchasing = false;
  bool enableAds = false;
  bool enableVIPSub = false;
  bool enableNofications = false;
  int32_t cohortGameplayVersion = 0;
  int32_t levelArrayUse = 0;  // derived at initialisation from cohortGameplayVersion
  bool cheatMode = false;
  bool showFullLevelName = false;
  bool enableFakeRV = false;
  bool enableUpgraders = false;
  bool enableNoAdsPurchase = false;
  bool enableShop = false;
  bool enableSettings = false;
  bool enableDailyGift = false;
  bool enableWinPanelUnlockItemGauge = false;
};

}  // namespace Tolvek
