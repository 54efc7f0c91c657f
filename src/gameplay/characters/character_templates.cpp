/*
 * Builds one-shot particle effects and puts them, with the bonus character and the coin, into a
 * registry under string names. Each effect maker takes the common settings from Burst, overrides
 * shape, colour and motion, and returns a new node owned by the caller. Registration passes on the
 * makers rather than finished nodes, so each call to a maker gives a separate instance.
 */
#include "gameplay/characters/character_templates.h"

#include "config/game_assets.h"
#include "config/template_registry.h"
#include "gameplay/characters/bonus_character.h"
#include "gameplay/characters/collectible.h"
#include "platform/render/particle_system.h"

#include <glm/gtc/quaternion.hpp>

namespace Tolvek {

namespace {

// With a zero emission rate, particles come only from the burst entry. Lifetimes spread over the
// upper half of the given value: 1.1 gives 0.55 to 1.1 seconds.
engine::ParticleSettings Burst(int count, float lifetime, engine::RandomRange speed, engine::RandomRange size) {
  engine::ParticleSettings s;
  s.looping = false;
  s.playOnAwake = true;
  s.duration = lifetime;
  s.rateOverTime = 0.0f;
  s.bursts = {engine::ParticleBurst{0.0f, count, 1, 0.1f}};
  s.startLifetime = {lifetime * 0.5f, lifetime};
  s.startSpeed = speed;
  s.startSize = size;
  s.destroyOnFinish = true;
  return s;
}

// Coins and a puff of dust from a crushed character (placed rotated -90° about x: shoots up).
std::unique_ptr<engine::Node> MakeCrushBurst() {
  auto root = std::make_unique<engine::Node>("CrushBonusBurst");
  engine::ParticleSettings coins = Burst(16, 1.1f, {4.0f, 7.0f}, {0.18f, 0.3f});
  coins.shape = engine::ParticleShape::Cone;
  coins.coneAngle = 35.0f;
  coins.shapeRadius = 0.2f;
  coins.gravityModifier = 1.0f;
  coins.startColorA = engine::ColorFromHex(0xFFE066);
  coins.startColorB = engine::ColorFromHex(0xF5B82E);
  coins.angularVelocity = {-360.0f, 360.0f};
  coins.sprite = engine::ParticleSprite::Coin;
  // Coins keep full size for 80% of their life, then shrink to nothing; one living 1.0 s shrinks
  // during its last 0.2 s.
  coins.sizeOverLifetime.keys = {{0.0f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}};
  root->AddComponent<engine::ParticleSystem>(coins);
  // The dust's longest life, 0.9 s, stays below the root system's 1.1 s duration; keep that order
  // if either is retimed, since both systems carry destroyOnFinish.
  engine::ParticleSettings dust = Burst(14, 0.9f, {0.8f, 2.0f}, {0.35f, 0.7f});
  dust.shape = engine::ParticleShape::Sphere;
  dust.shapeRadius = 0.3f;
  dust.drag = 2.0f;
  dust.startColorA = engine::ColorFromHex(0xE8E2D6, 0.8f);
  dust.startColorB = engine::ColorFromHex(0xBDB4A6, 0.7f);
  dust.sizeOverLifetime.keys = {{0.0f, 0.5f}, {1.0f, 1.4f}};
  dust.colorOverLifetime.keys = {{0.0f, engine::colors::white}, {1.0f, engine::Color(1.0f, 1.0f, 1.0f, 0.0f)}};
  root->CreateChild("Dust")->AddComponent<engine::ParticleSystem>(dust);
  return root;
}

std::unique_ptr<engine::Node> MakeSplash() {
  auto root = std::make_unique<engine::Node>("Splash");
  // Turning -90° about x carries local +Z to +Y, so what is emitted along +Z goes up.
  root->SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  engine::ParticleSettings s = Burst(30, 1.0f, {3.0f, 6.0f}, {0.15f, 0.35f});
  // The shape itself stays at the ParticleSettings default, here and in the smoke and confetti.
  s.coneAngle = 30.0f;
  s.gravityModifier = 1.2f;
  s.startColorA = engine::ColorFromHex(0xE6F6FF, 0.9f);
  s.startColorB = engine::ColorFromHex(0x8FD3F5, 0.8f);
  s.sizeOverLifetime.keys = {{0.0f, 1.0f}, {1.0f, 0.3f}};
  root->AddComponent<engine::ParticleSystem>(s);
  return root;
}

std::unique_ptr<engine::Node> MakeSmoke() {
  auto root = std::make_unique<engine::Node>("Smoke");
  root->SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  engine::ParticleSettings s = Burst(20, 2.0f, {0.5f, 1.5f}, {0.6f, 1.2f});
  s.coneAngle = 40.0f;
  s.drag = 1.0f;
  // Negative gravity makes the smoke rise slowly instead of falling.
  s.gravityModifier = -0.05f;
  s.startColorA = engine::ColorFromHex(0xC9C3BA, 0.7f);
  s.startColorB = engine::ColorFromHex(0x9A948C, 0.6f);
  // A puff starting at size 1.2 goes from 0.72 to 2.4 while it fades.
  s.sizeOverLifetime.keys = {{0.0f, 0.6f}, {1.0f, 2.0f}};
  s.colorOverLifetime.keys = {{0.0f, engine::colors::white}, {1.0f, engine::Color(1.0f, 1.0f, 1.0f, 0.0f)}};
  root->AddComponent<engine::ParticleSystem>(s);
  return root;
}

std::unique_ptr<engine::Node> MakeConfetti() {
  auto root = std::make_unique<engine::Node>("Confetti");
  root->SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  engine::ParticleSettings s = Burst(90, 2.5f, {4.0f, 8.0f}, {0.08f, 0.16f});
  s.coneAngle = 55.0f;
  s.gravityModifier = 0.35f;
  s.drag = 1.2f;
  s.startColorA = engine::ColorFromHex(0xFF4F7A);
  s.startColorB = engine::ColorFromHex(0x4FC3FF);
  s.angularVelocity = {-540.0f, 540.0f};
  s.sprite = engine::ParticleSprite::Square;
  root->AddComponent<engine::ParticleSystem>(s);
  return root;
}

}  // namespace

void RegisterCharacterTemplates(TemplateRegistry& registry, const GameAssets& assets) {
  // The lambda supplies the look argument; the fixed index 0 gives every instance the same look.
  registry.Register("BonusCharacter", [] { return MakeBonusCharacter(BonusCharacterLook(0)); });
  // This key comes from the assets and is read once, here; an empty name registers no crush
  // effect.
  if (!assets.crushCharacterBonusParticles.empty()) registry.Register(assets.crushCharacterBonusParticles, MakeCrushBurst);
  registry.Register("CoinCollectible", MakeCoinCollectible);
  registry.Register("Splash", MakeSplash);
  registry.Register("Smoke", MakeSmoke);
  registry.Register("Confetti", MakeConfetti);
}

}  // namespace Tolvek
