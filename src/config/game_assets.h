// The catalogue: levels, currencies, cosmetic content tables, themes, button colour presets and
// the names of the object templates the game instantiates. Filled by the loader (or by code in
// tests), then Initialize builds the lookup dictionaries once at boot.
//
// Templates and levels are held by name; templates resolve through a TemplateRegistry, levels
// through the level loader. Shared assets (currencies, items, presets) are held by reference.
#pragma once

#include "config/button_color_preset.h"
#include "config/collectible_achievement_asset.h"
#include "config/content_refs.h"
#include "config/currency_asset.h"
#include "config/theme_profile.h"
#include "config/theme_settings.h"
#include "config/unlockable_content.h"
#include "config/unlockable_content_info.h"
#include "platform/scene/hook_table.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tolvek {

struct GameAssets {
  std::string audioMixer{};
  std::vector<std::string> initializeFunctions{};  // hooks run at the end of Initialize
  std::vector<LevelName> gameLevels{};             // playable levels in play order
  std::vector<LevelName> captureLevels{};
  TemplateName feedbackPlus{};
  TemplateName feedbackLose{};
  TemplateName feedbackWin{};
  std::vector<glm::vec4> rarityPrimaryColorArray{};
  std::vector<glm::vec4> raritySecondaryColorArray{};
  std::vector<glm::vec4> rarityLightColorArray{};
  std::vector<glm::vec4> minimapWaterColorArray{};
  std::unordered_map<std::string, CurrencyAssetRef> currencyAssetDictionary{};  // built by Initialize
  std::map<CollectibleType, CollectibleAchievementAsset> collectibleAchievementAssetDictionary{};
  std::vector<CurrencyAssetRef> mainCurrencyAssetList{};  // shown first in the currency bar
  std::vector<CurrencyAssetRef> secondaryCurrencyAssetList{};
  std::vector<UnlockableContentInfo> unlockableContentInfoArray{};  // indexed by content type
  std::vector<CollectibleAchievementAsset> collectibleAchievementAssetList{};
  TemplateName tutorialManagerPrefab{};
  TemplateName btnUpgradeTutoGO{};
  std::vector<std::string> possibleQuests{};
  std::vector<ButtonColorPresetRef> buttonColorPresets{};
  std::unordered_map<std::string, ButtonColorPresetRef> buttonColorPresetDictionary{};  // by Initialize
  TemplateName bombPrefab{};
  TemplateName physicCubePrefab{};
  TemplateName bombExplosionParticles{};
  TemplateName crushCharacterBonusParticles{};
  std::vector<ThemeProfile> themes{};
  std::vector<UnlockableContentRef> winPanelUnlockableContentArray{};  // order of the win-panel gauge

  // Builds the currency dictionary (main list, then secondary; a later asset of the same name
  // replaces an earlier one), the achievement dictionary and the preset dictionary (added to,
  // not emptied), then runs the named hooks of `initializeFunctions` (unknown names skipped).
  void Initialize();

  // The operations `initializeFunctions` may name. Empty in the game so far; code that needs a
  // catalogue hook adds it here before the boot.
  static engine::HookTable<GameAssets>& InitializeHooks();

  const std::vector<LevelName>& levels() const { return gameLevels; }

  // The currency of that name, or nullptr when the catalogue has none.
  CurrencyAssetRef GetCurrencyAsset(std::string_view name) const;

  // The preset stored under `name` (e.g. "Green_2"), or nullptr.
  ButtonColorPresetRef GetButtonColorPreset(std::string_view name) const;
  ButtonColorPresetRef GetButtonColorPreset(ColorPreset preset) const;

  // The theme in force for a player who has won `totalLevelDoneCount` levels: entry
  // `selectedTheme` when it is not -1, else (done / levelCountBeforeNewTheme) modulo the theme
  // count (0 when the count per theme is 0). A `selectedTheme` outside the list falls back to
  // the rotation (with a warning). nullptr only when there are no themes.
  const ThemeProfile* theme(const ThemeSettings& settings, int32_t totalLevelDoneCount) const;

  // The rotation index alone; `themeCount` must be above 0.
  static int32_t RotatingThemeIndex(int32_t totalLevelDoneCount, int32_t levelCountBeforeNewTheme,
                                    int32_t themeCount);
};

}  // namespace Tolvek
