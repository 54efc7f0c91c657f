// Records the sound and haptic feedback that code under test asks for through Feedback, in place
// of the sound manager and the haptics service, and the one-coin catalogue the wallet, scene
// manager and interface tests share. Call Feedback::Reset when the test ends.
#pragma once

#include "audio/feedback.h"
#include "config/game_assets.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct FeedbackRecord {
  std::vector<std::string> sounds;   // "sound:<name>", "ui:<named sound>", "click"
  std::vector<std::string> haptics;  // "global:<type>", "instant:<type>", "direct:<type>"
  int pauses = 0;
  int resumes = 0;
};

inline void RecordFeedbackInto(FeedbackRecord& record) {
  using namespace Tolvek;
  Feedback& feedback = Feedback::Get();
  feedback.playSound = [&record](const SoundInfo& sound, float, float) { record.sounds.push_back("sound:" + sound.name); };
  feedback.playNamedSound = [&record](const std::string& name) { record.sounds.push_back("ui:" + name); };
  feedback.playClickSound = [&record] { record.sounds.push_back("click"); };
  feedback.pauseAllSounds = [&record] { ++record.pauses; };
  feedback.playAllSounds = [&record] { ++record.resumes; };
  feedback.playGlobalHaptic = [&record](HapticType type, bool instant) {
    record.haptics.push_back(std::string(instant ? "instant:" : "global:") + std::to_string(static_cast<int>(type)));
  };
  feedback.playHapticDirect = [&record](HapticType type) {
    record.haptics.push_back("direct:" + std::to_string(static_cast<int>(type)));
  };
}

// One main currency, "Coin", whose gain plays "CoinGain".
inline Tolvek::GameAssets CoinCatalogue() {
  Tolvek::GameAssets assets;
  auto coin = std::make_shared<Tolvek::CurrencyAsset>();
  coin->name = "Coin";
  coin->soundToPlay.name = "CoinGain";
  assets.mainCurrencyAssetList.push_back(coin);
  return assets;
}

}  // namespace testsupport
