// The sound manager's reusable audio sources: each on its own node "AudioSourcePool_<index>" under
// the manager, inactive while free and active while it plays.
//
// A source handed out for a one-shot sound is given back by a real-time timer that runs on the
// source itself: freeing the source early (which deactivates it) also ends that timer, so a timer
// of an earlier sound never cuts short the next sound that the source plays.
#pragma once

#include "platform/scene/object.h"

#include <vector>

namespace engine {
class AudioSource;
class Node;
}  // namespace engine

namespace Tolvek {

class AudioPool {
 public:
  AudioPool() = default;
  virtual ~AudioPool() = default;

  // Nothing when `poolSize` <= 0 or the pool already holds that many; otherwise destroys the
  // current sources and creates `poolSize` new inactive ones under `parent`.
  virtual void FillAudioSourcePool(int poolSize, engine::Node* parent);
  // Deactivates `targetObject` after `duration` seconds of real time, unless it was deactivated
  // (freed) before.
  virtual void AutoDisableAudioSource(float duration, engine::Node* targetObject);
  // The first free source, activated; with `poolCanExpand` a new one when all are busy; else nullptr.
  virtual engine::AudioSource* GetAvailableAudioSource(bool poolCanExpand, engine::Node* parent);
  // Stops a source of this pool and deactivates its node; other sources are left alone.
  virtual void FreeSound(engine::AudioSource* sourceToStop);

  bool Contains(const engine::AudioSource* source) const;
  size_t size() const { return m_sources.size(); }
  engine::AudioSource* source(size_t index) const { return m_sources[index].get(); }

 private:
  engine::AudioSource* CreateSource(engine::Node* parent);

  std::vector<engine::Ref<engine::AudioSource>> m_sources;
};

}  // namespace Tolvek
