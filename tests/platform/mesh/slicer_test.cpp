// Cutting closed meshes by planes: closed pieces with capped cut faces, misses for planes that only
// touch, sound results on degenerate planes, random convex pieces and repeated cuts.
#include "mesh_checks.h"
#include "platform/mesh/convex_hull.h"
#include "platform/mesh/primitives.h"
#include "platform/mesh/slicer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

using namespace engine::mesh;

constexpr double kSide = 1e-5;  // how far a vertex may sit past the plane (tolerance plus rounding)

TEST(Slice, HalvesABoxWithCapsInTheirOwnSubmesh) {
  const Mesh box = MakeBox({2, 2, 2});
  const Plane plane{{0, 0.5f, 0}, {0, 1, 0}};
  const auto result = Slice(box, plane);
  ASSERT_TRUE(result);
  meshtest::ExpectSoundCut(box, plane, *result, kSide);
  EXPECT_NEAR(Volume(result->upper), 2.0, 1e-6);
  EXPECT_NEAR(Volume(result->lower), 6.0, 1e-6);
  ASSERT_EQ(result->capSubmesh, 1u);
  for (const Mesh* piece : {&result->upper, &result->lower}) {
    ASSERT_EQ(piece->submeshes.size(), 2u);
    // The square cut face has a corner where each side face's diagonal crosses the plane: 8 corners.
    EXPECT_EQ(piece->submeshes[1].size(), 6u * 3u);
  }
  // Cap normals face out of each piece: down for the upper, up for the lower.
  for (uint32_t index : result->upper.submeshes[1]) EXPECT_EQ(result->upper.normals[index], glm::vec3(0, -1, 0));
  for (uint32_t index : result->lower.submeshes[1]) EXPECT_EQ(result->lower.normals[index], glm::vec3(0, 1, 0));
}

TEST(Slice, CapsGoToTheRequestedSubmeshAndTakeTheCapColour) {
  Mesh box = MakeBox({1, 1, 1});
  box.colors.assign(box.positions.size(), glm::vec4(1, 0, 0, 1));
  SliceOptions options;
  options.capSubmesh = 3;
  options.capColor = {0, 0, 1, 1};
  const auto result = Slice(box, Plane{{0, 0, 0}, {1, 0, 0}}, options);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->capSubmesh, 3u);
  ASSERT_EQ(result->upper.submeshes.size(), 4u);
  EXPECT_TRUE(result->upper.submeshes[1].empty());
  EXPECT_FALSE(result->upper.submeshes[3].empty());
  for (uint32_t index : result->upper.submeshes[3]) EXPECT_EQ(result->upper.colors[index], glm::vec4(0, 0, 1, 1));
  for (uint32_t index : result->upper.submeshes[0]) EXPECT_EQ(result->upper.colors[index], glm::vec4(1, 0, 0, 1));

  // Cutting into the first sub-mesh keeps everything in one list.
  options.capSubmesh = 0;
  const auto single = Slice(box, Plane{{0, 0, 0}, {1, 0, 0}}, options);
  ASSERT_TRUE(single);
  EXPECT_EQ(single->upper.submeshes.size(), 1u);
  EXPECT_TRUE(meshtest::IsClosedSolid(single->upper));
}

TEST(Slice, InterpolatesAttributesAtTheCut) {
  const Mesh box = MakeBox({2, 2, 2});  // uv runs 0..1 across each face
  const auto result = Slice(box, Plane{{0, 0.5f, 0}, {0, 1, 0}});
  ASSERT_TRUE(result);
  // On the +X face uv.x follows y: the cut at y = 0.5 sits at uv.x = 0.75.
  bool found = false;
  for (uint32_t index : result->upper.submeshes[0]) {
    const glm::vec3 p = result->upper.positions[index];
    if (result->upper.normals[index] == glm::vec3(1, 0, 0) && std::abs(p.y - 0.5f) < 1e-6f) {
      EXPECT_NEAR(result->upper.uvs[index].x, 0.75f, 1e-6f);
      EXPECT_EQ(result->upper.normals[index], glm::vec3(1, 0, 0));
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

TEST(Slice, PlanesThatOnlyTouchOrAreUnusableMiss) {
  const Mesh box = MakeBox({2, 2, 2});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Plane plane;
  } cases[] = {
      {"far above", {{0, 5, 0}, {0, 1, 0}}},
      {"in the top face", {{0, 1, 0}, {0, 1, 0}}},
      {"in the top face, facing down", {{0, 1, 0}, {0, -1, 0}}},
      {"through one corner only", {{1, 1, 1}, {1, 1, 1}}},
      {"along one edge only", {{1, 1, 0}, {1, 1, 0}}},
      {"a sliver within tolerance of a face", {{0, 1.0f - 1e-7f, 0}, {0, 1, 0}}},
      {"tilted sliver within tolerance", {{0, 1.0f - 5e-7f, 0}, {1e-7f, 1, 0}}},
      {"zero normal", {{0, 0, 0}, {0, 0, 0}}},
      {"not-a-number normal", {{0, 0, 0}, {nan, 1, 0}}},
      {"not-a-number point", {{nan, 0, 0}, {0, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Slice(box, c.plane).has_value());
  }
}

TEST(Slice, BrokenMeshesAreRefused) {
  Mesh box = MakeBox();
  box.submeshes[0][4] = 99;
  EXPECT_FALSE(Slice(box, Plane{}).has_value());
  Mesh empty;
  EXPECT_FALSE(Slice(empty, Plane{}).has_value());
}

TEST(Slice, DegeneratePlanesGiveSoundPieces) {
  // Each row hits the mesh through vertices, edges or faces on the plane, or leaves a thin piece.
  struct Case {
    const char* name;
    Mesh mesh;
    Plane plane;
    double upperVolume;  // < 0: not checked
  } cases[] = {
      {"box through two opposite edges", MakeBox({2, 2, 2}), {{0, 0, 0}, {1, -1, 0}}, 4.0},
      {"box through one corner and across", MakeBox({2, 2, 2}), {{1, 1, 1}, {1, 1, -0.5f}}, -1},
      {"box through four corners (diagonal plane)", MakeBox({2, 2, 2}), {{0, 0, 0}, {1, 0, -1}}, 4.0},
      {"box along its face diagonals", MakeBox({2, 2, 2}), {{0, 0, 0}, {1, 1, 1}}, 4.0},
      {"box corner cut through three vertices", MakeBox({2, 2, 2}), {{1, -1, -1}, {1, 1, 1}}, -1},
      {"thin slab just beyond tolerance", MakeBox({2, 2, 2}), {{0, 1.0f - 1e-4f, 0}, {0, 1, 0}}, 4e-4},
      {"barely tilted thin wedge", MakeBox({2, 2, 2}), {{0, 1.0f - 1e-4f, 0}, {1e-4f, 1, 0}}, -1},
      {"cylinder through ring vertices", MakeCylinder(1.0f, 2.0f, 8), {{0, 0, 0}, {0, 0, 1}}, -1},
      {"cylinder through its cap centre and rim", MakeCylinder(1.0f, 2.0f, 8), {{0, 1, 0}, {1, 1, 0}}, -1},
      {"sphere through its poles", MakeSphere(1.0f, 12, 8), {{0, 0, 0}, {1, 0, 0}}, -1},
      {"sphere along a ring of vertices", MakeSphere(1.0f, 12, 8), {{0, 0, 0}, {0, 1, 0}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = Slice(c.mesh, c.plane);
    ASSERT_TRUE(result);
    meshtest::ExpectSoundCut(c.mesh, c.plane, *result, kSide);
    if (c.upperVolume >= 0) {
      EXPECT_NEAR(Volume(result->upper), c.upperVolume, 1e-5 * Volume(c.mesh));
    }
  }
}

TEST(Slice, CapsOfAPipeKeepTheirHoleAndSplitFacesMakeTwoIslands) {
  const Mesh tube = MakeTube(1.0f, 0.5f, 2.0f, 16);
  const Plane across{{0, 0.25f, 0}, {0, 1, 0}};
  const auto ring = Slice(tube, across);
  ASSERT_TRUE(ring);
  meshtest::ExpectSoundCut(tube, across, *ring, kSide);
  // The cap is an annulus with 32 corners on each rim (the wall quads' diagonals cross the plane
  // too): 64 triangles.
  EXPECT_EQ(ring->upper.submeshes[ring->capSubmesh].size(), 64u * 3u);

  const Plane along{{0, 0, 0}, {1, 0, 0.1f}};
  const auto halves = Slice(tube, along);
  ASSERT_TRUE(halves);
  meshtest::ExpectSoundCut(tube, along, *halves, kSide);

  // A U-shaped wall cut across both legs: each piece's cut face is two separate rectangles.
  const Mesh u = MakePrism({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 1.0f);
  const Plane legs{{0, 0, 2}, {0, 0.2f, 1}};
  const auto pieces = Slice(u, legs);
  ASSERT_TRUE(pieces);
  meshtest::ExpectSoundCut(u, legs, *pieces, kSide);
}

// Random convex pieces: the hull of 4 to 24 random points, stretched and moved.
Mesh RandomConvexPiece(std::mt19937& random) {
  std::uniform_int_distribution<int> count(4, 24);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), scale(0.05f, 5.0f);
  const glm::vec3 stretch(scale(random), scale(random), scale(random));
  const glm::vec3 offset = glm::vec3(unit(random), unit(random), unit(random)) * 20.0f;
  for (;;) {
    std::vector<glm::vec3> points(static_cast<size_t>(count(random)));
    for (auto& p : points) p = glm::vec3(unit(random), unit(random), unit(random)) * stretch + offset;
    Mesh mesh = MakeConvexHullMesh(points);
    if (mesh.triangleCount() > 0) return mesh;
  }
}

// A plane through a random point inside the piece, random direction.
Plane RandomPlaneThrough(const Mesh& mesh, std::mt19937& random) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), weight(0.0f, 1.0f);
  glm::vec3 point(0.0f);
  float total = 0.0f;
  for (const auto& p : mesh.positions) {
    const float w = weight(random);
    point += p * w;
    total += w;
  }
  glm::vec3 normal;
  do normal = {unit(random), unit(random), unit(random)};
  while (glm::length(normal) < 0.1f);
  return {point / total, normal};
}

TEST(Slice, RandomPlanesThroughRandomConvexPiecesGiveSoundPieces) {
  std::mt19937 random(20240601);
  const auto start = std::chrono::steady_clock::now();
  int hits = 0;
  constexpr int kCases = 3000;
  for (int i = 0; i < kCases; ++i) {
    const Mesh piece = RandomConvexPiece(random);
    const Plane plane = RandomPlaneThrough(piece, random);
    const auto result = Slice(piece, plane);
    if (!result) continue;  // a plane through an interior point can still graze a thin piece
    ++hits;
    SCOPED_TRACE(i);
    const glm::vec3 size = ComputeBounds(piece.positions).size();
    meshtest::ExpectSoundCut(piece, plane, *result, kSide * (1.0 + glm::length(size)));
    if (HasFailure()) break;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(hits, kCases * 95 / 100);
  RecordProperty("seconds", std::to_string(seconds));
}

// The volume on one side of a plane through a convex mesh, found without the slicer: the convex
// hull of the corners on that side and of every edge's crossing point, in double precision.
double VolumeBeyond(const Mesh& mesh, const Plane& plane, bool upper) {
  const glm::dvec3 n = glm::normalize(glm::dvec3(plane.normal));
  const double d = glm::dot(n, glm::dvec3(plane.point));
  std::vector<glm::vec3> points;
  for (const auto& list : mesh.submeshes) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      for (int e = 0; e < 3; ++e) {
        const glm::dvec3 a = mesh.positions[list[t + e]], b = mesh.positions[list[t + (e + 1) % 3]];
        const double sa = glm::dot(n, a) - d, sb = glm::dot(n, b) - d;
        if ((sa >= 0) == upper || sa == 0) points.emplace_back(a);
        if ((sa < 0) != (sb < 0)) points.emplace_back(a + (b - a) * (sa / (sa - sb)));
      }
    }
  }
  return ComputeConvexHull(points).volume;
}

// Flat-shaded hulls (three vertices of their own per triangle, the shape of every cut piece):
// each piece holds the volume an independent computation finds on its side, and no vertex that
// none of its triangles uses.
TEST(Slice, FlatShadedHullPiecesHoldTheirSidesVolumeAndOnlyTheVerticesTheyDraw) {
  std::mt19937 random(7);
  std::normal_distribution<float> gauss;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<glm::vec3> points(200);
    for (auto& p : points) p = glm::normalize(glm::vec3(gauss(random), gauss(random), gauss(random))) * 2.0f;
    const Mesh hull = MakeConvexHullMesh(points);
    ASSERT_EQ(hull.vertexCount(), hull.triangleCount() * 3);
    const Plane plane = RandomPlaneThrough(hull, random);
    const auto result = Slice(hull, plane);
    if (!result) continue;
    meshtest::ExpectSoundCut(hull, plane, *result, kSide * 4);
    EXPECT_NEAR(Volume(result->upper), VolumeBeyond(hull, plane, true), 1e-4);
    EXPECT_NEAR(Volume(result->lower), VolumeBeyond(hull, plane, false), 1e-4);
    for (const Mesh* piece : {&result->upper, &result->lower}) {
      std::vector<char> drawn(piece->vertexCount(), 0);
      for (uint32_t index : piece->AllTriangles()) drawn[index] = 1;
      EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 0), 0) << "vertices no triangle uses";
    }
    if (HasFailure()) break;
  }
}

// A vertex lying in the plane goes only to the pieces whose triangles use it.
TEST(Slice, AVertexOnThePlaneGoesOnlyToThePiecesThatUseIt) {
  // A U-shaped wall cut level with the floor of its notch: the notch's corners lie in the plane
  // and only the faces above it use them.
  const Mesh wall = MakePrism({{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 1.0f);
  const Plane plane{{0, 0, 1}, {0, 0, 1}};
  const auto result = Slice(wall, plane);
  ASSERT_TRUE(result);
  meshtest::ExpectSoundCut(wall, plane, *result, kSide);
  for (const Mesh* piece : {&result->upper, &result->lower}) {
    std::vector<char> drawn(piece->vertexCount(), 0);
    for (uint32_t index : piece->AllTriangles()) drawn[index] = 1;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 0), 0) << (piece == &result->upper ? "upper" : "lower");
  }
}

TEST(Slice, PiecesOfEarlierCutsCutTheSameWay) {
  std::mt19937 random(99);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const Mesh start = round % 2 ? MakeBox({1, 2, 3}) : MakeCylinder(0.5f, 1.5f, 12);
    const double volume = Volume(start);
    std::vector<Mesh> pieces{start};
    for (int generation = 0; generation < 4; ++generation) {
      std::vector<Mesh> next;
      for (const Mesh& piece : pieces) {
        const Plane plane = RandomPlaneThrough(piece, random);
        SliceOptions options;
        options.capSubmesh = 1;  // every cut face shares the inside material
        auto result = Slice(piece, plane, options);
        if (!result) {
          next.push_back(piece);
          continue;
        }
        meshtest::ExpectSoundCut(piece, plane, *result, kSide * 4);
        EXPECT_EQ(result->upper.submeshes.size(), 2u);
        next.push_back(std::move(result->upper));
        next.push_back(std::move(result->lower));
      }
      pieces.swap(next);
    }
    double total = 0.0;
    for (const Mesh& piece : pieces) total += Volume(piece);
    EXPECT_NEAR(total, volume, 1e-5 * volume);
    EXPECT_GT(pieces.size(), 8u);
    if (HasFailure()) break;
  }
}

TEST(Slice, WorldPlanesMapIntoTheMeshSpace) {
  const glm::mat4 localToWorld = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)) *
                                 glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)) *
                                 glm::scale(glm::mat4(1.0f), glm::vec3(2, 1, 1));
  const Plane world{{10, 0.5f, 0}, {0, 1, 0}};
  const Plane local = world.ToLocal(glm::inverse(localToWorld));
  // World +Y is local +X after the quarter turn; the point is 0.5 / 2 along local X.
  EXPECT_NEAR(local.point.x, 0.25f, 1e-6f);
  const glm::vec3 n = glm::normalize(local.normal);
  EXPECT_NEAR(n.x, 1.0f, 1e-6f);
}

}  // namespace
