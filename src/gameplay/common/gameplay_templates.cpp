/*
 * Builds the node trees for the bomb, its placement preview, the physics cube and the explosion,
 * and registers makers under the names given in the assets. Each maker returns a detached root
 * that the caller owns, with components already wired to the child nodes they drive. The bomb and
 * its preview share the radius and front offset, so the preview shows where the bomb's body will
 * appear. The preview is not registered; it is made by calling its maker directly.
 */
#include "gameplay/common/gameplay_templates.h"

#include "config/game_assets.h"
#include "config/template_registry.h"
#include "gameplay/bombs/bomb.h"
#include "gameplay/characters/character_templates.h"
#include "gameplay/building/object_slicer.h"
#include "gameplay/building/physic_cube.h"
#include "gameplay/common/gameplay_layers.h"
#include "platform/mesh/primitives.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace Tolvek {

namespace {

constexpr float kBombRadius = 0.3f;
// The bomb sits on the element's axis; its body shows in front of it (toward the element's -Z,
// the camera side of an unturned piece), as far as the face of a one-metre-wide piece.
constexpr float kBombFront = 0.45f;

// Radius 0.5 reuses one shared mesh. Another radius, such as the bomb's 0.3, builds a new mesh on
// each call, so keep the result if it is needed often.
std::shared_ptr<engine::Mesh> Sphere(float radius) {
  static auto unit = engine::Mesh::Share(engine::mesh::MakeSphere(0.5f, 16, 10), "Sphere");
  if (radius == 0.5f) return unit;
  return engine::Mesh::Share(engine::mesh::MakeSphere(radius, 16, 10), "Sphere");
}

engine::MeshRenderer* AddRenderer(engine::Node& node, std::shared_ptr<engine::Mesh> mesh,
                                  std::shared_ptr<engine::Material> material) {
  return node.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

}  // namespace

std::unique_ptr<engine::Node> MakeBombTemplate() {
  auto root = std::make_unique<engine::Node>("Bomb");
  root->SetLayer(GameplayLayers::kBomb);
  // The trigger is centred on the visible body, not on the root, and is 0.05 larger than it: a
  // radius of 0.35.
  auto* trigger = root->AddComponent<engine::SphereCollider>(kBombRadius + 0.05f, glm::vec3(0.0f, 0.0f, -kBombFront));
  trigger->SetIsTrigger(true);
  auto* bomb = root->AddComponent<Bomb>();

  engine::Node* model = root->CreateChild("Model");
  model->SetLocalPosition({0.0f, 0.0f, -kBombFront});
  AddRenderer(*model, Sphere(kBombRadius), engine::Material::CreateLit(engine::ColorFromHex(0x2B2D33), "BombBody"));

  engine::Node* led = root->CreateChild("LED");
  // Works out to y 0.18 and z -0.675, about 0.29 from the body's centre. That is just under the
  // 0.3 surface, so most of the outer half of the 0.07 lamp sticks out.
  led->SetLocalPosition({0.0f, kBombRadius * 0.6f, -kBombFront - kBombRadius * 0.75f});
  bomb->m_renderer = AddRenderer(*led, Sphere(0.07f), engine::Material::CreateLit(engine::ColorFromHex(0x801010), "BombLed"));

  engine::Node* cross = root->CreateChild("RemoveCross");
  // This gives z -0.8. The bars are 0.04 deep and so end at -0.78, clear of the body's front at
  // -0.75 and the lamp's at -0.745.
  cross->SetLocalPosition({0.0f, 0.0f, -kBombFront - kBombRadius - 0.05f});
  const auto crossMaterial = engine::Material::CreateUnlit(engine::ColorFromHex(0xFF3030), "RemoveCross");
  const auto bar = engine::Mesh::Share(engine::mesh::MakeBox({0.7f, 0.12f, 0.04f}), "CrossBar");
  // Two bars turned 45 degrees either way form the X; they share one mesh and one material.
  for (float angle : {45.0f, -45.0f}) {
    engine::Node* part = cross->CreateChild("Bar");
    part->SetLocalEulerAngles({0.0f, 0.0f, angle});
    AddRenderer(*part, bar, crossMaterial);
  }
  cross->SetActive(false);
  bomb->m_signRemoveCross = cross;

  engine::Node* up = root->CreateChild("UpSlicer");
  // The slicers stay on the element's axis at z 0, unlike the body, which is moved forward. They
  // lie one half thickness above and below the root, so the slab between them is centred on the
  // bomb's height.
  up->SetLocalPosition({0.0f, kBombSlabHalfThickness, 0.0f});
  bomb->m_upSlicer = up->AddComponent<ObjectSlicer>();
  engine::Node* down = root->CreateChild("DownSlicer");
  down->SetLocalPosition({0.0f, -kBombSlabHalfThickness, 0.0f});
  bomb->m_downSlicer = down->AddComponent<ObjectSlicer>();
  return root;
}

std::unique_ptr<engine::Node> MakeBombPreview() {
  auto root = std::make_unique<engine::Node>("BombPreview");
  // Keeps the preview out of ordinary raycasts; the layer is not in kAimMask either.
  root->SetLayer(engine::kIgnoreRaycastLayer);
  auto material = engine::Material::CreateUnlit(engine::Color(1.0f, 1.0f, 1.0f, 0.45f), "BombPreview");
  // The colour's 0.45 alpha needs alpha blending to show the sphere as see-through.
  material->SetBlendMode(engine::BlendMode::Alpha);
  engine::Node* model = root->CreateChild("Model");
  model->SetLocalPosition({0.0f, 0.0f, -kBombFront});
  AddRenderer(*model, Sphere(kBombRadius), material);
  root->SetActive(false);
  return root;
}

std::unique_ptr<engine::Node> MakePhysicsCubeTemplate() {
  auto root = std::make_unique<engine::Node>("PhysicsCube");
  root->SetLayer(GameplayLayers::kPhysicsCube);
  AddRenderer(*root, engine::Mesh::Share(engine::mesh::MakeBox(glm::vec3(1.0f)), "Cube"),
              engine::Material::CreateLit(engine::ColorFromHex(0xD9B36C), "PhysicsCube"));
  root->AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
  auto* body = root->AddComponent<engine::Rigidbody>();
  // A new cube hangs where it is placed: kinematic, without gravity. The mass of 0.5 matters only
  // once the body is made dynamic.
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  body->SetMass(0.5f);
  root->AddComponent<PhysicCube>()->m_rb = body;
  return root;
}

std::unique_ptr<engine::Node> MakeBombExplosionTemplate() {
  auto root = std::make_unique<engine::Node>("BombExplosion");
  engine::ParticleSettings settings;
  settings.duration = 0.6f;
  settings.looping = false;
  settings.playOnAwake = true;
  settings.startLifetime = {0.35f, 0.8f};
  settings.startSpeed = {3.0f, 9.0f};
  settings.startSize = {0.3f, 0.9f};
  settings.startColorA = engine::ColorFromHex(0xFFD45A);
  settings.startColorB = engine::ColorFromHex(0xFF6A1A);
  settings.gravityModifier = 0.2f;
  settings.drag = 2.0f;
  settings.rateOverTime = 0.0f;
  // With a rate of zero, this burst at time 0 is the only source of particles.
  settings.bursts = {engine::ParticleBurst{0.0f, 40, 1, 0.1f}};
  settings.shape = engine::ParticleShape::Sphere;
  settings.shapeRadius = 0.2f;
  // Sizes are multiplied by this curve: a 0.9 particle starts at 0.54, reaches 0.9 at 30% of its
  // life and then shrinks to nothing.
  settings.sizeOverLifetime.keys = {{0.0f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.0f}};
  settings.colorOverLifetime.keys = {{0.0f, engine::colors::white}, {1.0f, engine::Color(0.4f, 0.4f, 0.4f, 0.0f)}};
  settings.blend = engine::BlendMode::Additive;
  // Relies on looping being off, since a looping system would not finish and the node would stay.
  settings.destroyOnFinish = true;
  root->AddComponent<engine::ParticleSystem>(settings);
  return root;
}

// An asset name left empty skips its template, so instantiating that object has nothing to find.
// The character templates are registered in either case.
void RegisterGameplayTemplates(TemplateRegistry& registry, const GameAssets& assets) {
  if (!assets.bombPrefab.empty()) registry.Register(assets.bombPrefab, MakeBombTemplate);
  if (!assets.physicCubePrefab.empty()) registry.Register(assets.physicCubePrefab, MakePhysicsCubeTemplate);
  if (!assets.bombExplosionParticles.empty()) registry.Register(assets.bombExplosionParticles, MakeBombExplosionTemplate);
  if (!assets.tutorialManagerPrefab.empty()) {
    // The maker keeps its own copy of the name, so it does not depend on the assets staying alive.
    // The template is a bare node with that name.
    std::string name = assets.tutorialManagerPrefab;
    registry.Register(name, [name] { return std::make_unique<engine::Node>(name); });
  }
  RegisterCharacterTemplates(registry, assets);
}

}  // namespace Tolvek
