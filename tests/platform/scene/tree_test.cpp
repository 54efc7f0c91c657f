// Transforms, lookups, templates and scene singletons.
#include "platform/scene/runtime.h"
#include "platform/scene/scene_singleton.h"
#include "support/hook_probe.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace {

class TreeTest : public ::testing::Test {
 protected:
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Test");
};

// Compares each component with a tolerance of 1e-4, since rotations leave small rounding errors
// that an exact comparison would report.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
      << "actual (" << actual.x << ", " << actual.y << ", " << actual.z << ") expected (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

TEST_F(TreeTest, WorldTransformFollowsParentChanges) {
  auto* parent = scene.CreateNode("p");
  auto* child = parent->CreateChild("c");
  child->SetLocalPosition({1, 0, 0});
  parent->SetLocalPosition({0, 2, 0});
  parent->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  parent->SetLocalScale({2, 2, 2});
  // The child's offset is scaled, turned and then moved: (1, 0, 0) becomes (2, 0, 0), a quarter
  // turn about Y makes it (0, 0, -2), and the parent's position adds 2 in y.
  ExpectNear(child->position(), {0, 2, -2});
  parent->SetLocalPosition({0, 0, 0});  // cached world matrix must be refreshed
  ExpectNear(child->position(), {0, 0, -2});
}

// Systems that mirror transforms (physics) skip nodes whose version they have seen: every change
// to a node or an ancestor after a read must show, and reads must not.
TEST_F(TreeTest, TransformVersionGrowsWithEveryChangeSeenFromBelow) {
  auto* root = scene.CreateNode("root");
  auto* parent = root->CreateChild("p");
  auto* child = parent->CreateChild("c");
  (void)child->position();
  // Taken after a read, so the cached transform is up to date and further reads have nothing to
  // refresh.
  uint64_t seen = child->transformVersion();
  (void)child->position();
  (void)child->rotation();
  EXPECT_EQ(child->transformVersion(), seen) << "reads change nothing";
  root->SetLocalScale({2, 2, 2});
  EXPECT_GT(child->transformVersion(), seen) << "a grandparent's change shows";
  seen = child->transformVersion();
  parent->SetLocalPosition({1, 0, 0});  // the child is still dirty, unread since the last change
  (void)child->position();
  root->SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  EXPECT_GT(child->transformVersion(), seen) << "a change after the read shows";
  seen = child->transformVersion();
  // These are world values: the child ends at (3, 0, 0) in spite of its scaled and rotated
  // ancestors. glm::quat takes w first, so this is the identity rotation.
  child->SetPositionAndRotation({3, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_GT(child->transformVersion(), seen);
  ExpectNear(child->position(), {3, 0, 0});
}

TEST_F(TreeTest, ReparentKeepsWorldPoseWhenAsked) {
  auto* a = scene.CreateNode("a");
  auto* b = scene.CreateNode("b");
  a->SetLocalPosition({5, 0, 0});
  b->SetLocalPosition({0, 0, 3});
  b->SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
  // With true, the local values are worked out anew so that the node stays where it is in the
  // world, even under a moved and rotated parent.
  a->SetParent(b, true);
  ExpectNear(a->position(), {5, 0, 0});
  // A null parent makes the node a root of its scene again, where FindRoot can see it.
  a->SetParent(nullptr, false);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(scene.FindRoot("a"), a);
}

TEST_F(TreeTest, ReparentUnderOwnDescendantIsRefused) {
  auto* a = scene.CreateNode("a");
  auto* b = a->CreateChild("b");
  // Accepting this would close a loop, with neither node reachable from a root. The call leaves
  // both links as they were.
  a->SetParent(b);
  EXPECT_EQ(b->parent(), a);
  EXPECT_EQ(a->parent(), nullptr);
}

// Holds a plain value, which a clone copies as it is, and a reference to a node, which must be
// redirected after cloning. RemapReferences does that through the map from originals to their
// clones.
struct Marker : engine::ComponentBase<Marker> {
  int value = 0;
  engine::Ref<engine::Node> target;
  void RemapReferences(const engine::CloneMap& map) override { map.Remap(target); }
};
struct OtherMarker : engine::ComponentBase<OtherMarker> {};

TEST_F(TreeTest, TypedLookupsSearchSelfChildrenAndParents) {
  auto* root = scene.CreateNode("root");
  auto* mid = root->CreateChild("mid");
  auto* leaf = mid->CreateChild("leaf");
  leaf->AddComponent<Marker>()->value = 3;
  root->AddComponent<OtherMarker>();
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->value, 3);
  EXPECT_NE(leaf->GetComponentInParent<OtherMarker>(), nullptr);
  mid->SetActive(false);
  // An inactive node in between hides everything below it from the search, unless the argument
  // asks for inactive nodes too.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Marker>(true), nullptr);
  // Find follows names separated by slashes, starting below the node it is called on, and gives
  // null if a step is missing.
  EXPECT_EQ(root->Find("mid/leaf"), leaf);
  EXPECT_EQ(root->Find("mid/none"), nullptr);
}

TEST_F(TreeTest, TemplateInstantiationDeepCopiesAndRemapsInternalReferences) {
  // The template is a local object outside the scene, so its components stay asleep and it has to
  // live until the copy is made.
  engine::Node prefab("Bomb");
  auto* fuse = prefab.CreateChild("Fuse");
  fuse->SetLocalPosition({0, 1, 0});
  auto* marker = prefab.AddComponent<Marker>();
  marker->value = 7;
  marker->target = fuse;

  auto log = std::make_shared<testsupport::HookLog>();
  fuse->AddComponent<testsupport::HookProbe>(log, "fuse");
  EXPECT_TRUE(log->empty()) << "templates outside a scene never run hooks";

  auto* copy = scene.Instantiate(prefab);
  auto* copiedMarker = copy->GetComponent<Marker>();
  ASSERT_NE(copiedMarker, nullptr);
  EXPECT_EQ(copiedMarker->value, 7);
  // The reference must lead to the Fuse inside the copy. If the member were merely copied, it
  // would still point at the template's own child.
  EXPECT_EQ(copiedMarker->target.get(), copy->FindChild("Fuse"));
  EXPECT_NE(copiedMarker->target.get(), fuse);
  ExpectNear(copy->FindChild("Fuse")->position(), {0, 1, 0});
  // The cloned probe writes to the same log under the same label, so these two entries come from
  // the copy alone.
  EXPECT_EQ(*log, (testsupport::HookLog{"fuse:Awake", "fuse:OnEnable"}));

  copiedMarker->value = 1;
  EXPECT_EQ(marker->value, 7) << "the template is not shared with its copies";
}

struct Manager : engine::SceneSingleton<Manager> {
  // Static, because the instance has already been freed when the test reads the result.
  static inline bool sawItselfRegisteredOnDestroy = false;
  void OnDestroy() override {
    // Asked before the base class handles OnDestroy, so the answer shows the registration as it
    // stood when the hook began.
    sawItselfRegisteredOnDestroy = IsTheInstance();
    engine::SceneSingleton<Manager>::OnDestroy();
  }
};

TEST_F(TreeTest, SceneSingletonKeepsFirstInstance) {
  auto* first = scene.CreateNode("m1")->AddComponent<Manager>();
  auto* secondNode = scene.CreateNode("m2");
  secondNode->AddComponent<Manager>();
  EXPECT_EQ(Manager::instance(), first);
  runtime.RunFrame(0.016f);
  // The second instance removes only its own component; its node and whatever else is on it stay.
  EXPECT_EQ(secondNode->GetComponent<Manager>(), nullptr);
  EXPECT_FALSE(secondNode->IsDestroyed());
  engine::Destroy(first->nodePtr());
  // From the outside the instance is gone as soon as Destroy is called, yet within its own
  // OnDestroy it still counts as registered. Cleanup of class-wide state can rely on that
  // difference.
  EXPECT_EQ(Manager::instance(), nullptr) << "a destroyed instance reads as gone at once";
  runtime.RunFrame(0.016f);
  EXPECT_TRUE(Manager::sawItselfRegisteredOnDestroy) << "class-wide state tied to the instance can be reset";
  EXPECT_EQ(Manager::instance(), nullptr);
}

TEST(TimeTest, FixedStepsFollowScaledTimeAndAreCapped) {
  engine::Runtime runtime;
  auto& scene = runtime.LoadEmptyScene("Test");
  auto log = std::make_shared<testsupport::HookLog>();
  auto* probe = scene.CreateNode("a")->AddComponent<testsupport::HookProbe>(log, "a");
  probe->recordUpdates = true;
  auto fixedCount = [&] { return std::count(log->begin(), log->end(), "a:FixedUpdate"); };

  runtime.time().fixedDeltaTime = 0.02f;
  // Ten frames of 0.01 s add up to 0.1 s, which holds five steps of 0.02 s. Time left over from a
  // frame must carry on to the next, as no single frame here is long enough for a step.
  for (int i = 0; i < 10; ++i) runtime.RunFrame(0.01f);
  EXPECT_EQ(fixedCount(), 5);

  log->clear();
  runtime.time().timeScale = 0;
  for (int i = 0; i < 10; ++i) runtime.RunFrame(0.01f);
  EXPECT_EQ(fixedCount(), 0) << "time scale 0 pauses physics";
  // Update goes on once a frame while the game is paused; only the fixed steps depend on scaled
  // time.
  EXPECT_EQ(std::count(log->begin(), log->end(), "a:Update"), 10);

  log->clear();
  runtime.time().timeScale = 1;
  // Uncapped, 5 s would need 250 fixed steps in this one frame. The cap limits the steps, while
  // the unscaled delta still reports the full 5 s.
  runtime.RunFrame(5.0f);  // a very slow frame
  EXPECT_LE(fixedCount(), runtime.maxPhysicsStepsPerFrame);
  EXPECT_FLOAT_EQ(runtime.time().unscaledDeltaTime, 5.0f);
}

}  // namespace
