/*
 * Builds rounded shapes and compares them with the geometry they stand for. Each mesh must pass
 * the shared closed-solid check, and its volume or bounds must match values worked out by hand.
 * Transforming and appending are held to the same check.
 */
#include "platform/mesh/character_shapes.h"

#include "mesh_checks.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>

namespace {

using engine::mesh::Mesh;

struct ShapeCase {
  const char* name;
  std::function<Mesh()> make;
  double expectedVolume;  // of the ideal solid; the faceted one is a little smaller
  double tolerance;       // fraction
};

TEST(CharacterShapes, AreClosedOutwardSolidsOfAboutTheirVolume) {
  const double pi = glm::pi<double>();
  // Volumes come from the ideal formulas: the ring is 2 * pi^2 * R * r^2 with R = 1 and r = 0.1.
  // The limb's rod is 1 - 2 * 0.035 = 0.93 long, and its two ends together make one sphere.
  const ShapeCase cases[] = {
      {"ellipsoid", [] { return engine::mesh::MakeEllipsoid({0.2f, 0.3f, 0.1f}, 32, 20); }, 4.0 / 3.0 * pi * 0.2 * 0.3 * 0.1, 0.04},
      {"cone", [] { return engine::mesh::MakeCone(0.5f, 2.0f, 48); }, pi * 0.25 * 2.0 / 3.0, 0.02},
      {"ring", [] { return engine::mesh::MakeRing(1.0f, 0.1f, 360.0f, 48, 16); }, 2.0 * pi * pi * 1.0 * 0.01, 0.04},
      // A limb of even radius: a rod whose end spheres' centres sit 0.035 inside its joints.
      {"limb", [] { return engine::mesh::MakeLimb(1.0f, 0.1f, 0.1f, 32, 8); }, pi * 0.01 * 0.93 + 4.0 / 3.0 * pi * 0.001, 0.04},
      {"open lathe gets caps", [] { return engine::mesh::MakeLathe({{0.5f, 1.0f}, {0.5f, 0.0f}}, 64); }, pi * 0.25, 0.01},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh mesh = c.make();
    EXPECT_TRUE(meshtest::IsClosedSolid(mesh));
    EXPECT_NEAR(engine::mesh::Volume(mesh), c.expectedVolume, c.expectedVolume * c.tolerance);
  }
}

TEST(CharacterShapes, AnArcIsClosedAndSpansItsAngle) {
  const Mesh arc = engine::mesh::MakeRing(1.0f, 0.05f, 180.0f, 24, 8);
  EXPECT_TRUE(meshtest::IsClosedSolid(arc));
  const auto bounds = engine::mesh::ComputeBounds(arc.positions);
  // Half a ring centred on +Y: it reaches both sides but never below the centre line.
  EXPECT_NEAR(bounds.max.x, 1.05f, 0.02f);
  EXPECT_NEAR(bounds.min.x, -1.05f, 0.02f);
  EXPECT_GT(bounds.min.y, -0.1f);
}

TEST(CharacterShapes, TransformKeepsSolidsOutwardEvenWhenMirrored) {
  Mesh mesh = engine::mesh::MakeEllipsoid({0.2f, 0.3f, 0.1f});
  // The scale applies before the translation, so the centre lands at (1, 2, 3). Mirroring one axis
  // reverses the winding; unless the triangles are turned back, the volume comes out negative and
  // the check fails.
  engine::mesh::TransformMesh(mesh, glm::scale(glm::translate(glm::mat4(1.0f), {1, 2, 3}), {-1.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(meshtest::IsClosedSolid(mesh));
  const auto bounds = engine::mesh::ComputeBounds(mesh.positions);
  EXPECT_NEAR(bounds.center().x, 1.0f, 1e-4f);
  EXPECT_NEAR(bounds.center().y, 2.0f, 1e-4f);

  Mesh both = engine::mesh::MakeCone(0.3f, 0.5f);
  engine::mesh::AppendMesh(both, mesh);
  EXPECT_TRUE(meshtest::IsClosedSolid(both));
  EXPECT_NEAR(engine::mesh::Volume(both), engine::mesh::Volume(engine::mesh::MakeCone(0.3f, 0.5f)) + engine::mesh::Volume(mesh), 1e-5);
}

}  // namespace
