// One playable stage, built by the game manager from a level template: the building (its
// elements), the bomb manager with the stock, the height checker with its target line, the
// tutorial hints and the camera views of each phase. Keeps the building frozen until the bombs
// have gone off, keeps the element list current, counts the soft currency of the attempt, shows
// the view of each phase and turns the height verdict into a win or a loss after half a second.
// A new attempt is always a new level object; nothing is reset in place.
#pragma once

#include "platform/camera_rig/virtual_camera.h"
#include "platform/events/event.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tolvek {

class BombManager;
class GameDatas;
class BuildingElement;
class HeightChecker;
struct SlicedPieces;

// What a level template authors. Copying a level copies exactly this, and every reference in it
// (a Ref or a list of Refs) is pointed into the copy by RemapReferences without a list of names:
// a field added here is copied and remapped with the others.
struct LevelAuthored {
  std::vector<std::string> currencyKeys{};
  engine::Ref<BombManager> m_bombManager{};
  int m_startBombStock = 0;
  engine::Ref<engine::Node> tutoSpriteGO{};  // shown from the start of play until the tutorial is done
  std::vector<engine::Ref<BuildingElement>> m_buildingElements{};
  engine::Ref<HeightChecker> heightChecker{};
  std::vector<engine::Ref<engine::Node>> tutoObjToDisable{};
  engine::Ref<engine::VirtualCamera> m_startVirtualCamera{};
  engine::Ref<engine::VirtualCamera> m_levelVirtualCamera{};
  engine::Ref<engine::VirtualCamera> m_finisherVirtualCamera{};
  engine::Ref<engine::VirtualCamera> m_levelWonVirtualCamera{};
  engine::Ref<engine::VirtualCamera> m_levelFailedVirtualCamera{};
  std::vector<engine::Ref<engine::VirtualCamera>> captureLevelVCameras{};
};

class Level : public engine::ComponentBase<Level>, public LevelAuthored {
 public:
  Level() = default;
  // The authored fields only; the state of a copy starts fresh.
  Level(const Level& other) : engine::ComponentBase<Level>(other), LevelAuthored(other) {}
  void RemapReferences(const engine::CloneMap& map) override;

  // Raised with false when the outcome is decided, with true when a revive reopens it.
  static inline engine::Event<bool> onGameStateChanged;

  // --- state
  bool gameIsFinished = false;
  int32_t softCurrencyCollected = 0;

  BombManager* bombManager() const { return m_bombManager.get(); }
  engine::VirtualCamera* m_inGameVirtualCamera() const { return m_levelVirtualCamera.get(); }
  // "LEVEL " followed by the number of levels won.
  std::string displayedName() const;

  // --- operations
  void Initialize();
  void ActivateBuildingPhysics(bool shouldActivate);
  void ShakeStructure();
  void CheckBuildingList();
  // Adds the pieces of a cut to m_buildingElements, moving them under the level (keeping their
  // world pose) unless they were made there.
  void AdoptCutPieces(const SlicedPieces& pieces);
  void FinishGame(bool isVictory);
  void OnCurrencyArrived(uint64_t value);
  virtual void OnSoftCurrencyCollected();
  // On a win: the reward upgrade's bonus, before the win panel reads the reward.
  void AddRewardBonus(const GameDatas& datas);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  virtual void StartGame();
  virtual void OnRevive();
  virtual void OnLevelEnd(bool isWin);

 private:
  engine::Routine TutorialNoticeCR();
  engine::Routine FinishGameCR(bool isVictory);
  void ShowView(engine::VirtualCamera* view);

  engine::SubscriptionBag m_subscriptions{};
  engine::Subscription m_currencyArrivedSubscription{};
};

}  // namespace Tolvek
