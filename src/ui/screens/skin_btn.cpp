/*
 * Ties one shop button to a catalogue record and draws its lock state from the player's saved
 * data. SetButtonInfo stores the record and draws what depends on the item alone, then hands over
 * to UpdateBtnStatus, which can run again whenever the saved data changes. A tap and the end of
 * the unlock animation both raise onSkinButtonClicked, so equipping is left to the listener and
 * SetEquipped only shows the outcome.
 */
#include "ui/screens/skin_btn.h"

#include "config/unlockable_content.h"
#include "data/game_datas.h"
#include "platform/canvas/text.h"
#include "platform/scene/node.h"
#include "platform/tween/tween.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/shop_item_icons.h"

#include <string>

namespace Tolvek {

// Copies the scene references only; the record, the equipped flag and m_clickSubscribed start at
// their defaults. A copied true flag would make SetButtonInfo skip the listener that captures this
// clone.
SkinBtn::SkinBtn(const SkinBtn& other)
    : ComponentBase(other),
      m_button(other.m_button),
      m_lockedOverlay(other.m_lockedOverlay),
      m_markers(other.m_markers),
      m_nameText(other.m_nameText),
      m_rvCountText(other.m_rvCountText),
      m_legendaryFx(other.m_legendaryFx) {}

// The copied references still name the source's objects until the clone map has seen them. A new
// Ref field needs a line both here and in the copy constructor.
void SkinBtn::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_button);
  map.Remap(m_lockedOverlay);
  for (auto& marker : m_markers) map.Remap(marker);
  map.Remap(m_nameText);
  map.Remap(m_rvCountText);
  map.Remap(m_legendaryFx);
}

void SkinBtn::OnDestroy() {
  if (auto* button = m_button.get()) button->onUnlockAnimationFinishedAction = nullptr;
}

void SkinBtn::SetButtonInfo(const UnlockableContent& content) {
  m_content = &content;
  PushButton* button = m_button.get();
  if (button) {
    button->SetTitleIcon(&ShopItemIconSprite(content));
    button->SetUseLoopParticleSystem(content.rarity == Rarity::Legendary);
  }
  if (engine::Node* glow = m_legendaryFx.get()) {
    const bool legendary = content.rarity == Rarity::Legendary;
    glow->SetActive(legendary);
    // A repeated call may find the previous pulse still running, and two loops would drive the
    // same scale.
    engine::tween::KillTweensOf(glow);
    if (legendary) {
      // Clears whatever scale a killed pulse left behind, so the new one swings between 1 and
      // 1.07, 0.6 seconds each way.
      glow->SetLocalScale(glm::vec3(1.0f));
      engine::tween::Scale(glow, 1.07f, 0.6f).SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::InOutSine);
    }
  }
  if (auto* name = m_nameText.get()) name->SetText(content.displayName);
  UpdateBtnStatus();
  // One listener serves for life: it passes the button itself, so a later SetButtonInfo with
  // another item needs no new subscription.
  if (button && !m_clickSubscribed) {
    m_clickSubscribed = true;
    engine::Ref<SkinBtn> self(this);
    button->onClick.AddListener([self] {
      if (self) onSkinButtonClicked.Raise(*self);
    });
  }
}

bool SkinBtn::IsUnlocked() const { return m_content && UIServices::Datas().IsContentUnlocked(*m_content); }

void SkinBtn::UpdateBtnStatus() {
  if (!m_content) return;
  const bool unlocked = IsUnlocked();
  PushButton* button = m_button.get();
  if (button) {
    // The graphics go off in one case only, a locked item whose claim type is Shop.
    button->SetAllGraphicsActive(unlocked || m_content->claimType != ClaimType::Shop);
    // Only a player without the subscription watches videos, and only for an item still locked:
    // an unlocked item is equipped with a plain tap, video or not.
    button->SetAdButton(!unlocked && m_content->claimType == ClaimType::RV && !UIServices::Datas().subscribed());
  }
  if (auto* overlay = m_lockedOverlay.get()) overlay->SetActive(!unlocked);
  // kMarkerCount matches no index in the loop below, so an unlocked item or a claim type without a
  // marker turns them all off. A locked Tournament item gives 1 and leaves only the trophy on.
  int shown = kMarkerCount;
  if (!unlocked) {
    switch (m_content->claimType) {
      case ClaimType::RV: shown = kRewarded; break;
      case ClaimType::Tournament: shown = kTrophy; break;
      case ClaimType::Premium: shown = kPremium; break;
      case ClaimType::VIP: shown = kVIP; break;
      case ClaimType::Weekly: shown = kWeekly; break;
      default: break;
    }
  }
  for (int i = 0; i < kMarkerCount; ++i) {
    if (auto* marker = m_markers[static_cast<size_t>(i)].get()) marker->SetActive(i == shown);
  }
  UpdateRvCount();
}

// Needs m_content set, which UpdateBtnStatus has checked. The counter appears only when several
// videos are needed: a price of 3 with one watched reads "1/3", and an item without a saved count
// starts at 0.
void SkinBtn::UpdateRvCount() {
  auto* text = m_rvCountText.get();
  if (!text) return;
  const bool show = m_content->claimType == ClaimType::RV && !IsUnlocked() && m_content->itemRVCountPrice > 1;
  text->node().SetActive(show);
  if (!show) return;
  int watched = 0;
  if (const UnlockableDictionaryIndex_ClaimCount* counts =
          UIServices::Datas().GetUnlockableContentSaveDictionnary(m_content->unlockableContentType)) {
    if (const int* count = counts->Find(m_content->index)) watched = *count;
  }
  text->SetText(std::to_string(watched) + "/" + std::to_string(m_content->itemRVCountPrice));
}

int SkinBtn::shownMarker() const {
  for (int i = 0; i < kMarkerCount; ++i) {
    if (auto* marker = m_markers[static_cast<size_t>(i)].get(); marker && marker->activeSelf()) return i;
  }
  return kMarkerCount;
}

void SkinBtn::SetEquipped(bool equipped) {
  m_equipped = equipped;
  if (auto* button = m_button.get()) button->SetEquipped(equipped);
}

void SkinBtn::SetHighlighted(bool highlighted) {
  if (auto* button = m_button.get()) button->SetSelected(highlighted);
}

// The callback is set before anything plays because the branch without an animation calls it
// directly, in which case both events are raised before this method returns. UpdateBtnStatus reads
// the saved data, so the unlock must be recorded before this call for the button to look unlocked
// during the effect.
void SkinBtn::UnlockFxAndEquipNewItem() {
  PushButton* button = m_button.get();
  if (!button || !m_content) return;
  setCanClickAction.Raise(false);
  engine::Ref<SkinBtn> self(this);
  button->onUnlockAnimationFinishedAction = [self] {
    // Clearing the action destroys this closure: work on a copy of the reference.
    const engine::Ref<SkinBtn> keep = self;
    if (!keep) return;
    if (auto* b = keep->m_button.get()) b->onUnlockAnimationFinishedAction = nullptr;
    keep->UpdateBtnStatus();
    setCanClickAction.Raise(true);
    // An unlocked item's click equips it.
    onSkinButtonClicked.Raise(*keep);
  };
  UpdateBtnStatus();
  if (button->Skin() && button->Skin()->HasUnlockAnimation()) {
    button->LaunchUnlockAnimation();
  } else {
    // Without an unlock effect the end comes at once.
    button->onUnlockAnimationFinishedAction();
  }
}

}  // namespace Tolvek
