// The authored field names of every configuration and catalogue record, written once.
//
// VisitFields(visitor, record) calls, in declaration order,
//   visitor(key, field, kind)    for each authored field (the key is the field's name), and
//   visitor.Derived(key, why)    for fields that are computed, not authored.
// `kind` tells how a string or reference field is read: a plain value, a file below content/,
// a level name, a definition of a shared asset (an inline object) or a reference by name to an
// asset defined elsewhere in the catalogue. The JSON loader is one visitor; a writer or an editor
// panel would be another.
#pragma once

#include "config/game_assets.h"
#include "config/game_config.h"

namespace Tolvek {

// The C++ type alone does not say how a field is read. The currency lists and the mainCurrency
// field both hold CurrencyAssetRef, yet the lists are visited as Definition, where the data holds
// the object itself, and the field as Reference, where it holds a name.
enum class FieldKind { Plain, ContentFile, Level, Definition, Reference };

// The record is taken by non-const reference and its members are passed on as lvalues, so a
// visitor can assign them in place. The keys are separate string literals: renaming a member
// leaves its key as it was, while changing a key needs the same change in the authored data.
template <class V>
void VisitFields(V& v, BuildInfos& r) {
  // Derived gets no reference to the member, so a visitor learns the name and the reason but
  // cannot fill the value through this call.
  v.Derived("m_appVersion", "captured from the running application");
  v("m_buildVersionNumber", r.m_buildVersionNumber, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, ApplicationSettings& r) {
  // A record inside a record is handed over whole. To reach m_buildVersionNumber the visitor has
  // to call VisitFields again on the BuildInfos it receives, and overload resolution then picks
  // the function above.
  v("buildInfos", r.buildInfos, FieldKind::Plain);
  v("targetFrameRate", r.targetFrameRate, FieldKind::Plain);
  v("splashScreenDuration", r.splashScreenDuration, FieldKind::Plain);
  v("notificationChannelID", r.notificationChannelID, FieldKind::Plain);
  v("enableRemoteSettings", r.enableRemoteSettings, FieldKind::Plain);
  v("enablePurchasing", r.enablePurchasing, FieldKind::Plain);
  v("enableAds", r.enableAds, FieldKind::Plain);
  v("enableVIPSub", r.enableVIPSub, FieldKind::Plain);
  v("enableNofications", r.enableNofications, FieldKind::Plain);
  v("cohortGameplayVersion", r.cohortGameplayVersion, FieldKind::Plain);
  // This value follows from the version visited just before it, so the data selects another level
  // array by changing cohortGameplayVersion.
  v.Derived("levelArrayUse", "derived from cohortGameplayVersion at initialisation");
  v("cheatMode", r.cheatMode, FieldKind::Plain);
  v("showFullLevelName", r.showFullLevelName, FieldKind::Plain);
  v("enableFakeRV", r.enableFakeRV, FieldKind::Plain);
  v("enableUpgraders", r.enableUpgraders, FieldKind::Plain);
  v("enableNoAdsPurchase", r.enableNoAdsPurchase, FieldKind::Plain);
  v("enableShop", r.enableShop, FieldKind::Plain);
  v("enableSettings", r.enableSettings, FieldKind::Plain);
  v("enableDailyGift", r.enableDailyGift, FieldKind::Plain);
  v("enableWinPanelUnlockItemGauge", r.enableWinPanelUnlockItemGauge, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, AdsSettings& r) {
  v("useInterstitial", r.useInterstitial, FieldKind::Plain);
  v("useBanner", r.useBanner, FieldKind::Plain);
  v("reviewMode", r.reviewMode, FieldKind::Plain);
  v("useUpgradeInterstitial", r.useUpgradeInterstitial, FieldKind::Plain);
  v("needToUpgradeToShowInterstitial", r.needToUpgradeToShowInterstitial, FieldKind::Plain);
  v("useTileOpenInterstitial", r.useTileOpenInterstitial, FieldKind::Plain);
  v("useAFKInterstitial", r.useAFKInterstitial, FieldKind::Plain);
  v("useInterstitialAfterTrade", r.useInterstitialAfterTrade, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, IAPSettings& r) {
  v("iapTypeArray", r.iapTypeArray, FieldKind::Plain);
  // Ids are found by the numeric value of the kind, not by its place in iapTypeArray: NOADS is 0
  // and reads entry 0 even if the tab order puts it elsewhere. The two arrays are visited
  // independently and their lengths are not compared here.
  v("iapIdArray", r.iapIdArray, FieldKind::Plain);
  v("delayBeforeRandomIAPPopup", r.delayBeforeRandomIAPPopup, FieldKind::Plain);
  v("additionalDelayBeforeRandomIAPPopup", r.additionalDelayBeforeRandomIAPPopup, FieldKind::Plain);
}

// The numbers are passed on without conversion, and their units differ: a 2 in delayFirstShow or
// delayAfterLaunch means two minutes, a 2 in intervalBetweenShow means two hours.
template <class V>
void VisitFields(V& v, RateBoxSettings& r) {
  v("useRatebox", r.useRatebox, FieldKind::Plain);
  v("delayFirstShow", r.delayFirstShow, FieldKind::Plain);
  v("delayAfterLaunch", r.delayAfterLaunch, FieldKind::Plain);
  v("minEventCount", r.minEventCount, FieldKind::Plain);
  v("intervalBetweenShow", r.intervalBetweenShow, FieldKind::Plain);
}

// Enumerations and flags arrive with their own types, so a visitor needs a call operator that
// accepts HapticType and FeedbackFlags besides the bool, integer and float members.
template <class V>
void VisitFields(V& v, GameSettings& r) {
  v("useTutorial", r.useTutorial, FieldKind::Plain);
  v("useAchievements", r.useAchievements, FieldKind::Plain);
  v("terrainCollisionLayer", r.terrainCollisionLayer, FieldKind::Plain);
  v("charactersLayer", r.charactersLayer, FieldKind::Plain);
  v("waterLayer", r.waterLayer, FieldKind::Plain);
  v("maxPlayerSpeed", r.maxPlayerSpeed, FieldKind::Plain);
  v("timeBeforeAfkInSeconds", r.timeBeforeAfkInSeconds, FieldKind::Plain);
  v("hapticMinInterval", r.hapticMinInterval, FieldKind::Plain);
  v("hapticOnCurrencyWorldSpawn", r.hapticOnCurrencyWorldSpawn, FieldKind::Plain);
  v("gainCurrencyDefaultFeedback", r.gainCurrencyDefaultFeedback, FieldKind::Plain);
  v("loseCurrencyDefaultFeedback", r.loseCurrencyDefaultFeedback, FieldKind::Plain);
  v("useUIPopup", r.useUIPopup, FieldKind::Plain);
  v("bombExplosionCooldown", r.bombExplosionCooldown, FieldKind::Plain);
  v("defeatTimer", r.defeatTimer, FieldKind::Plain);
  v("winTimer", r.winTimer, FieldKind::Plain);
  // This is a 64-bit unsigned integer; a visitor that read it through a double would lose
  // exactness above 2^53.
  v("bonusCurrency", r.bonusCurrency, FieldKind::Plain);
}

// A visitor that finds no authored value can leave the reference alone, and the member initialiser
// then stands: softGainWithFreeRV stays 250 and fadeScaleRatio stays 6.
template <class V>
void VisitFields(V& v, UISettings& r) {
  v("softGainWithFreeRV", r.softGainWithFreeRV, FieldKind::Plain);
  v("fadeTransitionDelay", r.fadeTransitionDelay, FieldKind::Plain);
  v("fadeTransitionDuration", r.fadeTransitionDuration, FieldKind::Plain);
  v("fadeScaleRatio", r.fadeScaleRatio, FieldKind::Plain);
  v("defaultCounterGainTimer", r.defaultCounterGainTimer, FieldKind::Plain);
  v("defaultCounterLooseTimer", r.defaultCounterLooseTimer, FieldKind::Plain);
  v("WinPanelCounterGainTimer", r.WinPanelCounterGainTimer, FieldKind::Plain);
  v("showCurrencyTopCanvas", r.showCurrencyTopCanvas, FieldKind::Plain);
  v("noThankBtnApparitionDelay", r.noThankBtnApparitionDelay, FieldKind::Plain);
  v("alwaysShowUpgradePrice", r.alwaysShowUpgradePrice, FieldKind::Plain);
  v("interstitialBeforeWinPanel", r.interstitialBeforeWinPanel, FieldKind::Plain);
  v("gaugeMultiplierRVLoopDuration", r.gaugeMultiplierRVLoopDuration, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, ThemeSettings& r) {
  // The value -1 has a meaning of its own, rotation by progress, so a visitor has to let negative
  // numbers through unchanged.
  v("selectedTheme", r.selectedTheme, FieldKind::Plain);
  v("levelCountBeforeNewTheme", r.levelCountBeforeNewTheme, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, UpgraderConfig& r) {
  // The record states its own type, but the table is indexed by position. An entry marked Upgrade2
  // therefore belongs at position 2 of upgraderConfigArray; nothing in this visit compares the
  // two.
  v("upgradeType", r.upgradeType, FieldKind::Plain);
  v("displayPrefix", r.displayPrefix, FieldKind::Plain);
  v("prefixSize", r.prefixSize, FieldKind::Plain);
  v("displaySuffix", r.displaySuffix, FieldKind::Plain);
  v("suffixSize", r.suffixSize, FieldKind::Plain);
  v("useEngineeringNotation", r.useEngineeringNotation, FieldKind::Plain);
  v("baseValue", r.baseValue, FieldKind::Plain);
  v("valueIncrease", r.valueIncrease, FieldKind::Plain);
  v("isInfinite", r.isInfinite, FieldKind::Plain);
  v("maxValue", r.maxValue, FieldKind::Plain);
  v("basePrice", r.basePrice, FieldKind::Plain);
  v("upgradePriceIncrease", r.upgradePriceIncrease, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, ProgressionSettings& r) {
  v("onBoardingGameLevelToSkipCount", r.onBoardingGameLevelToSkipCount, FieldKind::Plain);
  v("onBoardingCaptureLevelToSkipCount", r.onBoardingCaptureLevelToSkipCount, FieldKind::Plain);
  // The data gives a currency's name here. The object it stands for is defined in the currency
  // lists of GameAssets, so the name can be resolved only once those lists are known.
  v("mainCurrency", r.mainCurrency, FieldKind::Reference);
  v("levelCountToUnlockBonus", r.levelCountToUnlockBonus, FieldKind::Plain);
  v("defaultLevelMainCurrencyGain", r.defaultLevelMainCurrencyGain, FieldKind::Plain);
  v("dailyMainCurrencyGiftValue", r.dailyMainCurrencyGiftValue, FieldKind::Plain);
  v("vipMainCurrencyReward", r.vipMainCurrencyReward, FieldKind::Plain);
  v("mainGainPerCollectible", r.mainGainPerCollectible, FieldKind::Plain);
  v("upgraderConfigArray", r.upgraderConfigArray, FieldKind::Plain);
}

// Each member is a whole section, so the keys here are the names of the top-level objects and the
// fields inside come from the overloads above. The last key is `meta`, although its record type is
// ProgressionSettings.
template <class V>
void VisitFields(V& v, GameConfig& r) {
  v("application", r.application, FieldKind::Plain);
  v("ads", r.ads, FieldKind::Plain);
  v("iap", r.iap, FieldKind::Plain);
  v("ratebox", r.ratebox, FieldKind::Plain);
  v("game", r.game, FieldKind::Plain);
  v("ui", r.ui, FieldKind::Plain);
  v("theme", r.theme, FieldKind::Plain);
  v("meta", r.meta, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, SoundInfo& r) {
  v("soundType", r.soundType, FieldKind::Plain);
  v("name", r.name, FieldKind::Plain);
  v("clip", r.clip, FieldKind::ContentFile);
  // For an array the kind describes the elements: each entry of randomClips is a file below
  // content/, just like the single clip.
  v("randomClips", r.randomClips, FieldKind::ContentFile);
  // Entry k weighs entry k of randomClips, so adding, removing or reordering clips in the data
  // means doing the same here. The lengths are not compared during the visit.
  v("weights", r.weights, FieldKind::Plain);
  v("track", r.track, FieldKind::Plain);
  v("volume", r.volume, FieldKind::Plain);
  v("pitch", r.pitch, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, CurrencyAsset& r) {
  // The name is more than a label: references elsewhere in the catalogue use it, and GameDatas
  // keeps the player's balance under it. Renaming a currency starts a new balance at 0 and leaves
  // the old one under the old name.
  v("name", r.name, FieldKind::Plain);
  v("soundToPlay", r.soundToPlay, FieldKind::Plain);
  v("sprite", r.sprite, FieldKind::ContentFile);
  v("outlineSprite", r.outlineSprite, FieldKind::ContentFile);
  v("currencyColor", r.currencyColor, FieldKind::Plain);
  v("animationUseStackModel", r.animationUseStackModel, FieldKind::Plain);
  v("stackable", r.stackable, FieldKind::Plain);
  v("stackPrefab", r.stackPrefab, FieldKind::Plain);
  v("stackPrefabIs2DItem", r.stackPrefabIs2DItem, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, SkyboxMaterial& r) {
  v("topColor", r.topColor, FieldKind::Plain);
  v("horizonColor", r.horizonColor, FieldKind::Plain);
  v("bottomColor", r.bottomColor, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, ThemeProfile& r) {
  v("name", r.name, FieldKind::Plain);
  v("skybox", r.skybox, FieldKind::Plain);
  // The visit does not depend on values: the fog colour and distances below are visited even when
  // enableFog is false.
  v("enableFog", r.enableFog, FieldKind::Plain);
  v("fogColor", r.fogColor, FieldKind::Plain);
  v("fogStartDistance", r.fogStartDistance, FieldKind::Plain);
  v("fogEndDistance", r.fogEndDistance, FieldKind::Plain);
  v("groundColor", r.groundColor, FieldKind::Plain);
  v("groundEdgeColor", r.groundEdgeColor, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, ButtonColorPreset& r) {
  v("name", r.name, FieldKind::Plain);
  v("mainColor", r.mainColor, FieldKind::Plain);
  v("lightColor0", r.lightColor0, FieldKind::Plain);
  v("lightColor1", r.lightColor1, FieldKind::Plain);
  v("lightColor2", r.lightColor2, FieldKind::Plain);
  v("darkColor0", r.darkColor0, FieldKind::Plain);
  v("darkColor1", r.darkColor1, FieldKind::Plain);
  v("darkColor2", r.darkColor2, FieldKind::Plain);
  v("darkColor3", r.darkColor3, FieldKind::Plain);
  v("titleColor", r.titleColor, FieldKind::Plain);
  v("btnOutlineColor", r.btnOutlineColor, FieldKind::Plain);
  v("iconColor", r.iconColor, FieldKind::Plain);
  v("iconOutlineColor", r.iconOutlineColor, FieldKind::Plain);
  // Unlike the colours above, this is a name pointing to an asset defined elsewhere, so an inline
  // object does not belong here.
  v("blackVeilColorPreset", r.blackVeilColorPreset, FieldKind::Reference);
}

template <class V>
void VisitFields(V& v, UnlockableContent& r) {
  v("name", r.name, FieldKind::Plain);
  v("displayName", r.displayName, FieldKind::Plain);
  // The order of the authored array decides the index: the third item gets 2, and inserting an
  // item at the front moves the later ones up by one. Position 0 also matters because that item is
  // owned from the start.
  v.Derived("index", "set from the item's position in its content type's array");
  v.Derived("unlockableContentType", "set from the item's content-type record");
  v("rarity", r.rarity, FieldKind::Plain);
  v("claimType", r.claimType, FieldKind::Plain);
  v("unlockFromCity", r.unlockFromCity, FieldKind::Plain);
  v("itemRVCountPrice", r.itemRVCountPrice, FieldKind::Plain);
  v("price", r.price, FieldKind::Plain);
  v("priceCurrency", r.priceCurrency, FieldKind::Reference);
  v("icon", r.icon, FieldKind::ContentFile);
  // Plain, not Reference: the string names an object template built in code, so it is not matched
  // against assets defined in the catalogue.
  v("contentToLoad", r.contentToLoad, FieldKind::Plain);
  v("iconOutline", r.iconOutline, FieldKind::ContentFile);
}

template <class V>
void VisitFields(V& v, UnlockableContentInfo& r) {
  v("unlockableContentType", r.unlockableContentType, FieldKind::Plain);
  v("unlockableContentInstantiationType", r.unlockableContentInstantiationType, FieldKind::Plain);
  v("tabIcon", r.tabIcon, FieldKind::ContentFile);
  // The items come into being here, and other lists refer to them by name. Defining an item a
  // second time elsewhere would give two objects, with index and type set on just the one in this
  // array.
  v("unlockableContentArray", r.unlockableContentArray, FieldKind::Definition);
  v("priceCurrency", r.priceCurrency, FieldKind::Reference);
  // Item 0 is already owned, so a new player owns one item and pays firstBuyPrice for the first
  // random purchase. With two items owned, classicBuyPrice applies.
  v("firstBuyPrice", r.firstBuyPrice, FieldKind::Plain);
  v("classicBuyPrice", r.classicBuyPrice, FieldKind::Plain);
}

template <class V>
void VisitFields(V& v, CollectibleIcon& r) {
  v("sprite", r.sprite, FieldKind::ContentFile);
  v("outline", r.outline, FieldKind::ContentFile);
}

template <class V>
void VisitFields(V& v, CollectibleAchievementAsset& r) {
  v("type", r.type, FieldKind::Plain);
  v("collectible", r.collectible, FieldKind::Plain);
  v("Icon", r.Icon, FieldKind::Plain);
  v("description", r.description, FieldKind::Plain);
}

// A visitor that resolves names as it goes depends on this order: the currency lists come before
// the content records that refer to currencies, and those records come before the win panel list
// that refers to their items.
template <class V>
void VisitFields(V& v, GameAssets& r) {
  v("audioMixer", r.audioMixer, FieldKind::Plain);
  v("initializeFunctions", r.initializeFunctions, FieldKind::Plain);
  // Levels have a kind of their own, so a visitor can check these strings as level names and not
  // as paths below content/.
  v("gameLevels", r.gameLevels, FieldKind::Level);
  v("captureLevels", r.captureLevels, FieldKind::Level);
  v("feedbackPlus", r.feedbackPlus, FieldKind::Plain);
  v("feedbackLose", r.feedbackLose, FieldKind::Plain);
  v("feedbackWin", r.feedbackWin, FieldKind::Plain);
  v("rarityPrimaryColorArray", r.rarityPrimaryColorArray, FieldKind::Plain);
  v("raritySecondaryColorArray", r.raritySecondaryColorArray, FieldKind::Plain);
  v("rarityLightColorArray", r.rarityLightColorArray, FieldKind::Plain);
  v("minimapWaterColorArray", r.minimapWaterColorArray, FieldKind::Plain);
  // The visit follows declaration order, not the order of computation: this dictionary is reported
  // before the lists it is built from, so its contents cannot be relied on at this point.
  v.Derived("currencyAssetDictionary", "built by Initialize from the currency lists");
  v.Derived("collectibleAchievementAssetDictionary", "built by Initialize from collectibleAchievementAssetList");
  // The currency lists define the currencies; everything else refers to them by name.
  v("mainCurrencyAssetList", r.mainCurrencyAssetList, FieldKind::Definition);
  // Names have to be unique across both currency lists, since balances are kept by name alone: a
  // main and a secondary currency with the same name would share one balance.
  v("secondaryCurrencyAssetList", r.secondaryCurrencyAssetList, FieldKind::Definition);
  // Plain describes the array's own records, which are written inline. The Definition and
  // Reference kinds of the fields inside them come from the UnlockableContentInfo overload.
  v("unlockableContentInfoArray", r.unlockableContentInfoArray, FieldKind::Plain);
  v("collectibleAchievementAssetList", r.collectibleAchievementAssetList, FieldKind::Plain);
  v("tutorialManagerPrefab", r.tutorialManagerPrefab, FieldKind::Plain);
  v("btnUpgradeTutoGO", r.btnUpgradeTutoGO, FieldKind::Plain);
  v("possibleQuests", r.possibleQuests, FieldKind::Plain);
  v("buttonColorPresets", r.buttonColorPresets, FieldKind::Definition);
  v.Derived("buttonColorPresetDictionary", "built by Initialize from buttonColorPresets");
  v("bombPrefab", r.bombPrefab, FieldKind::Plain);
  v("physicCubePrefab", r.physicCubePrefab, FieldKind::Plain);
  v("bombExplosionParticles", r.bombExplosionParticles, FieldKind::Plain);
  v("crushCharacterBonusParticles", r.crushCharacterBonusParticles, FieldKind::Plain);
  v("themes", r.themes, FieldKind::Plain);
  // Items are defined in their content-type records above; this list names them.
  v("winPanelUnlockableContentArray", r.winPanelUnlockableContentArray, FieldKind::Reference);
}

}  // namespace Tolvek
