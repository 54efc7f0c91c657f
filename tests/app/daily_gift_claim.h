// Booted-game tests: the menu's first show of the day opens the daily gift popup; a test that
// goes on to play claims it as a player would, which credits the gift.
#pragma once

#include "platform/scene/headless_driver.h"
#include "platform/scene/runtime.h"
#include "ui/screens/item_unlock_popup.h"
#include "ui/screens/main_scene_ui_manager.h"

namespace testsupport {

// What the day's gift popup offered: a content, or else coins.
struct OfferedGift {
  Tolvek::UnlockableContentRef content;
  uint64_t coins = 0;
};

// The gift popup when it is open and clickable, else null.
inline Tolvek::ItemUnlockPopup* OpenDailyGift(engine::HeadlessDriver& driver) {
  using namespace Tolvek;
  auto* manager = engine::Runtime::Get().FindObjectOfType<MainSceneUIManager>();
  auto* popup = manager ? dynamic_cast<ItemUnlockPopup*>(manager->GetPopup(KindOf<ItemUnlockPopup>())) : nullptr;
  if (!popup || !popup->node().activeSelf()) return nullptr;
  return driver.RunUntil([popup] { return popup->CanClick(); }, 300) ? popup : nullptr;
}

// True when the gift popup was open and is now claimed and closed; `offered` gets what it showed.
inline bool ClaimDailyGift(engine::HeadlessDriver& driver, OfferedGift* offered = nullptr) {
  Tolvek::ItemUnlockPopup* popup = OpenDailyGift(driver);
  if (!popup) return false;
  if (offered) *offered = {popup->content(), popup->softEarn()};
  popup->OnCloseButtonPressed();
  return driver.RunUntil([popup] { return !popup->node().activeSelf(); }, 300);
}

}  // namespace testsupport
