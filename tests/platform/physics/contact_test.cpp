// Contact reports: enter, stay and exit for collisions and triggers, what they carry, and
// handlers that destroy or disable things while being told.
#include "physics_fixture.h"

namespace {

using namespace physicstest;

class ContactTest : public PhysicsTest {
 protected:
  ContactRecorder* Recorder(engine::Node* node) { return node->AddComponent<ContactRecorder>(); }
};

TEST_F(ContactTest, ALandingBoxEntersStaysAndExits) {
  engine::Node* floor = CreateFloor();
  engine::Node* box = CreateBox("Box", {0, 2, 0});
  auto* onBox = Recorder(box);
  auto* onFloor = Recorder(floor);
  Simulate(1.0f);
  EXPECT_EQ(onBox->Count("CollisionEnter:Floor"), 1);
  EXPECT_EQ(onFloor->Count("CollisionEnter:Box"), 1);
  EXPECT_GT(onBox->Count("CollisionStay:Floor"), 10);
  EXPECT_EQ(onBox->Count("CollisionExit:Floor"), 0);

  // What the box heard on landing: the floor pushes it up; it came down at about sqrt(2 g h).
  ASSERT_EQ(onBox->collisions.size(), 1u);
  const engine::Collision& landing = onBox->collisions.front();
  ASSERT_FALSE(landing.contacts.empty());
  for (const auto& contact : landing.contacts) {
    EXPECT_GT(contact.normal.y, 0.99f);
    EXPECT_NEAR(contact.point.y, 0.0f, 0.05f);
  }
  EXPECT_EQ(landing.rigidbody, nullptr);
  EXPECT_NEAR(landing.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 1.5f), 0.4f);
  EXPECT_GT(landing.impulse.y, 0.0f);
  EXPECT_LT(onFloor->collisions.front().contacts.front().normal.y, -0.99f);

  // Asleep on the floor it stays in contact; lifted away, it leaves.
  Simulate(2.0f);
  ASSERT_TRUE(Body(box)->IsSleeping());
  EXPECT_EQ(onBox->Count("CollisionExit:Floor"), 0);
  box->SetPosition({0, 5, 0});
  Simulate(2.0f * kStep);
  EXPECT_EQ(onBox->Count("CollisionExit:Floor"), 1);
  EXPECT_EQ(onFloor->Count("CollisionExit:Box"), 1);
}

TEST_F(ContactTest, TriggersReportOverlapsAndLetBodiesThrough) {
  engine::Node* zone = CreateBox("Zone", {0, 0, 0}, glm::vec3(4.0f), false);
  zone->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto* onZone = Recorder(zone);
  engine::Node* ball = CreateSphere("Ball", {0, 4, 0}, 0.25f);
  auto* onBall = Recorder(ball);
  Simulate(1.5f);
  EXPECT_LT(ball->position().y, -3.0f) << "a trigger does not stop anything";
  EXPECT_EQ(onZone->Count("TriggerEnter:Ball"), 1);
  EXPECT_GT(onZone->Count("TriggerStay:Ball"), 5);
  EXPECT_EQ(onZone->Count("TriggerExit:Ball"), 1);
  EXPECT_EQ(onBall->Count("TriggerEnter:Zone"), 1);
  EXPECT_EQ(onBall->Count("TriggerExit:Zone"), 1);
  for (const auto& line : onZone->events) EXPECT_EQ(line.rfind("Collision", 0), std::string::npos) << line;
}

TEST_F(ContactTest, TriggersOnStaticNodesIgnoreStaticColliders) {
  CreateFloor();
  engine::Node* zone = CreateBox("Zone", {0, 0, 0}, glm::vec3(2.0f), false);
  zone->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto* onZone = Recorder(zone);
  // A kinematic body counts: the character of a level stands in the zone without falling.
  engine::Node* character = CreateBox("Character", {0, 0.5f, 0}, glm::vec3(0.5f));
  Body(character)->SetIsKinematic(true);
  Simulate(0.2f);
  EXPECT_EQ(onZone->Count("TriggerEnter:Floor"), 0);
  EXPECT_EQ(onZone->Count("TriggerEnter:Character"), 1);
}

TEST_F(ContactTest, HandlersMayDestroyTheOtherOrThemselves) {
  engine::Node* floor = CreateFloor();
  engine::Node* doomed = CreateBox("Doomed", {0, 1, 0});
  engine::Node* suicidal = CreateBox("Suicidal", {3, 1, 0});
  auto* onFloor = Recorder(floor);
  auto* onDoomed = Recorder(doomed);
  auto* onSuicidal = Recorder(suicidal);
  onFloor->react = [&](const std::string& kind, engine::Collider* other) {
    if (kind == "CollisionEnter" && other->node().name() == "Doomed") engine::Destroy(&other->node());
  };
  onSuicidal->react = [&](const std::string& kind, engine::Collider*) {
    if (kind == "CollisionEnter") engine::Destroy(suicidal);
  };
  Simulate(1.0f);
  EXPECT_EQ(scene.FindNode("Doomed"), nullptr);
  EXPECT_EQ(scene.FindNode("Suicidal"), nullptr);
  EXPECT_EQ(onFloor->Count("CollisionEnter:Doomed"), 1);
  EXPECT_EQ(onFloor->Count("CollisionExit:gone"), 2) << "each pair ends once, partner gone";
  (void)onDoomed;
  EXPECT_EQ(onFloor->Count("CollisionStay:Doomed"), 0);
  // The floor heard the suicidal box land only if it was told before the box destroyed itself;
  // either way it heard one exit for every enter.
  EXPECT_EQ(onFloor->Count("CollisionEnter:Suicidal") + onFloor->Count("CollisionEnter:Doomed"), 2);
}

TEST_F(ContactTest, DisablingAColliderEndsItsContacts) {
  engine::Node* floor = CreateFloor();
  engine::Node* box = CreateBox("Box", {0, 0.5f, 0});
  auto* onFloor = Recorder(floor);
  auto* onBox = Recorder(box);
  onBox->react = [&](const std::string& kind, engine::Collider*) {
    if (kind == "CollisionEnter") box->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  };
  Simulate(0.5f);
  EXPECT_EQ(onFloor->Count("CollisionExit:Box"), onFloor->Count("CollisionEnter:Box"));
  EXPECT_EQ(onBox->Count("CollisionExit:Floor"), 0) << "a collider out of the world hears nothing more";
  EXPECT_LT(box->position().y, -0.5f) << "without its collider the body falls through";
}

TEST_F(ContactTest, ReportsReachTheBodysNodeFromChildColliders) {
  CreateFloor();
  engine::Node* root = scene.CreateNode("Root");
  root->SetPosition({0, 2, 0});
  root->AddComponent<engine::Rigidbody>();
  engine::Node* foot = root->CreateChild("Foot");
  foot->SetLocalPosition({0, -0.5f, 0});
  foot->AddComponent<engine::BoxCollider>(glm::vec3(0.5f));
  auto* onRoot = Recorder(root);
  auto* onFoot = Recorder(foot);
  Simulate(1.0f);
  EXPECT_EQ(onRoot->Count("CollisionEnter:Floor"), 1);
  EXPECT_EQ(onFoot->Count("CollisionEnter:Floor"), 1);
  ASSERT_FALSE(onRoot->collisions.empty());
  EXPECT_EQ(onRoot->collisions.front().thisCollider, foot->GetComponent<engine::Collider>());
}

// Who listens is known per node as handlers come and go, never looked up at the contact: a
// handler added to a node already in contact hears it from the next step on, one taken away hears
// nothing more, and a node keeps listening while any of its handlers is left.
TEST_F(ContactTest, HandlersAddedOrRemovedDuringAContactAreHeardExactly) {
  CreateFloor();
  // A listener elsewhere, so that contacts are looked at from the start.
  Recorder(CreateBox("Far", {30, 50, 0}));
  engine::Node* box = CreateBox("Box", {0, 0.5f, 0});
  engine::Node* root = scene.CreateNode("Root");
  root->SetPosition({3, 1.0f, 0});
  root->AddComponent<engine::Rigidbody>();
  engine::Node* foot = root->CreateChild("Foot");
  foot->SetLocalPosition({0, -0.5f, 0});
  foot->AddComponent<engine::BoxCollider>(glm::vec3(0.5f));
  Simulate(0.5f);  // both rest on the floor, nobody on them listening

  // Added while in contact: an enter at the next step, then stays (on the body's node too).
  auto* onBox = Recorder(box);
  auto* onRoot = Recorder(root);
  Simulate(kStep);
  EXPECT_EQ(onBox->events, std::vector<std::string>{"CollisionEnter:Floor"});
  EXPECT_EQ(onRoot->events, std::vector<std::string>{"CollisionEnter:Floor"});
  Simulate(0.2f);
  EXPECT_EQ(onBox->Count("CollisionStay:Floor"), 12);

  // A second handler on the box, then the first taken away: the second goes on hearing (stays:
  // the box's side of the pair has heard its enter).
  auto* second = Recorder(box);
  int removedHeard = 0;
  onBox->react = [&](const std::string&, engine::Collider*) { ++removedHeard; };
  engine::Destroy(onBox);
  Simulate(0.2f);
  EXPECT_EQ(removedHeard, 0);
  EXPECT_EQ(second->Count("CollisionStay:Floor"), 12);
  EXPECT_EQ(second->events.size(), 12u);

  // The last one taken away: nothing is heard, and a new one later starts with an enter.
  int lastHeard = 0;
  second->react = [&](const std::string&, engine::Collider*) { ++lastHeard; };
  engine::Destroy(second);
  onRoot->react = [&](const std::string&, engine::Collider*) { ++lastHeard; };
  engine::Destroy(onRoot);
  Simulate(0.2f);
  EXPECT_EQ(lastHeard, 0);
  auto* again = Recorder(box);
  Simulate(2.0f * kStep);
  EXPECT_EQ(again->events, (std::vector<std::string>{"CollisionEnter:Floor", "CollisionStay:Floor"}));
}

// Handlers made while contacts are being told, and handlers copied with their node, listen on
// their own node from the next step.
TEST_F(ContactTest, HandlersMadeDuringReportsOrCopiedWithANodeAreHeard) {
  engine::Node* floor = CreateFloor();
  engine::Node* box = CreateBox("Box", {0, 0.5f, 0});
  auto* onFloor = Recorder(floor);
  ContactRecorder* made = nullptr;
  onFloor->react = [&](const std::string& kind, engine::Collider* other) {
    if (kind == "CollisionEnter" && other->node().name() == "Box") made = other->node().AddComponent<ContactRecorder>();
  };
  Simulate(2.0f * kStep);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->events, (std::vector<std::string>{"CollisionEnter:Floor", "CollisionStay:Floor"}));

  // A copy of the box with its recorder, dropped elsewhere: its own recorder hears its landing.
  engine::Node* copy = scene.Instantiate(*box);
  copy->SetName("Copy");
  copy->SetPosition({4, 0.5f, 0});
  auto* copied = copy->GetComponent<ContactRecorder>();
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied, made);
  copied->events.clear();
  Simulate(2.0f * kStep);
  EXPECT_EQ(copied->events, (std::vector<std::string>{"CollisionEnter:Floor", "CollisionStay:Floor"}));
  EXPECT_EQ(onFloor->Count("CollisionEnter:Copy"), 1);
}

TEST_F(PhysicsTest, LayersThatDoNotCollidePassThroughEachOther) {
  engine::Node* floor = CreateFloor();
  floor->SetLayer(9);
  engine::Node* ghost = CreateBox("Ghost", {0, 1, 0});
  ghost->SetLayer(8);
  engine::Node* solid = CreateBox("Solid", {3, 1, 0});
  world.SetLayerCollision(8, 9, false);
  EXPECT_FALSE(world.collisionMatrix().Collides(9, 8));
  Simulate(1.0f);
  EXPECT_LT(ghost->position().y, -1.0f);
  EXPECT_NEAR(solid->position().y, 0.5f, 0.02f);

  // A node moved to a colliding layer collides from then on.
  engine::Node* late = CreateBox("Late", {6, 1, 0});
  late->SetLayer(8);
  Simulate(0.1f);
  late->SetLayer(0);
  Simulate(1.0f);
  EXPECT_NEAR(late->position().y, 0.5f, 0.02f);
}

}  // namespace
