/*
 * Runs the gift and announcement popup, the rating prompt and the opening of the restore result.
 * For the gift popup, one of three Init overloads picks the variant, fills its widgets and sets
 * m_granted, which says whether a gift is still owed. HidePopupCR later pays it through GrantGift,
 * so Init has to run before the popup closes. Showing and hiding share m_tweenSequence, and each
 * stops the other's animation before starting its own. The rating popup reaches the banner and the
 * platform's dialog only through static callbacks, which may be unset.
 */
#include "ui/screens/item_unlock_popup.h"

#include "audio/feedback.h"
#include "audio/sound_library.h"
#include "data/game_datas.h"
#include "platform/scene/node.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/engineering_notation.h"
#include "ui/framework/ui_look.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/purchasing/purchase_screens.h"
#include "ui/screens/settings_panel.h"
#include "ui/screens/shop_item_icons.h"

namespace Tolvek {

namespace {

void PlayUISound(const std::shared_ptr<SoundInfo>& sound) {
  if (sound) Feedback::PlaySound(*sound);
}

// Adds one scaling step to the sequence. A joined step runs alongside the last appended one, while
// an appended step waits for those before it. A missing rect adds nothing, and without an ease the
// tween keeps its default.
void ScaleTo(engine::Sequence& sequence, engine::ui::RectTransform* rect, float scale, float duration,
             std::optional<engine::Ease> ease, bool join) {
  if (!rect) return;
  engine::Tween tween = engine::tween::Scale(rect->nodePtr(), glm::vec3(scale), duration);
  if (ease) tween.SetEase(*ease);
  if (join) {
    sequence.Join(tween);
  } else {
    sequence.Append(tween);
  }
}

}  // namespace

// --- ItemUnlockPopup

void ItemUnlockPopup::ChooseVariant(UnlockedItemType type) {
  m_unlockedItemType = type;
  // The enum value is the index into both arrays, so the scene must list their nodes in the order
  // SOFT, UNLOCKABLECONTENT, ITEM. Each loop stops at its own array's size, so a short array is
  // harmless.
  const size_t index = static_cast<size_t>(type);
  for (size_t i = 0; i < m_titleGOArray.size(); ++i) {
    if (auto* title = m_titleGOArray[i].get()) title->SetActive(i == index);
  }
  for (size_t i = 0; i < m_iconContainerGOArray.size(); ++i) {
    if (auto* icon = m_iconContainerGOArray[i].get()) icon->SetActive(i == index);
  }
}

void ItemUnlockPopup::SetClaimTitle(const std::string& title) {
  if (auto* claim = m_closeButton.get()) claim->SetTitleText(title);
}

void ItemUnlockPopup::Init(uint64_t _softEarn) {
  ChooseVariant(UnlockedItemType::SOFT);
  m_softEarn = _softEarn;
  m_content.reset();
  // Marks the coins as owed; GrantGift pays them when the popup closes.
  m_granted = false;
  m_descriptionTextString = "The beginning of great wealth!";
  if (auto* text = m_descriptionText.get()) text->SetText(m_descriptionTextString);
  if (auto* money = m_moneyText.get()) {
    money->SetText("+" + MathHelper::ConvertToEngineeringNotation(static_cast<int64_t>(_softEarn), 3, 3));
  }
  SetClaimTitle("CLAIM");
}

void ItemUnlockPopup::Init(UnlockableContentRef _unlockableContent, std::function<void()>) {
  ChooseVariant(UnlockedItemType::UNLOCKABLECONTENT);
  m_softEarn = 0;
  m_content = std::move(_unlockableContent);
  // With no content there is nothing to give, so the gift counts as already granted.
  m_granted = m_content == nullptr;
  m_descriptionTextString = "A new look for your crew, free today!";
  if (auto* text = m_descriptionText.get()) text->SetText(m_descriptionTextString);
  if (auto* icon = m_unlockableContentIcon.get(); icon && m_content) icon->SetSprite(ShopItemIconSprite(*m_content));
  if (auto* name = m_contentNameText.get(); name && m_content) {
    // Content without a display name falls back to its plain name, so the label is not left blank.
    name->SetText(m_content->displayName.empty() ? m_content->name : m_content->displayName);
  }
  SetClaimTitle("CLAIM");
}

void ItemUnlockPopup::Init(const std::string& description, const engine::ui::Sprite* sprite,
                           const engine::ui::Sprite* spriteOutline) {
  ChooseVariant(UnlockedItemType::ITEM);
  m_softEarn = 0;
  m_content.reset();
  // An announcement gives nothing, so closing it must not reach the grant callbacks.
  m_granted = true;
  m_descriptionTextString = description;
  if (auto* text = m_descriptionText.get()) text->SetText(description);
  if (auto* icon = m_toolIcon.get(); icon && sprite) icon->SetSprite(*sprite);
  if (auto* outline = m_toolOutlineIcon.get()) {
    // The popup is reused, so the outline left by an earlier item is switched off when this one
    // has none.
    outline->node().SetActive(spriteOutline != nullptr);
    if (spriteOutline) outline->SetSprite(*spriteOutline);
  }
  SetClaimTitle("GOT IT!");
}

void ItemUnlockPopup::GrantGift() {
  if (m_granted) return;
  // Set before the callbacks so that a close triggered from inside one can't pay again. After
  // Init(500) the first close grants 500 and later ones nothing, until the next Init. The flag
  // starts as true, so a popup closed without any Init grants nothing.
  m_granted = true;
  if (m_unlockedItemType == UnlockedItemType::SOFT && grantSoftCurrency) grantSoftCurrency(m_softEarn);
  if (m_unlockedItemType == UnlockedItemType::UNLOCKABLECONTENT && m_content && grantContent) grantContent(*m_content);
}

void ItemUnlockPopup::OnEnable() {
  AClosablePopup::OnEnable();
  onItemUnlockPopupOpened.Raise();
}

void ItemUnlockPopup::OnDisable() {
  AClosablePopup::OnDisable();
  onItemUnlockPopupClosed.Raise();
}

void ItemUnlockPopup::OnDestroy() {
  m_tweenSequence.value.Kill();
  AClosablePopup::OnDestroy();
}

engine::Routine ItemUnlockPopup::ShowPopupCR(float delay, bool instant) {
  SetCanClick(false);
  // Takes touches from the start, even during the delay, so that they don't reach the screen
  // behind.
  if (auto* group = m_canvasGroup.get()) group->SetBlocksRaycasts(true);
  PlayUISound(SoundKeys::UI::SwooshOpen);
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  if (auto* group = m_canvasGroup.get()) group->SetAlpha(0.0f);
  for (auto* rect : {m_toolRectTransform.get(), m_titleRectTransform.get(), m_closeBtnRectTransform.get()}) {
    // The parts start at zero size, and the sequence below grows them from there.
    if (rect) rect->node().SetLocalScale(glm::vec3(0.0f));
  }
  m_tweenSequence.value.Kill();
  engine::Sequence sequence = engine::tween::NewSequence();
  if (auto* group = m_canvasGroup.get()) {
    sequence.Append(look::FadeGroup(*group, 1.0f, 0.2f, engine::Ease::OutQuart, this));
  }
  // Joined to the fade, so the picture and the title start growing together with it.
  ScaleTo(sequence, m_toolRectTransform.get(), 1.0f, m_showDuration, engine::Ease::OutBack, true);
  // The title finishes 0.1 seconds before the picture; the clamp keeps the duration from going
  // negative when m_showDuration is below 0.1.
  ScaleTo(sequence, m_titleRectTransform.get(), 1.0f, std::max(0.0f, m_showDuration - 0.1f), std::nullopt, true);
  // Appended, so the button waits for the steps above: with an m_showDuration of 0.5 it grows from
  // 0.5 to 0.8 seconds.
  ScaleTo(sequence, m_closeBtnRectTransform.get(), 1.0f, 0.3f, engine::Ease::OutBack, false);
  m_tweenSequence.value = sequence.SetTarget(this);
  if (!instant) co_await m_showDurationWFS;
  OnShowFinished();
}

// The gift is paid before any wait, so a fade that is cut short can't lose it.
engine::Routine ItemUnlockPopup::HidePopupCR(float delay, bool instant) {
  // The day's gift is already spent when the popup opens: however it closes (claim button or
  // back key), it is granted, once.
  GrantGift();
  SetCanClick(false);
  // Released before the delay and the fade, so the screen behind can be touched while the popup is
  // still disappearing.
  if (auto* group = m_canvasGroup.get()) group->SetBlocksRaycasts(false);
  PlayUISound(SoundKeys::UI::SwooshClose);
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  // A show animation still in progress would pull the alpha up against this fade.
  m_tweenSequence.value.Kill();
  if (auto* group = m_canvasGroup.get()) {
    m_tweenSequence.value = engine::tween::NewSequence()
                                .Append(look::FadeGroup(*group, 0.0f, m_hideDuration, engine::Ease::OutQuart, this))
                                .SetTarget(this);
  }
  if (!instant) co_await m_hideDurationWFS;
  OnHideFinished();
}

// Lists every scene reference the class declares, after the base's own. A new reference field
// needs its line here, or a cloned popup would not have it remapped.
void ItemUnlockPopup::RemapReferences(const engine::CloneMap& map) {
  AClosablePopup::RemapReferences(map);
  map.Remap(m_canvasGroup);
  map.Remap(m_titleRectTransform);
  map.Remap(m_toolRectTransform);
  map.Remap(m_closeBtnRectTransform);
  for (auto& node : m_titleGOArray) map.Remap(node);
  for (auto& node : m_iconContainerGOArray) map.Remap(node);
  map.Remap(m_descriptionText);
  map.Remap(m_moneyText);
  map.Remap(m_unlockableContentIcon);
  map.Remap(m_contentNameText);
  map.Remap(m_toolIcon);
  map.Remap(m_toolOutlineIcon);
}

void OpenRestoreResult(AUIManager* manager, bool restored) {
  if (!manager) return;
  if (auto* popup = manager->OpenPopup<RestorePurchasePopup>()) popup->Init(restored);
}

// --- RatingPopup

void RatingPopup::Start() {
  if (auto* no = m_noLikeButton.get()) {
    // The listener holds a Ref and tests it, so a press after the popup is gone does nothing.
    engine::Ref<RatingPopup> self(this);
    m_noListener = no->onClick.AddListener([self] {
      if (self) self->Close(0.0f, false);
    });
  }
  if (auto* yes = m_yesLikeButton.get()) {
    engine::Ref<RatingPopup> self(this);
    yes->onClick.AddListener([self] {
      if (self) self->YesRateButtonPressed();
    });
  }
}

void RatingPopup::OnEnable() {
  // The banner is hidden only when ads are enabled and the application has set the callback.
  if (UIServices::IsAdsEnabled() && hideBanner) hideBanner();
  AUIPopup::OnEnable();
}

void RatingPopup::OnDisable() {
  seq.value.Kill(true);
  if (showBanner) showBanner();
  AUIPopup::OnDisable();
}

void RatingPopup::OnDestroy() {
  // Zero stands for no listener, and resetting the id below keeps it from being removed twice.
  if (auto* no = m_noLikeButton.get(); no && m_noListener) no->onClick.RemoveListener(m_noListener);
  m_noListener = 0;
}

void RatingPopup::YesRateButtonPressed() {
  GameDatas& datas = gameData();
  // Each yes raises the stored count by one, and the save is requested right away so that the new
  // count is kept.
  datas.SetRateboxShown(datas.rateboxShown() + 1);
  UIServices::RequestSave();
}

void RatingPopup::OnBackAction() {
  if (pressRatingDialogNeutral) pressRatingDialogNeutral();
}

void RatingPopup::RemapReferences(const engine::CloneMap& map) {
  AUIPopup::RemapReferences(map);
  map.Remap(m_yesLikeButton);
  map.Remap(m_noLikeButton);
}

}  // namespace Tolvek
