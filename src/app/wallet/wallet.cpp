/*
 * Changes currency balances in the live application's player data. Each effective change takes the
 * same path: check for an application manager, give feedback, write the balance, mark the data
 * dirty, request a save and raise the events. Handlers therefore find the new balance already
 * stored. The overloads without flags read the configured default and forward to the full ones.
 */
#include "app/wallet/wallet.h"

#include "app/application_manager.h"
#include "audio/feedback.h"
#include "platform/log/log.h"

#include <limits>

namespace Tolvek {
namespace {

bool HasLiveApplication(const char* operation, const std::string& name) {
  if (ApplicationManager::isInitialized()) return true;
  engine::log::Error("Wallet.{} {}: no application manager is live", operation, name);
  return false;
}

void LightHaptic(FeedbackFlags flags) {
  if (HasFlag(flags, FeedbackFlags::Haptic)) Feedback::PlayGlobalHaptic(HapticType::LightImpact, false);
}

}  // namespace

void Wallet::AddCurrency(const std::string& name, uint64_t value) {
  // This check can't be left to the forwarded call, because the configuration is read from the
  // application manager before that call starts.
  if (!HasLiveApplication("AddCurrency", name)) return;
  AddCurrency(name, value, ApplicationManager::config().game.gainCurrencyDefaultFeedback);
}

void Wallet::AddCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags) {
  if (value == 0) return;
  if (!HasLiveApplication("AddCurrency", name)) return;
  if (HasFlag(feedbackFlags, FeedbackFlags::Sound)) {
    // A name missing from the catalogue costs only the sound; the balance still grows.
    if (const auto asset = ApplicationManager::assets().GetCurrencyAsset(name)) {
      Feedback::PlaySound(asset->soundToPlay, 1.0f, 1.0f);
    } else {
      engine::log::Warning("Wallet: no catalogue currency named \"{}\", its gain sound is skipped", name);
    }
  }
  LightHaptic(feedbackFlags);
  GameDatas& datas = ApplicationManager::datas();
  uint64_t& balance = datas.currencyDictionary()[name];
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  // The room left is compared before adding, since an unsigned sum would wrap. With a balance of
  // kMax - 5 and a gain of 10, the room is 5, so the balance becomes kMax instead of wrapping to
  // 4.
  balance = value > kMax - balance ? kMax : balance + value;
  const uint64_t newBalance = balance;
  datas.dirty = true;
  ApplicationManager::RequestSave();
  ApplicationManager::onCurrencyChange.Raise(name, newBalance);
  ApplicationManager::onCurrencyAdded.Raise(name, value);
}

void Wallet::RemoveCurrency(const std::string& name, uint64_t value) {
  if (!HasLiveApplication("RemoveCurrency", name)) return;
  RemoveCurrency(name, value, ApplicationManager::config().game.loseCurrencyDefaultFeedback);
}

void Wallet::RemoveCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags) {
  if (value == 0) return;
  if (!HasLiveApplication("RemoveCurrency", name)) return;
  GameDatas& datas = ApplicationManager::datas();
  uint64_t* balance = datas.currencyDictionary().Find(name);
  const uint64_t held = balance ? *balance : 0;
  // A missing entry counts as 0, and value is at least 1 here, so a null balance pointer always
  // leaves through this branch before it is dereferenced below. Refusing ahead of the feedback
  // also keeps a failed removal silent: 50 from a balance of 30 plays nothing.
  if (held < value) {
    engine::log::Error("Wallet: cannot remove {} {} from a balance of {}; nothing removed", value, name, held);
    return;
  }
  if (HasFlag(feedbackFlags, FeedbackFlags::Sound)) Feedback::PlayNamedSound(UISoundKeys::CurrencyReceived);
  LightHaptic(feedbackFlags);
  *balance -= value;
  const uint64_t newBalance = *balance;
  datas.dirty = true;
  ApplicationManager::RequestSave();
  ApplicationManager::onCurrencyChange.Raise(name, newBalance);
}

void Wallet::SetCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags) {
  if (!HasLiveApplication("SetCurrency", name)) return;
  if (HasFlag(feedbackFlags, FeedbackFlags::Sound)) Feedback::PlayNamedSound(UISoundKeys::Collect);
  LightHaptic(feedbackFlags);
  GameDatas& datas = ApplicationManager::datas();
  // The old balance is not compared, so setting the same value again still saves and raises the
  // event.
  datas.currencyDictionary()[name] = value;
  datas.dirty = true;
  ApplicationManager::RequestSave();
  ApplicationManager::onCurrencyChange.Raise(name, value);
}

}  // namespace Tolvek
