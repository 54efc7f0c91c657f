/*
 * Runs one level from setup to result. Events from GameManager start, revive and end it, mostly
 * switching cameras, while Initialize hands out the bombs and freezes the building. HeightChecker
 * reports the outcome through FinishGame, whose coroutine settles the reward before telling the
 * manager. The element list is shared with HeightChecker, which measures it, and gameIsFinished
 * keeps a result from being reported twice until a revive clears it.
 */
#include "gameplay/level/level.h"

#include "config/game_config.h"
#include "data/game_datas.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/building/building_element.h"
#include "gameplay/building/object_slicer.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/common/gameplay_random.h"
#include "audio/feedback.h"
#include "gameplay/flow/gameplay_hooks.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/height/height_checker.h"
#include "gameplay/level/each_field.h"
#include "gameplay/level/level_currency_events.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace Tolvek {

namespace {

// These traits match exact types only. References held in another kind of container or inside a
// nested struct match neither and would not be remapped.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {};
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<engine::Ref<T>>> : std::true_type {};

}  // namespace

void Level::RemapReferences(const engine::CloneMap& map) {
  // The cast narrows the visit to the LevelAuthored part, which must stay a plain record for the
  // field count to work. A new reference or reference list added there is remapped without
  // touching this code; one declared in Level itself is not.
  ForEachField(static_cast<LevelAuthored&>(*this), [&map](auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (IsRef<Field>::value) {
      map.Remap(field);
    } else if constexpr (IsRefList<Field>::value) {
      for (auto& ref : field) map.Remap(ref);
    }
  });
}

// Either piece may be null. Joining the list is what makes a piece count for the height, the
// physics switch and the shake.
void Level::AdoptCutPieces(const SlicedPieces& pieces) {
  for (BuildingElement* piece : {pieces.upper, pieces.lower}) {
    if (!piece) continue;
    if (piece->node().parent() != &node()) piece->node().SetParent(&node(), true);
    m_buildingElements.emplace_back(piece);
  }
}

std::string Level::displayedName() const {
  return "LEVEL " + std::to_string(GameplayServices::Datas().totalLevelDoneCount());
}

void Level::Awake() {
  m_subscriptions += GameManager::onLevelStart.Subscribe([this] { StartGame(); });
  m_subscriptions += GameManager::onLevelEnd.Subscribe([this](bool won) { OnLevelEnd(won); });
  m_subscriptions += GameManager::onRevive.Subscribe([this] { OnRevive(); });
  m_subscriptions += LevelCurrencyEvents::onSoftCurrencyCollected.Subscribe([this] { OnSoftCurrencyCollected(); });
}

// The callbacks capture this, so none may outlive the level.
void Level::OnDestroy() {
  m_subscriptions.Clear();
  m_currencyArrivedSubscription.Reset();
}

void Level::Initialize() {
  // The tutorial hint waits for the play to start: behind the menu it would show through.
  if (tutoSpriteGO) tutoSpriteGO->SetActive(false);
  StartCoroutine(TutorialNoticeCR());
  if (m_bombManager) {
    m_bombManager->SetBombStock(m_startBombStock);
  } else {
    engine::log::Error("Level '{}' has no bomb manager", node().name());
  }
  ActivateBuildingPhysics(false);
  m_currencyArrivedSubscription =
      LevelCurrencyEvents::onCurrencyArrived.Subscribe([this](uint64_t value) { OnCurrencyArrived(value); });
}

engine::Routine Level::TutorialNoticeCR() {
  co_await engine::WaitForSeconds{0.5f};
  // The hook is optional; it receives true while the tutorial is still to be done.
  if (auto& notice = GameplayHooks::Get().needTutorial) notice(!GameplayServices::Datas().haveCompleteTutorial());
}

void Level::Start() { ShowView(m_startVirtualCamera.get()); }

// Without a view or a camera manager the current camera simply stays.
void Level::ShowView(engine::VirtualCamera* view) {
  if (!view) return;
  if (CameraManager* director = CameraManager::instance()) director->ShowCamera(view);
}

void Level::StartGame() {
  if (tutoSpriteGO) tutoSpriteGO->SetActive(!GameplayServices::Datas().haveCompleteTutorial());
  ShowView(m_levelVirtualCamera.get());
}

void Level::OnRevive() {
  // The attempt goes on with the building as it stands: the player gets the level's bombs again
  // and the height decision runs once more after their detonation.
  if (m_bombManager) m_bombManager->Rearm(m_startBombStock);
  if (heightChecker) heightChecker->Rearm();
  // While this is set, HeightChecker skips its timers and FinishGame returns at once, so a revived
  // attempt could never end.
  gameIsFinished = false;
  onGameStateChanged.Raise(true);
  ShowView(m_levelVirtualCamera.get());
}

void Level::OnLevelEnd(bool isWin) { ShowView(isWin ? m_levelWonVirtualCamera.get() : m_levelFailedVirtualCamera.get()); }

// Passing false holds the elements in place: kinematic and without gravity. Elements without a
// body are skipped.
void Level::ActivateBuildingPhysics(bool shouldActivate) {
  for (auto& element : m_buildingElements) {
    if (!element || !element->rb) continue;
    element->rb->SetIsKinematic(!shouldActivate);
    element->rb->SetUseGravity(shouldActivate);
  }
}

void Level::ShakeStructure() {
  for (auto& element : m_buildingElements) {
    if (!element || !element->isCutted || !element->rb) continue;
    const float magnitude = GameplayRandom::Range(1.0f, 2.0f);
    const int side = GameplayRandom::Range(0, 2);
    glm::vec3 push = element->node().right() * magnitude;
    if (side == 1) push = -push;
    element->rb->AddRelativeForce(push, engine::ForceMode::Impulse);
  }
}

void Level::CheckBuildingList() {
  // Going backwards, an erase shifts only entries already checked: in [A, null, null, B] both
  // nulls go and none is jumped over. The test before the decrement also keeps the unsigned index
  // from wrapping on an empty list.
  for (size_t i = m_buildingElements.size(); i-- > 0;) {
    if (!m_buildingElements[i]) m_buildingElements.erase(m_buildingElements.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void Level::FinishGame(bool isVictory) {
  if (gameIsFinished) return;
  onGameStateChanged.Raise(false);
  // Set before the coroutine starts, so the half-second wait cannot let a second result in.
  gameIsFinished = true;
  StartCoroutine(FinishGameCR(isVictory));
}

engine::Routine Level::FinishGameCR(bool isVictory) {
  co_await engine::WaitForSeconds{0.5f};
  GameManager* manager = GameManager::instance();
  if (isVictory) {
    GameDatas& datas = GameplayServices::Datas();
    if (!datas.haveCompleteTutorial()) datas.SetHaveCompleteTutorial(true);
    // Has to come before LevelWon, so that the collected total already includes the bonus when the
    // manager takes over.
    AddRewardBonus(datas);
    if (manager) manager->LevelWon();
  } else if (manager) {
    manager->LevelFailed();
  }
}

void Level::OnSoftCurrencyCollected() {
  // The pickup upgrade bought on the menu multiplies every pickup's gain.
  softCurrencyCollected +=
      GameplayServices::Config().meta.mainGainPerCollectible * GameplayServices::Datas().CoinPickupMultiplier();
}

void Level::OnCurrencyArrived(uint64_t value) {
  // The characters' coin upgrade raises what they drop.
  const double raised = std::trunc(static_cast<double>(value) * GameplayServices::Datas().CharacterCoinMultiplier());
  // Clamped while still a double, since converting an out-of-range double to an integer is
  // undefined. A value of 7 with a multiplier of 1.25 gives 8.75, truncated to 8.
  const auto share = static_cast<uint64_t>(std::min(raised, 4294967295.0));
  // 32-bit signed arithmetic, wrapping as the counter always has.
  softCurrencyCollected = static_cast<int32_t>(static_cast<uint32_t>(softCurrencyCollected) + static_cast<uint32_t>(share));
}

void Level::AddRewardBonus(const GameDatas& datas) {
  // The reward upgrade adds its percentage to the reward the win panel pays (at least the
  // configured default). Coins only: nothing here changes how the level plays.
  const float percent = datas.LevelRewardBonusPercent();
  // Written as a negation so that NaN leaves too, along with zero and negative percentages.
  if (!(percent > 0.0f)) return;
  const int64_t floor = std::max(GameplayServices::Config().meta.defaultLevelMainCurrencyGain, 0);
  const int64_t reward = std::max<int64_t>(softCurrencyCollected, floor);
  // With 30 collected, a default of 50 and 25 percent, the reward is 50, the bonus 12.5 truncated
  // to 12, and the new total 62.
  const double raised = static_cast<double>(reward) + std::trunc(static_cast<double>(reward) * percent / 100.0);
  // Caps at the largest 32-bit value here, where the pickup total above wraps.
  softCurrencyCollected = static_cast<int32_t>(std::min(raised, 2147483647.0));
}

}  // namespace Tolvek
