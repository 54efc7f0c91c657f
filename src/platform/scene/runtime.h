// The running game: time, scenes, live components, timed sequences and the frame loop.
//
// Frame order (RunFrame):
//   1. Input stages
//   2. per physics step, as many as the accumulated scaled time asks (at most
//      `maxPhysicsStepsPerFrame`; the rest is dropped): Start of new components, FixedUpdate hooks,
//      PhysicsStep stages
//   3. Start of new components, Update hooks
//   4. timed sequences
//   5. Tweens stages
//   6. LateUpdate hooks
//   7. Render, RenderInterface and Present stages
//   8. deferred destruction, scene loads, EndOfFrame stages
// One Runtime is live at a time (`Runtime::Get()`); tests create their own. Main thread only.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/frame_stage.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "platform/time/time.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Progress of an asynchronous scene load.
struct SceneLoad {
  std::string sceneName;
  float progress = 0.0f;
  bool isDone = false;
};

class Runtime {
 public:
  // `realClock` defaults to the system's monotonic clock; the headless driver passes a stepping one.
  explicit Runtime(std::shared_ptr<RealClock> realClock = nullptr);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Get();
  static bool HasCurrent();

  Time& time() { return m_time; }
  const Time& time() const { return m_time; }
  RealClock& realClock() { return *m_realClock; }
  RoutineRunner& routines() { return m_routines; }
  int maxPhysicsStepsPerFrame = 8;

  // Runs one frame of `unscaledDeltaSeconds` of real time.
  void RunFrame(float unscaledDeltaSeconds);

  // --- scenes
  // Registers how to build a scene by name ("InitScene", "MainScene").
  void RegisterScene(const std::string& name, std::function<void(Scene&)> builder);
  bool HasScene(const std::string& name) const;
  // Loads a registered scene immediately, replacing the active one (persistent nodes stay).
  Scene& LoadScene(const std::string& name);
  // Loads over the next frames: the old scene goes at the end of the next frame, the new one is
  // built and loaded at the end of the frame after. Unknown names log an error and return nullptr.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  // Replaces the active scene with a new empty one (tests, tools, demos that build by hand).
  Scene& LoadEmptyScene(const std::string& name);
  Scene* activeScene() const { return m_activeScene.get(); }
  // The scene of persistent objects, loaded for the Runtime's whole life.
  Scene& persistentScene() { return *m_persistentScene; }
  // Moves a root node to the persistent scene so that it survives scene loads.
  void DontDestroyOnLoad(Node* node);
  // First component of type T in the active or persistent scene.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    if (m_activeScene) {
      if (auto* found = m_activeScene->FindComponent<T>(includeInactive)) return found;
    }
    return m_persistentScene->FindComponent<T>(includeInactive);
  }

  // --- stages
  void AddStage(FramePhase phase, FrameStage* stage);
  void RemoveStage(FramePhase phase, FrameStage* stage);

  // Ends the run loop of the driver at the end of the current frame.
  void RequestQuit() { m_quitRequested = true; }
  bool quitRequested() const { return m_quitRequested; }

  // --- used by Node and Component
  void QueueDestroy(Node* node);
  void QueueDestroy(Component* component);
  void OnComponentEnabled(Component& component);
  void OnComponentDisabled(Component& component);
  void ForgetComponent(Component& component);
  // Runs deferred destruction now (end of frame; also used when tearing down).
  void FlushDestroyed();
  size_t liveComponentCount() const;

 private:
  void RunPendingStarts();
  template <class Hook>
  void RunHooks(Hook hook);
  void CompactLive();
  void RunStages(FramePhase phase, float delta);
  void AdvanceSceneLoad();
  void UnloadActiveScene();

  Time m_time;
  std::shared_ptr<RealClock> m_realClock;
  RoutineRunner m_routines;
  double m_fixedAccumulator = 0.0;
  bool m_quitRequested = false;

  std::vector<Component*> m_live;  // enabled components on active nodes, nullptr when removed
  bool m_liveDirty = false;
  std::vector<Ref<Component>> m_pendingStart;
  // Raw pointers are safe here: only FlushDestroyed frees queued objects.
  std::vector<Node*> m_destroyNodes;
  std::vector<Component*> m_destroyComponents;

  std::map<std::string, std::function<void(Scene&)>> m_sceneBuilders;
  std::unique_ptr<Scene> m_persistentScene;
  std::unique_ptr<Scene> m_activeScene;
  std::shared_ptr<SceneLoad> m_load;
  int m_loadStep = 0;

  std::map<FramePhase, std::vector<FrameStage*>> m_stages;
};

}  // namespace engine
