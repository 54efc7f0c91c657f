// A bonus character standing on or around the building. Hit by a moving body (a trigger contact
// with a dynamic rigid body) or left without footing (nothing under its feet within half a
// unit), it is crushed, once: its trigger goes off, it falls as a ragdoll, coins fly from it to
// the currency display (each arriving flight raises `onCurrencyArrived(2 × bonusCurrency)`, which
// the level adds to the attempt's soft currency), a haptic plays, the crush burst goes off, the
// hitter's blow carries into the ragdoll and the character turns grey. It stays crushed until
// the level is destroyed.
//
// As it wakes in a level it puts on the player's equipped skin, haircut and accessory (through
// GameplayServices; its skin tone stays its own), so every level built after a change of
// equipment shows it. The look is only drawn: bodies, colliders and joints are the same in
// every outfit, so a collapse plays alike whatever the player wears.
//
// Built by MakeBonusCharacter: the character model, a kinematic body with a capsule trigger
// around it (clear of its feet, so the floor it stands on never touches it), its Ragdoll and its
// AnimationEventCallback.
#pragma once

#include "gameplay/characters/character_model.h"
#include "gameplay/characters/ragdoll.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level_currency_events.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_handler.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <memory>

namespace engine {
class Animator;
}

namespace Tolvek {

class BonusCharacter : public engine::ComponentBase<BonusCharacter>, public engine::ContactHandler {
 public:
  // Raised for every arriving coin flight (the level and the HUD listen).
  static inline engine::Event<uint64_t>& onCurrencyArrived = LevelCurrencyEvents::onCurrencyArrived;

  bool m_alreadyUsed = false;
  engine::Ref<Ragdoll> m_ragdoll{};
  engine::Ref<engine::Animator> m_anim{};
  engine::Ref<engine::Collider> m_col{};
  engine::Ref<engine::Rigidbody> m_rb{};
  engine::Ref<CharacterModel> m_renderer{};

  // Crushes the character (once); `hitter` may be null (lost footing).
  void OnHit(engine::Collider* hitter);
  void OnCurrencyArrived(uint64_t share);
  bool crushed() const { return m_alreadyUsed; }
  // Dresses the character in the outfit's items (an empty id keeps its own of that kind).
  void WearOutfit(const EquippedOutfit& outfit);

  void RemapReferences(const engine::CloneMap& map) override;
  // The "Idle" value in [0, 1) of a character standing at `position`.
  static float IdleValueFor(const glm::vec3& position);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void PlayCrushBurst();
  // Whether the collider the footing ray found last is still there, where it was, under a
  // character that has not moved: the same ray would find it again (and cost a world query).
  bool FootingUnchanged() const;

  engine::Ref<engine::Collider> m_footing{};
  uint64_t m_footingVersion = 0;
  uint64_t m_standingVersion = 0;
};

// Grey of a crushed character.
constexpr engine::Color kCrushedGrey{0.55f, 0.55f, 0.57f, 1.0f};

// A bonus character wearing `look`, standing on its node's origin and facing -Z.
std::unique_ptr<engine::Node> MakeBonusCharacter(const CharacterLook& look);
BonusCharacter* BuildBonusCharacter(engine::Node& node, const CharacterLook& look);

}  // namespace Tolvek
