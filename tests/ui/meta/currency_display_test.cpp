/*
 * Checks how a currency display turns its flags and a currency asset into visible parts: icon,
 * outline, plus badge and their shadows. The fixture assembles the display by hand from plain
 * images and nodes. Tests set the flags first and then call SetCurrency, which applies flags,
 * colours and sprite together.
 */
#include "ui/meta/currency_display.h"
#include "ui/meta/meta_look.h"
#include "meta_fixture.h"
#include "platform/canvas/icons/icons.h"
#include "platform/scene/node.h"

namespace metatest {
namespace {

using engine::ui::icons::IconKind;
using engine::ui::icons::IconStyle;

class DisplayTest : public MetaTest {
 protected:
  // The display's part pointers are filled in here before a test calls SetCurrency. Images are
  // needed where colour or sprite is checked; the shadows are bare nodes, as they are just
  // switched on and off.
  DisplayTest() {
    engine::Node* root = engine::ui::CreateUiNode(*canvasRoot, "CurrencyDisplay");
    display = root->AddComponent<CurrencyDisplay>();
    auto image = [&](const char* name) { return engine::ui::AddImage(*root->CreateChild(name), glm::vec4(1.0f)); };
    auto shadow = [&](const char* name) { return root->CreateChild(name); };
    display->m_iconImg = image("Icon");
    display->m_iconOutlineImg = image("Outline");
    display->m_plusOutlineImg = image("Plus");
    display->m_iconShadow = shadow("IconShadow");
    display->m_iconOutlineShadow = shadow("OutlineShadow");
    display->m_plusOutlineShadow = shadow("PlusShadow");
  }
  CurrencyDisplay* display = nullptr;
};

// With shadows on and no veil, the outline flag picks between the icon's shadow and the outline's,
// never both, and the badge adds its own. The veil overrides the shadow flag.
TEST_F(DisplayTest, FlagsChooseTheBadgeTheOutlineAndOneShadowPerShape) {
  struct Case {
    const char* what;
    bool plus, outline, shadow, veil;
    bool iconShadow, outlineShadow, plusShadow;
  };
  const Case cases[] = {
      {"defaults: outline with its shadow", false, true, true, false, false, true, false},
      {"no outline: the icon's own shadow", false, false, true, false, true, false, false},
      {"badge: and the badge's shadow", true, true, true, false, false, true, true},
      {"no shadows", true, true, false, false, false, false, false},
      {"greyed: no shadow at all", true, false, true, true, false, false, false},
  };
  const CurrencyAssetRef coin = assets.mainCurrencyAssetList[0];
  // The same display goes through all the rows, so a part switched on by one row must be switched
  // off again by a later one.
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    display->m_usePlusIcon = row.plus;
    display->m_useOutline = row.outline;
    display->m_useShadow = row.shadow;
    display->m_isBlackVeil = row.veil;
    display->SetCurrency(coin);
    EXPECT_EQ(display->m_plusOutlineImg->node().activeSelf(), row.plus);
    EXPECT_EQ(display->m_iconOutlineImg->enabled(), row.outline);
    EXPECT_EQ(display->m_iconShadow->activeSelf(), row.iconShadow);
    EXPECT_EQ(display->m_iconOutlineShadow->activeSelf(), row.outlineShadow);
    EXPECT_EQ(display->m_plusOutlineShadow->activeSelf(), row.plusShadow);
    EXPECT_EQ(display->m_plusOutlineImg->color(), row.veil ? glm::vec4(0.5f, 0.5f, 0.5f, 1.0f) : coin->currencyColor)
        << "the badge takes the currency's colour, grey under the veil";
    EXPECT_FLOAT_EQ(display->m_iconImg->colorAdjust().grayscale, row.veil ? 1.0f : 0.0f);
  }
}

TEST_F(DisplayTest, TheIconComesFromTheCurrencysSpriteName) {
  auto bomb = std::make_shared<CurrencyAsset>();
  bomb->name = "Bomb";
  bomb->sprite = "icons/bomb";
  bomb->currencyColor = {0.3f, 0.3f, 0.4f, 1.0f};
  display->SetCurrency(bomb);
  EXPECT_EQ(*display->m_iconImg->sprite(), engine::ui::icons::IconSprite(IconKind::Bomb, 128, IconStyle::White));
  // The white sprite is tinted by the image colour, so the currency's colour shows through
  // unchanged.
  EXPECT_EQ(display->m_iconImg->color(), bomb->currencyColor) << "a white icon in the currency's colour";

  display->SetCurrency(assets.mainCurrencyAssetList[0]);
  EXPECT_EQ(*display->m_iconImg->sprite(), engine::ui::icons::IconSprite(IconKind::Coin, 128, IconStyle::Color))
      << "the coin in full colour";
  // No icon goes by "Star", so the lookup has to return a usable kind instead of failing.
  EXPECT_EQ(look::CurrencyIconKind(*MakeCurrency("Star")), IconKind::Coin) << "unknown icons fall back to the coin";
}

}  // namespace
}  // namespace metatest
