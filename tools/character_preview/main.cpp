// The game's characters in a window, to judge the model and its looks:
//   td_character_preview [--crush] [--screenshot FILE --frames N] [--window WxH]
// A row of characters in every skin with the haircuts and accessories spread over them, idling
// with different "Idle" values, and one walking in place; with --crush, a bonus character crushed
// by a brick beside a standing one. Escape quits.
#include "gameplay/characters/bonus_character.h"
#include "gameplay/characters/character_model.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/runtime.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "platform/window/window_driver.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdio>
#include <string>

namespace {

// Builds one of two scenes and runs it in a window: a row with one character for each known skin,
// or two bonus characters with a brick dropped on one of them. The command line picks the scene,
// and the choice travels by value into the scene builder that the runtime calls on loading. Light,
// sky, ground and camera are shared, and the crush scene then moves the camera closer. Small
// components act during the run: one requests the end on the Back key, the other releases the
// brick after a delay. Stages are removed from the runtime before they are destroyed.
class QuitOnBack : public engine::ComponentBase<QuitOnBack> {
 protected:
  void Update() override {
    if (engine::Input::GetKeyDown(engine::KeyCode::Back)) engine::Runtime::Get().RequestQuit();
  }
};

// Crushes its character after a second, as a falling brick would, and drops a brick on it.
class CrushLater : public engine::ComponentBase<CrushLater> {
 public:
  // Seconds left until the brick appears; it can be changed after the component is added, up to
  // the moment it runs out.
  float wait = 1.0f;

 protected:
  void Update() override {
    wait -= engine::Time::Get().deltaTime;
    // The countdown keeps going below zero, so the done flag is what limits this to a single
    // brick.
    if (wait > 0.0f || done) return;
    done = true;
    auto* character = node().GetComponent<Tolvek::BonusCharacter>();
    engine::Node* brick = node().scene()->CreateNode("Brick");
    // The start is 2.4 above the character's origin and 0.3 to the side. For the character at
    // (0.6, 0, 0.3) that is (0.9, 2.4, 0.3), so the brick comes down off centre.
    brick->SetPosition(node().position() + glm::vec3(0.3f, 2.4f, 0.0f));
    // The collider and the mesh take the same dimensions, so the brick strikes where it is seen;
    // change both together.
    brick->AddComponent<engine::BoxCollider>(glm::vec3(0.6f, 0.3f, 0.6f));
    brick->AddComponent<engine::MeshRenderer>(engine::primitives::Box({0.6f, 0.3f, 0.6f}),
                                              engine::Material::CreateLit(engine::ColorFromHex(0xD9825B), "Brick"));
    // The brick starts out already moving down at 3 units a second, which shortens the wait for
    // the impact.
    brick->AddComponent<engine::Rigidbody>()->SetVelocity({0.0f, -3.0f, 0.0f});
    (void)character;
  }
  bool done = false;
};

void BuildCrushScene(engine::Scene& scene) {
  engine::Node* standing = scene.Adopt(Tolvek::MakeBonusCharacter({"Skin_Overalls", "Hair_ShortCrop", "Acc_HardHat", 1}));
  standing->SetPosition({-0.55f, 0.0f, 0.0f});
  standing->SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, 15.0f, 0.0f))));
  engine::Node* crushed = scene.Adopt(Tolvek::MakeBonusCharacter({"Skin_Lumberjack", "Hair_Braids", "Acc_HardHat", 3}));
  crushed->SetPosition({0.6f, 0.0f, 0.3f});
  // The component reads the node's position only when the brick is released, so moving the
  // character before then moves the drop too.
  crushed->AddComponent<CrushLater>();
}

void BuildScene(engine::Scene& scene, bool crush) {
  using engine::ColorFromHex;
  // These are the current render settings, changed in place through the reference, not a copy to
  // be applied later.
  engine::RenderSettings& look = engine::RenderSettings::Current();
  look.sky.topColor = ColorFromHex(0x5FA8EE);
  look.sky.horizonColor = ColorFromHex(0xDDF0FF);
  look.ambientSkyColor = ColorFromHex(0xB4CDF0);
  look.ambientGroundColor = ColorFromHex(0xC8B4A8);
  look.ambientIntensity = 0.64f;
  look.shadows = true;
  look.shadowDistance = 30.0f;

  engine::Node* cameraNode = scene.CreateNode("Main Camera");
  cameraNode->SetTag("MainCamera");
  auto* camera = cameraNode->AddComponent<engine::Camera>();
  camera->fieldOfView = 40.0f;
  camera->clearFlags = engine::CameraClearFlags::Skybox;
  cameraNode->SetPosition({0.0f, 1.6f, -6.2f});
  cameraNode->LookAt({0.0f, 0.85f, 0.0f});

  engine::Node* sun = scene.CreateNode("Sun");
  // The direction points down, to the right and along +z, the way the camera looks, so the light
  // falls on the sides turned towards the viewer. The left-handed form fits a view along +z.
  sun->SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0.45f, -0.75f, 0.5f)), glm::vec3(0, 1, 0)));
  auto* light = sun->AddComponent<engine::Light>();
  light->color = ColorFromHex(0xFFF3E2);
  light->intensity = 0.85f;
  light->shadows = engine::LightShadows::Soft;
  light->shadowStrength = 0.55f;

  engine::Node* ground = scene.CreateNode("Ground");
  ground->AddComponent<engine::MeshRenderer>(engine::primitives::Plane(60.0f, 2), engine::Material::CreateLit(ColorFromHex(0xBFE6C4), "Ground"));
  // The box is 1 thick and centred at -0.5, which puts its top at height 0, level with the visible
  // plane and the characters' feet.
  ground->AddComponent<engine::BoxCollider>(glm::vec3(60.0f, 1.0f, 60.0f), glm::vec3(0.0f, -0.5f, 0.0f));
  // The camera placement above is replaced with a closer one, and the return keeps the row of
  // characters out of this scene.
  if (crush) {
    cameraNode->SetPosition({0.0f, 1.5f, -3.6f});
    cameraNode->LookAt({0.0f, 0.6f, 0.0f});
    BuildCrushScene(scene);
    scene.CreateNode("Quit")->AddComponent<QuitOnBack>();
    return;
  }

  const auto& skins = Tolvek::KnownSkins();
  const auto& hair = Tolvek::KnownHaircuts();
  const auto& hats = Tolvek::KnownAccessories();
  const int count = static_cast<int>(skins.size());
  for (int i = 0; i < count; ++i) {
    // Haircuts and accessories repeat when there are fewer of them than skins: with three
    // haircuts, character 4 gets haircut 1. The first character wears no accessory, so the second
    // takes accessory 0. The lists used as divisors must not be empty.
    Tolvek::CharacterLook lookOf{skins[static_cast<size_t>(i)], hair[static_cast<size_t>(i) % hair.size()],
                                 i == 0 ? "" : hats[static_cast<size_t>(i - 1) % hats.size()], i};
    engine::Node* character = scene.Adopt(Tolvek::MakeCharacter(lookOf));
    // Centres the row on x = 0 with 0.78 between neighbours: five characters stand at -1.56,
    // -0.78, 0, 0.78 and 1.56.
    character->SetPosition({(static_cast<float>(i) - (count - 1) * 0.5f) * 0.78f, 0.0f, 0.0f});
    // The turn grows by 4 degrees along the row, from -12 for the first, so the fourth has none.
    character->SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, -12.0f + 4.0f * static_cast<float>(i), 0.0f))));
    auto* animator = character->GetComponent<engine::Animator>();
    // Gives 0, 1/3, 2/3 and 1 in turn, then starts over with the fifth character.
    animator->SetFloat("Idle", static_cast<float>(i % 4) / 3.0f);
    // Only the animation parameter is set and nothing moves the node, so the last character walks
    // on the spot.
    if (i == count - 1) animator->SetFloat("MovementSpeed", 1.0f);
  }
  scene.CreateNode("Quit")->AddComponent<QuitOnBack>();
}

}  // namespace

int main(int argc, char** argv) {
  engine::WindowSettings settings;
  settings.title = "Tumbledown characters";
  bool crush = false;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    if (engine::ParseWindowArgument(argc, argv, i, settings, error) == engine::WindowArgument::Consumed) continue;
    // An empty error means the parser did not know the argument, so it may be this tool's own
    // flag. A known option with a bad value leaves a message and goes on to the usage text.
    if (error.empty() && std::string(argv[i]) == "--crush") {
      crush = true;
      continue;
    }
    std::fprintf(stderr, "td_character_preview: %s\nusage: td_character_preview [--screenshot FILE --frames N] [--window WxH]\n",
                 error.empty() ? (std::string("unknown argument '") + argv[i] + "'").c_str() : error.c_str());
    return 2;
  }
  // Locals are destroyed in reverse order, so the renderer and physics go before the window, and
  // the runtime they work with goes last.
  engine::Runtime runtime;
  engine::WindowDriver window(settings);
  std::string error;
  if (!window.Open(&error)) {
    engine::log::Error("{}", error);
    return 1;
  }
  auto backend = engine::CreateGlRenderBackend(&error);
  if (!backend) {
    engine::log::Error("{}", error);
    return 1;
  }
  engine::Renderer renderer(std::move(backend));
  engine::PhysicsWorld physics(runtime);
  engine::InputStage input;
  runtime.AddStage(engine::FramePhase::Input, &input);
  runtime.AddStage(engine::FramePhase::Render, &renderer);
  runtime.RegisterScene("Characters", [crush](engine::Scene& scene) { BuildScene(scene, crush); });
  runtime.LoadScene("Characters");
  const int code = window.Run(runtime);
  // The runtime holds the addresses of these stages and outlives them, so they are taken out
  // before main returns.
  runtime.RemoveStage(engine::FramePhase::Render, &renderer);
  runtime.RemoveStage(engine::FramePhase::Input, &input);
  return code;
}
