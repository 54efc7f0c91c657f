/*
 * Builds upgrade cards in code, singly or as a centred row with one card per configured upgrade.
 * The row function works out the positions and calls the card function, which looks up title and
 * colour, lays out the parts and passes them to the container component. Everything visible hangs
 * under a "Card" node below the root, so the bounces scale that node while the root keeps its
 * place in the row. The texts and button states set here are placeholders until the container
 * first refreshes itself.
 */
#include "ui/meta/upgrade_container_builder.h"

#include "platform/canvas/image.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"
#include "ui/framework/push_button_builder.h"
#include "ui/framework/ui_look.h"

#include <fmt/format.h>

namespace Tolvek {
namespace {

using namespace engine::ui;
using engine::Node;
using icons::IconKind;

constexpr float kCardGap = 40.0f;

Node* IconNode(Node& parent, const std::string& name, IconKind kind, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  Node* node = CreateUiNode(parent, name, anchor, anchor, position, size);
  look::AddIcon(*node, kind);
  return node;
}

// The buy button: a coin and the price, as large as the face allows.
PushButton* PriceButton(Node& card) {
  PushButtonStyle style;
  style.color = look::Hex(look::kLeaf);
  style.counter = true;
  style.fontSize = 56.0f;
  style.cornerRadius = 34.0f;
  PushButton* button = CreatePushButton(card, "classicBtn", {0.0f, -86.0f}, {250.0f, 104.0f}, "", style);
  PushButtonSkin* skin = button->Skin();
  // The face is looked up by its path inside the skin. If the skin or path is absent, the button
  // is returned with its default layout and no coin.
  Node* face = skin ? skin->node().Find("Graphic/Face") : nullptr;
  if (face) {
    if (Node* value = face->FindChild("Value")) {
      auto* rect = value->GetComponent<RectTransform>();
      rect->SetAnchorMin({0.0f, 0.0f});
      rect->SetAnchorMax({1.0f, 1.0f});
      // The coin below is centred at 52 and 68 wide, so it covers 18 to 86; the price starts at
      // 92, 6 units clear of it. Move the two together.
      rect->SetOffsetMin({92.0f, 6.0f});
      rect->SetOffsetMax({-18.0f, -4.0f});
      if (auto* text = value->GetComponent<Text>()) text->SetAlignment(TextAnchor::MiddleCenter);
    }
    // The button is made with an empty title and shows its price in "Value", so the title node is
    // switched off.
    if (Node* title = face->FindChild("Title")) title->SetActive(false);
    IconNode(*face, "Coin", IconKind::Coin, {0.0f, 0.5f}, {52.0f, 0.0f}, {68.0f, 68.0f});
  }
  return button;
}

}  // namespace

UpgradeCardLook UpgradeCardLookOf(UpgradeType type) {
  switch (type) {
    case UpgradeType::Upgrade0: return {"PICKUP COINS", look::Hex(look::kOrange)};
    case UpgradeType::Upgrade1: return {"LEVEL REWARD", look::Hex(look::kGreen)};
    case UpgradeType::Upgrade2: return {"WORKER COINS", look::Hex(look::kBlue)};
  }
  // Reached by types without a case above, which happens when the configuration lists more
  // upgrades than have a look: number 3 becomes "UPGRADE 3" in the sky colour.
  return {fmt::format("UPGRADE {}", static_cast<int>(type)), look::Hex(look::kSky)};
}

UpgradeContainer* CreateUpgradeContainer(Node& parent, UpgradeType type, glm::vec2 position, CurrencyAssetRef currency) {
  const UpgradeCardLook cardLook = UpgradeCardLookOf(type);
  Node* root = CreateUiNode(parent, fmt::format("Upgrade{}", static_cast<int>(type)), glm::vec2(0.5f), glm::vec2(0.5f),
                            position, kUpgradeCardSize);
  // Built inactive so that the card wakes with its settings in place.
  root->SetActive(false);
  // The container animates this node's scale, so a part attached to the root instead would stay
  // still while the card bounces.
  Node* card = CreateStretchedNode(*root, "Card");

  Node* body = CreateStretchedNode(*card, "Body");
  look::Plate(*body, look::Hex(look::kWhite, 0.97f), 40.0f);

  // Stretched to the card's width less 20, so 10 units stay free at either side; its centre is 36
  // below the top and it is 60 high, which leaves 6 above.
  Node* header = CreateUiNode(*card, "Header", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -36.0f}, {-20.0f, 60.0f});
  Image* band = AddImage(*header, cardLook.headerColor, 28.0f);
  band->raycastTarget = false;
  look::Lip(*band, look::Darker(cardLook.headerColor, 0.7f), 5.0f);
  Node* titleNode = CreateStretchedNode(*header, "Title", {14.0f, 4.0f, 14.0f, 4.0f});
  Text* title = look::Label(*titleNode, cardLook.title, 36.0f, look::Hex(look::kWhite), look::Darker(cardLook.headerColor, 0.55f));
  title->SetBestFit(true, 18.0f, 36.0f);

  Node* valueNode = CreateUiNode(*card, "Value", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 40.0f}, {260.0f, 92.0f});
  Text* value = look::Label(*valueNode, "", 78.0f, look::Hex(look::kInk), look::Hex(look::kWhite, 0.0f));
  value->SetBestFit(true, 30.0f, 78.0f);

  // "Not enough": the price the player is short of, over the free button.
  Node* notEnough = CreateUiNode(*card, "NotEnough", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, -18.0f}, {190.0f, 44.0f});
  Image* pill = AddImage(*notEnough, look::Hex(look::kRed, 0.14f), 22.0f);
  pill->raycastTarget = false;
  IconNode(*notEnough, "Coin", IconKind::Coin, {0.0f, 0.5f}, {30.0f, 0.0f}, {36.0f, 36.0f});
  Node* priceNode = CreateUiNode(*notEnough, "Price", {0.0f, 0.0f}, {1.0f, 1.0f});
  // The coin covers 12 to 48, and the price begins 6 units after it.
  priceNode->GetComponent<RectTransform>()->SetOffsetMin({54.0f, 0.0f});
  priceNode->GetComponent<RectTransform>()->SetOffsetMax({-12.0f, 0.0f});
  Text* price = look::Label(*priceNode, "0", 34.0f, look::Hex(look::kRed), look::Hex(look::kWhite, 0.0f));
  price->SetBestFit(true, 16.0f, 34.0f);

  // The price button, the video button and the max plate share the same centre, y -86. That works
  // because UpdateBtnStatus leaves just one of them showing.
  PushButton* classic = PriceButton(*card);
  PushButton* rv = look::Button(*card, "rvBtn", glm::vec2(0.5f), {0.0f, -86.0f}, {250.0f, 104.0f}, "FREE",
                                look::Hex(look::kSky), IconKind::Play, 50.0f);
  rv->SetAdButton(true);

  Node* max = CreateUiNode(*card, "MaxReached", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, -86.0f}, {230.0f, 90.0f});
  Image* maxPlate = AddImage(*max, look::Hex(look::kGold), 36.0f);
  maxPlate->raycastTarget = false;
  look::Lip(*maxPlate, look::Darker(look::Hex(look::kGold), 0.7f), 7.0f);
  look::Label(*max, "MAX", 56.0f, look::Hex(look::kWhite), look::Hex(0x9A5B00, 0.8f));
  max->SetActive(false);

  // All fields have to be set before the root is activated: Awake adds the click listeners to the
  // buttons it finds, and OnEnable reads the type for the bounce delay and the price. A button
  // assigned later would have no listener.
  auto* container = root->AddComponent<UpgradeContainer>();
  container->m_upgradeType = type;
  container->m_upgradeValueTMP = value;
  container->m_cardParent = card->GetComponent<RectTransform>();
  container->m_classicBtn = classic;
  container->m_rvBtn = rv;
  container->m_maxReachedGO = max;
  container->m_notEnoughGO = notEnough;
  container->m_notEnoughPriceTxt = price;
  container->m_currencyAsset = std::move(currency);
  // Under an active parent this wakes the card, which reads its data from UIServices without
  // checking, so the services must be set by then.
  root->SetActive(true);
  return container;
}

std::vector<UpgradeContainer*> CreateUpgradeCards(Node& block, const std::vector<UpgraderConfig>& upgrades,
                                                  CurrencyAssetRef currency) {
  std::vector<UpgradeContainer*> cards;
  const float count = static_cast<float>(upgrades.size());
  const float step = kUpgradeCardSize.x + kCardGap;
  for (size_t i = 0; i < upgrades.size(); ++i) {
    // Centres the row on the block: three cards stand at -1, 0 and 1 steps, two at -0.5 and 0.5.
    // An empty list skips the loop and returns no cards.
    const float x = (static_cast<float>(i) - (count - 1.0f) * 0.5f) * step;
    // The index becomes the type, and the container uses that type to index the configured
    // upgrades, so `upgrades` must keep the configuration's order. The currency is copied for each
    // card because the callee moves from its own parameter.
    cards.push_back(CreateUpgradeContainer(block, static_cast<UpgradeType>(i), {x, 0.0f}, currency));
  }
  return cards;
}

}  // namespace Tolvek
