/*
 * Checks how materials store properties, what defaults each shader kind brings, which differences
 * split a batch, and how renderers share or copy materials. The first tests work on materials
 * alone; the last two use the fixture, because ownership and submesh slots belong to the renderer.
 */
#include "render_fixture.h"

#include "platform/scene/scene.h"

namespace {

using engine::Color;
using engine::Material;
using engine::ShaderKind;
using rendertest::RenderTest;

TEST(MaterialTest, PropertiesAreSetAndReadByName) {
  auto material = Material::CreateLit(Color(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(material->GetColor("_Color"), Color(0.2f, 0.4f, 0.6f, 1.0f));
  material->SetColor("_Color", engine::colors::white);
  EXPECT_EQ(material->color(), engine::colors::white);
  material->SetFloat("_Glow", 2.5f);
  EXPECT_FLOAT_EQ(material->GetFloat("_Glow"), 2.5f);
  material->SetInt("_IsPositive", 1);
  EXPECT_EQ(material->GetInt("_IsPositive"), 1);
  EXPECT_TRUE(material->HasProperty("_IsPositive"));
  // Missing properties read as zero.
  EXPECT_FALSE(material->HasProperty("_Missing"));
  // Zero here covers all four components, alpha included, so a missing colour reads as transparent
  // black and not as white.
  EXPECT_EQ(material->GetColor("_Missing"), Color(0.0f));
  EXPECT_EQ(material->GetInt("_Missing"), 0);
  // Same name, same id, in any material.
  EXPECT_EQ(Material::PropertyToID("_Glow"), Material::PropertyToID("_Glow"));
  EXPECT_EQ(Material::PropertyName(Material::PropertyToID("_Glow")), "_Glow");
}

TEST(MaterialTest, ShaderDefaults) {
  auto line = Material::Create(ShaderKind::HeightLine);
  EXPECT_TRUE(line->isTransparent());
  EXPECT_GE(line->renderQueue(), 3000);
  // The property exists with the value 0, which GetInt alone could not tell from a missing one.
  EXPECT_TRUE(line->HasProperty("_IsPositive"));
  EXPECT_EQ(line->GetInt("_IsPositive"), 0);
  auto lit = Material::Create(ShaderKind::Lit);
  EXPECT_FALSE(lit->isTransparent());
  EXPECT_EQ(lit->color(), engine::colors::white);
  lit->SetBlendMode(engine::BlendMode::Alpha);
  EXPECT_GE(lit->renderQueue(), 3000);
}

// The batch hash leaves out the two colours, so recoloured clones can still share a draw. Putting
// _Specular back restores the hash, which shows that it follows current values and not the history
// of edits. Render state such as double-sidedness counts too, though it is no named property.
TEST(MaterialTest, PerObjectColoursKeepTheBatchOtherPropertiesSplitIt) {
  auto a = Material::CreateLit(engine::colors::red);
  auto b = a->Clone();
  b->SetColor("_Color", engine::colors::green);
  b->SetColor("_EmissionColor", Color(0.1f, 0.1f, 0.1f, 1.0f));
  EXPECT_EQ(a->batchHash(), b->batchHash());
  b->SetFloat("_Specular", 0.9f);
  EXPECT_NE(a->batchHash(), b->batchHash());
  b->SetFloat("_Specular", a->GetFloat("_Specular"));
  EXPECT_EQ(a->batchHash(), b->batchHash());
  b->SetDoubleSided(true);
  EXPECT_NE(a->batchHash(), b->batchHash());
}

TEST_F(RenderTest, RendererMaterialIsItsOwnCopy) {
  auto mesh = engine::primitives::Box();
  auto shared = Material::CreateLit(engine::colors::grey);
  auto* highlighted = AddRenderer({0, 0, 0}, mesh, shared);
  auto* other = AddRenderer({2, 0, 0}, mesh, shared);

  highlighted->material()->SetColor("_Color", engine::colors::white);
  EXPECT_EQ(highlighted->material()->color(), engine::colors::white);
  EXPECT_EQ(shared->color(), engine::colors::grey);
  EXPECT_EQ(other->sharedMaterial()->color(), engine::colors::grey);
  // The copy is made once: later calls return the same material.
  EXPECT_EQ(highlighted->material(), highlighted->material());

  // A copied renderer with its own material gets another copy, not the same one.
  engine::Node* copy = scene->Instantiate(highlighted->node());
  auto* copied = copy->GetComponent<engine::MeshRenderer>();
  // Compared before material() is first called on the copy, so Instantiate itself must have
  // separated the two. If they still shared one material, painting the copy red could recolour the
  // original.
  EXPECT_NE(copied->sharedMaterial(), highlighted->sharedMaterial());
  copied->material()->SetColor("_Color", engine::colors::red);
  EXPECT_EQ(highlighted->material()->color(), engine::colors::white);
}

// A submesh index past the last slot falls back to the last material set, not the first. With one
// material, submesh 1 gets the red one; once slot 1 is green, submesh 5 gets green while submesh 0
// keeps red.
TEST_F(RenderTest, SubmeshesWithoutMaterialUseTheLastOne) {
  auto mesh = engine::primitives::Box();
  auto outside = Material::CreateLit(engine::colors::red);
  auto inside = Material::CreateLit(engine::colors::green);
  auto* renderer = AddRenderer({0, 0, 0}, mesh, outside);
  EXPECT_EQ(renderer->MaterialForSubmesh(1), outside.get());
  renderer->SetSharedMaterial(inside, 1);
  EXPECT_EQ(renderer->MaterialForSubmesh(1), inside.get());
  EXPECT_EQ(renderer->MaterialForSubmesh(5), inside.get());
  EXPECT_EQ(renderer->MaterialForSubmesh(0), outside.get());
}

}  // namespace
