// Worker threads for the physics step's parallel passes. `Run(count, job)` calls `job(i)` once for
// every i below `count`, spread over the workers and the calling thread, and returns when all are
// done. Jobs must not depend on one another or on the order they run in: each writes only what
// belongs to its own index. One pass at a time, started from one thread (the world's owner).
#pragma once

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::physics_detail {

class WorkerPool {
 public:
  WorkerPool() = default;
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Threads taking part in a pass, the caller's included (1: the caller alone, no workers).
  int threadCount() const { return static_cast<int>(m_workers.size()) + 1; }
  void SetThreadCount(int threads);
  // The machine's cores, at most `limit`.
  static int MachineThreads(int limit);

  void Run(size_t count, size_t chunk, const std::function<void(size_t)>& job);

 private:
  void Work();
  void Stop();
  // Takes chunks of the current pass until none is left.
  void Drain();

  std::vector<std::thread> m_workers;
  std::mutex m_mutex;
  std::condition_variable m_start, m_done;
  uint64_t m_generation = 0;  // passes started
  bool m_stopping = false;
  int m_busy = 0;             // workers inside the current pass
  const std::function<void(size_t)>* m_job = nullptr;
  size_t m_count = 0, m_chunk = 1;
  std::atomic<size_t> m_next{0};
};

}  // namespace engine::physics_detail
