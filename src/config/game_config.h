// The configuration: every tuned setting of the game, grouped in records. The application manager
// keeps a copy of the authored configuration (nothing changes the authored data at run time) and
// runs Initialize once at boot; code that needs the settings ready registers a callback.
//
// Class-wide state (main thread only): whether the configuration has been initialised, and the
// callbacks waiting for it. A callback registered after initialisation runs at once.
#pragma once

#include "config/ads_settings.h"
#include "config/application_settings.h"
#include "config/game_settings.h"
#include "config/iap_settings.h"
#include "config/progression_settings.h"
#include "config/ratebox_settings.h"
#include "config/theme_settings.h"
#include "config/ui_settings.h"

#include <functional>
#include <vector>

namespace Tolvek {

struct GameConfig {
  ApplicationSettings application{};
  AdsSettings ads{};
  IAPSettings iap{};
  RateBoxSettings ratebox{};
  GameSettings game{};
  UISettings ui{};
  ThemeSettings theme{};
  ProgressionSettings meta{};

  using Callback = std::function<void()>;

  static inline bool s_isInitialized = false;
  static inline std::vector<Callback> s_onInitialized;

  // Runs `callback` now when the configuration is initialised, else when it becomes so.
  static void RegisterOnInitializedCallback(Callback callback);

  // Marks the configuration uninitialised, then runs the initialisation step.
  void Initialize();
  // The initialisation step; does nothing when already initialised. Applies the haptic interval,
  // derives levelArrayUse, logs "GameConfig - OnRemoteSettingsUpdate()" and runs the waiting
  // callbacks in registration order.
  void OnRemoteSettingsUpdate();

  // Where the global minimum haptic interval goes at initialisation (the haptics layer sets it;
  // nothing is applied while unset).
  static void SetHapticMinIntervalSink(std::function<void(float)> sink);

  // Back to the start-of-process state (not initialised, no callbacks, no sink). For a fresh
  // boot in the same process, e.g. between tests.
  static void ResetClassWideState();

 private:
  static inline std::function<void(float)> s_hapticMinIntervalSink;
};

}  // namespace Tolvek
