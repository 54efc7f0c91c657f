/*
 * Builds small scenes and checks the plan that Frame() makes of them: which renderers survive
 * culling, how they merge into instanced draws, and in what order the draws run. A plan holds one
 * view per camera, each with its draws and shadow draws, and a mesh draw points by firstInstance
 * and instanceCount into an instance array shared by the plan. Tests that change the scene call
 * Frame() again, so that the new plan shows the change.
 */
#include "render_fixture.h"

#include "platform/demo/render_demo.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_label.h"
#include "platform/render/font_atlas.h"
#include "platform/text/glyph_atlas.h"
#include "platform/scene/scene.h"

#include <set>

namespace {

using engine::DrawKind;
using engine::Material;
using rendertest::RenderTest;

// Calling material() gives each piece its own copy of the shared material, so 300 separate
// materials must still batch, differing in nothing but colour. The reds are i / 300, all distinct,
// so equal sets mean that no piece's colour was lost or repeated.
TEST_F(RenderTest, ThreeHundredPiecesWithTheirOwnColoursShareOneDraw) {
  AddCamera({0, 10, -40}, {0, 5, 0});
  auto mesh = engine::primitives::Box();
  auto shared = Material::CreateLit(engine::colors::white);
  std::set<float> reds;
  for (int i = 0; i < 300; ++i) {
    auto* piece = AddRenderer({(i % 20) - 10.0f, (i / 20) * 1.0f, 0}, mesh, shared);
    const float red = static_cast<float>(i) / 300.0f;
    piece->material()->SetColor("_Color", engine::Color(red, 0.5f, 0.5f, 1.0f));
    reds.insert(red);
  }
  const auto& plan = Frame();
  ASSERT_EQ(plan.views.size(), 1u);
  const auto& view = plan.views[0];
  ASSERT_EQ(CountKind(view, DrawKind::Mesh), 1);
  const auto& draw = view.draws[0];
  EXPECT_EQ(draw.instanceCount, 300u);
  // Each instance carries its own piece's colour.
  std::set<float> drawn;
  for (uint32_t i = 0; i < draw.instanceCount; ++i) drawn.insert(plan.meshInstances[draw.firstInstance + i].color.r);
  EXPECT_EQ(drawn, reds);
  EXPECT_EQ(plan.stats.opaqueDrawCalls, 1);
  // A box is 12 triangles, so one draw call still counts 3600: the statistic covers instances, not
  // just the mesh.
  EXPECT_EQ(plan.stats.triangles, 300 * 12);
}

// The test adds neither camera nor sun, so the piece field has to bring both for anything to be
// visible or cast a shadow.
TEST_F(RenderTest, TheDemoLevelOfThreeHundredPiecesStaysFarBelowTwoHundredDraws) {
  engine::BuildPieceField(*scene, 300);
  const auto& stats = Frame().stats;
  EXPECT_EQ(stats.visibleRenderers, 300 + 2);  // pieces, ground and the target line
  EXPECT_LT(stats.drawCalls, 20);
  EXPECT_GT(stats.shadowDrawCalls, 0);
}

// Five boxes and spheres give four draws: the plain box with its clone, the shiny box, the sphere
// and the unlit box. The clone is a different object with equal state, so batching has to compare
// state and not material pointers.
TEST_F(RenderTest, BatchesSplitOnMeshMaterialStateAndSubmesh) {
  AddCamera({0, 0, -20}, {0, 0, 0});
  auto box = engine::primitives::Box();
  auto sphere = engine::primitives::Sphere();
  auto plain = Material::CreateLit(engine::colors::white);
  auto shiny = Material::CreateLit(engine::colors::white);
  shiny->SetFloat("_Specular", 1.0f);
  AddRenderer({0, 0, 0}, box, plain);
  AddRenderer({1, 0, 0}, box, plain->Clone());  // equal state: same batch
  AddRenderer({2, 0, 0}, box, shiny);
  AddRenderer({3, 0, 0}, sphere, plain);
  AddRenderer({4, 0, 0}, box, Material::CreateUnlit(engine::colors::white));
  const auto& view = Frame().views[0];
  EXPECT_EQ(CountKind(view, DrawKind::Mesh), 4);
  int two = 0;
  for (const auto& draw : view.draws) two += draw.instanceCount == 2 ? 1 : 0;
  EXPECT_EQ(two, 1);
}

// The sun shines down and slightly forward. From the box at (0, 12, 10) the light drops 12 while
// moving 2.4 along +Z, reaching y = 0 near z = 12.4, in front of the camera. So that box must stay
// a caster though the camera culls it, while the one at z = -40 can be left out of both passes.
TEST_F(RenderTest, CullingDropsWhatTheCameraCannotSeeButShadowsStillCast) {
  AddCamera({0, 0, 0}, {0, 0, 10});
  AddSun({0.0f, -1.0f, 0.2f});
  auto box = engine::primitives::Box();
  auto material = Material::CreateLit(engine::colors::white);
  AddRenderer({0, 0, 10}, box, material);    // in view
  AddRenderer({0, 0, -40}, box, material);   // behind the camera, far from the view's shadows
  AddRenderer({0, 12, 10}, box, material);   // above the view: casts into it
  auto& plan = Frame();
  EXPECT_EQ(plan.stats.visibleRenderers, 1);
  EXPECT_EQ(plan.stats.culledRenderers, 2);
  EXPECT_EQ(plan.stats.meshInstances, 1);
  ASSERT_TRUE(plan.views[0].shadows);
  // Instances are summed rather than draws, since equal boxes may share one shadow draw.
  uint32_t casters = 0;
  for (const auto& draw : plan.views[0].shadowDraws) casters += draw.instanceCount;
  EXPECT_EQ(casters, 2u);
}

TEST_F(RenderTest, LayersOutsideTheCullingMaskAreNotDrawn) {
  auto* camera = AddCamera({0, 0, -10}, {0, 0, 0});
  auto* piece = AddRenderer({0, 0, 0}, engine::primitives::Box(), Material::CreateLit(engine::colors::white));
  piece->node().SetLayer(5);
  // The mask holds one bit per layer: the first value clears only bit 5 and hides the piece, the
  // second keeps only bit 5 and shows it.
  camera->cullingMask = ~(1u << 5);
  EXPECT_EQ(Frame().stats.meshInstances, 0);
  camera->cullingMask = 1u << 5;
  EXPECT_EQ(Frame().stats.meshInstances, 1);
}

// The panes are added near, far, middle, so insertion order cannot pass for sorting; their reds
// 0.1, 0.3 and 0.2 rise with distance and identify them in the instance array. The opaque box is
// added last and must still be drawn first.
TEST_F(RenderTest, TransparentObjectsDrawAfterOpaqueOnesBackToFront) {
  AddCamera({0, 0, 0}, {0, 0, 1});
  auto quad = engine::primitives::Quad();
  auto glass = Material::CreateLit(engine::Color(1, 1, 1, 0.5f));
  glass->SetBlendMode(engine::BlendMode::Alpha);
  auto* near = AddRenderer({0, 0, 5}, quad, glass);
  auto* far = AddRenderer({0, 0, 15}, quad, glass);
  auto* middle = AddRenderer({0, 0, 10}, quad, glass);
  near->material()->SetColor("_Color", engine::Color(0.1f, 0, 0, 0.5f));
  far->material()->SetColor("_Color", engine::Color(0.3f, 0, 0, 0.5f));
  middle->material()->SetColor("_Color", engine::Color(0.2f, 0, 0, 0.5f));
  // An overlay in a later queue goes last even though it is the farthest.
  auto overlay = Material::Create(engine::ShaderKind::HeightLine);
  // The render queue is compared before the distance. By distance alone this quad at z = 30 would
  // be drawn before the panes, which end at z = 15.
  overlay->SetRenderQueue(3100);
  AddRenderer({0, 0, 30}, quad, overlay);
  AddRenderer({0, 0, 20}, engine::primitives::Box(), Material::CreateLit(engine::colors::white));

  const auto& plan = Frame();
  const auto& draws = plan.views[0].draws;
  ASSERT_EQ(draws.size(), 4u);  // opaque box, sky, then the glass run and the overlay
  EXPECT_EQ(draws[0].blend, engine::BlendMode::Opaque);
  EXPECT_EQ(draws[1].kind, DrawKind::Sky);
  // The three panes share a batch state and follow each other, so they form one draw whose
  // instances run from far to near.
  ASSERT_EQ(draws[2].instanceCount, 3u);
  const float expected[] = {0.3f, 0.2f, 0.1f};
  for (uint32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(plan.meshInstances[draws[2].firstInstance + i].color.r, expected[i]);
  EXPECT_EQ(draws[3].material, overlay.get());
}

// The panes at 15 and 5 have the same state, but the tinted one at 10 lies between them. Merging
// the two would draw one of them out of back-to-front order, so three draws remain after the sky.
// Only neighbours in the sorted order may join.
TEST_F(RenderTest, TransparentRunsBreakWhereAnotherObjectComesBetween) {
  AddCamera({0, 0, 0}, {0, 0, 1});
  auto quad = engine::primitives::Quad();
  auto glass = Material::CreateLit(engine::Color(1, 1, 1, 0.5f));
  glass->SetBlendMode(engine::BlendMode::Alpha);
  auto tinted = glass->Clone();
  tinted->SetFloat("_Rim", 0.9f);
  AddRenderer({0, 0, 5}, quad, glass);
  AddRenderer({0, 0, 10}, quad, tinted);
  AddRenderer({0, 0, 15}, quad, glass);
  const auto& draws = Frame().views[0].draws;
  ASSERT_EQ(draws.size(), 1u + 3u);
  EXPECT_FLOAT_EQ(draws[1].distance, 15.0f);
  EXPECT_FLOAT_EQ(draws[2].distance, 10.0f);
  EXPECT_FLOAT_EQ(draws[3].distance, 5.0f);
}

// Shadows need the global setting, the light's own mode and an enabled light. Each switch is
// turned back on before the next is tried, so every zero has a single cause.
TEST_F(RenderTest, ShadowsSwitchAtRunTime) {
  AddCamera({0, 5, -10}, {0, 0, 0});
  auto* sun = AddSun();
  AddRenderer({0, 0, 0}, engine::primitives::Box(), Material::CreateLit(engine::colors::white));
  EXPECT_EQ(Frame().stats.shadowDrawCalls, 1);
  engine::RenderSettings::Current().shadows = false;
  EXPECT_EQ(Frame().stats.shadowDrawCalls, 0);
  EXPECT_FALSE(Frame().views[0].shadows);
  engine::RenderSettings::Current().shadows = true;
  sun->shadows = engine::LightShadows::None;
  EXPECT_EQ(Frame().stats.shadowDrawCalls, 0);
  sun->shadows = engine::LightShadows::Hard;
  EXPECT_EQ(Frame().stats.shadowDrawCalls, 1);
  sun->SetEnabled(false);  // no sun: no shadows
  EXPECT_EQ(Frame().stats.shadowDrawCalls, 0);
}

TEST_F(RenderTest, OnlyLiveEnabledRenderersOnActiveNodesAreDrawn) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  auto mesh = engine::primitives::Box();
  auto material = Material::CreateLit(engine::colors::white);
  auto* hidden = AddRenderer({0, 0, 0}, mesh, material);
  auto* disabled = AddRenderer({1, 0, 0}, mesh, material);
  auto* destroyed = AddRenderer({2, 0, 0}, mesh, material);
  AddRenderer({3, 0, 0}, mesh, material);
  hidden->node().SetActive(false);
  disabled->SetEnabled(false);
  // The flush completes the destruction here, as no frame runs before the plan is made.
  engine::Destroy(&destroyed->node());
  runtime.FlushDestroyed();
  EXPECT_EQ(Frame().stats.meshInstances, 1);
  hidden->node().SetActive(true);
  EXPECT_EQ(Frame().stats.meshInstances, 2);
  // Templates outside any scene are never drawn.
  engine::Node prefab("Prefab");
  prefab.AddComponent<engine::MeshRenderer>(mesh, material);
  EXPECT_EQ(Frame().stats.meshInstances, 2);
}

TEST_F(RenderTest, SkyIsDrawnOnlyForSkyboxCameras) {
  auto* camera = AddCamera({0, 0, -10}, {0, 0, 0});
  EXPECT_EQ(Frame().stats.skyDrawCalls, 1);
  camera->clearFlags = engine::CameraClearFlags::SolidColor;
  EXPECT_EQ(Frame().stats.skyDrawCalls, 0);
}

// The camera with the higher depth is created first, so creation order would give the wrong
// result.
TEST_F(RenderTest, CamerasDrawInDepthOrder) {
  auto* late = AddCamera({0, 0, -10}, {0, 0, 0});
  auto* early = AddCamera({0, 0, -10}, {0, 0, 0});
  late->depth = 5;
  early->depth = -1;
  const auto& plan = Frame();
  ASSERT_EQ(plan.views.size(), 2u);
  EXPECT_EQ(plan.views[0].camera, early);
  EXPECT_EQ(plan.views[1].camera, late);
}

TEST_F(RenderTest, ParticlesAreOneSortedDrawPerSystem) {
  AddCamera({0, 0, 0}, {0, 0, 1});
  // With no speed, no emission rate and no play on awake, the only particles are the 25 from Emit,
  // and they stay where they spawn. The box is 20 deep around z = 20, so they lie between z = 10
  // and z = 30, all in front of the camera.
  engine::ParticleSettings settings;
  settings.startSpeed = 0.0f;
  settings.rateOverTime = 0.0f;
  settings.shape = engine::ParticleShape::Box;
  settings.boxSize = {0.0f, 0.0f, 20.0f};  // spread along the view axis
  settings.startLifetime = 10.0f;
  settings.playOnAwake = false;
  engine::Node* node = scene->CreateNode("Effect");
  node->SetPosition({0, 0, 20});
  auto* system = node->AddComponent<engine::ParticleSystem>(settings);
  system->Emit(25);
  const auto& plan = Frame();
  ASSERT_EQ(CountKind(plan.views[0], DrawKind::Particles), 1);
  EXPECT_EQ(plan.stats.particles, 25);
  for (size_t i = 1; i < plan.particleInstances.size(); ++i) {
    // The camera looks along +Z from the origin, so falling z means farthest first, as blending
    // needs. Equal depths are allowed.
    EXPECT_GE(plan.particleInstances[i - 1].positionSize.z, plan.particleInstances[i].positionSize.z);
  }
}

TEST_F(RenderTest, AllLabelsAreOneDraw) {
  if (!engine::FontAtlas::Default()) GTEST_SKIP() << "no label font on this machine";
  AddCamera({0, 0, -10}, {0, 0, 0});
  scene->CreateNode("A")->AddComponent<engine::TextLabel>("12m");
  engine::Node* b = scene->CreateNode("B");
  b->SetPosition({0, 2, 0});
  auto* label = b->AddComponent<engine::TextLabel>("6 m");
  const auto& plan = Frame();
  EXPECT_EQ(plan.stats.labelDrawCalls, 1);
  // Spaces produce no glyph: "12m" gives 3 and "6 m" gives 2. With "100m" the second label has 4,
  // hence 7 below.
  EXPECT_EQ(plan.stats.glyphs, 5);
  label->text = "100m";
  EXPECT_EQ(Frame().stats.glyphs, 7);
  // The glyph atlas is shared with the interface, which may clear it when full: labels lay
  // themselves out again.
  engine::text::GlyphAtlas::Shared().Clear();
  EXPECT_EQ(Frame().stats.glyphs, 7);
  // Labels face the camera: glyph quads span the camera's right and up.
  const auto& glyph = Frame().glyphInstances[0];
  EXPECT_GT(glyph.axisX.x, 0.0f);
  EXPECT_NEAR(glyph.axisX.y, 0.0f, 1e-5f);
  EXPECT_GT(glyph.axisY.y, 0.0f);
}

TEST_F(RenderTest, NullRendererRunsAsTheRenderStage) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  AddRenderer({0, 0, 0}, engine::primitives::Box(), Material::CreateLit(engine::colors::white));
  runtime.AddStage(engine::FramePhase::Render, &renderer);
  runtime.RunFrame(1.0f / 60);
  runtime.RunFrame(1.0f / 60);
  // The runtime was given a pointer to the renderer, so the stage is taken out again once the two
  // frames have run.
  runtime.RemoveStage(engine::FramePhase::Render, &renderer);
  // The cast is valid only while the fixture builds its renderer on the null backend.
  auto& backend = static_cast<engine::NullRenderBackend&>(renderer.backend());
  EXPECT_EQ(backend.framesExecuted, 2);
  EXPECT_EQ(backend.lastStats.meshInstances, 1);
  EXPECT_EQ(backend.lastStats.drawCalls, 2);  // the box and the sky
}

}  // namespace
