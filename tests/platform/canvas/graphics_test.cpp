// Meshes of images and texts, batching into draw lists, and rebuilding only when something changed.
#include "canvas_fixture.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/icons/icons.h"
#include "platform/canvas/mask.h"
#include "platform/text/glyph_atlas.h"

using namespace engine::ui;
using canvastest::CanvasFixture;

namespace {

// Checks canvas drawing at two levels. The image tests call the mesh step directly on a lone node
// with a rectangle of their choice and inspect vertices and indices, with no canvas involved. The
// drawing tests build nodes on the fixture's canvas, update it and read the draw list, where
// batching, clipping, group alpha and cached meshes show. The last test examines rasterised icon
// pixels. Colours are stored as bytes, so they are scaled back to 0..1 here before being compared.
glm::vec4 ColorOf(const UIVertex& v) { return glm::vec4(v.color) / 255.0f; }

TEST(ImageMesh, VerticalGradientPutsTheGradientColourAtTheBottomAndKeepsAlpha) {
  engine::Node node("n");
  node.AddComponent<RectTransform>();
  auto* image = node.AddComponent<Image>();
  image->SetColor({1, 1, 1, 0.5f});
  image->SetGradientType(GradientType::Vertical);
  image->SetGradientColor({1, 0, 0, 1});
  MeshBuilder mesh;
  // The rectangle is passed in, so the mesh does not depend on any layout pass.
  image->PopulateMesh(mesh, {0, 0, 100, 50}, {});
  ASSERT_EQ(mesh.vertices.size(), 4u);
  // Bottom-left, top-left, top-right, bottom-right.
  const glm::vec4 red{1, 0, 0, 0.5f}, white{1, 1, 1, 0.5f};
  // The alpha of 0.5 comes from the image although the gradient colour has alpha 1. The margin of
  // 0.01 covers byte rounding, since 0.5 does not fall on a whole step of 1/255.
  for (int i : {0, 3}) EXPECT_LT(glm::distance(ColorOf(mesh.vertices[static_cast<size_t>(i)]), red), 0.01f);
  for (int i : {1, 2}) EXPECT_LT(glm::distance(ColorOf(mesh.vertices[static_cast<size_t>(i)]), white), 0.01f);
  // Two triangles share the diagonal from bottom-left to top-right, both wound clockwise with y
  // pointing up.
  EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
  image->SetGradientType(GradientType::Horizontal);
  // Emptying the builder first makes indices 0 to 3 name the new quad.
  mesh.Clear();
  image->PopulateMesh(mesh, {0, 0, 100, 50}, {});
  // Horizontally the gradient colour sits on the right and the image's own colour on the left.
  EXPECT_LT(glm::distance(ColorOf(mesh.vertices[2]), red), 0.01f);
  EXPECT_LT(glm::distance(ColorOf(mesh.vertices[0]), white), 0.01f);
}

TEST(ImageMesh, SlicedBordersShrinkWhenTheyDoNotFit) {
  engine::Node node("n");
  node.AddComponent<RectTransform>();
  auto* image = node.AddComponent<Image>();
  Sprite sprite;
  sprite.size = {100, 100};
  // The side borders ask for 40 + 40 = 80, but the rectangle below is only 60 wide.
  sprite.border = {40, 10, 40, 10};
  image->SetSprite(sprite);
  image->SetType(ImageType::Sliced);
  MeshBuilder mesh;
  image->PopulateMesh(mesh, {0, 0, 60, 100}, {});
  // The shrunken borders use up the full width and leave the middle column 0 wide, yet its quads
  // are still emitted, so the count stays at 9 * 4.
  ASSERT_EQ(mesh.vertices.size(), 36u);  // nine quads
  float smallestX = 1e9f, largestLeftColumnX = -1e9f;
  // Three quads of four vertices each, so vertices 0 to 11 span the left column.
  for (size_t q = 0; q < 3; ++q) {  // the left column comes first
    for (size_t k = 0; k < 4; ++k) {
      smallestX = std::min(smallestX, mesh.vertices[q * 4 + k].position.x);
      largestLeftColumnX = std::max(largestLeftColumnX, mesh.vertices[q * 4 + k].position.x);
    }
  }
  EXPECT_FLOAT_EQ(smallestX, 0.0f);
  // Both borders scale by the same factor, 60 / 80, so 40 becomes 30 and the columns meet without
  // overlapping.
  EXPECT_FLOAT_EQ(largestLeftColumnX, 30.0f);  // 40 + 40 > 60: both scaled to 30

  // Without a border the sliced kind draws one simple quad.
  sprite.border = glm::vec4(0.0f);
  image->SetSprite(sprite);
  mesh.Clear();
  image->PopulateMesh(mesh, {0, 0, 60, 100}, {});
  EXPECT_EQ(mesh.vertices.size(), 4u);
}

TEST(ImageMesh, PreserveAspectAndPaddingShapeTheDrawingRectangle) {
  engine::Node node("n");
  node.AddComponent<RectTransform>()->SetPivot({0.5f, 0.0f});
  auto* image = node.AddComponent<Image>();
  Sprite sprite;
  sprite.size = {200, 100};
  image->SetSprite(sprite);
  image->SetPreserveAspect(true);
  // A fresh builder for each call keeps earlier quads out; corners 0 and 2 are bottom-left and
  // top-right and so span the rectangle.
  auto bounds = [&] {
    MeshBuilder mesh;
    image->PopulateMesh(mesh, {0, 0, 100, 100}, {});
    return Rect::MinMax(glm::vec2(mesh.vertices[0].position), glm::vec2(mesh.vertices[2].position));
  };
  // Wider sprite: full width, height 50, moved up by the lost height times the pivot's y (0).
  EXPECT_EQ(bounds(), (Rect{0, 0, 100, 50}));
  node.GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
  image->SetVerticesDirty();
  // The sprite is twice as wide as high, so 50 of the 100 units of height are lost. With the pivot
  // at the top, all 50 go below the image and y becomes 50.
  EXPECT_EQ(bounds(), (Rect{0, 50, 100, 50}));
  sprite.padding = {20, 0, 0, 10};  // in sprite pixels: 10 % of the width, 10 % of the height
  image->SetSprite(sprite);
  // 20 of 200 sprite pixels take 10 off the width on the left, and 10 of 100 take 5 off the height
  // of 50. y stays at 50, so that last value cuts from the top.
  EXPECT_EQ(bounds(), (Rect{10, 50, 90, 45}));
}

TEST(ImageMesh, ShapesCarryTheirSignedDistanceParameters) {
  engine::Node node("n");
  node.AddComponent<RectTransform>();
  auto* image = node.AddComponent<Image>();
  ShapeStyle shape;
  shape.cornerRadius = 80;  // more than half the height: clamped
  shape.outlineWidth = 4;
  shape.outlineColor = {0, 0, 1, 0.5f};
  shape.shadow = true;
  image->SetShape(shape);
  MeshBuilder mesh;
  // The rectangle is centred on the origin, so a corner's position and its offset from the centre
  // are the same numbers.
  image->PopulateMesh(mesh, {-50, -20, 100, 40}, {});
  // The shadow comes first so that the shape is drawn over it; the shape's own corners therefore
  // start at index 4.
  ASSERT_EQ(mesh.vertices.size(), 8u);  // shadow quad, then the shape
  EXPECT_EQ(static_cast<int>(mesh.vertices[0].uv3.w), static_cast<int>(ShapeKind::Shadow));
  const UIVertex& corner = mesh.vertices[4];
  EXPECT_EQ(static_cast<int>(corner.uv3.w), static_cast<int>(ShapeKind::RoundedRect));
  EXPECT_FLOAT_EQ(corner.uv3.x, 20.0f);  // radius clamped to half of 40
  EXPECT_FLOAT_EQ(corner.uv3.y, 4.0f);
  EXPECT_EQ(glm::vec2(corner.uv2), glm::vec2(-50, -20));  // relative to the centre
  // Half the size of the 100 x 40 rectangle, which together with the offset from the centre
  // describes the shape's distance field.
  EXPECT_EQ(glm::vec2(corner.uv2.z, corner.uv2.w), glm::vec2(50, 20));
  EXPECT_EQ(corner.normal, glm::vec3(0, 0, 1));
  EXPECT_FLOAT_EQ(corner.uv1.x, 0.5f);
}

TEST(ImageMesh, FilledImagesCutTheirGeometry) {
  engine::Node node("n");
  node.AddComponent<RectTransform>();
  auto* image = node.AddComponent<Image>();
  image->SetType(ImageType::Filled);
  image->SetFillAmount(0.25f);
  MeshBuilder mesh;
  image->PopulateMesh(mesh, {0, 0, 200, 100}, {});
  float maxX = 0.0f;
  for (const auto& v : mesh.vertices) maxX = std::max(maxX, v.position.x);
  // A quarter of 200: with no fill method set, the fill runs from the left.
  EXPECT_FLOAT_EQ(maxX, 50.0f);
  // A quarter radial fill from the top, clockwise, covers the top-right quadrant only.
  image->SetFillMethod(FillMethod::Radial360);
  image->SetFillOrigin(2);
  mesh.Clear();
  // Centring the rectangle on the origin turns "top-right quadrant" into a plain sign test on x
  // and y.
  image->PopulateMesh(mesh, {-50, -50, 100, 100}, {});
  for (const auto& v : mesh.vertices) {
    EXPECT_GE(v.position.x, -1e-4f);
    EXPECT_GE(v.position.y, -1e-4f);
  }
  // The sweep of 90 degrees passes the rectangle's corner at 45, so the area needs one triangle on
  // either side of it.
  EXPECT_EQ(mesh.indices.size(), 6u);  // two triangles: the corner splits the sweep
}

class Drawing : public CanvasFixture {};

TEST_F(Drawing, UntexturedShapesBatchWithTextAndMasksSplitBatches) {
  engine::Node* panel = Box(*root, "Panel", {0, 0}, {600, 400});
  engine::Node* label = CreateUiNode(*panel, "Label", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {500, 100});
  AddText(*label, "Hello", 40, glm::vec4(1));
  Box(*panel, "Badge", {100, 100}, {50, 50});
  canvas->ForceUpdate();
  const DrawList& list = canvas->drawList();
  // Shapes without a texture can join a batch that uses the glyph texture, because a value in
  // their vertices makes them ignore it. Without that, this order of panel, text and badge would
  // need three draws.
  ASSERT_EQ(list.commands.size(), 1u);  // panel, glyphs and badge in one draw
  EXPECT_NE(list.commands[0].texture, kWhiteTexture);
  EXPECT_FLOAT_EQ(list.vertices[0].uv1.y, 1.0f);  // the panel ignores the glyph texture

  // The mask clips what lies under the panel but not the panel itself, which is why the first
  // command stays apart from the clipped second one.
  panel->AddComponent<RectMask>();
  canvas->ForceUpdate();
  ASSERT_EQ(canvas->drawList().commands.size(), 2u);
  const DrawCommand& clipped = canvas->drawList().commands[1];
  EXPECT_TRUE(clipped.clipped);
  // The centre (540, 960) minus half the size (300, 200) gives the corner (240, 760).
  EXPECT_EQ(clipped.clip, (Rect{240, 760, 600, 400}));  // the panel on the 1080x1920 screen
}

TEST_F(Drawing, GroupAlphaMultipliesAndInvisibleThingsAreSkipped) {
  engine::Node* panel = Box(*root, "Panel", {0, 0}, {100, 100});
  auto* group = panel->AddComponent<CanvasGroup>();
  group->SetAlpha(0.5f);
  engine::Node* hidden = Box(*root, "Hitbox", {0, 0}, {10, 10});
  hidden->GetComponent<Image>()->SetColor(glm::vec4(0.0f));
  canvas->ForceUpdate();
  ASSERT_EQ(canvas->drawList().vertices.size(), 4u);  // the transparent hit box draws nothing
  // 0.5 * 255 is 127.5, so either neighbouring byte is accepted.
  EXPECT_NEAR(canvas->drawList().vertices[0].color.a, 128, 1);
  // The hit box was added after the panel, so it lies on top and comes first in the raycast.
  EXPECT_EQ(events.RaycastAll(Screen({0, 0})).front().node, hidden);  // but still catches taps
  group->SetAlpha(0.0f);
  canvas->Update();
  EXPECT_TRUE(canvas->drawList().vertices.empty());
}

TEST_F(Drawing, RebuildsOnlyWhenSomethingChanged) {
  engine::Node* box = Box(*root, "Box", {0, 0}, {100, 100});
  Image* image = box->GetComponent<Image>();
  canvas->ForceUpdate();
  // Later checks compare against these counts, so the builds done during set-up do not matter.
  const uint64_t builds = canvas->rebuildCount();
  const uint64_t meshes = image->meshBuildCount();
  EXPECT_FALSE(canvas->Update());
  // A frame in which nothing changes must not mark the canvas as dirty either.
  runtime.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(canvas->Update());
  EXPECT_EQ(canvas->rebuildCount(), builds);

  box->SetLocalScale({1.2f, 1.2f, 1});  // a tween scaling the node directly
  EXPECT_TRUE(canvas->Update());
  EXPECT_EQ(image->meshBuildCount(), meshes);  // same rectangle: the cached mesh is reused
  // Vertex 1 is a top corner: half of 100 is 50, times 1.2 is 60, above the centre at 960. The
  // scale is thus applied when the list is built, not in the cached mesh.
  EXPECT_NEAR(canvas->drawList().vertices[1].position.y, 960 + 60, 1e-3f);

  image->SetColor({1, 0, 0, 1});
  EXPECT_TRUE(canvas->Update());
  EXPECT_EQ(image->meshBuildCount(), meshes + 1);
  box->SetActive(false);
  EXPECT_TRUE(canvas->Update());
  EXPECT_TRUE(canvas->drawList().vertices.empty());
  // The box is already inactive and has been accounted for, so only the new screen size can cause
  // this rebuild.
  canvas->screenSizeOverride = {540, 960};
  EXPECT_TRUE(canvas->Update());
}

TEST_F(Drawing, BestFitTextShrinksToItsRectangle) {
  engine::Node* label = CreateUiNode(*root, "Label", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {300, 60});
  Text* text = AddText(*label, "A rather long title", 80, glm::vec4(1), true);
  text->SetWrap(false);
  text->SetBestFit(true, 12, 80);
  canvas->ForceUpdate();
  const float fitted = text->usedFontSize();
  // The search starts from 80, but the rectangle is 60 high and 300 wide, so the result must lie
  // well below the maximum.
  EXPECT_LT(fitted, 60.0f);
  EXPECT_GE(fitted, 12.0f);
  EXPECT_LE(text->layout().contentSize.x, 300.0f + 0.01f);
  // One size larger would not fit.
  text->SetBestFit(true, fitted + 1, fitted + 1);
  // Equal minimum and maximum leave a single size to try, so the text has to report that it does
  // not fit instead of shrinking again.
  canvas->Update();
  EXPECT_FALSE(text->layout().fits);
  // Text scaled up on screen rasterises larger glyphs for the same layout.
  text->SetBestFit(false, 12, 80);
  text->SetFontSize(20);
  canvas->Update();
  // The atlas is shared across the process, so only growth from this count means anything.
  const size_t glyphs = engine::text::GlyphAtlas::Shared().glyphCount();
  // Size 20 at scale 3 covers 60 on screen, which calls for new glyph bitmaps.
  label->SetLocalScale({3, 3, 1});
  canvas->Update();
  EXPECT_GT(engine::text::GlyphAtlas::Shared().glyphCount(), glyphs);
}

TEST(Icons, EveryIconIsDrawnWithSoftEdges) {
  // Running up to the count covers a newly added icon without a change here.
  for (int k = 0; k < static_cast<int>(icons::IconKind::Count); ++k) {
    const auto kind = static_cast<icons::IconKind>(k);
    SCOPED_TRACE(icons::IconName(kind));
    for (auto style : {icons::IconStyle::White, icons::IconStyle::Color}) {
      const auto pixels = icons::RasterizeIcon(kind, 64, style);
      ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
      int opaque = 0, partial = 0;
      // Four bytes per pixel with alpha last, so this walks the alpha values alone.
      for (size_t i = 3; i < pixels.size(); i += 4) {
        opaque += pixels[i] == 255;
        partial += pixels[i] > 0 && pixels[i] < 255;
      }
      // Integer arithmetic puts the limits at more than 409 and fewer than 3686 of the 4096
      // pixels, which rules out both an almost empty icon and a filled square.
      EXPECT_GT(opaque, 64 * 64 / 10);  // a real shape, not a speck
      EXPECT_GT(partial, 40);           // anti-aliased edges
      EXPECT_LT(opaque, 64 * 64 * 9 / 10);
    }
  }
  // Asking twice must give the same texture rather than a second upload.
  EXPECT_EQ(icons::IconTexture(icons::IconKind::Coin), icons::IconTexture(icons::IconKind::Coin));
}

}  // namespace
