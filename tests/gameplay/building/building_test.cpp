// The destructible building: cutting by a plane, pieces of pieces, the cube wall, the ground
// plane, the rods and the highlight.
#include "gameplay/support/gameplay_fixture.h"

#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/building/building_element.h"
#include "gameplay/building/cylinder_link.h"
#include "gameplay/building/object_slicer.h"
#include "gameplay/building/physic_cube.h"
#include "gameplay/building/physics_cube_generator.h"
#include "gameplay/building/plane_generator.h"
#include "platform/scene/scene.h"

namespace gameplaytest {
namespace {

// Checks how a building piece is cut and listed, and the generators and helpers around it. A cut
// runs in steps: Column builds a level with one piece, Slicer places a plane, Slice destroys the
// object and hands back two pieces, AdoptCutPieces puts them under the level, and
// CheckBuildingList runs before the list is counted. The later tests do without a cut and check a
// cube wall, a ground mesh, a rod between two nodes and the highlight colour.
class BuildingTest : public GameplayTest {
 protected:
  // A slicer in the scene whose plane goes through `point` with the normal `up`.
  ObjectSlicer* Slicer(const glm::vec3& point, const glm::vec3& up = {0, 1, 0}) {
    engine::Node* node = scene->CreateNode("Slicer");
    node->SetPosition(point);
    // A quaternion made from two vectors turns the first onto the second, so the slicer's local Y
    // axis becomes the plane's normal. Both must have unit length, hence the normalize: {0.3, 1,
    // 0} is about 1.044 long.
    node->SetRotation(glm::quat(glm::vec3(0, 1, 0), glm::normalize(up)));
    return node->AddComponent<ObjectSlicer>();
  }
  Level* Column() {
    Level* level = BuildLevel(TinyColumnLevel());
    Frames(1);
    return level;
  }
};

TEST_F(BuildingTest, APlaneThatMissesLeavesTheObjectAndClearsThePieces) {
  Level* level = Column();
  // A Ref reads as false once its node is destroyed, so it can tell whether Slice kept the column;
  // a raw pointer could not be asked.
  engine::Ref<engine::Node> column = &level->m_buildingElements[0]->node();
  // The column's top is at y = 3, so a plane at y = 5 has nothing to cut.
  ObjectSlicer* slicer = Slicer({0.0f, 5.0f, 0.0f});
  // Stale pieces are planted first, so the checks below prove that a miss clears them, not just
  // that they were never set.
  slicer->upperObj = scene->CreateNode("stale");
  slicer->lowerObj = scene->CreateNode("stale");
  EXPECT_FALSE(slicer->Slice(column.get(), level->m_buildingElements[0]->insideMat));
  EXPECT_TRUE(column);
  EXPECT_FALSE(slicer->upperObj);
  EXPECT_FALSE(slicer->lowerObj);
  EXPECT_EQ(level->m_buildingElements.size(), 1u);

  // No object at all: the last pieces stay.
  engine::Node* kept = scene->CreateNode("kept");
  // A null object is handled differently from a miss: the miss above emptied both pieces, while
  // this call must leave upperObj as it was.
  slicer->upperObj = kept;
  slicer->Slice(nullptr, nullptr);
  EXPECT_EQ(slicer->upperObj.get(), kept);
}

TEST_F(BuildingTest, ACutReplacesTheObjectByTwoFrozenCutElementsUnderTheLevel) {
  Level* level = Column();
  BuildingElement* original = level->m_buildingElements[0].get();
  engine::Ref<engine::Node> column = &original->node();
  // Copied before the cut, because Slice destroys the column and `original` must not be read
  // afterwards.
  const auto insideMat = original->insideMat;
  ObjectSlicer* slicer = Slicer({0.0f, 1.0f, 0.0f});
  const SlicedPieces pieces = slicer->Slice(column.get(), insideMat, &level->node());
  EXPECT_FALSE(column);
  ASSERT_TRUE(pieces);
  ASSERT_TRUE(slicer->upperObj && slicer->lowerObj);
  EXPECT_EQ(&pieces.upper->node(), slicer->upperObj.get());
  EXPECT_EQ(&pieces.lower->node(), slicer->lowerObj.get());
  // The slicer only hands the pieces over; the level lists them.
  EXPECT_EQ(level->m_buildingElements.size(), 1u);
  level->AdoptCutPieces(pieces);

  // The list still held the destroyed column after the slice. Once the pieces are adopted and the
  // list is checked, that entry is gone: 1 + 2 - 1 = 2.
  level->CheckBuildingList();
  ASSERT_EQ(level->m_buildingElements.size(), 2u);
  for (auto* piece : {slicer->upperObj.get(), slicer->lowerObj.get()}) {
    SCOPED_TRACE(piece->name());
    EXPECT_EQ(piece->parent(), &level->node());
    auto* element = piece->GetComponent<BuildingElement>();
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->isCutted);
    EXPECT_TRUE(element->canBeSelected);
    // Without an inside material of its own, a piece brings no cap material to a later cut; the
    // next test relies on this.
    EXPECT_EQ(element->insideMat, nullptr);
    EXPECT_EQ(element->minMaxBombPosLimit, glm::vec2(0.0f));
    auto* collider = dynamic_cast<engine::MeshCollider*>(element->col.get());
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->convex());
    // Both pieces start frozen, so they hang where they were cut until the level switches physics
    // on at the end of this test.
    EXPECT_TRUE(element->rb->isKinematic());
    EXPECT_FALSE(element->rb->useGravity());
    // The cap is drawn with the cut material, in the slot after the sides.
    const auto* renderer = piece->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterials().back(), insideMat);
    EXPECT_EQ(renderer->mesh->submeshCount(), 2);
  }
  const auto upper = slicer->upperObj->GetComponent<engine::MeshRenderer>()->worldBounds();
  const auto lower = slicer->lowerObj->GetComponent<engine::MeshRenderer>()->worldBounds();
  // The plane at y = 1 splits a column whose top is at 3: the upper piece spans 1 to 3 and the
  // lower one ends at 1. World bounds are compared, so a piece placed wrongly under its new parent
  // would fail too.
  EXPECT_NEAR(upper.min().y, 1.0f, 1e-4f);
  EXPECT_NEAR(upper.max().y, 3.0f, 1e-4f);
  EXPECT_NEAR(lower.max().y, 1.0f, 1e-4f);
  // The pieces join the simulation once the level's physics is on.
  level->ActivateBuildingPhysics(true);
  EXPECT_FALSE(slicer->upperObj->GetComponent<engine::Rigidbody>()->isKinematic());
}

TEST_F(BuildingTest, APieceOfACutIsCutTheSameWayAndItsCapsKeepTheLastMaterial) {
  Level* level = Column();
  ObjectSlicer* first = Slicer({0.0f, 1.0f, 0.0f});
  // Made beside the column (under the building) and moved under the level when listed.
  level->AdoptCutPieces(first->Slice(&level->m_buildingElements[0]->node(), level->m_buildingElements[0]->insideMat));
  engine::Node* upper = first->upperObj.get();
  EXPECT_EQ(upper->parent(), &level->node());
  const auto* upperElement = upper->GetComponent<BuildingElement>();
  // The first upper piece spans y = 1 to 3, so a plane through y = 2 meets it. The tilted normal
  // keeps the second cap from being parallel to the first.
  ObjectSlicer* second = Slicer({0.0f, 2.0f, 0.0f}, {0.3f, 1.0f, 0.0f});
  level->AdoptCutPieces(second->Slice(upper, upperElement->insideMat));  // none: a cut piece has no inside material
  ASSERT_TRUE(second->upperObj && second->lowerObj);
  level->CheckBuildingList();
  // The first cut leaves two pieces and the second swaps one of them for two: 2 - 1 + 2 = 3.
  EXPECT_EQ(level->m_buildingElements.size(), 3u);
  const auto* renderer = second->upperObj->GetComponent<engine::MeshRenderer>();
  // One submesh for the sides and one for each of the two cuts. Only two materials exist, so
  // submesh 2 has no slot of its own and must still resolve to a material.
  EXPECT_EQ(renderer->mesh->submeshCount(), 3);
  EXPECT_EQ(renderer->sharedMaterials().size(), 2u);  // the new cap takes the last (cap) material
  EXPECT_NE(renderer->MaterialForSubmesh(2), nullptr);
}

TEST_F(BuildingTest, CubeWallPlacesColumnsTimesRowsCubes) {
  engine::Node* node = scene->CreateNode("Wall");
  auto* generator = node->AddComponent<PhysicsCubeGenerator>();
  generator->cubeSize = 0.5f;
  generator->offsetMultiplier = 1.2f;
  generator->column = 3;
  generator->row = 2;
  generator->minMaxZOffset = {-0.1f, 0.2f};
  EXPECT_EQ(generator->GenerateCubes(), 6);
  // The name is built as size, rows, columns, so 2 rows and 3 columns read 2x3.
  EXPECT_EQ(node->name(), "CubeContainer_0.5x2x3");
  ASSERT_EQ(node->childCount(), 6u);
  // The spacing is cubeSize times offsetMultiplier: 0.5 × 1.2 = 0.6.
  const float a = 0.6f;
  for (size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const engine::Node* cube = node->child(k);
    // Cubes are made column by column, so the divisor is the row count, 2. Child 5 gives i = 2 and
    // j = 1, which puts it at x = 1.2, y = 0.6.
    const int i = static_cast<int>(k) / 2, j = static_cast<int>(k) % 2;
    EXPECT_NEAR(cube->localPosition().x, a * static_cast<float>(i), 1e-5f);
    EXPECT_NEAR(cube->localPosition().y, a * static_cast<float>(j), 1e-5f);
    EXPECT_GE(cube->localPosition().z, -0.1f);
    EXPECT_LE(cube->localPosition().z, 0.2f);
    EXPECT_NEAR(cube->localScale().x, 0.5f, 1e-6f);
    // A quarter turn about the forward axis.
    const glm::vec3 right = cube->right();
    // For a unit vector in the XY plane this sum is 1 only when it lies along an axis; at 45
    // degrees it would be about 1.414. The check therefore accepts any multiple of a quarter turn.
    EXPECT_NEAR(std::abs(right.x) + std::abs(right.y), 1.0f, 1e-5f);
    EXPECT_NEAR(right.z, 0.0f, 1e-5f);
    EXPECT_NE(cube->GetComponent<PhysicCube>(), nullptr);
  }
  // Regenerating replaces the cubes.
  generator->row = 1;
  EXPECT_EQ(generator->GenerateCubes(), 3);
  // The children are counted a frame later, which leaves time for the old cubes to be removed.
  Frames(1);
  EXPECT_EQ(node->childCount(), 3u);
}

TEST_F(BuildingTest, PhysicsCubesWakeWhenTheBombsHaveExploded) {
  engine::Node* node = scene->CreateNode("Wall");
  auto* generator = node->AddComponent<PhysicsCubeGenerator>();
  generator->column = 2;
  generator->GenerateCubes();
  auto* cube = node->child(0)->GetComponent<PhysicCube>();
  EXPECT_TRUE(cube->m_rb->isKinematic());
  // Raise calls the listeners at once, so the body can be checked without running a frame.
  BombManager::onBombExploded.Raise();
  EXPECT_FALSE(cube->m_rb->isKinematic());
  EXPECT_TRUE(cube->m_rb->useGravity());
  engine::Destroy(node);
  Frames(1);
  BombManager::onBombExploded.Raise();  // destroyed cubes have left the event
  // The event is static and outlives the scene. A cube still subscribed after its destruction
  // would be called through a dead object.
  EXPECT_EQ(BombManager::onBombExploded.listenerCount(), 0u);
}

TEST_F(BuildingTest, GroundPlaneOfTenUnitsInTwoSubdivisions) {
  engine::Node* node = scene->CreateNode("Ground");
  node->SetPosition({3.0f, 7.0f, -2.0f});
  auto* generator = node->AddComponent<PlaneGenerator>();
  generator->m_meshRenderer = node->AddComponent<engine::MeshRenderer>();
  generator->mat = engine::Material::CreateLit(engine::colors::green);
  generator->GenerateMesh(10, 2, -1.0f);
  const auto& mesh = *generator->m_meshRenderer->mesh;
  // Two subdivisions need three vertices a side, so 3 × 3 = 9, spaced 10 / 2 = 5 units apart and
  // centred on the origin.
  ASSERT_EQ(mesh.positions.size(), 9u);
  EXPECT_EQ(mesh.positions.front(), glm::vec3(-5.0f, 0.0f, -5.0f));
  EXPECT_EQ(mesh.positions.back(), glm::vec3(5.0f, 0.0f, 5.0f));
  EXPECT_EQ(mesh.positions[1], glm::vec3(-5.0f, 0.0f, 0.0f));  // vertex c × n + r
  EXPECT_EQ(mesh.uvs.back(), glm::vec2(1.0f, 1.0f));
  ASSERT_EQ(mesh.submeshes.size(), 1u);
  // Four quads of two triangles with three indices each: 4 × 2 × 3 = 24.
  EXPECT_EQ(mesh.submeshes[0].size(), 24u);
  // The order decides which way the face looks. Vertices 0, 1 and 4 are (-5, 0, -5), (-5, 0, 0)
  // and (0, 0, 0); the cross product of the edges from 0 to 1 and 0 to 4 is (0, 25, 0), which
  // points up.
  EXPECT_EQ(std::vector<uint32_t>(mesh.submeshes[0].begin(), mesh.submeshes[0].begin() + 6),
            (std::vector<uint32_t>{0, 1, 4, 0, 4, 3}));
  for (const auto& normal : mesh.normals) EXPECT_NEAR(normal.y, 1.0f, 1e-5f);  // faces up
  // The height argument replaces the node's y of 7, while its x and z are kept.
  EXPECT_EQ(node->position(), glm::vec3(3.0f, -1.0f, -2.0f));
  EXPECT_EQ(generator->m_meshRenderer->sharedMaterial(), generator->mat.get());
}

TEST_F(BuildingTest, RodSpansItsTwoEndsAndStaysOnceAnEndIsGone) {
  engine::Node* from = scene->CreateNode("From");
  engine::Node* to = scene->CreateNode("To");
  from->SetPosition({0.0f, 1.0f, 0.0f});
  to->SetPosition({3.0f, 5.0f, 0.0f});
  engine::Node* rod = scene->CreateNode("Rod");
  auto* link = rod->AddComponent<CylinderLink>();
  link->m_tfmFrom = from;
  link->m_tfmTo = to;
  Frames(1);
  // The ends differ by (3, 4, 0), a length of 5. That gives the midpoint (1.5, 3, 0), the
  // direction (0.6, 0.8, 0) and a y scale of 5 / 2 = 2.5.
  EXPECT_NEAR(glm::distance(rod->position(), glm::vec3(1.5f, 3.0f, 0.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(rod->up(), glm::vec3(0.6f, 0.8f, 0.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(rod->localScale().y, 2.5f, 1e-5f);  // the mesh is two units tall

  engine::Destroy(to);
  // The surviving end is moved as well, so a rod that still followed it would be caught.
  from->SetPosition({9.0f, 9.0f, 9.0f});
  Frames(2);
  EXPECT_NEAR(glm::distance(rod->position(), glm::vec3(1.5f, 3.0f, 0.0f)), 0.0f, 1e-5f);
}

TEST_F(BuildingTest, HighlightTurnsTheElementWhiteAndBack) {
  Level* level = Column();
  BuildingElement* element = level->m_buildingElements[0].get();
  // Read before the first highlight, since it is the reference that both later returns are
  // compared with.
  const engine::Color start = element->m_renderer->sharedMaterial()->color();
  element->SetHighlight(true);
  EXPECT_EQ(element->m_renderer->material()->color(), engine::colors::white);
  element->SetHighlight(false);
  EXPECT_EQ(element->m_renderer->material()->color(), start);

  // With the flag off, a request to highlight must change nothing, so the colour stays at its
  // start value instead of turning white.
  element->useHighlight = false;
  element->SetHighlight(true);
  EXPECT_EQ(element->m_renderer->material()->color(), start);
}

}  // namespace
}  // namespace gameplaytest
