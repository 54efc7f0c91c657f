// Hook order across creation, activation, deactivation and deferred destruction.
#include "platform/scene/runtime.h"
#include "support/hook_probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testsupport::HookLog;
using testsupport::HookProbe;
using ::testing::ElementsAre;

namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  // The runtime has to come before the scene, which is a reference into it and stops being valid
  // once that scene is unloaded.
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Test");
  std::shared_ptr<HookLog> log = std::make_shared<HookLog>();

  HookProbe* Probe(engine::Node* node, const std::string& label) { return node->AddComponent<HookProbe>(log, label); }
  void Frame() { runtime.RunFrame(1.0f / 60.0f); }
};

TEST_F(LifecycleTest, AddingToActiveNodeRunsAwakeAndEnableAtOnceAndStartBeforeFirstUpdate) {
  auto* probe = Probe(scene.CreateNode("a"), "a");
  // Both hooks ran inside AddComponent; no frame has passed yet.
  EXPECT_THAT(*log, ElementsAre("a:Awake", "a:OnEnable"));
  // The probe logs its update hooks only when this is set. Tests that leave it off see just the
  // lifecycle hooks, though the updates counter still grows.
  probe->recordUpdates = true;
  Frame();
  EXPECT_THAT(*log, ElementsAre("a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"));
}

TEST_F(LifecycleTest, InactiveNodeDefersAwakeUntilActivated) {
  auto* node = scene.CreateNode("a");
  node->SetActive(false);
  Probe(node, "a");
  Frame();
  EXPECT_TRUE(log->empty());
  node->SetActive(true);
  EXPECT_THAT(*log, ElementsAre("a:Awake", "a:OnEnable"));
}

TEST_F(LifecycleTest, ParentDeactivationDisablesSubtreeAndReactivationEnablesWithoutSecondAwake) {
  auto* parent = scene.CreateNode("p");
  auto* child = parent->CreateChild("c");
  Probe(parent, "p");
  Probe(child, "c");
  // This frame uses up Start and the log is then cleared, so only the hooks of the two toggles
  // remain to be compared.
  Frame();
  log->clear();

  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The node's own flag is kept apart from the state inherited from its parents, which lets the
  // child come back by itself with the parent.
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  EXPECT_THAT(*log, ElementsAre("p:OnDisable", "c:OnDisable", "p:OnEnable", "c:OnEnable"));
}

TEST_F(LifecycleTest, ChildInactiveItselfStaysQuietWhenParentToggles) {
  auto* parent = scene.CreateNode("p");
  auto* child = parent->CreateChild("c");
  // Set before the probe is added, so the probe has never been awake. Toggling the parent does not
  // alter the child's own flag, and so there is nothing to report.
  child->SetActive(false);
  Probe(child, "c");
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_TRUE(log->empty());
}

TEST_F(LifecycleTest, DisabledComponentGetsAwakeButNotEnableOrUpdates) {
  auto* node = scene.CreateNode("a");
  node->SetActive(false);
  auto* probe = Probe(node, "a");
  // The component is disabled while its node is still inactive, before OnEnable could run. Awake
  // depends on the node alone; OnEnable, Start and updates also need the component to be enabled.
  probe->SetEnabled(false);
  node->SetActive(true);
  Frame();
  EXPECT_THAT(*log, ElementsAre("a:Awake"));
  EXPECT_EQ(probe->updates, 0);
  probe->SetEnabled(true);
  Frame();
  EXPECT_THAT(*log, ElementsAre("a:Awake", "a:OnEnable", "a:Start"));
  // Start and the first update fall in the same frame once the component is enabled.
  EXPECT_EQ(probe->updates, 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredButReadsAsGoneAtOnce) {
  auto* parent = scene.CreateNode("p");
  auto* child = parent->CreateChild("c");
  auto* probe = Probe(child, "c");
  Probe(parent, "p");
  engine::Ref<HookProbe> ref = probe;
  Frame();
  log->clear();

  engine::Destroy(parent);
  EXPECT_TRUE(parent->IsDestroyed());
  EXPECT_TRUE(child->IsDestroyed());
  EXPECT_FALSE(ref);
  // The objects still exist in memory until the frame ends, so calling the parent is valid here,
  // but lookups already treat its components as gone.
  EXPECT_EQ(parent->GetComponent<HookProbe>(), nullptr);
  EXPECT_TRUE(log->empty()) << "hooks run at the end of the frame";

  // The counter is read before the frame because the probe is freed during it.
  const int updatesBefore = probe->updates;
  Frame();
  EXPECT_EQ(updatesBefore, 1);
  // Disabling goes from parent to child and destruction from child to parent, so a parent still
  // exists while its children clean up.
  EXPECT_THAT(*log, ElementsAre("p:OnDisable", "c:OnDisable", "c:OnDestroy", "p:OnDestroy"));
  EXPECT_EQ(scene.FindRoot("p"), nullptr);
}

TEST_F(LifecycleTest, DestroyedNodeGetsNoMoreUpdatesInTheSameFrame) {
  struct Killer : engine::ComponentBase<Killer> {
    engine::Node* victim = nullptr;
    void Update() override { engine::Destroy(victim); }
  };
  // The killer is created first so that its update comes before the victim's. Only one frame may
  // run, as the killer would hold a stale pointer in a second.
  auto* first = scene.CreateNode("killer");
  auto* victim = scene.CreateNode("victim");
  first->AddComponent<Killer>()->victim = victim;
  Probe(victim, "v")->recordUpdates = true;
  Frame();  // the victim is freed at the end of this frame: read the log, not the probe
  EXPECT_EQ(std::count(log->begin(), log->end(), "v:Update"), 0);
  EXPECT_EQ(std::count(log->begin(), log->end(), "v:OnDestroy"), 1);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsNode) {
  auto* node = scene.CreateNode("a");
  auto* probe = Probe(node, "a");
  Frame();
  log->clear();
  engine::Destroy(probe);
  EXPECT_EQ(node->GetComponent<HookProbe>(), nullptr);
  Frame();
  // Destroying a component is put off to the end of the frame just like destroying a node,
  // although the lookup above already fails.
  EXPECT_THAT(*log, ElementsAre("a:OnDisable", "a:OnDestroy"));
  EXPECT_TRUE(node->components().empty());
  EXPECT_FALSE(node->IsDestroyed());
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : engine::ComponentBase<Spawner> {
    std::shared_ptr<HookLog> log;
    // Without this flag each frame would add another probe.
    bool spawned = false;
    void Update() override {
      if (spawned) return;
      spawned = true;
      node().AddComponent<HookProbe>(log, "late")->recordUpdates = true;
    }
  };
  auto* spawner = scene.CreateNode("s")->AddComponent<Spawner>();
  spawner->log = log;
  Frame();
  // Update recording is on, so a LateUpdate in the frame of its creation would show up here.
  EXPECT_THAT(*log, ElementsAre("late:Awake", "late:OnEnable")) << "no late hook before Start";
  log->clear();
  Frame();
  EXPECT_EQ(log->front(), "late:Start");
}

TEST_F(LifecycleTest, SceneLoadDestroysOldSceneButKeepsPersistentObjects) {
  runtime.RegisterScene("Next", [this](engine::Scene& next) { Probe(next.CreateNode("n"), "n"); });
  auto* keep = scene.CreateNode("keep");
  Probe(keep, "keep");
  Probe(scene.CreateNode("gone"), "gone");
  runtime.DontDestroyOnLoad(keep);
  Frame();
  log->clear();

  // The load is spread over frames: the first leaves the old scene untouched, and the second
  // replaces it and marks the load as done.
  auto load = runtime.LoadSceneAsync("Next");
  ASSERT_NE(load, nullptr);
  Frame();
  EXPECT_FALSE(load->isDone);
  EXPECT_TRUE(log->empty());
  Frame();
  EXPECT_TRUE(load->isDone);
  // The old scene is torn down before the new one wakes. The kept node has no entry at all, since
  // the change of scene neither disables nor wakes it again.
  EXPECT_THAT(*log, ElementsAre("gone:OnDisable", "gone:OnDestroy", "n:Awake", "n:OnEnable"));
  EXPECT_EQ(runtime.activeScene()->name(), "Next");
  EXPECT_FALSE(keep->IsDestroyed());
  EXPECT_EQ(runtime.persistentScene().FindRoot("keep"), keep);
}

TEST_F(LifecycleTest, UnknownSceneIsRefused) { EXPECT_EQ(runtime.LoadSceneAsync("Nowhere"), nullptr); }

}  // namespace

namespace {

// Moves its node to another scene from within Awake, that is, while the load is still waking the
// roots of the scene it leaves.
struct Persistent : engine::ComponentBase<Persistent> {
  void Awake() override { engine::Runtime::Get().DontDestroyOnLoad(nodePtr()); }
};

TEST(SceneLoadTest, RootMovedToPersistentSceneDuringLoadDoesNotSkipTheNextRoot) {
  engine::Runtime runtime;
  auto log = std::make_shared<HookLog>();
  runtime.RegisterScene("Boot", [&](engine::Scene& scene) {
    scene.CreateNode("app")->AddComponent<Persistent>();
    scene.CreateNode("next")->AddComponent<HookProbe>(log, "next");
  });
  runtime.LoadScene("Boot");
  // Taking "app" out of the root list moves "next" into its place. A walk that simply went on to
  // the following index would pass over it, and its hooks would be absent.
  EXPECT_THAT(*log, ElementsAre("next:Awake", "next:OnEnable"));
  EXPECT_NE(runtime.persistentScene().FindRoot("app"), nullptr);
}

}  // namespace
