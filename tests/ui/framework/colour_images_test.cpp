// Colour-adjustable images: the colour arithmetic the canvas shader applies, the vertex data the
// images hand it (gradient corners, outline colour on shapes and sprites), the group that pushes
// one look into every image, the scene-object variant and the veil copiers.
#include "platform/canvas/color_adjust.h"
#include "platform/canvas/ui_builder.h"
#include "platform/render/mesh.h"
#include "support/log_lines.h"
#include "ui/framework/tolvek_image.h"
#include "ui/framework/veil_copiers.h"
#include "ui/support/ui_env.h"

#include <gtest/gtest.h>

#include <set>

namespace uitest {
namespace {

using engine::ui::ColorAdjust;
using engine::ui::GradientType;
using engine::ui::Rect;
using engine::ui::UIVertex;
using testsupport::LogLines;

// Follows the colour adjustment from its arithmetic to the places that carry it: mesh vertices for
// canvas images and material properties for renderers in the scene. The image tests ask an image
// for its mesh with a rectangle of their choice and read the vertices, so nothing has to be drawn.
// The sprite tests reuse the image fixture for its environment but put their renderers on plain
// scene nodes. Groups and copiers work in two steps, first finding their images, sprites or target
// and then pushing values, and the tests also cover what happens when the first step is left out
// or finds nothing.
void ExpectColor(const glm::vec4& actual, const glm::vec4& expected, float tolerance = 1.0e-3f) {
  // Channels are compared one by one so that a failure names the channel. The default tolerance is
  // finer than one step of an 8-bit colour (about 0.0039), so callers that read vertex colours
  // pass a wider one.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

TEST(ColorAdjust, HueShiftsSaturationsValuesAndGreyScalesOfKnownColours) {
  struct Case {
    const char* name;
    glm::vec4 color;
    ColorAdjust adjust;  // grayscale, hue shift (turns), saturation, value
    glm::vec4 expected;
  };
  // An empty adjustment is the neutral one: no grey, no shift, and saturation and value, which are
  // factors, at 1. For half grey on blue, the luma is 0.114, so red and green become 0.5 * 0.114 =
  // 0.057 and blue 0.5 + 0.057 = 0.557. The order of steps matters too: red shifted by a third of
  // a turn is green, whose luma is 0.587, while greying first would give 0.299.
  const Case cases[] = {
      {"identity keeps the colour", {0.2f, 0.4f, 0.6f, 0.7f}, {}, {0.2f, 0.4f, 0.6f, 0.7f}},
      {"a third of a turn takes red to green", {1, 0, 0, 1}, {0, 1.0f / 3.0f, 1, 1}, {0, 1, 0, 1}},
      {"half a turn takes red to cyan", {1, 0, 0, 1}, {0, 0.5f, 1, 1}, {0, 1, 1, 1}},
      {"a negative shift wraps: blue back to green", {0, 0, 1, 1}, {0, -1.0f / 3.0f, 1, 1}, {0, 1, 0, 1}},
      {"a whole turn changes nothing", {0.9f, 0.3f, 0.1f, 1}, {0, 1.0f, 1, 1}, {0.9f, 0.3f, 0.1f, 1}},
      {"no saturation leaves the value as grey", {1, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}},
      {"half saturation", {1, 0, 0, 1}, {0, 0, 0.5f, 1}, {1, 0.5f, 0.5f, 1}},
      {"saturation is capped at full", {1, 0.5f, 0.5f, 1}, {0, 0, 4.0f, 1}, {1, 0, 0, 1}},
      {"value scales brightness", {0.8f, 0.4f, 0.2f, 1}, {0, 0, 1, 0.5f}, {0.4f, 0.2f, 0.1f, 1}},
      {"value zero is black", {0.8f, 0.4f, 0.2f, 0.5f}, {0, 0, 1, 0}, {0, 0, 0, 0.5f}},
      {"full grey scale of red is its luma", {1, 0, 0, 1}, {1, 0, 1, 1}, {0.299f, 0.299f, 0.299f, 1}},
      {"full grey scale of green", {0, 1, 0, 1}, {1, 0, 1, 1}, {0.587f, 0.587f, 0.587f, 1}},
      {"half grey scale blends", {0, 0, 1, 1}, {0.5f, 0, 1, 1}, {0.057f, 0.057f, 0.557f, 1}},
      {"grey scale is clamped to one", {1, 0, 0, 1}, {3.0f, 0, 1, 1}, {0.299f, 0.299f, 0.299f, 1}},
      {"hue shift happens before grey scale", {1, 0, 0, 1}, {1, 1.0f / 3.0f, 1, 1}, {0.587f, 0.587f, 0.587f, 1}},
      {"the veil look: grey and darker", {0.24f, 0.61f, 0.96f, 1}, {1, 0, 1, 0.8f},
       glm::vec4(glm::vec3(0.8f * (0.299f * 0.24f + 0.587f * 0.61f + 0.114f * 0.96f)), 1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Alpha is compared as well, and in each row it comes out as it went in.
    ExpectColor(engine::ui::ApplyColorAdjust(c.color, c.adjust), c.expected);
  }
}

TEST(ColorAdjust, HsvRoundTripsThroughTheShadersConversion) {
  // The mid grey is the edge case: its channels are equal, so it has no hue and its saturation is
  // zero.
  for (glm::vec3 rgb : {glm::vec3(1, 0, 0), glm::vec3(0.1f, 0.7f, 0.3f), glm::vec3(0.5f), glm::vec3(0.9f, 0.2f, 0.8f)}) {
    const glm::vec3 back = engine::ui::HsvToRgb(engine::ui::RgbToHsv(rgb));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], rgb[i], 1.0e-4f);
  }
  // A round trip would also pass if both conversions shared a wrong unit, so one colour is pinned.
  // For orange the hue is (0.5 - 0) / (1 - 0) / 6 = 1/12, counted in turns rather than degrees.
  const glm::vec3 orange = engine::ui::RgbToHsv({1.0f, 0.5f, 0.0f});
  EXPECT_NEAR(orange.x, 1.0f / 12.0f, 1.0e-4f);
  EXPECT_NEAR(orange.y, 1.0f, 1.0e-4f);
  EXPECT_NEAR(orange.z, 1.0f, 1.0e-4f);
}

class ColourImagesTest : public ::testing::Test {
 protected:
  void SetUp() override { root = engine::ui::CreateCanvasNode(env.scene(), "UI"); }
  // Without a parent the image goes straight under the canvas; group tests pass the group's node
  // instead.
  TolvekImage* MakeImage(const std::string& name, engine::Node* parent = nullptr) {
    engine::Node* node = engine::ui::CreateUiNode(parent ? *parent : *root, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                  {100, 50});
    return node->AddComponent<TolvekImage>();
  }
  // The rectangle is passed in directly, so the mesh does not depend on a layout pass. The result
  // refers to the image's own vertices, so read it before the image is changed and meshed again.
  static const std::vector<UIVertex>& Mesh(TolvekImage& image, Rect rect = {0, 0, 100, 50}) {
    return image.GetMesh(rect, {}).vertices;
  }
  // Vertex colours are stored as 0 to 255, so a value read back can be off by a rounding step;
  // comparisons allow 1/255 for that.
  static glm::vec4 ColorOf(const UIVertex& vertex) { return glm::vec4(vertex.color) / 255.0f; }

  UIEnv env;
  engine::Node* root = nullptr;
};

TEST_F(ColourImagesTest, GradientCornersFollowTheGradientTypeAndKeepTheImageAlpha) {
  struct Case {
    GradientType type;
    bool gradientAt[4];  // bottom-left, top-left, top-right, bottom-right
  };
  // Vertical puts the gradient colour on the two bottom corners and Horizontal on the two right
  // ones; the other corners keep the image colour.
  const Case cases[] = {{GradientType::None, {false, false, false, false}},
                        {GradientType::Vertical, {true, false, false, true}},
                        {GradientType::Horizontal, {false, false, true, true}}};
  TolvekImage* image = MakeImage("Face");
  image->SetColor({1, 1, 1, 0.6f});
  image->SetGradientColor({1, 0, 0, 0.1f});  // only its red, green and blue count
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    image->SetGradientType(c.type);
    const auto& vertices = Mesh(*image);
    ASSERT_EQ(vertices.size(), 4u);
    for (int corner = 0; corner < 4; ++corner) {
      // A gradient corner is expected as (1, 0, 0, 0.6): the colour of the gradient with the alpha
      // of the image, not the gradient's own 0.1.
      ExpectColor(ColorOf(vertices[corner]), c.gradientAt[corner] ? glm::vec4(1, 0, 0, 0.6f) : glm::vec4(1, 1, 1, 0.6f),
                  1.0f / 255.0f);
    }
    EXPECT_EQ(vertices[0].position, glm::vec3(0, 0, 0)) << "bottom-left first";
    EXPECT_EQ(vertices[1].position, glm::vec3(0, 50, 0)) << "then top-left";
  }
}

TEST_F(ColourImagesTest, TheAdjustmentsAndTheOutlineTravelInEveryVertex) {
  TolvekImage* shape = MakeImage("Shape");
  shape->SetCornerRadius(10.0f);
  shape->SetOutline(4.0f, {0, 0, 0, 1});
  // Replaces the black given to SetOutline just before, so the shape and the sprite end up with
  // the same outline colour by two different routes and can share the checks below.
  shape->SetOutlineColor({0.2f, 0.4f, 0.6f, 0.8f});
  shape->SetHueShift(0.25f);
  shape->SetSaturation(0.5f);
  shape->SetValue(0.9f);
  shape->SetGrayscale(0.3f);

  TolvekImage* sprite = MakeImage("Sprite");
  engine::ui::Sprite picture;
  picture.size = {64, 64};
  sprite->SetSprite(picture);
  sprite->SetOutline(3.0f, {0.2f, 0.4f, 0.6f, 0.8f});
  sprite->SetGrayscale(1.0f);

  for (TolvekImage* image : {shape, sprite}) {
    SCOPED_TRACE(image->node().name());
    const auto& vertices = Mesh(*image);
    ASSERT_FALSE(vertices.empty());
    for (const UIVertex& vertex : vertices) {
      // The outline colour has no vertex field of its own: red, green and blue travel in the
      // normal and alpha in uv1.x, while the tangent carries the four adjustments.
      EXPECT_NEAR(vertex.normal.x, 0.2f, 1e-6f);
      EXPECT_NEAR(vertex.normal.y, 0.4f, 1e-6f);
      EXPECT_NEAR(vertex.normal.z, 0.6f, 1e-6f);
      EXPECT_NEAR(vertex.uv1.x, 0.8f, 1e-6f) << "outline alpha";
      EXPECT_EQ(vertex.tangent, image->colorAdjust().AsTangent());
    }
  }
  // The tangent order is grey scale, hue shift, saturation, value, whatever the order in which the
  // setters were called.
  EXPECT_EQ(Mesh(*shape)[0].tangent, glm::vec4(0.3f, 0.25f, 0.5f, 0.9f));
  // The sprite keeps drawing its picture (not a rounded box) and tells the shader the band width.
  EXPECT_EQ(Mesh(*sprite)[0].uv3.w, static_cast<float>(engine::ui::ShapeKind::None));
  EXPECT_EQ(Mesh(*sprite)[0].uv3.y, 3.0f);
  EXPECT_EQ(Mesh(*shape)[0].uv3.w, static_cast<float>(engine::ui::ShapeKind::RoundedRect));
}

TEST_F(ColourImagesTest, SlicedBordersWiderThanTheImageShrinkToFit) {
  TolvekImage* image = MakeImage("Sliced");
  engine::ui::Sprite picture;
  picture.size = {100, 100};
  // The side borders need 40 + 40 = 80 of a width of 60, so both shrink by 60/80 to 30 and the
  // middle column has no width. Top and bottom need only 20 of 50 and fit.
  picture.border = {40, 10, 40, 10};
  image->SetSprite(picture);
  image->SetType(engine::ui::ImageType::Sliced);
  const auto& vertices = Mesh(*image, {0, 0, 60, 50});
  // The quads of the empty middle column are still written: 9 quads of 4 vertices make 36.
  EXPECT_EQ(vertices.size(), 36u) << "nine quads";
  // The set merges equal positions, so the two inner edges that meet at 30 count once.
  std::set<float> xs;
  for (const UIVertex& vertex : vertices) xs.insert(vertex.position.x);
  EXPECT_EQ(xs, (std::set<float>{0.0f, 30.0f, 60.0f}));

  // The type is still Sliced here; only the border is gone.
  picture.border = glm::vec4(0.0f);
  image->SetSprite(picture);
  image->SetPreserveAspect(true);
  EXPECT_EQ(Mesh(*image, {0, 0, 60, 50}).size(), 4u) << "no border: a simple image";
  // Vertex 2 is the top-right corner. Keeping the square picture's aspect in 60 by 50 would give a
  // 50 by 50 quad, so (60, 50) shows that the whole rectangle is filled.
  EXPECT_EQ(Mesh(*image, {0, 0, 60, 50})[2].position, glm::vec3(60, 50, 0)) << "without aspect preservation";
}

TEST_F(ColourImagesTest, TheGroupPushesItsLookIntoEveryImageBelowItOnceListed) {
  engine::Node* groupNode = engine::ui::CreateStretchedNode(*root, "Group");
  auto* group = groupNode->AddComponent<TolvekCanvasGroup>();
  TolvekImage* face = MakeImage("Face", groupNode);
  TolvekImage* hidden = MakeImage("Hidden", groupNode);
  hidden->node().SetActive(false);
  TolvekImage* outside = MakeImage("Outside");
  group->grayscale = 1.0f;
  group->value = 0.8f;
  group->outlineColor = {1, 0, 0, 1};

  // Called before the images are looked up on purpose: the group works from its stored list and
  // does not search for children by itself.
  group->UpdateAspect();
  EXPECT_EQ(face->grayscale(), 0.0f) << "a list never filled changes nothing";

  group->FindAllChildImages();
  EXPECT_EQ(group->images().size(), 2u) << "inactive images included, none outside";
  // Counted before the first mesh is asked for. Starting from 0, that request makes it 1 and the
  // one after UpdateAspect makes it 2, so a count above builds + 1 proves a second build.
  const uint64_t builds = face->meshBuildCount();
  Mesh(*face);
  group->UpdateAspect();
  for (TolvekImage* image : {face, hidden}) {
    EXPECT_EQ(image->grayscale(), 1.0f);
    EXPECT_EQ(image->value(), 0.8f);
    EXPECT_EQ(image->outlineColor(), glm::vec4(1, 0, 0, 1));
  }
  // Hue shift 0 and saturation 1 are the group's untouched defaults, pushed along with the two
  // values set above.
  EXPECT_EQ(Mesh(*face)[0].tangent, glm::vec4(1.0f, 0.0f, 1.0f, 0.8f)) << "the mesh was rebuilt";
  EXPECT_GT(face->meshBuildCount(), builds + 1);
  EXPECT_EQ(outside->grayscale(), 0.0f);
}

class SpriteRendererTest : public ColourImagesTest {
 protected:
  engine::MeshRenderer* MakeRenderer(const std::string& name, bool withTint, engine::Node* parent = nullptr) {
    engine::Node* node = parent ? parent->CreateChild(name) : env.scene().CreateNode(name);
    material = engine::Material::Create(engine::ShaderKind::Unlit, "Sprite");
    for (const char* property : {"_HueShift", "_Saturation", "_Value", "_GrayscaleAmount", "_HueBlend", "_HueDestination"}) {
      // Setting a value is what gives the material the property. -1 is a value the tests never
      // write, so a property that was left alone is easy to tell.
      material->SetFloat(property, -1.0f);
    }
    // Left out on request, so a test can check that a tint is not added to a material that lacks
    // one.
    if (withTint) material->SetColor("_Tint", {0, 0, 0, 0});
    return node->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(), material);
  }
  // Holds the material of the latest MakeRenderer call only; each call makes a new one.
  std::shared_ptr<engine::Material> material;
};

TEST_F(SpriteRendererTest, ValuesGoToTheRenderersOwnMaterialAndOnlyWhereItHasTheProperty) {
  engine::MeshRenderer* renderer = MakeRenderer("Crate", false);
  auto* sprite = renderer->node().AddComponent<TolvekSpriteRenderer>();
  // The arguments run hue shift, saturation, value, grey scale, tint, so grey scale comes fourth
  // here although it is first in ColorAdjust.
  sprite->UpdatePropertyBlock(0.25f, 0.5f, 0.75f, 1.0f, {1, 0, 0, 1});
  engine::Material* block = sprite->propertyBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_NE(block, material.get()) << "the shared material stays as it is";
  // Still the -1 from MakeRenderer: other renderers using this material would not change colour.
  EXPECT_EQ(material->GetFloat("_HueShift"), -1.0f);
  EXPECT_EQ(block->GetFloat("_HueShift"), 0.25f);
  EXPECT_EQ(block->GetFloat("_Saturation"), 0.5f);
  EXPECT_EQ(block->GetFloat("_Value"), 0.75f);
  EXPECT_EQ(block->GetFloat("_GrayscaleAmount"), 1.0f);
  EXPECT_FALSE(block->HasProperty("_Tint")) << "a material without the tint gets none";

  sprite->SetGrayScale(0.5f);
  sprite->SetHSV(0.1f, 0.2f, 0.3f);
  // The pointer was taken before the setters ran, so this also shows that they write into the same
  // material rather than replace it.
  EXPECT_EQ(block->GetFloat("_GrayscaleAmount"), 0.5f);
  EXPECT_EQ(block->GetFloat("_HueShift"), 0.1f);
  EXPECT_EQ(sprite->value, 0.3f);
}

TEST_F(SpriteRendererTest, AHueBlendEndsOnTheNewHue) {
  engine::MeshRenderer* renderer = MakeRenderer("Crate", true);
  auto* sprite = renderer->node().AddComponent<TolvekSpriteRenderer>();
  sprite->BlendHue(0.5f, 1.0f, engine::Ease::Linear);
  engine::Material* block = sprite->propertyBlock();
  // The destination is written as soon as the blend starts, before a frame has run.
  EXPECT_EQ(block->GetFloat("_HueDestination"), 0.5f);
  env.Seconds(0.5f);
  // Halfway through a linear second the blend should be near 0.5; the wide bounds leave room for
  // the frame step.
  EXPECT_GT(block->GetFloat("_HueBlend"), 0.2f);
  EXPECT_LT(block->GetFloat("_HueBlend"), 0.8f);
  // Brings the total to 1.1 seconds, past the end of the blend. The new hue has then moved into
  // the shift and the blend is back at 0.
  env.Seconds(0.6f);
  EXPECT_EQ(block->GetFloat("_HueShift"), 0.5f);
  EXPECT_EQ(block->GetFloat("_HueBlend"), 0.0f);
  EXPECT_EQ(sprite->hueShift, 0.5f);
}

TEST_F(SpriteRendererTest, TheSpriteGroupWritesItsValuesIntoEveryListedRenderer) {
  engine::Node& groupNode = *env.scene().CreateNode("Crates");
  auto* group = groupNode.AddComponent<TolvekSpriteGroup>();
  std::vector<TolvekSpriteRenderer*> sprites;
  for (const char* name : {"A", "B"}) {
    sprites.push_back(MakeRenderer(name, true, &groupNode)->node().AddComponent<TolvekSpriteRenderer>());
  }
  // Has to come after the renderers are created, since Apply writes only to the sprites listed
  // here.
  group->FindAllSprites();
  ASSERT_EQ(group->sprites().size(), 2u);
  group->grayscale = 1.0f;
  group->color = {0, 1, 0, 1};
  group->Apply();
  for (TolvekSpriteRenderer* sprite : sprites) {
    EXPECT_EQ(sprite->grayscale, 1.0f);
    EXPECT_EQ(sprite->propertyBlock()->GetFloat("_GrayscaleAmount"), 1.0f);
    // Both materials were made with a tint, so the group's colour has a property to go to.
    EXPECT_EQ(sprite->propertyBlock()->GetColor("_Tint"), glm::vec4(0, 1, 0, 1));
  }
}

TEST_F(ColourImagesTest, CopiersFindTheVeilCopyByNameAndCopyItsSource) {
  engine::Node* face = engine::ui::CreateUiNode(*root, "Face", {0, 0}, {1, 1}, {5, 7}, {-20, -10});
  // Its anchors, position and size all differ from those of the source, so each check below can
  // pass only if that value was copied. The BV_ prefix on the source's name is how the copier
  // finds it.
  engine::Node* veil = engine::ui::CreateUiNode(*root, "BV_Face", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  face->SetLocalScale({1.1f, 0.9f, 1.0f});
  auto* copier = face->AddComponent<RectTransformCopier>();
  // The source and the target are set separately, and CopyValues needs both.
  copier->SetRectToCopy();
  copier->SetRectTargetWithName();
  ASSERT_TRUE(copier->m_rectTarget);
  copier->CopyValues();
  auto* target = veil->GetComponent<engine::ui::RectTransform>();
  EXPECT_EQ(target->anchorMin(), glm::vec2(0, 0));
  EXPECT_EQ(target->anchorMax(), glm::vec2(1, 1));
  EXPECT_EQ(target->anchoredPosition(), glm::vec2(5, 7));
  EXPECT_EQ(target->sizeDelta(), glm::vec2(-20, -10));
  EXPECT_EQ(veil->localScale(), glm::vec3(1.1f, 0.9f, 1.0f));

  auto* layout = face->AddComponent<engine::ui::LayoutElement>();
  layout->SetPreferredWidth(140.0f);
  layout->SetFlexibleHeight(2.0f);
  auto* veilLayout = veil->AddComponent<engine::ui::LayoutElement>();
  auto* layoutCopier = face->AddComponent<LayoutElementCopier>();
  // Reset prepares this copier in one call, so both layout elements are added before it.
  layoutCopier->Reset();
  layoutCopier->CopyValues();
  EXPECT_EQ(veilLayout->preferredWidth(), 140.0f);
  EXPECT_EQ(veilLayout->flexibleHeight(), 2.0f);
}

TEST_F(ColourImagesTest, CopierErrorsNameTheCopierAndItsButton) {
  LogLines log;
  engine::Node* face = engine::ui::CreateUiNode(*root, "Lonely", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* copier = face->AddComponent<RectTransformCopier>();
  copier->SetRectTargetWithName();
  EXPECT_EQ(log.Count(LogLines::Level::Error, "gameobject : BV_Lonely Not Found or inactive"), 1);
  EXPECT_FALSE(copier->m_rectTarget) << "the target is left as it was";
  // Drops the lookup error so that the counts below start from zero.
  log.Clear();
  copier->SetRectToCopy();
  copier->CopyValues();
  // An empty fragment list matches every line of the level, so this allows exactly two errors in
  // all, whatever their text.
  EXPECT_EQ(log.Count(LogLines::Level::Error, {}), 2) << log.All();
  EXPECT_EQ(log.Count(LogLines::Level::Error, "Missing m_rectTarget in Lonely"), 1);
  // Matches only the start of the line and leaves the name after it open.
  EXPECT_EQ(log.Count(LogLines::Level::Error, "Parent is "), 1);
}

}  // namespace
}  // namespace uitest
