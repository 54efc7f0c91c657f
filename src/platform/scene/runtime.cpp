/*
 * Runs the game one frame at a time and carries out the destruction and scene changes requested on
 * the way. An enabled component enters m_live and, until started, m_pendingStart; RunPendingStarts
 * starts it, and from then on RunHooks calls it. Removal only nulls its slot, and CompactLive
 * closes the gaps between passes. QueueDestroy marks objects and stops their sequences at once,
 * while FlushDestroyed later runs their last hooks. Scene loads go through the same queue, so the
 * old scene is torn down before the new one wakes.
 */
#include "platform/scene/runtime.h"

#include "platform/log/log.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {
Runtime* g_runtime = nullptr;
}  // namespace

Runtime::Runtime(std::shared_ptr<RealClock> realClock)
    : m_realClock(realClock ? std::move(realClock) : std::make_shared<SystemRealClock>()),
      m_persistentScene(std::make_unique<Scene>("DontDestroyOnLoad")) {
  assert(!g_runtime && "Only one Runtime may be live at a time: destroy the previous one first");
  g_runtime = this;
  Time::SetCurrent(&m_time);
  m_persistentScene->SetLoaded(true);
}

Runtime::~Runtime() {
  // Tear down with the usual hooks: OnDisable then OnDestroy for everything still alive.
  UnloadActiveScene();
  // Queueing leaves the roots list alone, so it can be walked here; FlushDestroyed detaches the
  // roots afterwards.
  for (const auto& root : m_persistentScene->roots()) QueueDestroy(root.get());
  FlushDestroyed();
  m_routines.StopAll();
  m_activeScene.reset();
  m_persistentScene.reset();
  Time::SetCurrent(nullptr);
  // Cleared last, so that code run while the scenes are freed can still call Get().
  g_runtime = nullptr;
}

Runtime& Runtime::Get() {
  assert(g_runtime && "No live Runtime: create an engine::Runtime before using the scene tree");
  return *g_runtime;
}

bool Runtime::HasCurrent() { return g_runtime != nullptr; }

void Runtime::RunFrame(float unscaledDeltaSeconds) {
  Time& t = m_time;
  ++t.frameCount;
  t.unscaledDeltaTime = unscaledDeltaSeconds;
  t.deltaTime = unscaledDeltaSeconds * t.timeScale;
  t.unscaledTime += unscaledDeltaSeconds;
  t.time += t.deltaTime;
  t.realtimeSinceStartup = m_realClock->Seconds();

  RunStages(FramePhase::Input, t.deltaTime);

  // Physics steps for the scaled time of this frame, at most maximumDeltaTime's worth.
  m_fixedAccumulator += std::min(t.deltaTime, t.maximumDeltaTime);
  // Physics steps overwrite deltaTime with the fixed step, so the frame's own value is kept here
  // and put back after the loop.
  const float frameDelta = t.deltaTime;
  const double fixed = t.fixedDeltaTime;
  int steps = 0;
  // The tolerance of a millionth of a step keeps rounding from delaying a step that is due. With a
  // step of 0.02, an empty accumulator and 0.05 added, two steps run and about 0.01 carries over
  // to the next frame. A fixed step of zero or less runs none.
  while (fixed > 0 && m_fixedAccumulator + 1e-6 * fixed >= fixed) {
    if (steps == maxPhysicsStepsPerFrame) {
      m_fixedAccumulator = 0;  // drop the backlog rather than spiral
      break;
    }
    t.inFixedTimeStep = true;
    t.deltaTime = t.fixedDeltaTime;
    RunPendingStarts();
    RunHooks([](Component& c) { c.FixedUpdate(); });
    RunStages(FramePhase::PhysicsStep, t.fixedDeltaTime);
    m_fixedAccumulator -= fixed;
    ++steps;
  }
  // A step let through by the tolerance can leave a tiny negative rest.
  if (m_fixedAccumulator < 0) m_fixedAccumulator = 0;
  t.inFixedTimeStep = false;
  t.deltaTime = frameDelta;

  RunPendingStarts();
  RunHooks([](Component& c) { c.Update(); });
  m_routines.Step(t.deltaTime, t.unscaledDeltaTime);
  RunStages(FramePhase::Tweens, t.deltaTime);
  RunHooks([](Component& c) { c.LateUpdate(); });
  RunStages(FramePhase::Render, t.deltaTime);
  RunStages(FramePhase::RenderInterface, t.deltaTime);
  RunStages(FramePhase::Present, t.deltaTime);

  FlushDestroyed();
  // A scene swapped in here gets Awake and OnEnable now, but its components wait for Start until
  // the next frame.
  AdvanceSceneLoad();
  RunStages(FramePhase::EndOfFrame, t.deltaTime);
  CompactLive();
}

template <class Hook>
void Runtime::RunHooks(Hook hook) {
  // Components enabled during the loop are appended and wait for their Start.
  const size_t count = m_live.size();
  // Goes by index because a hook that enables a component can make m_live reallocate.
  for (size_t i = 0; i < count; ++i) {
    Component* component = m_live[i];
    if (!component || !component->m_started || component->IsDestroyed()) continue;
    hook(*component);
  }
  CompactLive();
}

void Runtime::RunPendingStarts() {
  // A Start hook may enable further components. They land in the emptied list and are started by
  // the next turn of this loop, within the same call.
  while (!m_pendingStart.empty()) {
    auto batch = std::move(m_pendingStart);
    m_pendingStart.clear();
    for (auto& ref : batch) {
      Component* component = ref.get();
      // Skips components destroyed or disabled since they were queued. One that was disabled and
      // enabled again before its Start is queued twice, and m_started makes the second entry do
      // nothing.
      if (!component || component->m_started || !component->m_enabledCalled) continue;
      component->m_started = true;
      component->Start();
    }
  }
}

void Runtime::OnComponentEnabled(Component& component) {
  // A negative index means the component is not in m_live, so a repeated call adds no second
  // entry.
  if (component.m_listIndex < 0) {
    component.m_listIndex = static_cast<int>(m_live.size());
    m_live.push_back(&component);
  }
  if (!component.m_started) m_pendingStart.emplace_back(&component);
}

void Runtime::OnComponentDisabled(Component& component) {
  m_routines.StopOwnedBy(&component);
  ForgetComponent(component);
}

void Runtime::ForgetComponent(Component& component) {
  if (component.m_listIndex < 0) return;
  // The slot is nulled, not erased, so that the stored indices of other components and a RunHooks
  // pass in progress stay valid.
  m_live[component.m_listIndex] = nullptr;
  component.m_listIndex = -1;
  m_liveDirty = true;
}

void Runtime::CompactLive() {
  if (!m_liveDirty) return;
  // Compacts in place and keeps the order: [A, null, B] becomes [A, B], and B's stored index goes
  // from 2 to 1.
  size_t out = 0;
  for (size_t i = 0; i < m_live.size(); ++i) {
    if (Component* component = m_live[i]) {
      component->m_listIndex = static_cast<int>(out);
      m_live[out++] = component;
    }
  }
  m_live.resize(out);
  m_liveDirty = false;
}

size_t Runtime::liveComponentCount() const {
  return static_cast<size_t>(std::count_if(m_live.begin(), m_live.end(), [](auto* c) { return c != nullptr; }));
}

void Runtime::RunStages(FramePhase phase, float delta) {
  auto it = m_stages.find(phase);
  if (it == m_stages.end()) return;
  // Because of the copy, a stage removed by an earlier one is still called in this pass, and an
  // added one waits for the next.
  const auto stages = it->second;  // a stage may unregister itself
  for (FrameStage* stage : stages) stage->RunStage(phase, *this, delta);
}

void Runtime::AddStage(FramePhase phase, FrameStage* stage) {
  auto& list = m_stages[phase];
  if (std::find(list.begin(), list.end(), stage) == list.end()) list.push_back(stage);
}

void Runtime::RemoveStage(FramePhase phase, FrameStage* stage) {
  auto& list = m_stages[phase];
  std::erase(list, stage);
}

// --- destruction

void Runtime::QueueDestroy(Node* node) {
  // A separate flag is needed because a child already marked as destroyed through its parent may
  // still be queued itself; FlushDestroyed then leaves it to the parent.
  if (node->m_destroyQueued) return;
  node->m_destroyQueued = true;
  node->MarkDestroyedRecursive();
  // Sequences end with their owner at once, not at the end of the frame.
  node->VisitSubtree([this](Node& item) {
    for (auto& component : item.m_components) m_routines.StopOwnedBy(component.get());
    return true;
  });
  m_destroyNodes.push_back(node);
}

void Runtime::QueueDestroy(Component* component) {
  component->MarkDestroyed();
  m_routines.StopOwnedBy(component);
  m_destroyComponents.push_back(component);
}

namespace {

// Tests the destroyed mark, which QueueDestroy sets on the whole subtree, not the queued flag.
bool HasQueuedAncestorOrSelf(const Node* node) {
  for (; node; node = node->parent()) {
    if (node->IsDestroyed()) return true;
  }
  return false;
}

}  // namespace

void Runtime::FlushDestroyed() {
  // Destroying may queue more (OnDestroy hooks destroying others): loop until quiet.
  while (!m_destroyNodes.empty() || !m_destroyComponents.empty()) {
    // The list is taken over first, so that hooks which destroy more objects fill a fresh list for
    // the next turn.
    auto components = std::move(m_destroyComponents);
    m_destroyComponents.clear();
    for (Component* component : components) {
      Node* owner = component->m_node;
      if (owner && HasQueuedAncestorOrSelf(owner)) continue;  // goes with its node
      component->Deactivate();
      // A component that never got Awake gets no OnDestroy either.
      if (component->m_awoken && !component->m_destroyCalled) {
        component->m_destroyCalled = true;
        component->OnDestroy();
      }
      if (owner) {
        auto& list = owner->m_components;
        auto it = std::find_if(list.begin(), list.end(), [component](const auto& item) { return item.get() == component; });
        if (it != list.end()) list.erase(it);
      }
    }

    auto nodes = std::move(m_destroyNodes);
    m_destroyNodes.clear();
    // Holds the detached nodes so that they leave the tree before any of their hooks run, yet stay
    // allocated until those hooks are done.
    std::vector<std::unique_ptr<Node>> doomed;
    for (Node* node : nodes) {
      if (node->m_parent && HasQueuedAncestorOrSelf(node->m_parent)) continue;  // goes with its parent
      std::unique_ptr<Node> owned;
      if (node->m_parent) {
        auto& siblings = node->m_parent->m_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& item) { return item.get() == node; });
        if (it != siblings.end()) {
          owned = std::move(*it);
          siblings.erase(it);
        }
      } else if (node->m_scene) {
        owned = node->m_scene->DetachRoot(node);
      }
      if (owned) doomed.push_back(std::move(owned));
    }
    for (auto& node : doomed) {
      // OnDisable pre-order, then OnDestroy children before parents.
      node->VisitSubtree([](Node& item) {
        for (auto& component : item.m_components) component->Deactivate();
        item.m_activeInHierarchy = false;
        return true;
      });
      // A std::function, so that the lambda can call itself for the children.
      std::function<void(Node&)> destroyHooks = [&](Node& item) {
        for (auto& child : item.m_children) destroyHooks(*child);
        for (auto& component : item.m_components) {
          if (component->m_awoken && !component->m_destroyCalled) {
            component->m_destroyCalled = true;
            component->OnDestroy();
          }
        }
      };
      destroyHooks(*node);
    }
    doomed.clear();
  }
}

// --- scenes

void Runtime::RegisterScene(const std::string& name, std::function<void(Scene&)> builder) {
  m_sceneBuilders[name] = std::move(builder);
}

bool Runtime::HasScene(const std::string& name) const { return m_sceneBuilders.count(name) != 0; }

void Runtime::UnloadActiveScene() {
  if (!m_activeScene) return;
  for (const auto& root : m_activeScene->roots()) QueueDestroy(root.get());
  FlushDestroyed();
  m_activeScene.reset();
}

Scene& Runtime::LoadScene(const std::string& name) {
  auto scene = std::make_unique<Scene>(name);
  auto it = m_sceneBuilders.find(name);
  if (it != m_sceneBuilders.end()) {
    it->second(*scene);  // built while not loaded: no hooks yet
  } else {
    log::Error("Scene '{}' is not registered; an empty scene was loaded", name);
  }
  // The new scene is already built here, so its builder runs while the old scene still exists. An
  // unregistered name also replaces the active scene.
  UnloadActiveScene();
  m_activeScene = std::move(scene);
  m_activeScene->SetLoaded(true);  // Awake and OnEnable of everything in it
  return *m_activeScene;
}

Scene& Runtime::LoadEmptyScene(const std::string& name) {
  UnloadActiveScene();
  m_activeScene = std::make_unique<Scene>(name);
  m_activeScene->SetLoaded(true);
  return *m_activeScene;
}

std::shared_ptr<SceneLoad> Runtime::LoadSceneAsync(const std::string& name) {
  if (!HasScene(name)) {
    log::Error("Scene '{}' couldn't be loaded because it has not been registered", name);
    return nullptr;
  }
  // A new request replaces one still pending, whose handle is then no longer advanced.
  m_load = std::make_shared<SceneLoad>();
  m_load->sceneName = name;
  m_loadStep = 0;
  return m_load;
}

// The first call only reports half progress. The second does the whole load in one go, so the old
// scene stays active until then.
void Runtime::AdvanceSceneLoad() {
  if (!m_load) return;
  if (m_loadStep == 0) {
    m_load->progress = 0.5f;
    m_loadStep = 1;
    return;
  }
  // Taken out of the member before loading, so that a hook of the new scene can request another
  // load without it being cleared here.
  auto load = std::move(m_load);
  m_load.reset();
  LoadScene(load->sceneName);
  load->progress = 1.0f;
  load->isDone = true;
}

void Runtime::DontDestroyOnLoad(Node* node) {
  if (!node || node->IsDestroyed()) return;
  if (node->m_parent) {
    log::Warning("DontDestroyOnLoad only works for root nodes; '{}' has a parent", node->name());
    return;
  }
  if (node->m_scene == m_persistentScene.get() || !node->m_scene) return;
  // AddRoot does not refresh the active state, so the move itself asks for no OnDisable or
  // OnEnable.
  auto owned = node->m_scene->DetachRoot(node);
  if (owned) m_persistentScene->AddRoot(std::move(owned));
}

}  // namespace engine
