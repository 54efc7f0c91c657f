/*
 * Turns the catalogue's lists into lookups by name and type, and answers currency, preset and
 * theme queries. Initialize has to run after the lists are filled and before currencies or presets
 * are looked up, because those queries read only the dictionaries. Theme selection reads the theme
 * list directly and does not depend on that step. The hook table is shared by all catalogues,
 * while the names to run come from each catalogue's own list.
 */
#include "config/game_assets.h"

#include "platform/log/log.h"

namespace Tolvek {

engine::HookTable<GameAssets>& GameAssets::InitializeHooks() {
  static engine::HookTable<GameAssets> table;
  return table;
}

void GameAssets::Initialize() {
  currencyAssetDictionary.clear();
  for (const auto* list : {&mainCurrencyAssetList, &secondaryCurrencyAssetList}) {
    for (const auto& asset : *list) {
      if (asset) currencyAssetDictionary[asset->name] = asset;
    }
  }

  collectibleAchievementAssetDictionary.clear();
  for (const auto& record : collectibleAchievementAssetList) {
    collectibleAchievementAssetDictionary[record.type] = record;
  }

  for (const auto& preset : buttonColorPresets) {
    if (preset) buttonColorPresetDictionary[preset->name] = preset;
  }

  // Runs last so that hooks find the dictionaries already filled.
  InitializeHooks().Invoke(*this, initializeFunctions);
}

CurrencyAssetRef GameAssets::GetCurrencyAsset(std::string_view name) const {
  auto it = currencyAssetDictionary.find(std::string(name));
  return it == currencyAssetDictionary.end() ? nullptr : it->second;
}

ButtonColorPresetRef GameAssets::GetButtonColorPreset(std::string_view name) const {
  auto it = buttonColorPresetDictionary.find(std::string(name));
  return it == buttonColorPresetDictionary.end() ? nullptr : it->second;
}

ButtonColorPresetRef GameAssets::GetButtonColorPreset(ColorPreset preset) const {
  return GetButtonColorPreset(ColorPresetName(preset));
}

int32_t GameAssets::RotatingThemeIndex(int32_t totalLevelDoneCount, int32_t levelCountBeforeNewTheme,
                                       int32_t themeCount) {
  if (themeCount <= 0) return 0;
  // With 7 levels done, 3 per theme and 2 themes, the step is 7 / 3 = 2 and the index 2 % 2 = 0.
  // Widening to 64 bits keeps the lowest 32-bit count divided by -1 from overflowing.
  const int64_t step = levelCountBeforeNewTheme == 0 ? 0 : int64_t{totalLevelDoneCount} / levelCountBeforeNewTheme;
  // A negative step (negative counts) still lands inside the list.
  const int64_t index = ((step % themeCount) + themeCount) % themeCount;
  return static_cast<int32_t>(index);
}

const ThemeProfile* GameAssets::theme(const ThemeSettings& settings, int32_t totalLevelDoneCount) const {
  if (themes.empty()) return nullptr;
  const auto count = static_cast<int32_t>(themes.size());
  if (settings.selectedTheme != -1) {
    // The result points into the themes vector, so it is valid only until that vector is changed
    // or destroyed.
    if (settings.selectedTheme >= 0 && settings.selectedTheme < count) return &themes[settings.selectedTheme];
    engine::log::Warning("GameAssets: selectedTheme {} is not an index of the {} themes; rotating by progress",
                         settings.selectedTheme, count);
  }
  return &themes[RotatingThemeIndex(totalLevelDoneCount, settings.levelCountBeforeNewTheme, count)];
}

}  // namespace Tolvek
