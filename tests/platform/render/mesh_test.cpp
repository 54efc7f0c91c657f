/*
 * Checks primitive and built meshes, bounds maths and label layout by reading their arrays and
 * measurements, without drawing anything. The mesh tests take geometry from the primitive builders
 * or from Share, then compare winding, counts and validity with values worked out by hand; tests
 * that edit the arrays call MarkChanged, which validates the mesh again and raises its version.
 * The font tests lay out short strings and follow the resulting quads to their atlas pages. They
 * use one process-wide glyph atlas, which the last test clears, so page numbers and glyphs must
 * not be kept across a Clear.
 */
#include "platform/render/font_atlas.h"
#include "platform/mesh/primitives.h"
#include "platform/render/mesh.h"
#include "platform/text/font.h"
#include "platform/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using engine::Mesh;

// Every triangle of a closed primitive runs clockwise seen from outside: its winding normal
// agrees with the vertex normals and points away from the centre.
TEST(MeshTest, PrimitivesFaceOutwardWithClockwiseFronts) {
  struct Case {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    size_t vertices, triangles;
  };
  // The counts follow from the grid. A sphere with 12 segments and 8 rings has 13 * 9 = 117
  // vertices, as the seam column is doubled. Its 96 cells would give 192 triangles, but the 12
  // cells at each pole collapse to one triangle each, which takes off 24 and leaves 168. The
  // cylinder has 2 * 11 side vertices and 12 for each cap.
  const Case cases[] = {
      {"box", engine::primitives::Box(), 24, 12},
      {"sphere", engine::primitives::Sphere(0.5f, 12, 8), 13 * 9, 12 * 8 * 2 - 24},
      {"cylinder", engine::primitives::Cylinder(0.5f, 2.0f, 10), 22 + 2 * 12, 20 + 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Mesh& mesh = *c.mesh;
    ASSERT_TRUE(mesh.isValid());
    EXPECT_EQ(mesh.positions.size(), c.vertices);
    EXPECT_EQ(mesh.triangleCount(), c.triangles);
    const auto& list = mesh.submeshes[0];
    for (size_t i = 0; i < list.size(); i += 3) {
      const glm::vec3 a = mesh.positions[list[i]], b = mesh.positions[list[i + 1]], cc = mesh.positions[list[i + 2]];
      const glm::vec3 winding = glm::cross(b - a, cc - a);
      // Strictly greater than zero also catches a triangle without area, whose cross product is
      // zero; a pole cell left with both its triangles would fail here.
      ASSERT_GT(glm::dot(winding, mesh.normals[list[i]]), 0.0f) << "triangle " << i / 3;
      // The centroid can stand in for the outward direction because these primitives are centred
      // on the origin and convex.
      ASSERT_GT(glm::dot(winding, (a + b + cc) / 3.0f), 0.0f) << "triangle " << i / 3;
    }
  }
}

TEST(MeshTest, PlaneAndQuadFaceTheirSide) {
  // Two cells along each side give 3 * 3 = 9 vertices and 4 cells * 2 triangles * 3 = 24 indices;
  // a size of 10 centred on the origin gives the bounds of -5 to 5 below.
  auto plane = engine::primitives::Plane(10.0f, 2);
  EXPECT_EQ(plane->positions.size(), 9u);
  EXPECT_EQ(plane->submeshes[0].size(), 24u);
  auto quad = engine::primitives::Quad();
  for (auto* mesh : {plane.get(), quad.get()}) {
    // The plane looks up and the quad looks towards -Z, so each needs its own reference direction.
    const glm::vec3 facing = mesh == plane.get() ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
    const auto& list = mesh->submeshes[0];
    for (size_t i = 0; i < list.size(); i += 3) {
      const auto& p = mesh->positions;
      EXPECT_GT(glm::dot(glm::cross(p[list[i + 1]] - p[list[i]], p[list[i + 2]] - p[list[i]]), facing), 0.0f);
    }
  }
  EXPECT_EQ(plane->bounds().min(), glm::vec3(-5, 0, -5));
  EXPECT_EQ(plane->bounds().max(), glm::vec3(5, 0, 5));
}

TEST(MeshTest, RecalculatedNormalsMatchTheWinding) {
  auto mesh = engine::primitives::Box();
  // This must be a copy, not a reference: the next line empties the mesh's own array.
  const auto authored = mesh->normals;
  mesh->normals.clear();
  ASSERT_TRUE(mesh->MarkChanged());  // fills in smooth normals
  for (size_t i = 0; i < authored.size(); ++i) {
    // Box corners are shared by no triangle of another face, so the face normal comes back.
    EXPECT_NEAR(glm::dot(mesh->normals[i], authored[i]), 1.0f, 1e-5f);
  }
}

TEST(MeshTest, BrokenMeshesAreRefusedAndNotDrawn) {
  struct Case {
    const char* what;
    void (*breakIt)(Mesh&);
  };
  // Each change breaks one rule on a box of 24 vertices and 36 indices: index 999 has no vertex,
  // 35 indices leave an incomplete triangle, and 3 colours or 23 uvs do not match 24 vertices. The
  // lambdas capture nothing, so they convert to the plain function pointer in Case.
  const Case cases[] = {
      {"index past the vertices", [](Mesh& m) { m.submeshes[0].back() = 999; }},
      {"indices not a multiple of three", [](Mesh& m) { m.submeshes[0].pop_back(); }},
      {"colour count differs", [](Mesh& m) { m.colors.assign(3, engine::colors::white); }},
      {"uv count differs", [](Mesh& m) { m.uvs.pop_back(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto mesh = engine::primitives::Box();
    const uint32_t version = mesh->version();
    c.breakIt(*mesh);
    EXPECT_FALSE(mesh->MarkChanged());
    EXPECT_FALSE(mesh->isValid());
    // The version rises even for a refused mesh, so a holder of older data can tell that the
    // arrays changed.
    EXPECT_GT(mesh->version(), version);
  }
}

TEST(MeshTest, BuiltGeometryIsSharedWithoutACopyAndCopiesAreNewMeshes) {
  engine::mesh::Mesh built = engine::mesh::MakeBox({2, 1, 1});
  built.submeshes.push_back({0, 1, 2});  // a second sub-mesh, as a cut piece's cap
  // The address is taken before the move. Moving a std::vector hands over its buffer, so an equal
  // address afterwards proves that no elements were copied.
  const glm::vec3* storage = built.positions.data();
  auto shared = Mesh::Share(std::move(built), "Piece");
  EXPECT_EQ(shared->positions.data(), storage);  // the arrays moved, not copied
  EXPECT_EQ(shared->name, "Piece");
  EXPECT_TRUE(shared->isValid());
  EXPECT_EQ(shared->submeshCount(), 2);
  EXPECT_EQ(shared->bounds().size(), glm::vec3(2, 1, 1));

  // A copy is another mesh for the GPU cache: its own id, even with equal arrays.
  Mesh copy = *shared;
  EXPECT_NE(copy.id(), shared->id());
  EXPECT_EQ(copy.positions, shared->positions);

  engine::mesh::Mesh broken = engine::mesh::MakeBox();
  broken.submeshes[0].back() = 500;
  // Share validates by itself, without a call to MarkChanged, and still returns a mesh object for
  // broken input; callers have to ask isValid.
  EXPECT_FALSE(Mesh::Share(std::move(broken), "Broken")->isValid());
}

TEST(MeshTest, TransformedBoundsEncloseTheTransformedBox) {
  // The first triple is the centre and the second the half sizes. The matrix rotates first and
  // then moves: centre (1, 0, 0) turns to (0, 0, -1) and ends at (0, 5, -1). The quarter turn
  // swaps the x and z half sizes, so 1 and 3 become 3 and 1.
  const engine::Bounds box{{1, 0, 0}, {1, 2, 3}};
  glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0, 5, 0));
  m = glm::rotate(m, glm::radians(90.0f), glm::vec3(0, 1, 0));
  const engine::Bounds moved = box.Transformed(m);
  EXPECT_NEAR(moved.center.x, 0.0f, 1e-5f);
  EXPECT_NEAR(moved.center.y, 5.0f, 1e-5f);
  EXPECT_NEAR(moved.center.z, -1.0f, 1e-5f);
  EXPECT_NEAR(moved.extents.x, 3.0f, 1e-5f);
  EXPECT_NEAR(moved.extents.z, 1.0f, 1e-5f);
}

TEST(FontAtlasTest, LabelTextIsCentredAndOrdered) {
  const engine::FontAtlas* atlas = engine::FontAtlas::Default();
  if (!atlas) GTEST_SKIP() << "no label font on this machine";
  const auto quads = atlas->Layout("12m", engine::TextAlignment::Center);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_LT(quads[0].max.x, quads[2].max.x);
  // Text centred on x = 0 has edges of opposite sign, so their sum is near zero.
  const float left = quads.front().min.x, right = quads.back().max.x;
  EXPECT_NEAR(left + right, 0.0f, 0.15f);  // centred within bearing slack
  const float width = atlas->MeasureWidth("12m");
  EXPECT_GT(width, 0.5f);
  // The width of several lines is that of the widest one, so the short second line adds nothing.
  EXPECT_NEAR(atlas->MeasureWidth("12m\n1"), width, 1e-5f);
  // Spaces take room but make no quad; unknown characters show as '?'.
  EXPECT_EQ(atlas->Layout("1 2", engine::TextAlignment::Left).size(), 2u);
  EXPECT_EQ(atlas->Layout("\x7f", engine::TextAlignment::Left).size(), 1u);
  const auto left2 = atlas->Layout("12", engine::TextAlignment::Left);
  EXPECT_GE(left2.front().min.x, -0.05f);
}

// Labels take their glyphs from the one glyph atlas of the interface (as distance fields, beside
// the interface's coverage glyphs of the same face) and see it being cleared.
TEST(FontAtlasTest, LabelGlyphsLiveInTheSharedGlyphAtlas) {
  const engine::FontAtlas* atlas = engine::FontAtlas::Default();
  if (!atlas) GTEST_SKIP() << "no label font on this machine";
  engine::text::GlyphAtlas& shared = engine::text::GlyphAtlas::Shared();
  const auto quads = atlas->Layout("12m", engine::TextAlignment::Center);
  ASSERT_EQ(quads.size(), 3u);
  ASSERT_LT(quads[0].page, static_cast<int>(shared.pages().size()));
  EXPECT_EQ(atlas->Page(quads[0].page), shared.pages()[static_cast<size_t>(quads[0].page)].get());
  EXPECT_TRUE(atlas->isDistanceField());
  EXPECT_EQ(atlas->spread(), static_cast<float>(engine::text::kDistanceFieldSpread));

  const auto font = engine::text::Font::Default(true);
  ASSERT_TRUE(font);
  const auto& label = shared.Get(*font, '1', engine::FontAtlas::kPixelHeight, 0, engine::text::GlyphRaster::DistanceField);
  const auto& interface = shared.Get(*font, '1', engine::FontAtlas::kPixelHeight);
  EXPECT_TRUE(label.distanceField);
  EXPECT_FALSE(interface.distanceField);
  // A difference in page, x or y is enough to show that the two rasters of the same character have
  // separate places.
  EXPECT_TRUE(label.x != interface.x || label.y != interface.y || label.page != interface.page);
  // The field reaches past the outline by the spread on every side.
  EXPECT_GT(label.width, interface.width);

  // Clearing drops the pages, so the quads laid out earlier point at a page that reads as null. A
  // holder of quads compares the generation with the one it saw and lays the text out again when
  // they differ.
  const uint64_t generation = atlas->generation();
  shared.Clear();
  EXPECT_NE(atlas->generation(), generation);
  EXPECT_EQ(atlas->Page(quads[0].page), nullptr);
  const auto again = atlas->Layout("12m", engine::TextAlignment::Center);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_NE(atlas->Page(again[0].page), nullptr);
  EXPECT_NEAR(again[2].max.x - again[0].min.x, quads[2].max.x - quads[0].min.x, 1e-5f);
}

}  // namespace
