/*
 * Assembles the purchase screens node by node and hands the finished widgets to the components
 * that run them. Each screen builder starts from a switched-off root, adds the backdrop, then the
 * visible parts in front of it, and last the screen's component with its references. Those
 * references must be filled before the component's Awake, which attaches listeners only to the
 * buttons it finds set. Prices and purchase markers are left blank or hidden here; the pages and
 * setters fill them from the store and the player data at run time.
 */
#include "ui/screens/purchasing/purchase_builders.h"

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"
#include "ui/framework/framework_builders.h"
#include "ui/framework/push_button_skin.h"
#include "ui/framework/ui_look.h"
#include "ui/screens/purchasing/purchase_screens.h"

#include <algorithm>

namespace Tolvek {
namespace {

using namespace engine::ui;
using engine::Node;
using icons::IconKind;

// The root is switched off before any child is added, so a half-built screen is never shown.
Node* ScreenNode(Node& parent, const std::string& name) {
  Node* node = CreateStretchedNode(parent, name);
  node->SetActive(false);
  return node;
}

// With anchors that span the parent, `size.x` is added to the parent's width instead of being the
// width itself: -80 on an 860 wide card gives a text 780 wide. `alpha` belongs to the label's
// second, white colour, which is fully transparent by default.
Text* TextIn(Node& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
             glm::vec2 size, const std::string& text, float fontSize, uint32_t color, float alpha = 0.0f) {
  Node* node = CreateUiNode(parent, name, anchorMin, anchorMax, position, size);
  return look::Label(*node, text, fontSize, look::Hex(color), look::Hex(0xFFFFFF, alpha));
}

// A ribboned white card, the shape of every purchase screen.
Node* Card(Node& parent, glm::vec2 size, const std::string& title, uint32_t ribbon) {
  Node* card = CreateUiNode(parent, "Card", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, size);
  look::Plate(*card, look::Hex(look::kWhite), 70.0f);
  // The band is anchored to the card's top edge and is 40 wider than the card, so that it
  // overhangs like a ribbon: a 900 wide card gets a 940 wide band.
  Node* band = CreateUiNode(*card, "Ribbon", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {size.x + 40.0f, 160.0f});
  Image* bandImage = AddImage(*band, look::Hex(ribbon), 50.0f);
  bandImage->SetGradientType(GradientType::Vertical);
  bandImage->SetGradientColor(look::Darker(look::Hex(ribbon), 0.8f));
  bandImage->raycastTarget = false;
  Node* titleNode = CreateStretchedNode(*band, "Title", {20.0f, 10.0f, 20.0f, 10.0f});
  look::Label(*titleNode, title, 70.0f, look::Hex(look::kWhite), look::Darker(look::Hex(ribbon), 0.5f));
  return card;
}

// A "purchased" tick plate where a buy button was.
Node* PurchasedMarker(Node& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  Node* marker = CreateUiNode(parent, "Purchased", anchor, anchor, position, size);
  // A corner radius of half the height rounds the ends completely: a plate 100 high gets a radius
  // of 50.
  AddImage(*marker, look::Hex(look::kGreen, 0.15f), size.y * 0.5f)->raycastTarget = false;
  Node* text = CreateStretchedNode(*marker, "Text");
  // The font follows the plate's width up to a cap: a 240 wide plate gets 30, while a 560 wide one
  // would get 70 and is held at 54.
  look::Label(*text, "PURCHASED", std::min(54.0f, size.x * 0.125f), look::Hex(look::kGreen), look::Hex(0xFFFFFF, 0.0f));
  // Hidden until a page's UpdateState finds the product in the player data and swaps the marker
  // with the buy button.
  marker->SetActive(false);
  return marker;
}

// The crossed-out old price beside a price.
SoldedPriceSetter* OldPrice(Node& parent, glm::vec2 position, IAPType type, const std::string& productId = {}) {
  Node* node = CreateUiNode(parent, "OldPrice", {0.5f, 0.0f}, {0.5f, 0.0f}, position, {220.0f, 70.0f});
  // The text stays empty until SoldedPriceSetter::Start computes the amount, because the store's
  // price is not read while building.
  Text* text = look::Label(*node, "", 46.0f, look::Hex(0x8A91A8), look::Hex(0xFFFFFF, 0.0f));
  // The strike's width comes from its anchors alone: from 0.1 to 0.9 of the 220 wide parent is
  // 176, and the size adds only the 6 of height.
  Node* strike = CreateUiNode(*node, "Strike", {0.1f, 0.5f}, {0.9f, 0.5f}, {0.0f, 0.0f}, {0.0f, 6.0f});
  AddImage(*strike, look::Hex(look::kRed, 0.9f), 3.0f)->raycastTarget = false;
  strike->SetLocalRotation(glm::angleAxis(glm::radians(-8.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
  auto* setter = node->AddComponent<SoldedPriceSetter>();
  setter->m_text = text;
  setter->m_iapType = type;
  // An empty product id makes the setter look up the configured id of `type` instead.
  setter->m_productId = productId;
  return setter;
}

// The title text of a look::Button, where a buy button shows its price.
Text* TitleOf(PushButton& button) {
  // A button without a skin or without title texts gives null. Callers store the result in a
  // reference that SetPrice checks before it writes, so such a button simply shows no price.
  if (PushButtonSkin* skin = button.Skin(); skin && !skin->m_titleTmpArray.empty()) return skin->m_titleTmpArray.front().get();
  return nullptr;
}

}  // namespace

StoreConfirmPopup* BuildStoreConfirmPopup(Node& popups) {
  Node* node = ScreenNode(popups, "StoreConfirmPopup");
  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  // The backdrop starts transparent, as StoreConfirmPopup::ShowPopupCR sets the alpha itself and
  // only keeps the colour chosen here.
  Image* dim = AddImage(*backdrop, look::Hex(0x0A1030, 0.0f));
  Node* card = Card(*node, {860.0f, 760.0f}, "CONFIRM PURCHASE", look::kBlue);
  Node* icon = CreateUiNode(*card, "Store", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -240.0f}, {120.0f, 120.0f});
  look::AddIcon(*icon, IconKind::Shop);
  // Product name and price are empty here because the popup is reused for every purchase;
  // StoreConfirmPopup::Init writes both texts for the product in question.
  Text* product = TextIn(*card, "Product", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 40.0f}, {-80.0f, 80.0f}, "", 56.0f, look::kInk);
  Text* price = TextIn(*card, "Price", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, -45.0f}, {-80.0f, 80.0f}, "", 64.0f, look::kOrange);
  TextIn(*card, "Note", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 240.0f}, {-80.0f, 50.0f}, "Desktop store - no money is charged",
         32.0f, 0x8A91A8);
  PushButton* cancel = look::Button(*card, "cancelBtn", {0.5f, 0.0f}, {-200.0f, 110.0f}, {340.0f, 140.0f}, "CANCEL",
                                    look::Hex(look::kRed), std::nullopt, 60.0f);
  PushButton* buy = look::Button(*card, "buyBtn", {0.5f, 0.0f}, {200.0f, 110.0f}, {340.0f, 140.0f}, "BUY",
                                 look::Hex(look::kLeaf), std::nullopt, 64.0f);
  auto* popup = node->AddComponent<StoreConfirmPopup>();
  popup->m_blockClickGO = CreateClickBlocker(*node);
  popup->m_acceptButton = buy;
  popup->m_declineButton = cancel;
  popup->m_productText = product;
  popup->m_priceText = price;
  popup->m_backdrop = dim;
  popup->m_card = card;
  return popup;
}

IAPPanel* BuildIAPPanel(Node& panels) {
  Node* node = ScreenNode(panels, "IAPPanel");
  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  Image* back = AddImage(*backdrop, look::Hex(0x10183A, 0.72f));
  (void)back;

  // The title keeps clear of the close button in the top right corner.
  Node* title = CreateUiNode(*node, "Title", {0.5f, 1.0f}, {0.5f, 1.0f}, {-40.0f, -200.0f}, {760.0f, 130.0f});
  look::Label(*title, "SPECIAL OFFERS", 78.0f, look::Hex(look::kGold), look::Hex(0x7A3E00, 0.6f));

  // Tabs, one per purchase type.
  Node* tabs = CreateUiNode(*node, "Tabs", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -340.0f}, {860.0f, 110.0f});
  Node* tabNode = CreateUiNode(*tabs, "NoAdsTab", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {420.0f, 100.0f});
  PushButton* tabButton = look::Button(*tabNode, "noAdsTabBtn", glm::vec2(0.5f), {0.0f, 0.0f}, {420.0f, 100.0f}, "NO ADS",
                                       look::Hex(look::kRed), std::nullopt, 52.0f);
  Text* tabTitle = TitleOf(*tabButton);
  // An unselected tab lies under a dark veil (the group keeps the veil see-through at full alpha).
  Node* tabHighlight = CreateStretchedNode(*tabNode, "Unselected");
  // The two alphas multiply: SetHighlighted fades the image between 0 and 1, and the group scales
  // the result, so a fully shown veil covers the tab at 0.55 and its title stays readable.
  tabHighlight->AddComponent<CanvasGroup>()->SetAlpha(0.55f);
  Image* unselected = AddImage(*tabHighlight, look::Hex(0x1A2040), 30.0f);
  unselected->raycastTarget = false;
  unselected->SetAlpha(0.0f);
  auto* tab = tabNode->AddComponent<IAPTabBtn>();
  // The type is the only link between a tab and its page. IAPPanel::ShowPage compares it on both
  // sides, so this value and the page's iapType below have to match.
  tab->iapType = IAPType::NOADS;
  tab->m_button = tabButton;
  tab->m_highlightBg = unselected;
  tab->m_title = tabTitle;

  // The no-ads page.
  Node* pageNode = CreateUiNode(*node, "NoAdsPage", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, -40.0f}, {900.0f, 1000.0f});
  Node* card = Card(*pageNode, {900.0f, 1000.0f}, "NO MORE ADS", look::kRed);
  Node* iconBack = CreateUiNode(*card, "Glow", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -340.0f}, {300.0f, 300.0f});
  AddImage(*iconBack, look::Hex(look::kRed, 0.12f), 150.0f)->raycastTarget = false;
  Node* icon = CreateUiNode(*iconBack, "Icon", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {220.0f, 220.0f});
  look::AddIcon(*icon, IconKind::NoAds);
  TextIn(*card, "Line1", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, -40.0f}, {-80.0f, 70.0f}, "No interstitials, no banner.", 48.0f,
         look::kInk);
  TextIn(*card, "Line2", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, -110.0f}, {-80.0f, 60.0f},
         "Videos for rewards stay.", 38.0f, 0x6B7390);
  OldPrice(*card, {0.0f, 305.0f}, IAPType::NOADS);
  PushButton* buy = look::Button(*card, "buyNoAdsBtn", {0.5f, 0.0f}, {0.0f, 170.0f}, {560.0f, 170.0f}, "",
                                 look::Hex(look::kLeaf), std::nullopt, 76.0f);
  Text* price = TitleOf(*buy);
  // The marker takes the buy button's anchor and position, so that the two replace each other in
  // place.
  Node* marker = PurchasedMarker(*card, {0.5f, 0.0f}, {0.0f, 170.0f}, {560.0f, 150.0f});
  auto* page = pageNode->AddComponent<NoAdsIAPPage>();
  page->iapType = IAPType::NOADS;
  // The id is read once, at build time. The UI services and their config therefore have to be set
  // before this builder runs; otherwise the page keeps an empty id, which never counts as
  // purchased.
  page->m_IAPId = IapProductId(IAPType::NOADS);
  page->m_buyBtn = buy;
  page->m_purchasedGO = marker;
  page->m_priceText = price;

  PushButton* close = look::Button(*node, "closeBtn", {1.0f, 1.0f}, {-110.0f, -200.0f}, {120.0f, 120.0f}, "X",
                                   look::Hex(look::kRed), std::nullopt, 60.0f);
  PushButton* restore = look::Button(*node, "restoreBtn", {0.5f, 0.0f}, {0.0f, 260.0f}, {520.0f, 120.0f},
                                     "RESTORE PURCHASES", look::Hex(look::kSky), std::nullopt, 46.0f);

  auto* panel = node->AddComponent<IAPPanel>();
  panel->m_blockClickGO = CreateClickBlocker(*node);
  panel->m_closeBtn = close;
  panel->m_restoreBtn = restore;
  // The tab array matters even with a single tab: IAPPanel::Init returns without choosing a page
  // when it is empty.
  panel->m_tabBtnArray = {tab};
  panel->m_pageArray = {page};
  // IAPPanel::Init hides this whole container when the panel is opened for one given purchase
  // type.
  panel->m_tabContainer = tabs;
  return panel;
}

IAPPopup* BuildIAPPopup(Node& popups, const std::array<std::string, 3>& packIds) {
  Node* node = ScreenNode(popups, "IAPPopup");
  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  Image* dim = AddImage(*backdrop, look::Hex(0x0A1030, 0.0f));
  Node* container = CreateStretchedNode(*node, "Container");

  // Page 0: the builders' pack.
  Node* pageNode = CreateStretchedNode(*container, "PackPage");
  Node* card = Card(*pageNode, {900.0f, 1180.0f}, "BUILDER PACKS", look::kOrange);
  TextIn(*card, "Subtitle", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 430.0f}, {-80.0f, 70.0f}, "Gear up your demolition site!", 44.0f,
         0x6B7390);
  // The page component is created ahead of the rows because the loop below writes each finished
  // row straight into its m_items.
  auto* page = pageNode->AddComponent<PackInAppPage>();
  const char* names[] = {"Demolition Crew", "Hard Hat Looks"};
  const IconKind icons[] = {IconKind::Bomb, IconKind::Coin};
  for (int i = 0; i < 2; ++i) {
    // Rows go downwards from the card's centre in steps of 230: the first sits at 250, the second
    // at 20. Each row is 200 high, which leaves a gap of 30.
    const float y = 250.0f - 230.0f * static_cast<float>(i);
    Node* row = CreateUiNode(*card, "Item" + std::to_string(i + 1), glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, y}, {800.0f, 200.0f});
    AddImage(*row, look::Hex(0xF1F4FB), 40.0f)->raycastTarget = false;
    Node* icon = CreateUiNode(*row, "Icon", {0.0f, 0.5f}, {0.0f, 0.5f}, {100.0f, 0.0f}, {130.0f, 130.0f});
    look::AddIcon(*icon, icons[i]);
    Text* name = TextIn(*row, "Name", {0.0f, 0.5f}, {0.0f, 0.5f}, {330.0f, 0.0f}, {300.0f, 80.0f}, names[i], 44.0f, look::kInk);
    name->SetAlignment(TextAnchor::MiddleLeft);
    PushButton* buy = look::Button(*row, "buyItem" + std::to_string(i + 1) + "Btn", {1.0f, 0.5f}, {-150.0f, 0.0f},
                                   {240.0f, 120.0f}, "", look::Hex(look::kLeaf), std::nullopt, 48.0f);
    Text* price = TitleOf(*buy);
    Node* marker = PurchasedMarker(*row, {1.0f, 0.5f}, {-150.0f, 0.0f}, {240.0f, 100.0f});
    // The values follow the item's field order: product id, buy button, purchased marker, price
    // text. The row index also picks the id, so packIds[0] and packIds[1] must be the single
    // items.
    page->m_items[i] = {packIds[static_cast<size_t>(i)], buy, marker, price};
  }
  Node* whole = CreateUiNode(*card, "WholePack", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, -250.0f}, {800.0f, 220.0f});
  AddImage(*whole, look::Hex(look::kGold, 0.22f), 40.0f)->raycastTarget = false;
  Text* wholeName = TextIn(*whole, "Name", {0.0f, 0.5f}, {0.0f, 0.5f}, {255.0f, 30.0f}, {450.0f, 80.0f}, "BOTH, SAVE 25%", 42.0f,
                           look::kOrange);
  wholeName->SetAlignment(TextAnchor::MiddleLeft);
  SoldedPriceSetter* wholeOldPrice = OldPrice(*whole, {-180.0f, 30.0f}, IAPType::NOADS, packIds[0]);
  // The old price of the whole pack is twice that of the first item, which equals the sum only
  // while both items cost the same. With an item at 2.49 the doubled 4.98 is shown as 4.99.
  wholeOldPrice->m_oldPriceMultiplier = 2.0f;
  PushButton* wholeBuy = look::Button(*whole, "buyPackBtn", {1.0f, 0.5f}, {-150.0f, 0.0f}, {240.0f, 130.0f}, "",
                                      look::Hex(look::kOrange), std::nullopt, 48.0f);
  Text* wholePrice = TitleOf(*wholeBuy);
  page->m_totalPackId = packIds[2];
  page->m_totalPackBtn = wholeBuy;
  page->m_totalPackPrice = wholePrice;
  // The page needs the row as well as its button: the row disappears once a single item is owned,
  // but stays with its marker when the whole pack was bought.
  page->m_totalPackRow = whole;
  page->m_totalPackPurchased = PurchasedMarker(*whole, {1.0f, 0.5f}, {-150.0f, 0.0f}, {240.0f, 100.0f});
  // The page is given the setter's node, not its text, so that hiding it takes the strike line
  // away together with the amount.
  page->m_totalPackOldPrice = &wholeOldPrice->node();

  PushButton* shop = look::Button(*card, "moreOffersBtn", {0.5f, 0.0f}, {0.0f, 120.0f}, {520.0f, 130.0f}, "MORE OFFERS",
                                  look::Hex(look::kSky), std::nullopt, 52.0f);
  PushButton* close = look::Button(*card, "closeBtn", {1.0f, 1.0f}, {-20.0f, 40.0f}, {120.0f, 120.0f}, "X",
                                   look::Hex(look::kRed), std::nullopt, 60.0f);

  auto* popup = node->AddComponent<IAPPopup>();
  popup->m_blockClickGO = CreateClickBlocker(*node);
  popup->m_closeButton = close;
  // IAPPopup::Init selects a page by its position in this list, so the pack page is number 0, and
  // another number would leave it hidden.
  popup->m_pages = {pageNode};
  popup->m_shopBtns = {shop};
  popup->m_container = container;
  popup->m_modal = dim;
  return popup;
}

RestorePurchasePopup* BuildRestorePurchasePopup(Node& popups) {
  Node* node = ScreenNode(popups, "RestorePurchasePopup");
  Node* backdrop = CreateStretchedNode(*node, "Backdrop");
  Image* dim = AddImage(*backdrop, look::Hex(0x0A1030, 0.6f));
  Node* card = Card(*node, {820.0f, 560.0f}, "RESTORE", look::kBlue);
  // Both result texts occupy the same place on the card. RestorePurchasePopup::Init must run
  // before the popup is shown, as it leaves only the fitting one switched on.
  Node* success = CreateStretchedNode(*card, "Success");
  TextIn(*success, "Text", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 30.0f}, {-80.0f, 140.0f}, "Your purchases are restored.", 54.0f,
         look::kGreen);
  Node* failure = CreateStretchedNode(*card, "Failure");
  TextIn(*failure, "Text", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 30.0f}, {-80.0f, 140.0f},
         "Purchases could not be restored.\nPlease try again later.", 44.0f, look::kRed);
  PushButton* ok = look::Button(*card, "okBtn", {0.5f, 0.0f}, {0.0f, 110.0f}, {360.0f, 140.0f}, "OK", look::Hex(look::kLeaf),
                                std::nullopt, 64.0f);
  auto* popup = node->AddComponent<RestorePurchasePopup>();
  popup->m_blockClickGO = CreateClickBlocker(*node);
  popup->m_closeButton = ok;
  popup->m_modalImg = dim;
  popup->m_mainContainerRectTfm = card->GetComponent<RectTransform>();
  // The order is fixed: Init treats index 0 as the success text and the rest as failure texts.
  popup->m_containers = {success, failure};
  return popup;
}

// Puts the buying component on the button's own node. Refresh hides a bought product through
// m_button, so it switches off the node that carries the component too; the component still hears
// onPurchaseDone, because it unsubscribes only in OnDestroy.
void MakeNoAdsBuyButton(PushButton& button) {
  auto* buy = button.node().AddComponent<IAPButton>();
  buy->m_button = &button;
  buy->m_iapType = IAPType::NOADS;
}

}  // namespace Tolvek
