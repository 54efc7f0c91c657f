// The shop: a full-screen panel, opened over the main menu, where the player browses the cosmetic
// items by category (one tab per content type), equips what is unlocked, unlocks rewarded-video
// items by watching videos, buys a random item of the category with coins, and gets free coins
// by watching a video. A 3-D preview above the grid shows the equipped items on the character
// and turns by itself, or under the finger.
//
// Pages: a category sorts its items once, when the panel is created, into a classic list (the
// grid, `m_btnCountPerPage` per page), a rewarded list and a VIP list (two per page each, on the
// big-button line); the page count is the largest of the three. Skin buttons exist only while
// the panel is shown: built per page, destroyed on every page change and when the panel hides.
//
// The home button (and the back key) goes back through the UI manager's history. Main thread
// only.
#pragma once

#include "config/unlockable_content_info.h"
#include "platform/canvas/image.h"
#include "platform/canvas/pointer_events.h"
#include "platform/canvas/text.h"
#include "platform/events/event.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/tween/tween.h"
#include "ui/framework/a_ui_panel.h"
#include "ui/framework/push_button.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace Tolvek {

class SkinBtn;

// Where the preview stands: the character's turntable, a turntable per category for items shown
// on their own, and the preview camera with its pose per category.
class ShopPreviewContainer : public engine::ComponentBase<ShopPreviewContainer> {
 public:
  engine::Ref<engine::Node> charaPreviewRotTfm;
  std::vector<engine::Ref<engine::Node>> notOnCharacterItemPreviewParentArray;
  std::vector<engine::Ref<engine::Node>> notOnCharacterItemPreviewRotTfmArray;
  engine::Ref<engine::Node> previewCameraTfm;
  std::vector<engine::Ref<engine::Node>> camTargetTfmArray;
  float camTweenDuration = 0.5f;
};

// The finger on the preview: the drag's movement in this frame, read by the shop.
class ShopPreviewDragArea : public engine::ComponentBase<ShopPreviewDragArea>,
                            public engine::ui::PointerDownHandler,
                            public engine::ui::PointerUpHandler,
                            public engine::ui::DragHandler {
 public:
  bool isDragged() const { return m_pointers > 0; }
  // The drag's movement since the last call (screen pixels).
  glm::vec2 TakeDelta();

  void OnPointerDown(engine::ui::PointerEventData& event) override;
  void OnPointerUp(engine::ui::PointerEventData& event) override;
  void OnDrag(engine::ui::PointerEventData& event) override;

 protected:
  void OnDisable() override;

 private:
  int m_pointers = 0;
  glm::vec2 m_delta{0.0f};
};

// A category tab (or the VIP tab, index −1).
class ShopTabBtn : public engine::ComponentBase<ShopTabBtn> {
 public:
  engine::Ref<PushButton> m_button;
  int m_typeIndex = 0;
  std::function<void(int)> onClick;

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(m_button); }

 protected:
  void Awake() override;
};

class ShopPanel : public engine::ComponentBase<ShopPanel, AUIPanel> {
 public:
  // One category sorted into its rows, built when the panel is created.
  struct ShopTabContent {
    std::vector<const UnlockableContent*> m_classic_Assets;
    std::vector<const UnlockableContent*> m_RV_Assets;
    std::vector<const UnlockableContent*> m_VIP_Assets;
    int32_t pageCount = 0;
  };
  // Sorts a category's items by claim type (`isUnlocked(index)` tells whether the item at that
  // position is unlocked, which lets win-panel items into the classic list).
  static ShopTabContent InitTabContent(const UnlockableContentInfo& info, int btnCountPerPage,
                                       const std::function<bool(int index)>& isUnlocked);
  // The slice [first, first + count) of a list of `size` items shown on page `page` with `perPage`
  // items per page.
  struct PageSlice {
    int first = 0;
    int count = 0;
  };
  static PageSlice PageItems(int size, int page, int perPage);

  // --- scene data
  glm::vec3 m_previewRotationSpeed{0.0f, 30.0f, 0.0f};
  float m_previewRotSensitivity = 1.0f;
  float m_autoRotDelay = 2.5f;
  float m_previewFxSpawnFrq = 2.0f;
  int m_btnCountPerPage = 10;
  bool m_showComingSoonTab = false;
  engine::Ref<ShopPreviewContainer> m_previewContainer;
  engine::Ref<ShopPreviewDragArea> m_previewDragArea;
  engine::Ref<engine::ui::Image> m_previewImage;
  engine::Ref<engine::Node> m_equipFx;
  engine::Ref<engine::Node> m_tabLayout;  // holds a horizontal layout group
  engine::Ref<engine::Node> m_tabParent;
  engine::Ref<engine::Node> m_comingSoonTab;
  engine::Ref<engine::Node> m_tabTemplate;
  engine::Ref<engine::Node> m_vipTabTemplate;
  engine::Ref<engine::Node> m_pagePointParent;   // one child point per page, made as needed
  engine::Ref<engine::Node> m_pagePointTemplate;
  engine::Ref<PushButton> m_randomUnlockBtn;
  engine::Ref<PushButton> m_freeMoneyBtn;
  engine::Ref<PushButton> m_leftArrowBtn;
  engine::Ref<PushButton> m_rightArrowBtn;
  engine::Ref<PushButton> m_homeBtn;
  engine::Ref<engine::Node> m_bigBtnLineContainer;
  engine::Ref<engine::Node> m_rvBtnParent;
  engine::Ref<engine::Node> m_vipBtnParent;
  // Where the rewarded row and the VIP row sit on their line when both show (the rewarded row
  // left of the middle by this much, the VIP row right); a row alone sits in the middle.
  float m_bigBtnRowOffset = 250.0f;
  engine::Ref<engine::Node> m_gridBtnParent;
  engine::Ref<engine::Node> m_skinBtnTemplate;
  // The grid's cells: columns, and the distance between two cells' centres (rows go down).
  int m_gridColumns = 5;
  glm::vec2 m_gridCellPitch{196.0f, 202.0f};
  // The equipped item's name under the preview (optional).
  engine::Ref<engine::ui::Text> m_equippedNameText;
  // The preview camera (drawn into the preview image's rectangle; optional without a window).
  engine::Ref<engine::Camera> m_previewCamera;
  // Dresses the preview character in the player's equipped items (set by the scene's builder).
  std::function<void()> m_dressPreview;

  // --- interface
  void OnClickTabBtn(int tabIndex);
  void OnSkinButtonClicked(SkinBtn& skinBtn);
  void OnClickRandomUnlock();
  void OnClickFreeMoneyRV();
  void OnClickRightArrow();
  void OnClickLeftArrow();
  void OnClickHomeBtn();
  void UpdatePageOnVIPPurchased();
  void OnEquipUpdateInstantiatedPreviewItem(const UnlockableContent& content);
  void RestartFxPreview();

  // --- state, for probes and tests
  int currentTabIndex() const { return m_currentTabIndex; }
  int currentPageIndex() const { return m_currentPageIndex; }
  int currentTabPageCount() const { return m_currentTabPageCount; }
  int32_t currentPrice() const { return m_currentPrice; }
  const std::vector<ShopTabContent>& tabContents() const { return m_tabContents; }
  const std::vector<engine::Ref<SkinBtn>>& skinBtns() const { return m_skinBtns; }
  SkinBtn* currentlyEquipedBtn() const { return m_currentlyEquipedBtn.get(); }
  const std::vector<engine::Ref<ShopTabBtn>>& tabBtns() const { return m_tabBtns; }
  // The turntable turning now (none while hidden).
  engine::Node* rotatingTransform() const { return m_rotatingTfm.get(); }
  bool cameraMoveWasInstant() const { return m_lastCameraMoveInstant; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  engine::Routine ShowPanelCR(float delay, bool instant) override;
  void OnShowFinished() override;
  void OnHideFinished() override;

 private:
  const UnlockableContentInfo& Info(int tab) const;
  void CreateAndShowPage(int tab);
  void CreateSkinBtns();
  SkinBtn* CreateSkinBtn(engine::Node& parent, const UnlockableContent& content, const std::string& name, int equipped);
  void DestroySkinBtns();
  void UpdateRndBtnStatus();
  void UpdateTabs();
  void UpdatePagePoints();
  void UpdateVIPTabVisibility();
  void ResetPreview();
  void PlaceContent(const UnlockableContent& content, bool withEquipFx);
  void MoveCamera(bool instant);
  void UpdateEquippedName();
  void PlacePreviewCamera();
  void SetClickable(bool canClick);
  engine::Routine TabLayoutCR();

  std::vector<ShopTabContent> m_tabContents;
  std::vector<engine::Ref<ShopTabBtn>> m_tabBtns;
  std::vector<engine::Ref<SkinBtn>> m_skinBtns;
  engine::Ref<SkinBtn> m_currentlyEquipedBtn;
  engine::Ref<SkinBtn> m_rvSkinButtonClicked;
  int m_currentTabIndex = 0;
  int m_currentPageIndex = 0;
  int m_currentTabPageCount = 0;
  int32_t m_currentPrice = 0;
  std::string m_currentPriceCurrency;
  bool m_fxCoroutineActive = false;
  float m_fxTimer = 0.0f;
  engine::Ref<engine::Node> m_rotatingTfm;
  float m_autoRotBlockTimer = 0.0f;
  bool m_lastCameraMoveInstant = false;
  engine::Tween m_camMoveTween;
  engine::Tween m_camRotTween;
  engine::RoutineHandle m_tabLayoutRoutine;
  engine::SubscriptionBag m_subscriptions;
};

}  // namespace Tolvek
