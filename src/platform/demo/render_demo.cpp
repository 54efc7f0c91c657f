/*
 * Builds two scenes in code from the same small helpers for camera, sun, meshes and height line.
 * BuildRenderDemo sets the global look and assembles a decorated building with characters, a bomb
 * and particle effects, while BuildPieceField lays out a chosen number of pieces in a regular
 * grid. After building, two components drive the first scene: one moves the camera from input, the
 * other restarts the effects on a timer. Meshes and materials are shared between nodes, and a
 * piece gets its own colour by asking its renderer for a material copy.
 */
#include "platform/demo/render_demo.h"

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/text_label.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Soft pastel palette of the pieces.
constexpr std::array<Color, 6> kPastels = {ColorFromHex(0xF7A8B8), ColorFromHex(0xA8E6CF), ColorFromHex(0xC3B1E1),
                                           ColorFromHex(0xFFE29A), ColorFromHex(0x9AD0F5), ColorFromHex(0xFFC3A0)};

// Orbits its camera around a point when the finger (or mouse) drags.
class DemoOrbit : public ComponentBase<DemoOrbit> {
 public:
  // Used by Place on each update, so a builder can override it after adding the component, as
  // BuildRenderDemo does.
  glm::vec3 target{0.0f, 4.0f, 0.0f};
  float distance = 27.0f;
  float yaw = -18.0f;   // degrees around Y, 0 looks along +Z
  float pitch = 16.0f;  // degrees above the horizon

 protected:
  // Places the camera before the first update, so it does not begin at the node's initial
  // position.
  void Start() override { Place(); }
  void Update() override {
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Moved) {
      const glm::vec2 d = Input::GetTouch(0).deltaPosition;
      yaw += d.x * 0.25f;
      // Dragging up by 50 lowers the pitch by 10 degrees. The limits keep the camera above its
      // target's height and away from the straight-down view, where LookAt has no clear up
      // direction.
      pitch = std::clamp(pitch - d.y * 0.2f, 2.0f, 70.0f);
    }
    // Scrolling forward moves closer: 3 steps take the distance from 27 to 24.
    distance = std::clamp(distance - Input::mouseScrollDelta().y, 8.0f, 60.0f);
    Place();
  }

 private:
  void Place() {
    const float y = glm::radians(yaw), p = glm::radians(pitch);
    // A unit vector from target to camera. Yaw 0 and pitch 0 give (0, 0, -1), so the camera looks
    // along +Z. The starting angles at distance 27 give an offset of about (8.0, 7.4, -24.7).
    const glm::vec3 offset(-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p));
    // The position must be set first, because LookAt takes its direction from it.
    node().SetPosition(target + offset * distance);
    node().LookAt(target);
  }
};

// Restarts the blast effects under its node every few seconds (and on the space bar).
class DemoBlast : public ComponentBase<DemoBlast> {
 public:
  float period = 3.5f;

 protected:
  void Update() override {
    m_wait -= Time::Get().deltaTime;
    if (m_wait <= 0.0f || Input::GetKeyDown(KeyCode::Space)) {
      // A key press resets the timer as well, so the next automatic blast comes a full period
      // after it.
      m_wait = period;
      for (auto* system : node().GetComponentsInChildren<ParticleSystem>()) {
        // Stopping first lets a system that is still running begin again from its start.
        system->Stop(false);
        system->Play(false);
      }
    }
  }

 private:
  // Zero makes the first update fire at once, which the effects rely on, as none of them plays by
  // itself.
  float m_wait = 0.0f;
};

// Position and scale are relative to the parent. The node shares the given mesh and material with
// other users, so a change made directly to that material shows on all of them.
Node* AddMesh(Node* parent, const std::string& name, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
              const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f)) {
  Node* node = parent->CreateChild(name);
  node->SetLocalPosition(position);
  node->SetLocalScale(scale);
  node->AddComponent<MeshRenderer>(mesh, material);
  return node;
}

// Writes to the current global settings, so the look is not tied to the scene and stays in force
// until something else changes it.
void SetUpLook() {
  RenderSettings& look = RenderSettings::Current();
  look.sky.topColor = ColorFromHex(0x5FA8EE);
  look.sky.horizonColor = ColorFromHex(0xDDF0FF);
  look.sky.bottomColor = ColorFromHex(0xCFE6F5);
  look.sky.exponent = 0.55f;
  look.sky.sunGlow = 0.35f;
  look.ambientSkyColor = ColorFromHex(0xB4CDF0);
  look.ambientGroundColor = ColorFromHex(0xC8B4A8);
  look.ambientIntensity = 0.64f;
  look.fog = true;
  // Same colour as the sky's horizon, so the far meadow fades into the sky without a visible edge.
  look.fogColor = ColorFromHex(0xDDF0FF);
  // The orbit starts 27 units from its target, just short of the fog; zooming out to 60 puts the
  // building inside it.
  look.fogStartDistance = 28.0f;
  look.fogEndDistance = 90.0f;
  look.shadows = true;
  look.shadowDistance = 45.0f;
}

Node* AddCamera(Scene& scene) {
  Node* cameraNode = scene.CreateNode("Main Camera");
  cameraNode->SetTag("MainCamera");
  auto* camera = cameraNode->AddComponent<Camera>();
  camera->fieldOfView = 52.0f;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 200.0f;
  camera->clearFlags = CameraClearFlags::Skybox;
  return cameraNode;
}

void AddSun(Scene& scene) {
  Node* sun = scene.CreateNode("Sun");
  // From the upper left, a little from behind the camera: long soft shadows to the back right.
  sun->SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0.55f, -0.75f, 0.45f)), glm::vec3(0, 1, 0)));
  auto* light = sun->AddComponent<Light>();
  light->color = ColorFromHex(0xFFF3E2);
  light->intensity = 0.8f;
  light->shadows = LightShadows::Soft;
  light->shadowStrength = 0.6f;
}

// The target line and its label at `height`.
void AddHeightLine(Node* level, float height, float width) {
  Node* line = level->CreateChild("VictoryHeightPlan");
  // The parent carries the height, so line and label use offsets from it.
  line->SetLocalPosition({0.0f, height, 0.0f});
  auto lineMaterial = Material::Create(ShaderKind::HeightLine, "HeightLine");
  lineMaterial->SetInt("_IsPositive", 0);
  Node* gfx = AddMesh(line, "Line", primitives::Quad(1.0f, 1.0f), lineMaterial, {0, 0, -2.4f}, {width, 0.45f, 1.0f});
  // The line is a marker in front of the building and would otherwise throw a stripe of shadow
  // onto it.
  gfx->GetComponent<MeshRenderer>()->castShadows = false;
  Node* labelNode = line->CreateChild("HeightText");
  // Keeps the label just inside the right end: x is 2.9 for a width of 7 and 14.4 for a width of
  // 30. Its depth of -2.4 lies in front of the slabs, which reach -1.8.
  labelNode->SetLocalPosition({width * 0.5f - 0.6f, 0.75f, -2.4f});
  // Heights are rounded to whole numbers, so 5.5 reads "6m".
  auto* label = labelNode->AddComponent<TextLabel>(std::to_string(static_cast<int>(std::lround(height))) + "m");
  label->characterSize = 0.9f;
  label->color = ColorFromHex(0xFFFFFF);
  label->outlineColor = Color(0.55f, 0.15f, 0.2f, 0.9f);
  label->outlineWidth = 0.5f;
}

void AddCharacter(Node* level, const std::string& name, const glm::vec3& position, const Color& color, bool crushed) {
  // Created on the first call and shared by later characters.
  static const auto body = primitives::Cylinder(0.32f, 0.8f, 20);
  static const auto head = primitives::Sphere(0.3f, 20, 14);
  Node* character = level->CreateChild(name);
  character->SetLocalPosition(position);
  auto material = Material::CreateLit(color, "Character");
  material->SetFloat("_Rim", 0.4f);
  // The offsets put the character's origin at its feet: the body spans 0 to 0.8, and the head of
  // radius 0.3, centred at 1.1, rests on top.
  auto* bodyRenderer = AddMesh(character, "Body", body, material, {0, 0.4f, 0})->GetComponent<MeshRenderer>();
  auto* headRenderer = AddMesh(character, "Head", head, material, {0, 1.1f, 0})->GetComponent<MeshRenderer>();
  if (crushed) {
    // Each part gets its own grey copy; the shared material stays coloured.
    bodyRenderer->material()->SetColor("_Color", Color(0.62f, 0.62f, 0.64f, 1.0f));
    headRenderer->material()->SetColor("_Color", Color(0.62f, 0.62f, 0.64f, 1.0f));
    // Tips the figure almost flat around its feet.
    character->SetLocalEulerAngles({0.0f, 30.0f, 78.0f});
  }
}

void AddBlast(Node* level, const glm::vec3& position) {
  Node* blast = level->CreateChild("Blast");
  blast->SetLocalPosition(position);
  blast->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // effects shoot along +Z: now up
  // This component finds the particle systems among the children at each restart, so effects added
  // below need no registration.
  blast->AddComponent<DemoBlast>();

  ParticleSettings dust;
  dust.duration = 1.0f;
  dust.startLifetime = {1.0f, 1.8f};
  dust.startSpeed = {1.5f, 4.5f};
  dust.startSize = {1.0f, 2.2f};
  dust.startColorA = Color(1.0f, 0.97f, 0.94f, 0.75f);
  dust.startColorB = Color(0.86f, 0.82f, 0.8f, 0.6f);
  dust.drag = 1.6f;
  // A slightly negative value lets the dust drift upwards.
  dust.gravityModifier = -0.03f;
  // Without a steady rate, the particles come from the burst alone.
  dust.rateOverTime = 0.0f;
  dust.bursts = {{0.0f, 26, 1, 0.1f}};
  dust.shape = ParticleShape::Hemisphere;
  dust.shapeRadius = 0.6f;
  // These factors follow a particle's life: a start size of 2 appears as 1, reaches 2 at 30
  // percent and ends at 2.7.
  dust.sizeOverLifetime.keys = {{0.0f, 0.5f}, {0.3f, 1.0f}, {1.0f, 1.35f}};
  // White keeps the start colours as they are, so the keys control just the alpha: a quick fade
  // in, then a slow fade out.
  dust.colorOverLifetime.keys = {{0.0f, Color(1, 1, 1, 0)}, {0.1f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}};
  // DemoBlast starts the systems, which keeps them in step with each other.
  dust.playOnAwake = false;
  dust.seed = 11;
  blast->CreateChild("Dust")->AddComponent<ParticleSystem>(dust);

  // Starts as a copy of the dust, so drag, gravity, shape and the manual start carry over.
  // Changing those above changes the flash too.
  ParticleSettings flash = dust;
  flash.startLifetime = {0.25f, 0.35f};
  flash.startSpeed = {0.0f, 0.5f};
  flash.startSize = {2.5f, 3.5f};
  flash.startColorA = Color(1.0f, 0.85f, 0.45f, 1.0f);
  flash.startColorB = Color(1.0f, 0.65f, 0.3f, 1.0f);
  flash.bursts = {{0.0f, 3, 1, 0.1f}};
  flash.blend = BlendMode::Additive;
  flash.sizeOverLifetime.keys = {{0.0f, 0.4f}, {1.0f, 1.2f}};
  flash.colorOverLifetime.keys = {{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}};
  flash.seed = 12;
  blast->CreateChild("Flash")->AddComponent<ParticleSystem>(flash);

  ParticleSettings confetti;
  confetti.duration = 1.0f;
  confetti.startLifetime = {1.8f, 2.6f};
  confetti.startSpeed = {6.0f, 10.0f};
  confetti.startSize = {0.22f, 0.34f};
  confetti.startRotation = {0.0f, 360.0f};
  confetti.angularVelocity = {-360.0f, 360.0f};
  confetti.startColorA = ColorFromHex(0xFF7BA9);
  confetti.startColorB = ColorFromHex(0x7FD8FF);
  confetti.gravityModifier = 0.45f;
  confetti.drag = 0.6f;
  confetti.rateOverTime = 0.0f;
  confetti.bursts = {{0.0f, 60, 1, 0.1f}};
  confetti.shape = ParticleShape::Cone;
  confetti.coneAngle = 35.0f;
  confetti.shapeRadius = 0.3f;
  confetti.sprite = ParticleSprite::Square;
  confetti.colorOverLifetime.keys = {{0.0f, Color(1, 1, 1, 1)}, {0.8f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}};
  confetti.playOnAwake = false;
  confetti.seed = 13;
  blast->CreateChild("Confetti")->AddComponent<ParticleSystem>(confetti);
  // The second system reuses the confetti settings with another colour pair and seed, so the two
  // mix without repeating the same pattern.
  confetti.startColorA = ColorFromHex(0xFFE066);
  confetti.startColorB = ColorFromHex(0xA8F0B0);
  confetti.seed = 14;
  blast->CreateChild("Confetti2")->AddComponent<ParticleSystem>(confetti);

  ParticleSettings coins;
  coins.duration = 1.0f;
  coins.startLifetime = {1.6f, 2.2f};
  coins.startSpeed = {5.0f, 8.0f};
  coins.startSize = {0.45f, 0.55f};
  coins.startColorA = ColorFromHex(0xFFD447);
  coins.startColorB = ColorFromHex(0xFFC21A);
  coins.gravityModifier = 0.8f;
  coins.rateOverTime = 0.0f;
  // Slightly later than the other bursts, so the coins come out just after the flash begins.
  coins.bursts = {{0.05f, 14, 1, 0.1f}};
  coins.shape = ParticleShape::Cone;
  coins.coneAngle = 28.0f;
  coins.sprite = ParticleSprite::Coin;
  coins.colorOverLifetime.keys = {{0.0f, Color(1, 1, 1, 1)}, {0.85f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}};
  coins.playOnAwake = false;
  coins.seed = 15;
  blast->CreateChild("Coins")->AddComponent<ParticleSystem>(coins);
}

}  // namespace

void BuildRenderDemo(Scene& scene) {
  SetUpLook();
  Node* cameraNode = AddCamera(scene);
  auto* orbit = cameraNode->AddComponent<DemoOrbit>();
  orbit->target = {0.0f, 3.6f, 0.0f};
  AddSun(scene);

  Node* level = scene.CreateNode("Level");
  // Shared unit-sized meshes: the node scale sets the real dimensions, so a cylinder of radius 0.5
  // scaled by 18 is 18 units across.
  const auto box = primitives::Box();
  const auto cylinder = primitives::Cylinder(0.5f, 1.0f, 48);

  // The island the building stands on, and the meadow around it.
  AddMesh(level, "Ground", primitives::Plane(400.0f, 4), Material::CreateLit(ColorFromHex(0x9FD9A8), "Meadow"),
          {0, -0.6f, 0});
  // A height of 0.7 centred at -0.35 puts the top at exactly 0, the level the building stands on,
  // and sinks the base below the meadow at -0.6.
  AddMesh(level, "Island", cylinder, Material::CreateLit(ColorFromHex(0xF0DDC2), "Island"), {0, -0.35f, 0}, {18.0f, 0.7f, 18.0f});
  AddMesh(level, "IslandRim", cylinder, Material::CreateLit(ColorFromHex(0xD9B896), "IslandRim"), {0, -0.52f, 0},
          {18.8f, 0.3f, 18.8f});

  // The building: floors of four columns under a slab, colours turning through the palette.
  Node* building = level->CreateChild("Building");
  const int floors = 5;
  const float floorHeight = 1.7f;
  for (int f = 0; f < floors; ++f) {
    // Columns fill base to base + 1.3 and the slab base + 1.3 to base + 1.7. That equals
    // floorHeight, so the next floor stands on the slab without a gap; change these numbers
    // together.
    const float base = static_cast<float>(f) * floorHeight;
    const auto columnMaterial = Material::CreateLit(kPastels[static_cast<size_t>(f) % kPastels.size()], "Column");
    // Half a palette further than the columns, so the two differ on each floor: floor 3 has
    // columns of colour 3 and a slab of colour 0.
    const auto slabMaterial = Material::CreateLit(kPastels[static_cast<size_t>(f + 3) % kPastels.size()], "Slab");
    // A step of 2 visits -1 and 1, giving columns at plus and minus 1.3.
    for (int cx = -1; cx <= 1; cx += 2) {
      for (int cz = -1; cz <= 1; cz += 2) {
        AddMesh(building, "Column", box, columnMaterial, {cx * 1.3f, base + 0.65f, cz * 1.3f}, {0.55f, 1.3f, 0.55f});
      }
    }
    // Added after the four columns, which makes the lowest slab child 4 of the building. The
    // highlight further down uses that index, so adding or reordering children before it would
    // whiten another piece.
    AddMesh(building, "Slab", box, slabMaterial, {0, base + 1.5f, 0}, {3.6f, 0.4f, 3.6f});
  }
  // A roof block, and loose blocks around the foot of the building.
  AddMesh(building, "Roof", box, Material::CreateLit(ColorFromHex(0xF7A8B8), "Roof"), {0, floors * floorHeight + 0.45f, 0},
          {2.2f, 0.9f, 2.2f});
  // Blocks are 0.9 high, so y = 0.45 rests on the island. The fourth, at 1.35, lies on top of the
  // third.
  const glm::vec3 looseSpots[] = {{-4.2f, 0.45f, -1.5f}, {-3.5f, 0.45f, 2.5f}, {4.4f, 0.45f, 1.2f}, {3.8f, 1.35f, 1.0f}, {3.2f, 0.45f, -3.0f}};
  for (size_t i = 0; i < std::size(looseSpots); ++i) {
    Node* block = AddMesh(building, "Cube", box, Material::CreateLit(kPastels[(i + 1) % kPastels.size()], "Cube"), looseSpots[i],
                          glm::vec3(0.9f));
    // Turns the blocks by 0, 17, 34, 51 and 68 degrees so they look scattered.
    block->SetLocalEulerAngles({0.0f, 17.0f * static_cast<float>(i), 0.0f});
  }
  // One highlighted piece: its own copy of the material turns white, the rest of its floor keeps
  // the shared colour.
  building->child(4)->GetComponent<MeshRenderer>()->material()->SetColor("_Color", colors::white);

  // A bomb on a column of the second floor: dark body, glowing red light.
  Node* bomb = AddMesh(building, "Bomb", primitives::Sphere(0.32f, 24, 16), Material::CreateLit(ColorFromHex(0x3A3F4B), "Bomb"),
                       {-1.3f, floorHeight + 0.7f, -1.62f});
  bomb->GetComponent<MeshRenderer>()->material()->SetFloat("_Specular", 0.8f);
  auto led = Material::CreateLit(ColorFromHex(0xFF3B30), "Led");
  led->SetColor("_EmissionColor", Color(0.9f, 0.15f, 0.1f, 1.0f));
  // Placed relative to the bomb: 0.3 up with a radius of 0.09, it pokes out of the 0.32 sphere at
  // the top.
  AddMesh(bomb, "Led", primitives::Sphere(0.09f, 12, 8), led, {0, 0.3f, -0.05f});

  AddHeightLine(level, 6.0f, 7.0f);
  AddCharacter(level, "BonusCharacter", {-2.6f, 0.0f, -2.8f}, ColorFromHex(0xFF9F6B), false);
  // Raised by 0.3 because the tipped body, 0.32 in radius, lies on its side.
  AddCharacter(level, "CrushedCharacter", {2.9f, 0.3f, -2.4f}, ColorFromHex(0x7EC8FF), true);
  AddBlast(level, {0.4f, 4.2f, -1.6f});
}

int BuildPieceField(Scene& scene, int pieces) {
  Node* cameraNode = AddCamera(scene);
  // No orbit component is added here, so the view stays fixed and input does not change what is
  // drawn.
  cameraNode->SetPosition({0.0f, 12.0f, -50.0f});
  cameraNode->LookAt({0.0f, 4.0f, 0.0f});
  AddSun(scene);
  Node* level = scene.CreateNode("Level");
  AddMesh(level, "Ground", primitives::Plane(200.0f, 4), Material::CreateLit(ColorFromHex(0xBFE6C4), "Ground"), {0, 0, 0});

  // Three shared meshes, as a building's columns, slabs and blocks share theirs; every piece
  // has its own material copy (a per-element colour) that still batches.
  const std::shared_ptr<Mesh> meshes[] = {primitives::Box(), primitives::Box({1.0f, 0.4f, 1.0f}), primitives::Cylinder(0.5f, 1.0f, 16)};
  const auto shared = Material::CreateLit(colors::white, "Piece");
  const int perFloor = 10;
  const int towers = 6;
  for (int i = 0; i < pieces; ++i) {
    // Pieces go round the towers in turn, so all six grow evenly and 60 pieces complete one floor.
    // Piece 75 lands in tower 3, level2 12, floor 1, slot 2.
    const int tower = i % towers;
    const int level2 = i / towers;
    const int floor = level2 / perFloor;
    const int slot = level2 % perFloor;
    // Towers stand 4 apart, centred on x = 0, with two rows of five slots each. Piece 75 gets x =
    // 2 + 1.8 - 1.8 = 2, z = 0 and a height of 1.6.
    const float x = (static_cast<float>(tower) - 2.5f) * 4.0f + static_cast<float>(slot % 5) * 0.9f - 1.8f;
    const float z = static_cast<float>(slot / 5) * 1.2f;
    Node* piece = AddMesh(level, "Piece", meshes[static_cast<size_t>(i) % 3], shared,
                          {x, 0.5f + static_cast<float>(floor) * 1.1f, z}, {0.8f, 1.0f, 0.8f});
    // Asking for material() gives this piece its own copy; colouring `shared` directly would
    // recolour the whole field.
    piece->GetComponent<MeshRenderer>()->material()->SetColor("_Color", kPastels[static_cast<size_t>(i) % kPastels.size()]);
  }
  AddHeightLine(level, 6.0f, 30.0f);
  // Returns the requested number as given; the ground and the height line are not counted.
  return pieces;
}

}  // namespace engine
