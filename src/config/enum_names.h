// Authored names of the configuration's enumerations ("CHARACTER_SKIN", "Upgrade0", ...), for
// reading the data files and for log lines. Counting members (COUNT) are not listed: no field
// may hold them.
#pragma once

#include "config/button_color_preset.h"
#include "config/collectible_achievement_asset.h"
#include "config/feedback_flags.h"
#include "config/haptic_type.h"
#include "config/iap_settings.h"
#include "config/sound_info.h"
#include "config/unlockable_content_types.h"
#include "config/upgrader_config.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Tolvek {

// Left undefined on purpose: calling a helper below with an enumeration that has no table stops
// the build with an incomplete type, instead of quietly finding no names.
template <class T>
struct EnumNames;  // specialised below: `values` (value, name) and `isFlags`

// Each use specialises EnumNames for one enumeration. The commas inside a {value, name} pair split
// the macro arguments, but __VA_ARGS__ puts them back together unchanged, and to_array takes the
// array size from the list, so adding an entry needs no count. The names are string literals, so
// views of them stay valid for the whole run.
#define TD_ENUM_NAMES(Type, Flags, ...)                                              \
  template <>                                                                        \
  struct EnumNames<Type> {                                                           \
    static constexpr bool isFlags = Flags;                                           \
    static constexpr auto values = std::to_array<std::pair<Type, std::string_view>>( \
        {__VA_ARGS__});                                                              \
  }

TD_ENUM_NAMES(IAPType, false, {IAPType::NOADS, "NOADS"});
TD_ENUM_NAMES(UpgradeType, false, {UpgradeType::Upgrade0, "Upgrade0"}, {UpgradeType::Upgrade1, "Upgrade1"},
              {UpgradeType::Upgrade2, "Upgrade2"});
// None is listed here, so a field can name it explicitly; the None of FeedbackFlags below has no
// entry.
TD_ENUM_NAMES(HapticType, false, {HapticType::Selection, "Selection"}, {HapticType::Success, "Success"},
              {HapticType::Warning, "Warning"}, {HapticType::Failure, "Failure"},
              {HapticType::LightImpact, "LightImpact"}, {HapticType::MediumImpact, "MediumImpact"},
              {HapticType::HeavyImpact, "HeavyImpact"}, {HapticType::RigidImpact, "RigidImpact"},
              {HapticType::SoftImpact, "SoftImpact"}, {HapticType::None, "None"});
// The flag argument is true because a field may combine members. Haptic | Sound is 1 | 16 = 17,
// which equals neither entry, so looking up a combined set as a single value yields "". The empty
// set, 0, has no name either.
TD_ENUM_NAMES(FeedbackFlags, true, {FeedbackFlags::Haptic, "Haptic"}, {FeedbackFlags::Sound, "Sound"});
TD_ENUM_NAMES(SoundType, true, {SoundType::RandomVolume, "RandomVolume"}, {SoundType::RandomPitch, "RandomPitch"},
              {SoundType::RandomClip, "RandomClip"}, {SoundType::Loop, "Loop"});
TD_ENUM_NAMES(SoundManagerTracks, false, {SoundManagerTracks::Sfx, "Sfx"}, {SoundManagerTracks::Master, "Master"},
              {SoundManagerTracks::Music, "Music"}, {SoundManagerTracks::UI, "UI"});
TD_ENUM_NAMES(UnlockableContentType, false, {UnlockableContentType::CHARACTER_SKIN, "CHARACTER_SKIN"},
              {UnlockableContentType::HAIRCUT, "HAIRCUT"}, {UnlockableContentType::ACCESSORIES, "ACCESSORIES"});
TD_ENUM_NAMES(UnlockableContentInstantiationType, false,
              {UnlockableContentInstantiationType::ON_CHARACTER, "ON_CHARACTER"},
              {UnlockableContentInstantiationType::FREE_ITEM, "FREE_ITEM"},
              {UnlockableContentInstantiationType::FX, "FX"});
TD_ENUM_NAMES(ClaimType, false, {ClaimType::Shop, "Shop"}, {ClaimType::RV, "RV"},
              {ClaimType::Tournament, "Tournament"}, {ClaimType::Mission, "Mission"},
              {ClaimType::Premium, "Premium"}, {ClaimType::VIP, "VIP"}, {ClaimType::Weekly, "Weekly"},
              {ClaimType::WinPanel, "WinPanel"});
TD_ENUM_NAMES(Rarity, false, {Rarity::Common, "Common"}, {Rarity::Rare, "Rare"}, {Rarity::Epic, "Epic"},
              {Rarity::Legendary, "Legendary"});
TD_ENUM_NAMES(UnlockFromCity, false, {UnlockFromCity::Brokelin, "Brokelin"}, {UnlockFromCity::NewVork, "NewVork"},
              {UnlockFromCity::LasVagos, "LasVagos"}, {UnlockFromCity::MiamiVicity, "MiamiVicity"});
// These spellings differ from those of UnlockFromCity, and the two tables are not interchangeable:
// "Brokelin" parses as an UnlockFromCity but not as a CollectibleType, which expects "BROKELYN".
TD_ENUM_NAMES(CollectibleType, false, {CollectibleType::BROKELYN, "BROKELYN"},
              {CollectibleType::NEVYORK, "NEVYORK"}, {CollectibleType::LASVEGAS, "LASVEGAS"},
              {CollectibleType::MIAMI, "MIAMI"});
TD_ENUM_NAMES(ColorPreset, false, {ColorPreset::BlackVeil, "BlackVeil"}, {ColorPreset::Blue, "Blue"},
              {ColorPreset::Green, "Green"}, {ColorPreset::Green_2, "Green_2"}, {ColorPreset::Red, "Red"},
              {ColorPreset::White, "White"}, {ColorPreset::Yellow, "Yellow"});

#undef TD_ENUM_NAMES

// The authored name of a (non-flag) value; "" for a value without a name.
template <class T>
constexpr std::string_view EnumName(T value) {
  // A linear scan in table order; if two entries shared a value, the first one's name would be
  // returned.
  for (const auto& [v, name] : EnumNames<T>::values) {
    if (v == value) return name;
  }
  return {};
}

// The reverse lookup, for one name at a time. The match is exact and case-sensitive: "Sfx" gives
// SoundManagerTracks::Sfx, while "sfx" and a joined text such as "Haptic, Sound" give nullopt. The
// optional keeps a failed parse distinct from a member whose value is 0.
template <class T>
constexpr std::optional<T> ParseEnumName(std::string_view name) {
  for (const auto& [v, n] : EnumNames<T>::values) {
    if (n == name) return v;
  }
  return std::nullopt;
}

// "Sfx, Master, Music, UI": the authored names in declaration order, for "expected one of" messages.
template <class T>
std::string NameList() {
  std::string list;
  // The separator is chosen before the append, while the list is still empty for the first name,
  // so no comma leads or trails: "Haptic", then "Haptic, Sound".
  for (const auto& [v, name] : EnumNames<T>::values) list += (list.empty() ? "" : ", ") + std::string(name);
  return list;
}

}  // namespace Tolvek
