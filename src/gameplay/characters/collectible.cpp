/*
 * Builds a coin pickup and runs it from waiting to gone. While it waits, Update turns the model.
 * The first touch by a "Player" object sets m_collected, which ends the spin and blocks further
 * touches. From there two independent timers start: the shrink tween that ends in the node's
 * destruction, and a coroutine that fires the collected action. Timers and callbacks hold Refs and
 * look them up again when they run, so an object destroyed meanwhile is skipped.
 */
#include "gameplay/characters/collectible.h"

#include "audio/feedback.h"
#include "platform/mesh/character_shapes.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Tolvek {

namespace {

// The Ref is resolved only after the wait, so the action is dropped if the collectible has gone by
// then. The 0.15 s delay is half of the 0.3 s shrink that ends in destruction; keep it the shorter
// of the two.
engine::Routine CollectedAfter(engine::Ref<Collectible> collectible, float seconds) {
  co_await engine::WaitForSecondsRealtime{seconds};
  if (Collectible* c = collectible.get()) c->InvokeCollectedAction();
}

}  // namespace

// The builder's references point into the template's own tree; after cloning they must point at
// the clone's nodes, or a pickup would stop and hide parts of the template.
void Collectible::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_renderer);
  map.Remap(m_loopPS);
  map.Remap(m_collisionPS);
}

void Collectible::Update() {
  if (m_collected || m_spinSpeed == 0.0f) return;
  if (engine::Node* model = m_renderer.get()) {
    const float turn = glm::radians(m_spinSpeed * engine::Time::Get().deltaTime);
    // Multiplying the turn on the left applies it about the parent's up axis, so a tilted model
    // still spins upright. At 140 degrees per second, a 0.02 s frame turns it 2.8 degrees.
    model->SetLocalRotation(glm::angleAxis(turn, glm::vec3(0, 1, 0)) * model->localRotation());
  }
}

// The order matters: the burst leaves the tree before OnPickupAction starts shrinking the root,
// otherwise it would shrink and be destroyed with the coin.
void Collectible::OnTriggerEnter(engine::Collider& other) {
  if (m_collected || !other.node().CompareTag("Player")) return;
  if (engine::ParticleSystem* loop = m_loopPS.get()) loop->Stop(true);
  if (engine::ParticleSystem* burst = m_collisionPS.get()) {
    burst->Play(true);
    engine::Node& effect = burst->node();
    effect.SetParent(node().parent(), true);  // it outlives the collectible
    // The burst now belongs to the collectible's parent and may be destroyed along with it before
    // the 3 s are over, hence the Ref and the check.
    engine::Ref<engine::Node> keep(&effect);
    engine::tween::DelayedCall(kPickupEffectLife, [keep] {
      if (engine::Node* n = keep.get()) engine::Destroy(n);
    });
  }
  m_collected = true;
  OnPickupAction();
  DelayInvokeCollectedAction(kCollectedDelay);
}

void Collectible::OnPickupAction() {
  Feedback::PlayHapticDirect(HapticType::LightImpact);
  engine::Node* target = &node();
  engine::Ref<engine::Node> self(target);
  engine::Ref<engine::Node> model = m_renderer;
  // The tween scales the root, so model and sparkle shrink together. InBack makes it swell
  // slightly before it collapses.
  engine::tween::Scale(target, glm::vec3(0.0f), kShrinkSeconds).SetEase(engine::Ease::InBack).OnComplete([self, model] {
    if (engine::Node* m = model.get()) m->SetActive(false);
    if (engine::Node* n = self.get()) engine::Destroy(n);
  });
}

void Collectible::DelayInvokeCollectedAction(float seconds) {
  StartCoroutine(CollectedAfter(engine::Ref<Collectible>(this), seconds));
}

std::unique_ptr<engine::Node> MakeCoinCollectible() {
  auto root = std::make_unique<engine::Node>("CoinCollectible");
  BuildCoinCollectible(*root);
  return root;
}

// The node owns the returned component. The trigger's 0.45 radius reaches past the coin's 0.3, so
// a near touch already collects it.
CollectibleSoftCurrency* BuildCoinCollectible(engine::Node& node) {
  engine::Node* root = &node;
  auto* trigger = root->AddComponent<engine::SphereCollider>(0.45f);
  trigger->SetIsTrigger(true);
  auto* coin = root->AddComponent<CollectibleSoftCurrency>();
  coin->m_spinSpeed = 140.0f;

  engine::Node* model = root->CreateChild("Coin");
  // The meshes are static and shared by all coins, while the materials are created anew on each
  // call.
  static const auto disc = [] {
    auto mesh = engine::mesh::MakeLathe({{0.0f, 0.045f}, {0.27f, 0.045f}, {0.3f, 0.0f}, {0.27f, -0.045f}, {0.0f, -0.045f}}, 28);
    // Tips the lathe's axis from Y to Z, so the coin stands on edge and its faces show in turn as
    // it spins about Y.
    engine::mesh::TransformMesh(mesh, glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0))));
    return engine::Mesh::Share(std::move(mesh), "Coin");
  }();
  static const auto rim = [] {
    auto mesh = engine::mesh::MakeRing(0.22f, 0.025f, 360.0f, 28, 8);
    return engine::Mesh::Share(std::move(mesh), "CoinMark");
  }();
  auto gold = engine::Material::CreateLit(engine::ColorFromHex(0xF7C531), "Coin");
  gold->SetFloat("_Specular", 0.9f);
  gold->SetColor("_EmissionColor", engine::ColorFromHex(0x3A2A00));
  model->AddComponent<engine::MeshRenderer>(disc, gold);
  for (float side : {-1.0f, 1.0f}) {
    engine::Node* mark = model->CreateChild("Mark");
    // 0.045 is the disc's half thickness in the profile above; change both together or the marks
    // sink in or float off.
    mark->SetLocalPosition({0.0f, 0.0f, 0.045f * side});
    mark->AddComponent<engine::MeshRenderer>(rim, engine::Material::CreateLit(engine::ColorFromHex(0xE0A21C), "CoinMark"));
  }
  coin->m_renderer = model;

  engine::ParticleSettings sparkle;
  sparkle.looping = true;
  sparkle.duration = 1.0f;
  sparkle.rateOverTime = 6.0f;
  sparkle.startLifetime = {0.4f, 0.8f};
  sparkle.startSpeed = {0.1f, 0.4f};
  sparkle.startSize = {0.06f, 0.14f};
  sparkle.startColorA = engine::ColorFromHex(0xFFF4B0);
  sparkle.startColorB = engine::ColorFromHex(0xFFD54A);
  sparkle.shape = engine::ParticleShape::Sphere;
  sparkle.shapeRadius = 0.35f;
  sparkle.sizeOverLifetime.keys = {{0.0f, 0.0f}, {0.3f, 1.0f}, {1.0f, 0.0f}};
  sparkle.blend = engine::BlendMode::Additive;
  engine::Node* loop = root->CreateChild("Sparkle");
  coin->m_loopPS = loop->AddComponent<engine::ParticleSystem>(sparkle);

  engine::ParticleSettings burst;
  burst.looping = false;
  // Nothing is emitted until the touch calls Play. The last particle is gone by about 0.5 + 0.6 =
  // 1.1 s, well inside kPickupEffectLife.
  burst.playOnAwake = false;
  burst.duration = 0.5f;
  burst.rateOverTime = 0.0f;
  burst.bursts = {engine::ParticleBurst{0.0f, 18, 1, 0.1f}};
  burst.startLifetime = {0.3f, 0.6f};
  burst.startSpeed = {2.0f, 4.0f};
  burst.startSize = {0.1f, 0.22f};
  burst.startColorA = engine::ColorFromHex(0xFFE066);
  burst.startColorB = engine::ColorFromHex(0xFFB020);
  burst.shape = engine::ParticleShape::Sphere;
  burst.shapeRadius = 0.1f;
  burst.gravityModifier = 0.4f;
  burst.drag = 1.5f;
  burst.sizeOverLifetime.keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
  burst.sprite = engine::ParticleSprite::Coin;
  engine::Node* pickup = root->CreateChild("PickupBurst");
  coin->m_collisionPS = pickup->AddComponent<engine::ParticleSystem>(burst);
  return coin;
}

}  // namespace Tolvek
