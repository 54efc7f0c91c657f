/*
 * Runs the cosmetics shop: sorts the catalogue into one paged list set per content type, shows the
 * current page as buttons, sells or unlocks items, and drives the turning preview behind them.
 * Awake subscribes to the static item-button and equip events, clones the tabs and builds the
 * lists once. After that, tab, arrow and unlock clicks set the tab and page indices and go through
 * CreateAndShowPage, which rebuilds the buttons, price, dots and preview from them. Equip events
 * come back through OnEquipUpdateInstantiatedPreviewItem. Update keeps the preview camera on its
 * on-screen rectangle and turns whichever turntable ResetPreview picked.
 */
#include "ui/screens/shop_panel.h"

#include "config/enum_names.h"
#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/rect_transform.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/ui_look.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/shop_item_icons.h"
#include "ui/screens/skin_btn.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Tolvek {
namespace {

constexpr const char* kUnlockItemPlacement = "RV_ShopPanel_UnlockItem";
constexpr const char* kFreeMoneyPlacement = "RV_ShopPanel_FreeMoney";

// Rounds up, so a partly filled page still counts: 7 items at 3 per page give (7 + 2) / 3 = 3. A
// `per` of zero or less gives 0 instead of dividing by it.
int CeilDiv(int count, int per) { return per <= 0 ? 0 : (count + per - 1) / per; }

GameDatas& Datas() { return UIServices::Datas(); }

// An item type without a price currency leaves the name empty; that reads as a balance of 0 and is
// not looked up.
uint64_t Balance(const std::string& currency) { return currency.empty() ? 0 : Datas().GetCurrencyValue(currency); }

}  // namespace

// --- preview drag area

glm::vec2 ShopPreviewDragArea::TakeDelta() {
  // Drag events add up between frames, and reading them clears the sum, so no movement is applied
  // twice.
  const glm::vec2 delta = m_delta;
  m_delta = glm::vec2(0.0f);
  return delta;
}

void ShopPreviewDragArea::OnPointerDown(engine::ui::PointerEventData&) { ++m_pointers; }
// Stops at 0 because OnDisable may have cleared the count while a finger was still down, and its
// release would otherwise make the count negative.
void ShopPreviewDragArea::OnPointerUp(engine::ui::PointerEventData&) { m_pointers = std::max(0, m_pointers - 1); }
void ShopPreviewDragArea::OnDrag(engine::ui::PointerEventData& event) { m_delta += event.delta; }
// Forgets held pointers and pending movement, so a drag cut short by hiding the area does not
// carry over to the next time it is shown.
void ShopPreviewDragArea::OnDisable() {
  m_pointers = 0;
  m_delta = glm::vec2(0.0f);
}

// --- tabs

void ShopTabBtn::Awake() {
  // The listener holds a Ref and checks it, and reads `m_typeIndex` and `onClick` at click time.
  // That is why ShopPanel::Awake can fill both in after the tab has been instantiated.
  engine::Ref<ShopTabBtn> self(this);
  if (auto* button = m_button.get()) {
    button->onClick.AddListener([self] {
      if (self && self->onClick) self->onClick(self->m_typeIndex);
    });
  }
}

// --- page arithmetic

ShopPanel::ShopTabContent ShopPanel::InitTabContent(const UnlockableContentInfo& info, int btnCountPerPage,
                                                    const std::function<bool(int index)>& isUnlocked) {
  // Splits one type's items into the three lists that a page shows side by side. WinPanel items
  // appear only once unlocked, Weekly ones not at all, and null entries are skipped. The index
  // passed to `isUnlocked` is the position in the full catalogue array, not in a list. The lists
  // hold raw pointers, so the catalogue must outlive them.
  ShopTabContent tab;
  std::vector<const UnlockableContent*> missions;
  std::vector<const UnlockableContent*> tournaments;
  const auto& items = info.unlockableContentArray;
  for (size_t i = 0; i < items.size(); ++i) {
    const UnlockableContent* item = items[i].get();
    if (!item) continue;
    switch (item->claimType) {
      case ClaimType::Shop: tab.m_classic_Assets.push_back(item); break;
      case ClaimType::WinPanel:
        if (isUnlocked && isUnlocked(static_cast<int>(i))) tab.m_classic_Assets.push_back(item);
        break;
      case ClaimType::RV: tab.m_RV_Assets.push_back(item); break;
      case ClaimType::Premium:
      case ClaimType::VIP: tab.m_VIP_Assets.push_back(item); break;
      case ClaimType::Mission: missions.push_back(item); break;
      case ClaimType::Tournament: tournaments.push_back(item); break;
      case ClaimType::Weekly:
      case ClaimType::COUNT: break;
    }
  }
  // Mission and tournament items were held back so that they come after the shop and win items in
  // the grid, whatever their order in the catalogue.
  tab.m_classic_Assets.insert(tab.m_classic_Assets.end(), missions.begin(), missions.end());
  tab.m_classic_Assets.insert(tab.m_classic_Assets.end(), tournaments.begin(), tournaments.end());
  // The three lists turn pages together, so the longest one sets the count. With 3 video items, 2
  // VIP items and 13 classic ones at 6 per page, the counts are 2, 1 and 3, giving 3 pages.
  tab.pageCount = std::max({CeilDiv(static_cast<int>(tab.m_RV_Assets.size()), 2),
                            CeilDiv(static_cast<int>(tab.m_VIP_Assets.size()), 2),
                            CeilDiv(static_cast<int>(tab.m_classic_Assets.size()), btnCountPerPage)});
  return tab;
}

// Returns the first index and the count of one page, with a count of 0 once the list has run out.
// For 7 items at 6 per page, page 1 is {6, 1} and page 2 is {12, 0}, so callers must test the
// count before using `first`.
ShopPanel::PageSlice ShopPanel::PageItems(int size, int page, int perPage) {
  const int first = page * perPage;
  if (page < 0 || perPage <= 0 || size - first <= 0) return {first, 0};
  return {first, std::min(perPage, size - first)};
}

// --- creation

const UnlockableContentInfo& ShopPanel::Info(int tab) const {
  // A tab index is a position in this array, while PlaceContent indexes the same array by the
  // type's enum value, so the array has to stay in enum order. An index out of range throws from
  // `at`.
  return UIServices::Assets().unlockableContentInfoArray.at(static_cast<size_t>(tab));
}

void ShopPanel::Awake() {
  AUIPanel::Awake();
  // These events are static and the handlers capture `this`, so they are kept in `m_subscriptions`
  // and dropped in OnDestroy. They also arrive while the panel is hidden, which is why several
  // handlers check `activeInHierarchy` first.
  m_subscriptions += SkinBtn::onSkinButtonClicked.Subscribe([this](SkinBtn& button) { OnSkinButtonClicked(button); });
  m_subscriptions += SkinBtn::setCanClickAction.Subscribe([this](bool canClick) { SetClickable(canClick); });
  m_subscriptions += SkinBtn::onClickFxSkinBtn.Subscribe([this] { RestartFxPreview(); });
  m_subscriptions += SkinBtn::onClickVIPSkinBtn.Subscribe([] {});
  m_subscriptions += GameDatas::onEquipUnlockableContent.Subscribe(
      [this](const UnlockableContent& content) { OnEquipUpdateInstantiatedPreviewItem(content); });
  if (UIServices::Get().onVipBought) {
    m_subscriptions += UIServices::Get().onVipBought->Subscribe([this] { UpdatePageOnVIPPurchased(); });
  }
  // Only a change in the currency now used for the price matters, and only while the shop is
  // visible; showing it again goes through CreateAndShowPage, which refreshes the price anyway.
  if (UIServices::Get().onCurrencyChange) {
    m_subscriptions += UIServices::Get().onCurrencyChange->Subscribe([this](const std::string& name, uint64_t) {
      if (node().activeInHierarchy() && name == m_currentPriceCurrency) UpdateRndBtnStatus();
    });
  }

  // Takes the width from the height the layout gave, which makes the preview square when its
  // horizontal anchors do not stretch.
  if (auto* preview = m_previewImage.get()) {
    if (auto* rect = preview->node().GetComponent<engine::ui::RectTransform>()) {
      rect->SetSizeDelta({rect->rect().height, rect->sizeDelta().y});
    }
  }

  const auto& infos = UIServices::Assets().unlockableContentInfoArray;
  std::vector<const UnlockableContent*> allItems;
  // One tab per content type, in array order, so that `m_typeIndex` is also the index into
  // `m_tabContents`.
  for (size_t i = 0; i < infos.size(); ++i) {
    if (!m_tabTemplate || !m_tabParent) break;
    engine::Node* tabNode = node().scene()->Instantiate(*m_tabTemplate, m_tabParent.get());
    tabNode->SetName("Shop_Tab_" + std::string(EnumName(infos[i].unlockableContentType)));
    tabNode->SetActive(true);
    if (auto* tab = tabNode->GetComponent<ShopTabBtn>()) {
      tab->m_typeIndex = static_cast<int>(i);
      tab->onClick = [this](int index) { OnClickTabBtn(index); };
      if (auto* button = tab->m_button.get()) button->SetTitleIcon(&ShopTabIconSprite(infos[i].unlockableContentType));
      m_tabBtns.emplace_back(tab);
    }
  }
  // The VIP tab must be added last and carry index -1: UpdateVIPTabVisibility looks for it at the
  // back of `m_tabBtns`, UpdateTabs skips negative indices, and OnClickTabBtn ignores them.
  if (m_vipTabTemplate && m_tabParent) {
    engine::Node* vipNode = node().scene()->Instantiate(*m_vipTabTemplate, m_tabParent.get());
    vipNode->SetName("Shop_Tab_VIP");
    vipNode->SetActive(true);
    if (auto* tab = vipNode->GetComponent<ShopTabBtn>()) {
      tab->m_typeIndex = -1;
      tab->onClick = [this](int index) { OnClickTabBtn(index); };
      m_tabBtns.emplace_back(tab);
    }
  }

  if (auto* button = m_leftArrowBtn.get()) button->onClick.AddListener([this] { OnClickLeftArrow(); });
  if (auto* button = m_rightArrowBtn.get()) button->onClick.AddListener([this] { OnClickRightArrow(); });
  if (auto* button = m_randomUnlockBtn.get()) button->onClick.AddListener([this] { OnClickRandomUnlock(); });
  if (auto* button = m_freeMoneyBtn.get()) {
    button->onClick.AddListener([this] { OnClickFreeMoneyRV(); });
    button->SetValueText("+" + std::to_string(UIServices::Config().ui.softGainWithFreeRV));
  }
  if (auto* button = m_homeBtn.get()) button->onClick.AddListener([this] { OnClickHomeBtn(); });

  GameDatas& datas = Datas();
  // Builds the page lists that CreateAndShowPage and OnClickTabBtn index by tab. The lambda
  // captures `datas` and `type` but is only called inside InitTabContent, so it does not outlive
  // this loop.
  for (size_t i = 0; i < infos.size(); ++i) {
    const UnlockableContentType type = infos[i].unlockableContentType;
    m_tabContents.push_back(InitTabContent(infos[i], m_btnCountPerPage,
                                           [&datas, type](int index) { return datas.IsContentUnlocked(type, index); }));
    for (const auto& item : infos[i].unlockableContentArray) {
      if (item) allItems.push_back(item.get());
    }
  }
  // Icons are drawn now, under the launch cover, rather than when a page first shows.
  PrepareShopItemIcons(allItems);
  m_currentTabIndex = 0;
  m_currentTabPageCount = m_tabContents.empty() ? 0 : m_tabContents[0].pageCount;
  if (auto* container = m_previewContainer.get()) container->node().SetActive(false);
  ResetToHiddenValue();
}

// The subscribed handlers point at this panel and the tweens were started for its preview, so both
// have to end with it.
void ShopPanel::OnDestroy() {
  m_subscriptions.Clear();
  m_camMoveTween.Kill();
  m_camRotTween.Kill();
}

// --- show and hide

void ShopPanel::UpdateVIPTabVisibility() {
  if (m_tabBtns.empty()) return;
  ShopTabBtn* vip = m_tabBtns.back().get();
  if (!vip || vip->m_typeIndex != -1) return;
  vip->node().SetActive(!Datas().subscribed() && UIServices::Config().application.enableVIPSub);
}

// Puts the tabs in order and has the layout group place them once. The group is off while siblings
// move, on for two frames so that it can position them, then off again so the row stays fixed.
// Callers stop the previous run before starting another, since two would switch the same group on
// and off against each other.
engine::Routine ShopPanel::TabLayoutCR() {
  auto* layout = m_tabLayout ? m_tabLayout->GetComponent<engine::ui::HorizontalLayoutGroup>() : nullptr;
  if (auto* comingSoon = m_comingSoonTab.get()) comingSoon->SetActive(m_showComingSoonTab);
  if (layout) layout->SetEnabled(false);
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  // Moving each tab to the end in turn leaves them in `m_tabBtns` order, after any other children
  // of the parent. The coming-soon tab is moved afterwards so that it ends up last.
  for (auto& tab : m_tabBtns) {
    if (tab) tab->node().SetSiblingIndex(static_cast<int>(tab->node().parent()->childCount()) - 1);
  }
  if (auto* comingSoon = m_comingSoonTab.get(); comingSoon && m_showComingSoonTab) {
    comingSoon->SetSiblingIndex(static_cast<int>(comingSoon->parent()->childCount()) - 1);
  }
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  if (layout) layout->SetEnabled(true);
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  if (layout) layout->SetEnabled(false);
  UpdateTabs();
}

// Clicks are blocked from the start and come back when CreateAndShowPage runs after the delay, so
// nothing can be pressed before the page exists. The camera jumps to its target instead of
// gliding, and the character is dressed before the container is made visible.
engine::Routine ShopPanel::ShowPanelCR(float delay, bool instant) {
  SetCanClick(false);
  if (UIServices::IsAdsEnabled()) UIServices::SetBannerVisible(false);
  UpdateVIPTabVisibility();
  m_tabLayoutRoutine.Stop();
  m_tabLayoutRoutine = StartCoroutine(TabLayoutCR());
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  MoveCamera(true);
  if (auto* container = m_previewContainer.get()) container->node().SetActive(true);
  if (m_dressPreview) m_dressPreview();
  SetContainerVisible(true, instant);
  CreateAndShowPage(m_currentTabIndex);
  if (!instant) co_await m_showDurationWFS;
  OnShowFinished();
}

void ShopPanel::OnShowFinished() { AUIPanel::OnShowFinished(); }

// Undoes what showing set up: the banner returns, and the preview, its camera and the item buttons
// go. The camera is switched on again by PlacePreviewCamera. Clearing `m_rotatingTfm` stops Update
// from turning anything until ResetPreview picks a turntable.
void ShopPanel::OnHideFinished() {
  UIServices::SetBannerVisible(true);
  if (auto* container = m_previewContainer.get()) container->node().SetActive(false);
  if (auto* camera = m_previewCamera.get()) camera->SetEnabled(false);
  DestroySkinBtns();
  m_tabLayoutRoutine.Stop();
  m_fxCoroutineActive = false;
  m_rotatingTfm = nullptr;
  AUIPanel::OnHideFinished();
}

void ShopPanel::SetClickable(bool canClick) {
  if (node().activeInHierarchy()) SetCanClick(canClick);
}

// --- pages

void ShopPanel::CreateAndShowPage(int tab) {
  m_currentTabIndex = tab;
  m_currentTabPageCount = m_tabContents.at(static_cast<size_t>(tab)).pageCount;
  m_autoRotBlockTimer = 0.0f;
  ResetPreview();
  SetCanClick(true);
  CreateSkinBtns();
  UpdateRndBtnStatus();
  UpdateTabs();
  UpdatePagePoints();
  UpdateEquippedName();
}

// Also forgets the equipped button, as it is one of those destroyed; CreateSkinBtn finds it again
// when the new page contains it.
void ShopPanel::DestroySkinBtns() {
  for (auto& button : m_skinBtns) {
    if (button) engine::Destroy(button->nodePtr());
  }
  m_skinBtns.clear();
  m_currentlyEquipedBtn = nullptr;
}

// `equipped` is compared with the item's catalogue index, not its place on the page. The matching
// button is remembered so that OnSkinButtonClicked can take the mark off it later. Returns null
// when the template has no SkinBtn.
SkinBtn* ShopPanel::CreateSkinBtn(engine::Node& parent, const UnlockableContent& content, const std::string& name,
                                  int equipped) {
  engine::Node* copy = node().scene()->Instantiate(*m_skinBtnTemplate, &parent);
  copy->SetName(name);
  copy->SetActive(true);
  auto* button = copy->GetComponent<SkinBtn>();
  if (!button) return nullptr;
  button->SetButtonInfo(content);
  const bool isEquipped = content.index == equipped;
  button->SetEquipped(isEquipped);
  if (isEquipped) m_currentlyEquipedBtn = button;
  m_skinBtns.emplace_back(button);
  return button;
}

// Fills the video row, the VIP row and the grid from the same page number, each with its own page
// size. On page 1 a video list of 3 shows only its third item, while the grid shows its second
// full page. A list with nothing left on this page has its parent hidden.
void ShopPanel::CreateSkinBtns() {
  DestroySkinBtns();
  if (!m_skinBtnTemplate) return;
  const ShopTabContent& tab = m_tabContents.at(static_cast<size_t>(m_currentTabIndex));
  const int page = m_currentPageIndex;
  const int perPage = m_btnCountPerPage;
  const UnlockableContentData* data = Datas().GetUnlockableContentData(m_currentTabIndex);
  const int equipped = data ? data->currentUnlockableContentID : -1;
  const std::string type(EnumName(Info(m_currentTabIndex).unlockableContentType));

  auto fill = [&](engine::Node* parent, const std::vector<const UnlockableContent*>& list, int per, bool allowed,
                  const char* suffix) {
    const PageSlice slice = PageItems(static_cast<int>(list.size()), page, per);
    const bool shown = allowed && slice.count > 0;
    if (parent) parent->SetActive(shown);
    if (!shown || !parent) return false;
    // Only the grid's cells are positioned here; buttons in the two big rows keep the place their
    // parent gives them.
    const bool grid = parent == m_gridBtnParent.get();
    const int columns = std::max(1, m_gridColumns);
    const int rows = CeilDiv(slice.count, columns);
    for (int i = slice.first; i < slice.first + slice.count; ++i) {
      SkinBtn* button =
          CreateSkinBtn(*parent, *list[static_cast<size_t>(i)], "Shop_" + type + std::to_string(i) + suffix, equipped);
      if (!grid || !button) continue;
      // Cells fill rows from the top left; a short last row stays left-aligned with the others.
      const int cell = i - slice.first;
      // Centres the columns on the parent. With 3 columns and 5 items, cell 4 is column 1 of row
      // 1: x = (1 - 1) * pitch = 0 and y = (0.5 - 1) * pitch, half a pitch below the centre.
      const float x = (static_cast<float>(cell % columns) - 0.5f * static_cast<float>(columns - 1)) * m_gridCellPitch.x;
      // Counting at least two rows keeps a single row at +0.5 pitch, the same height as the top
      // row of a two-row page, so the grid does not jump when the page changes.
      const float y = (0.5f * static_cast<float>(std::max(rows, 2) - 1) - static_cast<float>(cell / columns)) * m_gridCellPitch.y;
      if (auto* rect = button->node().GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition({x, y});
    }
    return true;
  };
  const bool rvShown = fill(m_rvBtnParent.get(), tab.m_RV_Assets, 2, UIServices::IsAdsEnabled(), "Btn_RV");
  const bool vipShown =
      fill(m_vipBtnParent.get(), tab.m_VIP_Assets, 2, UIServices::Config().application.enableVIPSub, "Btn_VIP");
  if (auto* line = m_bigBtnLineContainer.get()) line->SetActive(rvShown || vipShown);
  // With both rows visible they move apart to either side; a row on its own sits in the centre.
  const float offset = rvShown && vipShown ? m_bigBtnRowOffset : 0.0f;
  for (auto [row, x] : {std::pair{m_rvBtnParent.get(), -offset}, std::pair{m_vipBtnParent.get(), offset}}) {
    auto* rect = row ? row->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (rect) rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
  }
  fill(m_gridBtnParent.get(), tab.m_classic_Assets, perPage, true, "Btn");
}

// Sets the price and currency that OnClickRandomUnlock and OnClickFreeMoneyRV use later, so it has
// to run after each change of tab, ownership or balance. When no item of the type is left to draw,
// both buttons are hidden and the old price stays.
void ShopPanel::UpdateRndBtnStatus() {
  const UnlockableContentInfo& info = Info(m_currentTabIndex);
  const UnlockableContentType type = info.unlockableContentType;
  PushButton* random = m_randomUnlockBtn.get();
  PushButton* freeMoney = m_freeMoneyBtn.get();
  if (Datas().RandomUnlockableContentRemainingCount(type) <= 0) {
    if (random) random->node().SetActive(false);
    if (freeMoney) freeMoney->node().SetActive(false);
    return;
  }
  const UnlockableContentData* data = Datas().GetUnlockableContentData(static_cast<int32_t>(type));
  const size_t owned = data ? data->unlockedContentList.size() : 0;
  // The first-buy price holds while fewer than two items are owned: at 0 or 1 it applies, from 2
  // on the classic price does.
  m_currentPrice = owned < 2 ? info.firstBuyPrice : info.classicBuyPrice;
  m_currentPriceCurrency = info.priceCurrency ? info.priceCurrency->name : std::string();
  // A negative price is raised to 0 before the cast, since as an unsigned number it would become
  // huge and never be affordable.
  const bool affordable = Balance(m_currentPriceCurrency) >= static_cast<uint64_t>(std::max(0, m_currentPrice));
  if (random) {
    random->node().SetName("Shop_UnlockRndBtn_" + std::string(EnumName(info.unlockableContentType)));
    random->SetCurrencyAsset(info.priceCurrency);
    random->SetValueText(std::to_string(m_currentPrice));
    random->node().SetActive(true);
    random->SetIsInteractable(affordable);
  }
  if (freeMoney) {
    freeMoney->SetCurrencyAsset(info.priceCurrency);
    // The video offer for money appears only when the balance is too low for the random unlock.
    freeMoney->node().SetActive(!affordable);
  }
}

void ShopPanel::UpdateTabs() {
  for (auto& tab : m_tabBtns) {
    if (!tab || tab->m_typeIndex < 0) continue;
    const bool current = tab->m_typeIndex == m_currentTabIndex;
    if (auto* button = tab->m_button.get()) {
      button->SetIsInteractable(!current);
      // The current tab keeps its own colour: not clickable is not "unavailable" here.
      button->SetForceBlackVeilInvisible(true);
      button->SetSelected(current);
    }
  }
  // The tabs keep their places: in this row they never overlap, and moving the current one to the
  // end of the container would move it along the row.
}

void ShopPanel::UpdatePagePoints() {
  if (auto* left = m_leftArrowBtn.get()) left->node().SetActive(m_currentPageIndex != 0);
  if (auto* right = m_rightArrowBtn.get()) right->node().SetActive(m_currentPageIndex != m_currentTabPageCount - 1);
  engine::Node* parent = m_pagePointParent.get();
  if (!parent || !m_pagePointTemplate) return;
  // Dots are added as needed and never removed. Going from a tab with 4 pages to one with 2 leaves
  // 4 dots, of which the last two are hidden below.
  while (static_cast<int>(parent->childCount()) < m_currentTabPageCount) {
    node().scene()->Instantiate(*m_pagePointTemplate, parent)->SetActive(true);
  }
  for (size_t i = 0; i < parent->childCount(); ++i) {
    engine::Node* point = parent->child(i);
    point->SetActive(static_cast<int>(i) < m_currentTabPageCount);
    const bool current = static_cast<int>(i) == m_currentPageIndex;
    if (auto* image = point->GetComponent<engine::ui::Image>()) {
      image->SetColor(current ? glm::vec4(1.0f) : glm::vec4(1.0f, 1.0f, 1.0f, 0.45f));
    }
    point->SetLocalScale(glm::vec3(current ? 1.25f : 1.0f));
  }
}

void ShopPanel::UpdateEquippedName() {
  auto* text = m_equippedNameText.get();
  if (!text) return;
  const UnlockableContentRef equipped = Datas().GetCurrentUnlockableContent(Info(m_currentTabIndex).unlockableContentType);
  text->SetText(equipped ? equipped->displayName : std::string());
}

// --- clicks

void ShopPanel::OnClickTabBtn(int tabIndex) {
  if (tabIndex < 0 || tabIndex >= static_cast<int>(m_tabContents.size())) return;
  // Has to be worked out before `m_currentTabIndex` changes, as it compares the old tab with the
  // new one. Between two types worn on the character the camera jumps; otherwise it glides.
  const bool instant =
      Info(tabIndex).unlockableContentInstantiationType == UnlockableContentInstantiationType::ON_CHARACTER &&
      Info(m_currentTabIndex).unlockableContentInstantiationType == UnlockableContentInstantiationType::ON_CHARACTER;
  m_currentPageIndex = 0;
  m_currentTabIndex = tabIndex;
  CreateAndShowPage(tabIndex);
  // Comes after the index change because MoveCamera picks its target from `m_currentTabIndex`.
  MoveCamera(instant);
}

void ShopPanel::OnClickRightArrow() {
  // Wraps round: with 3 pages, right from page 2 goes to 0, and left from page 0 goes to 2.
  m_currentPageIndex = m_currentPageIndex + 1 >= m_currentTabPageCount ? 0 : m_currentPageIndex + 1;
  CreateAndShowPage(m_currentTabIndex);
}

void ShopPanel::OnClickLeftArrow() {
  // The lower bound of 0 covers a tab without pages, where the last page would otherwise be -1.
  m_currentPageIndex = m_currentPageIndex - 1 < 0 ? std::max(0, m_currentTabPageCount - 1) : m_currentPageIndex - 1;
  CreateAndShowPage(m_currentTabIndex);
}

void ShopPanel::OnClickHomeBtn() {
  if (!CanClick()) return;
  if (AUIManager* manager = UIManager()) manager->Back(true);
}

// An unlocked item is equipped and saved at once. A locked one reacts only if it is earned by
// video; other locked items do nothing here.
void ShopPanel::OnSkinButtonClicked(SkinBtn& skinBtn) {
  const UnlockableContent* content = skinBtn.content();
  if (!content || !node().activeInHierarchy()) return;
  if (skinBtn.IsUnlocked()) {
    // The old mark is cleared before the new one is set, so clicking the item already equipped
    // ends with it still marked.
    if (SkinBtn* previous = m_currentlyEquipedBtn.get()) previous->SetEquipped(false);
    Datas().SetCurrentUnlockableContent(*content);
    skinBtn.SetEquipped(true);
    m_currentlyEquipedBtn = &skinBtn;
    UIServices::RequestSave();
    return;
  }
  if (content->claimType != ClaimType::RV) return;
  m_rvSkinButtonClicked = &skinBtn;
  // The video's answer can come long after the click, so the callback holds Refs and tests them
  // instead of relying on the panel and button still being there.
  engine::Ref<ShopPanel> self(this);
  UIServices::ShowRewardedVideo(
      [self](AdsManagement::RewardedVideoEvent event) {
        if (!self || event != AdsManagement::RewardedVideoEvent::Rewarded) return;
        SkinBtn* button = self->m_rvSkinButtonClicked.get();
        if (!button || !button->content()) return;
        const bool unlocked = Datas().UnlockContent(*button->content());
        UIServices::RequestSave();
        // The player sees the video pay at once: a counted video moves the "1/3", the last one
        // plays the unlock and equips the item (the equip moves the equipped look off the old
        // one), and the random unlock's price follows the count of items owned.
        if (unlocked) {
          button->UnlockFxAndEquipNewItem();
          self->UpdateRndBtnStatus();
        } else {
          button->UpdateBtnStatus();
        }
      },
      kUnlockItemPlacement);
}

// Checks the remaining count and the balance again at click time, takes the price, draws an item,
// saves, then turns to the page holding the item and plays its unlock there.
void ShopPanel::OnClickRandomUnlock() {
  if (!CanClick() || m_currentPriceCurrency.empty()) return;
  const UnlockableContentType type = Info(m_currentTabIndex).unlockableContentType;
  if (Datas().RandomUnlockableContentRemainingCount(type) <= 0) return;
  if (Balance(m_currentPriceCurrency) < static_cast<uint64_t>(std::max(0, m_currentPrice))) return;
  UIServices::RemoveCurrency(m_currentPriceCurrency, static_cast<uint64_t>(std::max(0, m_currentPrice)),
                             FeedbackFlags::Haptic | FeedbackFlags::Sound);
  const UnlockableContent* unlocked = Datas().UnlockRandomUnlockableContent(type, 0).get();
  UIServices::RequestSave();
  const auto& classic = m_tabContents.at(static_cast<size_t>(m_currentTabIndex)).m_classic_Assets;
  int position = -1;
  for (int i = static_cast<int>(classic.size()) - 1; i >= 0; --i) {
    if (classic[static_cast<size_t>(i)] == unlocked) {
      position = i;
      break;
    }
  }
  if (position < 0) {
    engine::log::Error("unlockedItem not found in shop's custom lists");
    return;
  }
  // The grid is cut from this same list, so dividing gives the page: position 8 at 6 per page is
  // page 1, which covers positions 6 to 11.
  m_currentPageIndex = position / std::max(1, m_btnCountPerPage);
  CreateAndShowPage(m_currentTabIndex);
  SkinBtn* found = nullptr;
  // The search has to follow CreateAndShowPage, which destroyed the earlier buttons and made new
  // ones.
  for (auto& button : m_skinBtns) {
    if (button && button->CompareItem(*unlocked)) {
      found = button.get();
      break;
    }
  }
  if (!found) {
    engine::log::Error("item not found in page");
    return;
  }
  found->UnlockFxAndEquipNewItem();
  UpdateRndBtnStatus();
}

// Pays out in the currency that is current when the video ends, then updates the buttons, so the
// random unlock becomes clickable if the gain covers its price.
void ShopPanel::OnClickFreeMoneyRV() {
  if (!CanClick()) return;
  engine::Ref<ShopPanel> self(this);
  UIServices::ShowRewardedVideo(
      [self](AdsManagement::RewardedVideoEvent event) {
        if (!self || event != AdsManagement::RewardedVideoEvent::Rewarded || self->m_currentPriceCurrency.empty()) return;
        UIServices::AddCurrency(self->m_currentPriceCurrency, UIServices::Config().ui.softGainWithFreeRV,
                                FeedbackFlags::Haptic | FeedbackFlags::Sound);
        self->UpdateRndBtnStatus();
      },
      kFreeMoneyPlacement);
}

// The VIP tab's visibility changes even while the shop is hidden. The tab row and page are rebuilt
// only when it is visible, as ShowPanelCR does both on the next opening.
void ShopPanel::UpdatePageOnVIPPurchased() {
  UpdateVIPTabVisibility();
  m_tabLayoutRoutine.Stop();
  if (node().activeInHierarchy()) {
    m_tabLayoutRoutine = StartCoroutine(TabLayoutCR());
    CreateAndShowPage(m_currentTabIndex);
  }
}

// --- preview

void ShopPanel::MoveCamera(bool instant) {
  m_lastCameraMoveInstant = instant;
  m_camMoveTween.Kill();
  m_camRotTween.Kill();
  ShopPreviewContainer* container = m_previewContainer.get();
  if (!container) return;
  engine::Node* camera = container->previewCameraTfm.get();
  const size_t tab = static_cast<size_t>(m_currentTabIndex);
  engine::Node* target = tab < container->camTargetTfmArray.size() ? container->camTargetTfmArray[tab].get() : nullptr;
  if (!camera || !target) return;
  if (instant) {
    camera->SetPositionAndRotation(target->position(), target->rotation());
    return;
  }
  m_camMoveTween = engine::tween::Move(camera, target->position(), container->camTweenDuration).SetEase(engine::Ease::OutQuad);
  m_camRotTween = engine::tween::Rotate(camera, target->rotation(), container->camTweenDuration).SetEase(engine::Ease::OutQuad);
}

// Shows the stand of the current type and chooses the turntable that Update will turn. The other
// turntables go back to no rotation, so each starts facing forward when its tab is next opened,
// while the chosen one keeps its angle.
void ShopPanel::ResetPreview() {
  ShopPreviewContainer* container = m_previewContainer.get();
  if (!container) return;
  for (auto& parent : container->notOnCharacterItemPreviewParentArray) {
    if (parent) parent->SetActive(false);
  }
  const size_t tab = static_cast<size_t>(m_currentTabIndex);
  const UnlockableContentInfo& info = Info(m_currentTabIndex);
  auto still = [](engine::Ref<engine::Node>& turntable) {
    if (turntable) turntable->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  };
  if (info.unlockableContentInstantiationType != UnlockableContentInstantiationType::ON_CHARACTER) {
    if (tab < container->notOnCharacterItemPreviewParentArray.size()) {
      if (auto* parent = container->notOnCharacterItemPreviewParentArray[tab].get()) parent->SetActive(true);
    }
    for (size_t i = 0; i < container->notOnCharacterItemPreviewRotTfmArray.size(); ++i) {
      if (i != tab) still(container->notOnCharacterItemPreviewRotTfmArray[i]);
    }
    still(container->charaPreviewRotTfm);
    m_rotatingTfm = tab < container->notOnCharacterItemPreviewRotTfmArray.size()
                        ? container->notOnCharacterItemPreviewRotTfmArray[tab].get()
                        : nullptr;
    // The equipped item is placed without the equip effect, since opening a tab is not an equip.
    if (const UnlockableContentRef equipped = Datas().GetCurrentUnlockableContent(info.unlockableContentType)) {
      PlaceContent(*equipped, false);
    }
    return;
  }
  m_rotatingTfm = container->charaPreviewRotTfm.get();
  for (auto& turntable : container->notOnCharacterItemPreviewRotTfmArray) still(turntable);
}

void ShopPanel::OnEquipUpdateInstantiatedPreviewItem(const UnlockableContent& content) {
  if (!node().activeInHierarchy()) return;
  PlaceContent(content, true);
  UpdateEquippedName();
}

// Refreshes the preview for one item according to how its type is shown. A type value beyond the
// catalogue array is ignored.
void ShopPanel::PlaceContent(const UnlockableContent& content, bool withEquipFx) {
  if (!node().activeInHierarchy()) return;
  const size_t type = static_cast<size_t>(content.unlockableContentType);
  const auto& infos = UIServices::Assets().unlockableContentInfoArray;
  if (type >= infos.size()) return;
  switch (infos[type].unlockableContentInstantiationType) {
    case UnlockableContentInstantiationType::FX:
      // The effect routine spawns the remembered effect; a running one spawns the next at once.
      if (m_fxCoroutineActive) m_fxTimer = 0.0f;
      return;
    case UnlockableContentInstantiationType::ON_CHARACTER:
      if (m_dressPreview) m_dressPreview();
      break;
    case UnlockableContentInstantiationType::FREE_ITEM: break;
  }
  if (withEquipFx) {
    if (engine::Node* fx = m_equipFx.get()) {
      // Equipping again within half a second restarts the glow; tweens left from the last time
      // would compete with the new ones over the same scale and colour.
      engine::tween::KillTweensOf(fx);
      fx->SetActive(true);
      fx->SetLocalScale(glm::vec3(0.5f));
      engine::tween::Scale(fx, 1.15f, 0.5f).SetEase(engine::Ease::OutQuad);
      if (auto* glow = fx->GetComponent<engine::ui::Image>()) {
        // Only the alpha is reset, keeping the glow's own colour. It then fades from 0.4 to 0
        // while growing from 0.5 to 1.15, and the node is switched off at the end.
        glow->SetColor(glm::vec4(glm::vec3(glow->color()), 0.4f));
        look::FadeGraphic(*glow, 0.0f, 0.5f, fx).OnComplete([ref = engine::Ref<engine::Node>(fx)] {
          if (ref) ref->SetActive(false);
        });
      }
    }
  }
}

void ShopPanel::RestartFxPreview() { m_fxTimer = 0.0f; }

// Matches the camera's viewport to the preview image, as fractions of the screen. On a 1000 x 2000
// screen, corners at (250, 800) and (750, 1400) give {0.25, 0.4, 0.5, 0.3}. It runs in each
// Update, so the view follows the image as the panel moves or is resized. An empty screen size
// returns early to avoid dividing by zero.
void ShopPanel::PlacePreviewCamera() {
  engine::Camera* camera = m_previewCamera.get();
  engine::ui::Image* image = m_previewImage.get();
  if (!camera || !image) return;
  auto* rect = image->node().GetComponent<engine::ui::RectTransform>();
  engine::ui::Canvas* canvas = image->node().GetComponentInParent<engine::ui::Canvas>();
  if (!rect || !canvas) return;
  const glm::vec2 screen = canvas->screenSize();
  if (screen.x <= 0.0f || screen.y <= 0.0f) return;
  const auto corners = rect->GetWorldCorners();
  const glm::mat4& toScreen = canvas->worldToScreen();
  const glm::vec2 low = glm::vec2(toScreen * glm::vec4(corners[0], 1.0f));
  const glm::vec2 high = glm::vec2(toScreen * glm::vec4(corners[2], 1.0f));
  camera->rect = {low.x / screen.x, low.y / screen.y, (high.x - low.x) / screen.x, (high.y - low.y) / screen.y};
  if (!camera->enabled()) camera->SetEnabled(true);
}

void ShopPanel::Update() {
  PlacePreviewCamera();
  engine::Node* turntable = m_rotatingTfm.get();
  if (!turntable) return;
  const float dt = engine::Time::Get().deltaTime;
  ShopPreviewDragArea* drag = m_previewDragArea.get();
  // Taken even when nobody is dragging, so leftover movement is thrown away and does not make the
  // preview jump at the next touch.
  const glm::vec2 delta = drag ? drag->TakeDelta() : glm::vec2(0.0f);
  if (drag && drag->isDragged()) {
    // Horizontal and vertical movement both turn the item about its own vertical axis. A drag of
    // (30, 10) at a sensitivity of 0.5 gives -20 degrees.
    const float degrees = -(delta.x + delta.y) * m_previewRotSensitivity;
    turntable->SetLocalRotation(turntable->localRotation() *
                                glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    // Set again on each dragged frame, so the wait before automatic turning counts from the
    // release and not from the first touch.
    m_autoRotBlockTimer = m_autoRotDelay;
    return;
  }
  if (m_autoRotBlockTimer > 0.0f) {
    m_autoRotBlockTimer -= dt;
    return;
  }
  // The speed is in degrees per second for each axis; scaling by the frame time keeps the turn
  // equally fast at different frame rates.
  const glm::vec3 step = glm::radians(m_previewRotationSpeed * dt);
  turntable->SetLocalRotation(turntable->localRotation() * glm::quat(step));
}

}  // namespace Tolvek
