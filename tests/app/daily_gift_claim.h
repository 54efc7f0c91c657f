// Booted-game tests: the menu's first show of the day opens the daily gift popup; a test that
// goes on to play claims it as a player would, which credits the gift.
#pragma once

#include "platform/scene/headless_driver.h"
#include "platform/scene/runtime.h"
#include "ui/screens/item_unlock_popup.h"
#include "ui/screens/main_scene_ui_manager.h"

namespace testsupport {

// True when the gift popup was open and is now claimed and closed.
inline bool ClaimDailyGift(engine::HeadlessDriver& driver) {
  using namespace Tolvek;
  auto* manager = engine::Runtime::Get().FindObjectOfType<MainSceneUIManager>();
  auto* popup = manager ? dynamic_cast<ItemUnlockPopup*>(manager->GetPopup(KindOf<ItemUnlockPopup>())) : nullptr;
  if (!popup || !popup->node().activeSelf()) return false;
  if (!driver.RunUntil([popup] { return popup->CanClick(); }, 300)) return false;
  popup->OnCloseButtonPressed();
  return driver.RunUntil([popup] { return !popup->node().activeSelf(); }, 300);
}

}  // namespace testsupport
