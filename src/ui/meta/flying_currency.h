// Flying currency: small currency icons that fly to a counter and report their share on arrival,
// so a gain is seen landing (coins out of a crushed bonus character, out of a reward button, into
// the currency bar).
//
//   UIToUIFlyingElement / UIToUIFlyingElementPool   an icon across the screen, from a screen
//       point toward an interface node: a bounce-in, a burst in a random direction that turns
//       toward the target, arrival within `m_maxSquareDist` (after at least 0.2 s).
//   WorldToUIFlyingCurrency / WorldToUIFlyingCurrencyPool   an icon between a point of the 3-D
//       scene (seen through the main camera) and the currency bar's counter, either way.
//
// An amount is split into flights (SplitFlightShares): up to M units fly one unit each; more fly
// as exactly M flights whose shares add up to the amount. Flights spawn one per spawn interval.
//
// Rules a caller keeps:
//   - Every flight reports its currency exactly once: on arrival, or, when it is cut short (its
//     pool hides every element, the scene goes), at that moment, so nothing credited on arrival
//     is ever lost.
//   - A level-bound flight (the default of the pools' SpawnCurrency, the gameplay's coins) arrives
//     at once on the first frame the game is not `InGame`; a screen flight (`FlightRule::Always`,
//     the reward screens, which run after the level) flies whatever the game state.
//   - Start positions are screen points (pixels, bottom-left origin); motion is measured in the
//     canvas's reference units, so it looks the same on any screen. Main thread only.
//
// The scene's pools are built by CreateFlyingCurrencyPools, which also connects the push
// buttons' flying payout (PushButton::SpawnFlyingCurrencyToUI) to them.
#pragma once

#include "config/currency.h"
#include "data/pool.h"
#include "ui/meta/currency_display.h"
#include "platform/canvas/image.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::ui {
class Canvas;
}

namespace Tolvek {

using CurrencyArrived = std::function<void(const Currency&)>;
using CurrencySpawned = std::function<void(uint64_t share)>;

enum class FlightRule {
  LevelBound,  // arrives at once when the game is not InGame
  Always,      // flies whatever the game state
};

// The shares of an amount split into at most `maxFlights` flights (see the top of this file).
std::vector<uint64_t> SplitFlightShares(uint64_t amount, int maxFlights);

class UIToUIFlyingElement : public engine::ComponentBase<UIToUIFlyingElement>, public IPooledElement {
 public:
  // --- scene data
  engine::AnimationCurve m_bounceAppearCurve{{{0.0f, 0.0f, 0.0f, 4.0f}, {0.6f, 1.12f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}};
  engine::AnimationCurve m_speedCurve{{{0.0f, 0.45f, -1.5f, -1.5f}, {0.18f, 0.2f, 0.0f, 0.0f}, {0.6f, 1.0f, 1.2f, 0.0f}}};
  engine::AnimationCurve m_changeDirCurve{{{0.1f, 0.0f, 0.0f, 0.0f}, {0.55f, 1.0f, 0.0f, 0.0f}}};
  glm::vec2 m_startForcedDirInfluence{0.0f};
  glm::vec2 m_startDirRndMagnitudeMinMax{0.7f, 1.0f};
  glm::vec2 m_sizeRndMinMax{0.8f, 1.1f};
  float m_maxSpeed = 2000.0f;       // reference units per second
  float m_maxScale = 1.5f;
  float m_maxSquareDist = 30000.0f;  // squared reference units: arrived
  engine::Ref<CurrencyDisplay> m_currencyDisplay;

  Currency currency;
  // One-shot: run and cleared at arrival and at the end of the hide.
  std::function<void()> onArrivedAtTarget;
  std::function<void()> onHideFinished;

  // Starts a flight from a screen point toward `target` (nullptr: stays where it is and arrives
  // after the minimum time). `onArrived` gets the element's currency once.
  void StartFlight(glm::vec2 startScreenPos, engine::Node* target, CurrencyArrived onArrived,
                   FlightRule rule = FlightRule::LevelBound);
  bool isFlying() const { return m_flying; }
  float flightTime() const { return m_t; }
  // Position in reference units from the canvas centre.
  glm::vec2 currentPos() const { return m_currentPos; }

  void OnElementWasPutInPool() override;
  void OnElementWasTakenFromPool() override {}
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDestroy() override;

 private:
  engine::Routine FlyCR();
  void Report();
  bool KeepsFlying() const;
  float CanvasScale() const;
  glm::vec2 TargetPos() const;
  void Place();

  float m_t = 0.0f;
  glm::vec2 m_currentPos{0.0f};
  glm::vec2 m_rndDir{0.0f};
  glm::vec2 m_dirToTarget{0.0f};
  glm::vec2 m_currentDir{0.0f};
  float m_currentSpeed = 0.0f;
  float m_currentDistToTargetSquare = 999.0f;
  float m_sizeFactor = 1.0f;
  bool m_flying = false;
  FlightRule m_rule = FlightRule::LevelBound;
  engine::Ref<engine::Node> m_target;
  CurrencyArrived m_onArrived;
  struct Running {
    engine::Tween scale, move;
    engine::RoutineHandle flight;
  };
  engine::ui::Transient<Running> m_running;
};

class UIToUIFlyingElementPool : public Pool<UIToUIFlyingElement, UIToUIFlyingElementPool> {
 public:
  int m_maxSpawn = 10;
  float m_spawnInterval = 0.1f;
  engine::Ref<engine::Node> m_uiTarget;  // default target

  // The split spawn toward `uiTarget`, one flight per interval; `onOneSpawn` before each.
  engine::RoutineHandle SpawnCurrency(const std::string& type, uint64_t amount, glm::vec2 startPos,
                                      engine::Node* uiTarget, CurrencyArrived onOneArrived,
                                      CurrencySpawned onOneSpawn = nullptr, FlightRule rule = FlightRule::LevelBound);
  // The same with an empty type (each element keeps the currency it carried) toward `m_uiTarget`.
  engine::RoutineHandle SpawnCurrency(uint64_t amount, glm::vec2 startPos, CurrencyArrived onOneArrived,
                                      CurrencySpawned onOneSpawn = nullptr);
  // One flight carrying the whole amount.
  UIToUIFlyingElement* SpawnCurrencyOnce(uint64_t amount, glm::vec2 startPos, CurrencyArrived onArrivedAction);
  UIToUIFlyingElement* SpawnCurrencyOnce(const std::string& type, uint64_t amount, glm::vec2 startPos,
                                         engine::Node* uiTarget, CurrencyArrived onArrivedAction,
                                         FlightRule rule = FlightRule::LevelBound);
  // An element from the pool, parented to the pool; an empty `type` keeps its last currency.
  UIToUIFlyingElement* Spawn(const std::string& type, uint64_t amount, glm::vec2 startPos, engine::Node* uiTarget,
                             CurrencyArrived onArrivedAction, FlightRule rule = FlightRule::LevelBound);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine SplitSpawnCR(std::string type, std::vector<uint64_t> shares, glm::vec2 startPos,
                               engine::Ref<engine::Node> uiTarget, CurrencyArrived onOneArrived,
                               CurrencySpawned onOneSpawn, FlightRule rule);
};

class WorldToUIFlyingCurrency : public engine::ComponentBase<WorldToUIFlyingCurrency>, public IPooledElement {
 public:
  // --- scene data
  engine::Ref<engine::ui::Image> m_image;
  engine::Ref<engine::ui::RectTransform> m_rectTransform;
  float m_animationTime = 1.0f;
  engine::Ease m_animationEaseToUI = engine::Ease::InSine;
  engine::Ease m_animationEaseFromUI = engine::Ease::OutSine;
  float m_randomOffsetMax = 0.05f;  // share of the screen height

  // Toward the bar (`isUIToWorld` false) or from it to the scene point; `follow` (may be null)
  // replaces the point and is followed while it lives.
  void StartFlight(const Currency& currency, const glm::vec3& worldPoint, engine::Node* follow, bool isUIToWorld,
                   CurrencyArrived onArrived);
  bool isFlying() const { return m_flying; }
  float transition() const { return m_transition; }

  void OnElementWasPutInPool() override;
  void OnElementWasTakenFromPool() override {}
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Position();
  void Report();
  glm::vec2 BarPoint() const;
  glm::vec2 ScenePoint() const;

  float m_transition = 0.0f;
  glm::vec2 m_position{0.0f};
  glm::vec3 m_targetPoint{0.0f};
  engine::Ref<engine::Node> m_targetFollow;
  Currency m_currency;
  bool m_isUIToWorld = false;
  glm::vec2 m_randomOffset{0.0f};
  CurrencyArrived m_onCurrencyArrived;
  bool m_flying = false;
};

class WorldToUIFlyingCurrencyPool : public Pool<WorldToUIFlyingCurrency, WorldToUIFlyingCurrencyPool> {
 public:
  int m_maxSpawnAtOnce = 10;
  float m_spawnInterval = 0.1f;

  engine::RoutineHandle SpawnCurrency(const std::string& type, uint64_t amount, const glm::vec3& position,
                                      bool isSpending, CurrencyArrived onOneArrived,
                                      CurrencySpawned onOneSpawn = nullptr);
  WorldToUIFlyingCurrency* SpawnCurrencyOnce(const std::string& type, uint64_t amount, const glm::vec3& position,
                                             bool isSpending, CurrencyArrived onArrived);
  WorldToUIFlyingCurrency* Spawn(const std::string& type, uint64_t amount, const glm::vec3& position,
                                 bool isSpending, CurrencyArrived onArrived);

 private:
  engine::Routine SplitSpawnCR(std::string type, std::vector<uint64_t> shares, glm::vec3 position, bool isSpending,
                               CurrencyArrived onOneArrived, CurrencySpawned onOneSpawn);
};

// --- the game's uses

// Flies `amount` of a currency from a screen point into the currency bar's counter of that
// currency. `CreditOnArrival`: each landing share goes into the wallet then (the push buttons'
// payout). `AlreadyCredited`: the wallet has the amount already (or gets it right after this
// call); the bar holds it back and counts it in as the shares land, with a coin sound and a
// light haptic for each. Without a pool or a bar, a credit on arrival happens at once.
enum class BarCredit { CreditOnArrival, AlreadyCredited };
void FlyCurrencyIntoBar(const std::string& type, uint64_t amount, glm::vec2 startScreenPos, BarCredit credit);

// Coins of the level from a point of the 3-D scene (seen through the main camera) to the pool's
// default target (the game HUD's counter), level-bound; `onOneArrived` for each landing share.
// Without a pool every share arrives at once. For the gameplay, through a seam filled in app/.
void SpawnFlyingCurrencyFromWorldPoint(const glm::vec3& worldPoint, uint64_t amount, CurrencyArrived onOneArrived);

// The scene's two pools with their coin templates, on a layer stretched over `canvasRoot` (put it
// last so the coins fly over every screen); connects the push buttons' flying payout.
struct FlyingCurrencyPools {
  UIToUIFlyingElementPool* uiPool = nullptr;
  WorldToUIFlyingCurrencyPool* worldPool = nullptr;
};
FlyingCurrencyPools CreateFlyingCurrencyPools(engine::Node& canvasRoot, const std::string& name = "FlyingCurrency");

}  // namespace Tolvek
