#include "gameplay/characters/bonus_character.h"

#include "audio/feedback.h"
#include "config/game_assets.h"
#include "config/game_config.h"
#include "config/template_registry.h"
#include "gameplay/characters/animation_event_callback.h"
#include "gameplay/common/gameplay_layers.h"
#include "gameplay/flow/gameplay_hooks.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/particle_system.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

#include <glm/gtc/quaternion.hpp>

#include <cstring>
#include <optional>

namespace Tolvek {

namespace {

constexpr float kRayStart = 1.0f;   // above the feet
constexpr float kRayLength = 1.5f;  // so ground within half a unit below the feet holds it
constexpr float kHitImpulse = 50.0f;
// What the footing ray may stand on: everything but characters and bombs.
constexpr engine::LayerMask kFootingMask =
    engine::kDefaultRaycastLayers & ~engine::LayerBit(GameplayLayers::kCharacter) & ~engine::LayerBit(GameplayLayers::kBomb);

}  // namespace

std::unique_ptr<engine::Node> MakeBonusCharacter(const CharacterLook& look) {
  auto root = std::make_unique<engine::Node>("BonusCharacter");
  BuildBonusCharacter(*root, look);
  return root;
}

BonusCharacter* BuildBonusCharacter(engine::Node& node, const CharacterLook& look) {
  engine::Node* root = &node;
  root->SetLayer(GameplayLayers::kCharacter);
  auto* model = BuildCharacter(*root, look);
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  // From the knees to above the head: a body falling on it or swinging into it touches it; the
  // floor under its feet never does.
  auto* trigger = root->AddComponent<engine::CapsuleCollider>(0.3f, 1.45f, 1, glm::vec3(0.0f, 0.95f, 0.0f));
  trigger->SetIsTrigger(true);
  Ragdoll* ragdoll = Ragdoll::AddTo(*root, model->bodyParts);
  auto* events = root->AddComponent<AnimationEventCallback>();
  events->animator = root->GetComponent<engine::Animator>();
  auto* character = root->AddComponent<BonusCharacter>();
  character->m_ragdoll = ragdoll;
  character->m_anim = root->GetComponent<engine::Animator>();
  character->m_col = trigger;
  character->m_rb = body;
  character->m_renderer = model;
  return character;
}

void BonusCharacter::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_ragdoll);
  map.Remap(m_anim);
  map.Remap(m_col);
  map.Remap(m_rb);
  map.Remap(m_renderer);
  map.Remap(m_footing);
}

void BonusCharacter::Awake() {
  // Asked at every build of a level: the level templates are shared and built once.
  if (const std::optional<EquippedOutfit> outfit = GameplayServices::Outfit()) WearOutfit(*outfit);
  if (engine::Rigidbody* body = m_rb.get()) body->SetSleepThresholds(0.0f, 0.0f);
  if (Ragdoll* ragdoll = m_ragdoll.get()) {
    engine::Ref<BonusCharacter> self(this);
    // A part lost through the ground or off the level counts as the crush (once, like any).
    ragdoll->onPartLost = [self] {
      if (BonusCharacter* character = self.get()) character->OnHit(nullptr);
    };
  }
}

void BonusCharacter::WearOutfit(const EquippedOutfit& outfit) {
  CharacterModel* model = m_renderer.get();
  if (!model) return;
  const CharacterLook look = model->look().Wearing(outfit);
  if (look != model->look()) model->Dress(look);
}

float BonusCharacter::IdleValueFor(const glm::vec3& position) {
  // splitmix64 over the position's bits: the same place idles the same way in every play.
  uint64_t z = 0x6A09E667F3BCC909ull;
  for (float component : {position.x, position.y, position.z}) {
    uint32_t bits = 0;
    std::memcpy(&bits, &component, sizeof(bits));
    z += 0x9E3779B97F4A7C15ull ^ bits;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
  }
  return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

void BonusCharacter::Start() {
  // Drawn from where it stands, not from the gameplay's random numbers: placing characters in a
  // level must not change the numbers its collapse is made of, and a replay idles alike.
  if (engine::Animator* animator = m_anim.get()) animator->SetFloat("Idle", IdleValueFor(node().position()));
}

bool BonusCharacter::FootingUnchanged() const {
  const engine::Collider* footing = m_footing.get();
  if (!footing || !footing->isActiveAndEnabled() || footing->isTrigger()) return false;
  if (!(kFootingMask & engine::LayerBit(footing->node().layer()))) return false;
  if (const engine::Rigidbody* body = footing->attachedRigidbody(); body && !body->isActiveAndEnabled()) return false;
  return footing->node().transformVersion() == m_footingVersion && node().transformVersion() == m_standingVersion;
}

void BonusCharacter::FixedUpdate() {
  if (m_alreadyUsed) return;
  // A worker on the ground or on a roof at rest keeps its footing without asking the world
  // every step: only a move of either sends the ray again.
  if (FootingUnchanged()) return;
  engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  if (!world) return;
  const glm::vec3 up = node().up();
  const auto hit = world->Raycast(node().position() + up * kRayStart, -up, kRayLength, kFootingMask,
                                  engine::QueryTriggerInteraction::Ignore);
  if (!hit) {
    m_footing = {};
    OnHit(nullptr);
    return;
  }
  // Versions read clean (the positions were just read), so any later move shows.
  m_footing = hit->collider;
  (void)hit->collider->node().position();
  m_footingVersion = hit->collider->node().transformVersion();
  m_standingVersion = node().transformVersion();
}

void BonusCharacter::OnTriggerEnter(engine::Collider& other) {
  // Only a body that the physics moves: a frozen building and the character's own parts do not count.
  engine::Rigidbody* body = other.attachedRigidbody();
  if (!body || body->isKinematic()) return;
  if (body->node().IsChildOf(&node())) return;
  OnHit(&other);
}

void BonusCharacter::OnHit(engine::Collider* hitter) {
  if (m_alreadyUsed) return;
  m_alreadyUsed = true;
  if (engine::Collider* trigger = m_col.get()) trigger->SetEnabled(false);
  Ragdoll* ragdoll = m_ragdoll.get();
  if (ragdoll) ragdoll->RagdollAnimatorSwitch(m_anim.get(), true);

  const uint64_t bonus = GameplayServices::Get().config ? GameplayServices::Config().game.bonusCurrency : 0;
  engine::Ref<BonusCharacter> self(this);
  const glm::vec3 from = m_renderer.get() && m_renderer->bodyParts.middleSpine ? m_renderer->bodyParts.middleSpine->position()
                                                                             : node().position();
  GameplayHooks::FlyCoins(bonus, from, [self, bonus](uint64_t share) {
    if (BonusCharacter* character = self.get()) {
      character->OnCurrencyArrived(share);
    } else {
      // The character went while its coins were still flying: they still count.
      onCurrencyArrived.Raise(2 * bonus);
    }
  });

  if (engine::Rigidbody* body = m_rb.get()) body->SetUseGravity(true);
  Feedback::PlayGlobalHaptic(HapticType::LightImpact, true);
  PlayCrushBurst();

  if (hitter && ragdoll) {
    engine::Rigidbody* hitBody = hitter->attachedRigidbody();
    if (!hitBody) hitBody = hitter->node().GetComponentInChildren<engine::Rigidbody>();
    engine::Rigidbody* root = ragdoll->rootBody();
    if (hitBody && root) root->AddForce(kHitImpulse * hitBody->velocity(), engine::ForceMode::Impulse);
  }
  if (CharacterModel* model = m_renderer.get()) model->Tint(kCrushedGrey);
}

void BonusCharacter::OnCurrencyArrived(uint64_t /*share*/) {
  // Every arriving flight pays twice the character's bonus, whatever its own share.
  const uint64_t bonus = GameplayServices::Get().config ? GameplayServices::Config().game.bonusCurrency : 0;
  onCurrencyArrived.Raise(2 * bonus);
}

void BonusCharacter::PlayCrushBurst() {
  const GameplayServices& services = GameplayServices::Get();
  if (!services.assets || !services.templates) return;
  const std::string& name = services.assets->crushCharacterBonusParticles;
  if (name.empty()) return;
  auto made = services.templates->Instantiate(name);
  if (!made) {
    engine::log::Error("BonusCharacter: crush effect: {}", made.Error());
    return;
  }
  Level* level = node().GetComponentInParent<Level>();
  engine::Node* parent = level ? &level->node() : node().parent();
  engine::Scene* scene = node().scene();
  if (!scene) return;
  engine::Node* effect = scene->Adopt(std::move(made).Value(), parent);
  effect->SetPositionAndRotation(node().position(), glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play(true);
}

}  // namespace Tolvek
