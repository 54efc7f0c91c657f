/*
 * Keeps one card's texts, buttons and animations in step with the stored upgrade data. Showing the
 * card or a change of its balance runs UpdateBtnStatus and then PlayBounceLoop, in that order,
 * because the loop looks at the video button the first call has just switched. The idle bounce and
 * the purchase punch scale the same node, so one is stopped or awaited before the other begins.
 * After a purchase the punch's completion starts the bounce again. Clicks change nothing here and
 * merely raise an event.
 */
#include "ui/meta/upgrade_container.h"

#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/scene/node.h"
#include "ui/framework/engineering_notation.h"
#include "ui/framework/ui_services.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace Tolvek {
namespace {

// "<size=N>text</size>", or the text alone for a size of -1.
void AppendSized(std::string& out, const std::string& text, float size) {
  if (text.empty()) return;
  // -1 is a marker for "no tag" and is exact in a float, so a plain comparison works. A size of 40
  // turns "x" into "<size=40>x</size>".
  if (size == -1.0f) {
    out += text;
    return;
  }
  out += fmt::format("<size={}>{}</size>", size, text);
}

int64_t TruncatedToInt64(float value) {
  // Casting NaN or an infinity to an integer is undefined, so these become 0. Other values lose
  // their fraction towards zero: 12.9 gives 12.
  if (!std::isfinite(value)) return 0;
  constexpr float kLimit = 9.2233720e18f;
  return static_cast<int64_t>(std::clamp(std::trunc(value), -kLimit, kLimit));
}

}  // namespace

void UpgradeContainer::Awake() {
  if (auto* classic = m_classicBtn.get()) classic->onClick.AddListener([this] { OnClickClassicBtn(); });
  if (auto* rv = m_rvBtn.get()) rv->onClick.AddListener([this] { OnClickRVBtn(); });
  m_subscriptions += onUpgradeAppliedEvent.Subscribe([this](UpgradeType type) { OnUpgradeApplied(type); });
  // A balance that changes on the menu (a gift, a collect) changes what the card offers.
  if (UIServices::IsSet()) {
    if (auto* changes = UIServices::Get().onCurrencyChange) {
      m_subscriptions += changes->Subscribe([this](const std::string& name, uint64_t) {
        // Other currencies do not concern this card, and a hidden card can skip the change because
        // OnEnable refreshes it.
        if (m_currencyAsset && name == m_currencyAsset->name && node().activeInHierarchy()) {
          UpdateBtnStatus();
          PlayBounceLoop();
        }
      });
    }
  }
}

void UpgradeContainer::OnEnable() {
  // The type's number sets the place in the wave: type 2 waits 0.4 seconds. A purchase sets the
  // delay to 0, and showing the card again restores it here.
  m_loopDelay = static_cast<float>(static_cast<int32_t>(m_upgradeType)) * kBounceStagger;
  UpdateBtnStatus();
  PlayBounceLoop();
}

void UpgradeContainer::OnDisable() { StopAnimations(); }

// The handlers capture `this` and the applied event is static, so it outlives the card; a
// subscription left behind would call into a destroyed object.
void UpgradeContainer::OnDestroy() { m_subscriptions.Clear(); }

engine::Node* UpgradeContainer::CardNode() const {
  if (auto* card = m_cardParent.get()) return &card->node();
  return nullptr;
}

bool UpgradeContainer::RVButtonShown() const {
  const PushButton* rv = m_rvBtn.get();
  // Reads the button's own flag, as set by UpdateBtnStatus, so a hidden parent does not change the
  // answer.
  return rv && rv->node().activeSelf();
}

void UpgradeContainer::StopAnimations() {
  m_running.value.slowBounceTween.Kill();
  m_running.value.clickBounceTween.Kill();
  // A killed tween leaves the card at whatever scale it had reached; without the reset the next
  // bounce or punch would start from there.
  if (engine::Node* card = CardNode()) card->SetLocalScale(glm::vec3(1.0f));
}

std::string UpgradeContainer::ApplyPrefixAndSuffixToString(float value) {
  const UpgraderConfig* config = nullptr;
  const auto& table = UIServices::Config().meta.upgraderConfigArray;
  // A type beyond the configured table gets the bare number, without prefix, suffix or notation.
  // With a prefix "+" of size 40 and no notation, 12.5 reads "<size=40>+</size>12.5".
  if (const auto position = static_cast<size_t>(m_upgradeType); position < table.size()) config = &table[position];
  std::string text;
  if (config) AppendSized(text, config->displayPrefix, config->prefixSize);
  if (config && config->useEngineeringNotation) {
    text += MathHelper::ConvertToEngineeringNotation(TruncatedToInt64(value), 3, 3);
  } else {
    text += fmt::format("{}", value);
  }
  if (config) AppendSized(text, config->displaySuffix, config->suffixSize);
  m_tempString = text;
  return text;
}

void UpgradeContainer::UpdateBtnStatus() {
  GameDatas& datas = UIServices::Datas();
  if (auto* value = m_upgradeValueTMP.get()) {
    value->SetText(ApplyPrefixAndSuffixToString(datas.GetCurrentUpgradeValue(m_upgradeType)));
  }
  m_currentPrice = datas.GetCurrentUpgradePrice(m_upgradeType);
  const std::string priceText = std::to_string(m_currentPrice);
  if (auto* price = m_notEnoughPriceTxt.get()) price->SetText(priceText);
  PushButton* classic = m_classicBtn.get();
  PushButton* rv = m_rvBtn.get();
  if (classic) classic->SetValueText(priceText);

  // Without a currency the balance counts as 0, so nothing but a price of 0 is affordable.
  const uint64_t balance = m_currencyAsset ? datas.GetCurrencyValue(m_currencyAsset->name) : 0;
  const bool affordable = balance >= m_currentPrice;
  const bool adsEnabled = UIServices::Config().application.enableAds;
  const bool maxed = datas.IsUpgradeMaxed(m_upgradeType);
  bool rvShown = false;
  if (!maxed) {
    if (classic) {
      // At a price of 100, a balance of 100 shows this button ready to press. A balance of 80
      // hides it in favour of the video with ads on, and shows it disabled with ads off.
      classic->node().SetActive(affordable || !adsEnabled);
      classic->SetIsInteractable(affordable);
    }
    rvShown = !affordable && adsEnabled;
    if (rv) rv->node().SetActive(rvShown);
    if (auto* max = m_maxReachedGO.get()) max->SetActive(false);
  } else {
    if (classic) classic->node().SetActive(false);
    if (rv) rv->node().SetActive(false);
    if (auto* max = m_maxReachedGO.get()) max->SetActive(true);
  }
  // `rvShown` stays false for a maxed upgrade, so the marker disappears there as well.
  if (auto* notEnough = m_notEnoughGO.get()) {
    notEnough->SetActive(rvShown && UIServices::Config().ui.alwaysShowUpgradePrice);
  }
  // PlayBounceLoop merely refuses to start in these states; a bounce already running has to be
  // ended here.
  if (m_enableBounceLoop && (maxed || rvShown)) StopAnimations();
}

void UpgradeContainer::PlayBounceLoop() {
  if (!m_enableBounceLoop || RVButtonShown() || UIServices::Datas().IsUpgradeMaxed(m_upgradeType)) return;
  // A punch still playing hands over to the loop when it ends.
  if (m_running.value.clickBounceTween.IsActive()) return;
  StopAnimations();
  engine::Node* card = CardNode();
  if (!card) return;
  m_running.value.slowBounceTween = engine::tween::Scale(card, kBounceScale, kBounceDuration)
                                        .SetEase(engine::Ease::InOutSine)
                                        .SetLoops(-1, engine::LoopType::Yoyo)
                                        .SetDelay(m_loopDelay);
}

void UpgradeContainer::OnUpgradeApplied(UpgradeType type) {
  if (type == m_upgradeType) {
    PushButton* classic = m_classicBtn.get();
    PushButton* rv = m_rvBtn.get();
    // Particles come before UpdateBtnStatus, which may swap the buttons, so they play on the one
    // that was showing at the purchase.
    if (classic && classic->node().activeSelf()) {
      if (PushButtonSkin* skin = classic->Skin()) skin->PlayClickParticles();
    } else if (rv && rv->node().activeSelf()) {
      if (PushButtonSkin* skin = rv->Skin()) skin->PlayClickParticles();
    }
    StopAnimations();
    // The bounce that follows the punch should begin at once, without the wave's stagger.
    m_loopDelay = 0.0f;
    if (engine::Node* card = CardNode()) {
      engine::Ref<UpgradeContainer> self(this);
      m_running.value.clickBounceTween = engine::tween::PunchScale(card, glm::vec3(0.3f), 0.7f, 5, 0.5f).OnComplete([self] {
        if (UpgradeContainer* container = self.get()) {
          // Cleared first, since PlayBounceLoop returns early while this tween still counts as
          // active.
          container->m_running.value.clickBounceTween = {};
          container->PlayBounceLoop();
        }
      });
    }
  }
  // Runs for other upgrade types too: the purchase may have spent the balance this card depends
  // on.
  UpdateBtnStatus();
}

void UpgradeContainer::OnClickClassicBtn() {
  onUpgradeCLickedAction.Raise(m_currencyAsset ? m_currencyAsset->name : std::string(), m_upgradeType, false);
}

void UpgradeContainer::OnClickRVBtn() {
  onUpgradeCLickedAction.Raise(m_currencyAsset ? m_currencyAsset->name : std::string(), m_upgradeType, true);
}

void UpgradeContainer::RemapReferences(const engine::CloneMap& map) {
  // A cloned card must point at its own copies of these nodes, or it would drive the original's.
  // Any new scene reference needs a line here.
  map.Remap(m_upgradeValueTMP);
  map.Remap(m_cardParent);
  map.Remap(m_classicBtn);
  map.Remap(m_rvBtn);
  map.Remap(m_maxReachedGO);
  map.Remap(m_notEnoughGO);
  map.Remap(m_notEnoughPriceTxt);
}

}  // namespace Tolvek
