/*
 * Builds the node tree of one level inside the shelf scene and returns its root, with a Level
 * component whose references point at the parts just made. The small builders each add one kind of
 * child under a given parent and hand back the node or component, which the main function then
 * wires into the Level, the rod links and the height checker. Order matters in two places: the
 * pieces exist before the rods, because a rod end finds its piece by node name, and the bomb
 * manager exists before the height checker that refers to it.
 */
#include "gameplay/level/level_builder.h"

#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/building/building_element.h"
#include "gameplay/building/cylinder_link.h"
#include "gameplay/building/physics_cube_generator.h"
#include "gameplay/building/plane_generator.h"
#include "gameplay/characters/bonus_character.h"
#include "gameplay/characters/collectible.h"
#include "gameplay/common/gameplay_layers.h"
#include "gameplay/height/height_checker.h"
#include "gameplay/height/height_plan.h"
#include "gameplay/level/level.h"
#include "platform/camera_rig/virtual_camera.h"
#include "platform/mesh/primitives.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "platform/scene/scene.h"

namespace Tolvek {

namespace {

// Reads just the fields that belong to the shape, so a box ignores radius, height and points. The
// empty mesh after the switch is left for a value outside the three named shapes.
engine::mesh::Mesh PieceGeometry(const PieceDescription& piece) {
  switch (piece.shape) {
    case PieceShape::Box: return engine::mesh::MakeBox(piece.size);
    case PieceShape::Cylinder: return engine::mesh::MakeCylinder(piece.radius, piece.height, piece.segments);
    case PieceShape::Convex: return engine::mesh::MakeConvexHullMesh(piece.points);
  }
  return {};
}

// The piece id becomes the node name, and BuildRodEnd later searches the building by that name, so
// two pieces with one id would make a rod end ambiguous. The node owns the returned element; the
// caller keeps a reference to it.
BuildingElement* BuildPiece(engine::Node& building, const PieceDescription& piece) {
  engine::Node* node = building.CreateChild(piece.id);
  node->SetLayer(GameplayLayers::kLevelElement);
  node->SetTag(piece.tag);
  node->SetLocalPosition(piece.position);
  node->SetLocalEulerAngles(piece.rotation);

  // One mesh for the renderer and the collider.
  auto geometry = engine::Mesh::Share(PieceGeometry(piece), piece.id);
  auto* renderer = node->AddComponent<engine::MeshRenderer>(geometry,
                                                            engine::Material::CreateLit(piece.color, piece.id));
  engine::Collider* collider = nullptr;
  if (piece.shape == PieceShape::Box) {
    collider = node->AddComponent<engine::BoxCollider>(piece.size);
  } else {
    // Cylinders take this branch too, so physics gets the same faceted side as the picture, 24
    // faces with the default segments.
    collider = node->AddComponent<engine::MeshCollider>(geometry, true);
  }
  auto* body = node->AddComponent<engine::Rigidbody>();
  body->SetMass(piece.mass);
  // A kinematic body is not moved by gravity or contacts, so a stack that would not stand by
  // itself keeps its authored pose until the level switches the building's physics on.
  body->SetIsKinematic(true);
  body->SetUseGravity(false);

  auto* element = node->AddComponent<BuildingElement>();
  element->col = collider;
  element->rb = body;
  element->canBeSelected = piece.selectable;
  // A second material, because the faces a cut opens have their own colour while the outer faces
  // keep piece.color.
  element->insideMat = engine::Material::CreateLit(piece.cutColor, piece.id + "_Inside");
  element->minMaxBombPosLimit = piece.bombBand;
  element->useHighlight = piece.highlight;
  element->m_renderer = renderer;
  element->startCol = piece.color;
  return element;
}

// With a piece id the anchor becomes a child of that piece: the offset is read in the piece's
// frame and the anchor moves with it. An empty id, or one that is not found, leaves the anchor
// under the rods node as a fixed point. The rod "beam" gets anchors named RodAnchor_beam_From and
// RodAnchor_beam_To.
engine::Node* BuildRodEnd(engine::Node& building, engine::Node& rods, const RodDescription& rod,
                          const RodEndDescription& end, const char* which) {
  engine::Node* parent = &rods;
  if (!end.piece.empty()) {
    if (engine::Node* piece = building.FindChild(end.piece)) parent = piece;
  }
  engine::Node* anchor = parent->CreateChild("RodAnchor_" + rod.id + "_" + which);
  anchor->SetLocalPosition(end.offset);
  return anchor;
}

HeightPlan* BuildHeightPlan(engine::Node& parent, const std::string& name, float height, bool canHide,
                            std::shared_ptr<engine::Material> lineMaterial, float lineThickness) {
  engine::Node* node = parent.CreateChild(name);
  // A world position, since heights are measured in the world and not from the parent.
  node->SetPosition({0.0f, height, 0.0f});
  auto* plan = node->AddComponent<HeightPlan>();
  plan->m_canHide = canHide;
  // Line and label share this child, so both can be hidden by switching off one node while the
  // plan's own node stays active.
  engine::Node* gfx = node->CreateChild("Gfx");
  plan->m_gfx = gfx;
  engine::Node* line = gfx->CreateChild("Line");
  plan->m_renderer = line->AddComponent<engine::MeshRenderer>(engine::primitives::Quad(16.0f, lineThickness),
                                                              std::move(lineMaterial));
  engine::Node* label = gfx->CreateChild("Label");
  label->SetLocalPosition({4.5f, 0.35f, -0.1f});
  auto* text = label->AddComponent<engine::TextLabel>(HeightPlan::FormatHeight(height));
  text->characterSize = 0.45f;
  plan->m_heightText = text;
  return plan;
}

// A phase without a description gets no node, and the null result leaves the level's reference to
// that view empty.
engine::VirtualCamera* BuildView(engine::Node& cameras, const std::string& name,
                                 const std::optional<CameraViewDescription>& description) {
  if (!description) return nullptr;
  engine::Node* node = cameras.CreateChild(name);
  node->SetPosition(description->position);
  // The position has to be set before this, because the turn depends on where the node stands.
  node->LookAt(description->lookAt);
  auto* view = node->AddComponent<engine::VirtualCamera>();
  view->positionRule = engine::PositionRule::NodePose;
  view->lens.fieldOfView = description->fov;
  // The views all start equal, so none outranks another in the template.
  view->SetPriority(0);
  return view;
}

engine::Node* BuildHint(engine::Node& parent, const HintDescription& hint, const std::string& name) {
  engine::Node* node = parent.CreateChild(name);
  node->SetPosition(hint.position);
  // A downward arrow: a square pyramid with its tip at the hint position.
  const float s = hint.size;
  // With the default size of 0.5 the base is a 0.5 by 0.5 square lying 0.5 above the tip, and the
  // label at 1.8 times the size sits at 0.9, above the base.
  auto arrow = engine::mesh::MakeConvexHullMesh(
      {{-s * 0.5f, s, -s * 0.5f}, {s * 0.5f, s, -s * 0.5f}, {s * 0.5f, s, s * 0.5f}, {-s * 0.5f, s, s * 0.5f}, {0, 0, 0}});
  node->AddComponent<engine::MeshRenderer>(engine::Mesh::Share(std::move(arrow), name), engine::Material::CreateUnlit(hint.color, name));
  if (!hint.text.empty()) {
    engine::Node* label = node->CreateChild("Text");
    label->SetLocalPosition({0.0f, s * 1.8f, 0.0f});
    auto* text = label->AddComponent<engine::TextLabel>(hint.text);
    text->color = hint.color;
  }
  return node;
}

}  // namespace

// Values are used as given: ranges, unique ids and piece names are checked when the level file is
// parsed. The cube generators keep the addresses of assets and templates, so both must outlive the
// tree.
engine::Node* BuildLevelTemplate(const LevelDescription& description, engine::Scene& shelf, const GameAssets& assets,
                                 const TemplateRegistry& templates) {
  engine::Node* root = shelf.CreateNode(description.name);
  auto* level = root->AddComponent<Level>();
  level->currencyKeys = description.currencyKeys;
  level->m_startBombStock = description.bombStock;

  engine::Node* building = root->CreateChild("Building");
  // The element list follows the order of the pieces in the description.
  for (const auto& piece : description.pieces) level->m_buildingElements.emplace_back(BuildPiece(*building, piece));

  for (const auto& wall : description.cubeWalls) {
    engine::Node* node = root->CreateChild("CubeWall_" + wall.id);
    node->SetLocalPosition(wall.position);
    node->SetLocalEulerAngles(wall.rotation);
    auto* generator = node->AddComponent<PhysicsCubeGenerator>();
    generator->gameAssets = &assets;
    generator->templates = &templates;
    generator->cubeSize = wall.cubeSize;
    generator->offsetMultiplier = wall.offsetMultiplier;
    generator->row = wall.rows;
    generator->column = wall.columns;
    generator->minMaxZOffset = wall.zOffset;
    // The generator's settings are all assigned before this call, and the cubes it makes are
    // children of this node, which is where the recolouring below finds them.
    generator->GenerateCubes();
    // One material serves the whole wall. A child without a renderer is skipped.
    const auto material = engine::Material::CreateLit(wall.color, "CubeWall_" + wall.id);
    for (const auto& cube : node->children()) {
      if (auto* renderer = cube->GetComponent<engine::MeshRenderer>()) renderer->SetSharedMaterial(material);
    }
  }

  if (!description.rods.empty()) {
    engine::Node* rods = root->CreateChild("Rods");
    for (const auto& rod : description.rods) {
      // Needs the finished building: an end whose piece was not built yet would silently become a
      // fixed point.
      engine::Node* from = BuildRodEnd(*building, *rods, rod, rod.from, "From");
      engine::Node* to = BuildRodEnd(*building, *rods, rod, rod.to, "To");
      engine::Node* node = rods->CreateChild(rod.id);
      node->AddComponent<engine::MeshRenderer>(engine::Mesh::Share(engine::mesh::MakeCylinder(rod.radius, 2.0f, 12), rod.id),
                                               engine::Material::CreateLit(rod.color, rod.id));
      auto* link = node->AddComponent<CylinderLink>();
      link->m_tfmFrom = from;
      link->m_tfmTo = to;
      // Called after both anchors are assigned, since they are all the link is told about where
      // the rod goes.
      link->UpdateLink();
    }
  }

  if (description.ground) {
    const GroundDescription& ground = *description.ground;
    engine::Node* node = root->CreateChild("Ground");
    node->SetLayer(GameplayLayers::kGround);
    auto* generator = node->AddComponent<PlaneGenerator>();
    generator->m_meshRenderer = node->AddComponent<engine::MeshRenderer>();
    generator->mat = engine::Material::CreateLit(ground.color, "Ground");
    generator->m_size = ground.size;
    generator->m_subdivisions = ground.subdivisions;
    generator->m_height = ground.height;
    generator->GenerateMesh();
    const float size = static_cast<float>(ground.size);
    // A slab one unit thick, centred half a unit down, so a ground of size 10 gets a 10 by 1 by 10
    // box from -1 to 0 in the node's own frame.
    node->AddComponent<engine::BoxCollider>(glm::vec3(size, 1.0f, size), glm::vec3(0.0f, -0.5f, 0.0f));
  }

  if (!description.characters.empty()) {
    engine::Node* characters = root->CreateChild("Characters");
    // A ragdoll part this far under the ground fell through it.
    const float lostBelow = (description.ground ? description.ground->height : 0.0f) - 5.0f;
    for (size_t i = 0; i < description.characters.size(); ++i) {
      const CharacterDescription& placed = description.characters[i];
      // The index gives a complete look and each non-empty part then replaces its own share, so a
      // character with just a skin set keeps the haircut and accessory of its index.
      CharacterLook look = BonusCharacterLook(static_cast<int>(i));
      if (!placed.skin.empty()) look.skin = placed.skin;
      if (!placed.haircut.empty()) look.haircut = placed.haircut;
      if (!placed.accessory.empty()) look.accessory = placed.accessory;
      engine::Node* character = characters->CreateChild("BonusCharacter" + std::to_string(i));
      // With the ground at height 2 the limit is -3; without a ground it is -5.
      BuildBonusCharacter(*character, look)->m_ragdoll->m_lostBelowY = lostBelow;
      character->SetLocalPosition(placed.position);
      character->SetLocalEulerAngles({0.0f, placed.facing, 0.0f});
    }
  }
  if (!description.collectibles.empty()) {
    engine::Node* collectibles = root->CreateChild("Collectibles");
    for (size_t i = 0; i < description.collectibles.size(); ++i) {
      // The kind is not consulted, because Coin is its one value; a second kind would need a
      // choice here.
      engine::Node* coin = collectibles->CreateChild("Coin" + std::to_string(i));
      BuildCoinCollectible(*coin);
      coin->SetLocalPosition(description.collectibles[i].position);
    }
  }

  engine::Node* bombs = root->CreateChild("BombManager");
  auto* bombManager = bombs->AddComponent<BombManager>();
  level->m_bombManager = bombManager;

  engine::Node* heights = root->CreateChild("HeightChecker");
  auto* checker = heights->AddComponent<HeightChecker>();
  checker->m_bombManager = bombManager;
  auto current = engine::Material::CreateUnlit(engine::Color(1.0f, 1.0f, 1.0f, 0.6f), "CurrentHeight");
  // The colour's alpha of 0.6 shows through only with alpha blending, and a flat quad needs both
  // sides drawn to be visible from behind.
  current->SetBlendMode(engine::BlendMode::Alpha);
  current->SetDoubleSided(true);
  // This plan starts at 0 and may be hidden, while the victory plan below stands at the target
  // height and may not.
  checker->m_currentHeightPlan = BuildHeightPlan(*heights, "CurrentHeightPlan", 0.0f, true, current, 0.05f);
  checker->m_victoryHeightPlan = BuildHeightPlan(*heights, "VictoryHeightPlan", description.targetHeight, false,
                                                 engine::Material::Create(engine::ShaderKind::HeightLine, "TargetLine"),
                                                 0.14f);
  level->heightChecker = checker;

  engine::Node* cameras = root->CreateChild("Cameras");
  level->m_startVirtualCamera = BuildView(*cameras, "StartCamera", description.cameras.start);
  level->m_levelVirtualCamera = BuildView(*cameras, "InGameCamera", description.cameras.inGame);
  level->m_levelWonVirtualCamera = BuildView(*cameras, "WonCamera", description.cameras.won);
  level->m_levelFailedVirtualCamera = BuildView(*cameras, "FailedCamera", description.cameras.failed);

  if (!description.hints.empty() || description.tutorialHint) {
    engine::Node* hints = root->CreateChild("Hints");
    for (const auto& hint : description.hints) {
      engine::Node* node = BuildHint(*hints, hint, hint.id);
      // These start hidden and are listed for the level to handle as a group. The tutorial hint
      // below stays active and has its own reference.
      node->SetActive(false);
      level->tutoObjToDisable.emplace_back(node);
    }
    if (description.tutorialHint) level->tutoSpriteGO = BuildHint(*hints, *description.tutorialHint, "TutorialHint");
  }
  return root;
}

}  // namespace Tolvek
