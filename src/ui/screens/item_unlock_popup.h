// The small popups of the main scene: the gift popup (the menu's daily gift of coins or of a
// content, and an announcement of an item with its own text and picture), the no-ads
// confirmation and the in-game part of the rating prompt (the restore result popup is with the
// purchase screens). All are
// registered with the UI manager at start-up and stay inactive until something opens them.
#pragma once

#include "config/unlockable_content.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/image.h"
#include "platform/canvas/text.h"
#include "platform/events/event.h"
#include "platform/tween/tween.h"
#include "ui/framework/a_ui_popup.h"
#include "ui/framework/info_popups.h"
#include "ui/framework/push_button.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tolvek {

enum class UnlockedItemType : int32_t { SOFT = 0, UNLOCKABLECONTENT = 1, ITEM = 2 };

class ItemUnlockPopup : public engine::ComponentBase<ItemUnlockPopup, AClosablePopup> {
 public:
  static inline engine::Event<> onItemUnlockPopupOpened;
  static inline engine::Event<> onItemUnlockPopupClosed;

  // What claiming grants (set by the application): the coins of the currency variant and the
  // content of the content variant, once, when the popup closes by its claim button or the back
  // key. Unset, closing only closes the popup.
  std::function<void(uint64_t amount)> grantSoftCurrency;
  std::function<void(const UnlockableContent& content)> grantContent;

  engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
  engine::Ref<engine::ui::RectTransform> m_titleRectTransform;
  engine::Ref<engine::ui::RectTransform> m_toolRectTransform;
  engine::Ref<engine::ui::RectTransform> m_closeBtnRectTransform;
  std::vector<engine::Ref<engine::Node>> m_titleGOArray;          // by variant
  std::vector<engine::Ref<engine::Node>> m_iconContainerGOArray;  // by variant
  engine::Ref<engine::ui::Text> m_descriptionText;
  engine::Ref<engine::ui::Text> m_moneyText;
  engine::Ref<engine::ui::Image> m_unlockableContentIcon;
  engine::Ref<engine::ui::Text> m_contentNameText;
  engine::Ref<engine::ui::Image> m_toolIcon;
  engine::Ref<engine::ui::Image> m_toolOutlineIcon;
  UnlockedItemType m_unlockedItemType = UnlockedItemType::SOFT;
  std::string m_descriptionTextString;

  void Init(uint64_t _softEarn);
  void Init(const std::string& description, const engine::ui::Sprite* sprite, const engine::ui::Sprite* spriteOutline);
  void Init(UnlockableContentRef _unlockableContent, std::function<void()> _callback);

  uint64_t softEarn() const { return m_softEarn; }
  const UnlockableContentRef& content() const { return m_content; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  engine::Routine ShowPopupCR(float delay, bool instant) override;
  engine::Routine HidePopupCR(float delay, bool instant) override;

 private:
  void ChooseVariant(UnlockedItemType type);
  void GrantGift();
  void SetClaimTitle(const std::string& title);
  uint64_t m_softEarn = 0;
  UnlockableContentRef m_content;
  bool m_granted = true;
  engine::ui::Transient<engine::Sequence> m_tweenSequence;
};

class NoAdsPurchasedPopup : public engine::ComponentBase<NoAdsPurchasedPopup, AInfoPopup> {};

class RatingPopup : public engine::ComponentBase<RatingPopup, AUIPopup> {
 public:
  // The banner door and the platform's rating dialog (set by the application).
  static inline std::function<void()> hideBanner;
  static inline std::function<void()> showBanner;
  static inline std::function<void()> pressRatingDialogNeutral;

  engine::Ref<PushButton> m_yesLikeButton;
  engine::Ref<PushButton> m_noLikeButton;

  void OnBackAction();
  void YesRateButtonPressed();
  void ClosePopup() { Close(0.0f, false); }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::ui::Transient<engine::Sequence> seq;
  int m_noListener = 0;
};

}  // namespace Tolvek
