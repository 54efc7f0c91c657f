// Pickups: a collectible disappears when an object tagged "Player" touches its trigger (a body
// moving into it: a falling piece tagged so). It stops its idle effect, plays its pickup effect
// (which outlives it by 3 s), plays the light haptic, shrinks to nothing over 0.3 s and is
// destroyed; 0.15 s of real time after the touch its collected action runs. The soft-currency
// collectible's action raises `onSoftCurrencyCollected`, for which the level adds
// `mainGainPerCollectible` to the attempt.
//
// `CollisionWall` marks authored walls; it has no behaviour.
#pragma once

#include "gameplay/level/level_currency_events.h"
#include "platform/physics/contact_handler.h"
#include "platform/render/particle_system.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/object.h"

#include <memory>

namespace Tolvek {

class Collectible : public engine::ComponentBase<Collectible>, public engine::ContactHandler {
 public:
  static constexpr float kShrinkSeconds = 0.3f;
  static constexpr float kCollectedDelay = 0.15f;
  static constexpr float kPickupEffectLife = 3.0f;

  engine::Ref<engine::Node> m_renderer{};  // the drawn model, shrunk and hidden on pickup
  engine::Ref<engine::ParticleSystem> m_loopPS{};
  engine::Ref<engine::ParticleSystem> m_collisionPS{};
  bool m_collected = false;
  float m_spinSpeed = 0.0f;  // degrees per second about the up axis while waiting

  virtual void OnPickupAction();
  virtual void DelayInvokeCollectedAction(float seconds);
  virtual void InvokeCollectedAction() {}

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

class CollectibleSoftCurrency : public engine::ComponentBase<CollectibleSoftCurrency, Collectible> {
 public:
  static inline engine::Event<>& onSoftCurrencyCollected = LevelCurrencyEvents::onSoftCurrencyCollected;
  void InvokeCollectedAction() override { onSoftCurrencyCollected.Raise(); }
};

class CollisionWall : public engine::ComponentBase<CollisionWall> {};

// A spinning coin on a trigger sphere, with its sparkle and its pickup burst.
std::unique_ptr<engine::Node> MakeCoinCollectible();
CollectibleSoftCurrency* BuildCoinCollectible(engine::Node& node);

}  // namespace Tolvek
