/*
 * Splits an index range into chunks that waiting threads and the caller claim from one atomic
 * counter. Run publishes a pass under the mutex, helps drain it, then waits until the workers have
 * counted themselves out of m_busy. Changing the thread count joins the old workers, so it must
 * not overlap a pass.
 */
#include "platform/physics/worker_pool.h"

#include <algorithm>

namespace engine::physics_detail {

WorkerPool::~WorkerPool() { Stop(); }

int WorkerPool::MachineThreads(int limit) {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(cores == 0 ? 1 : cores), 1, std::max(1, limit));
}

void WorkerPool::SetThreadCount(int threads) {
  threads = std::max(1, threads);
#if defined(__EMSCRIPTEN__)
  threads = 1;  // no threads in the browser build
#endif
  if (threads == threadCount()) return;
  Stop();
  m_stopping = false;
  // Starts at 1 because the caller is a thread too: 4 threads make 3 workers.
  for (int i = 1; i < threads; ++i) m_workers.emplace_back([this] { Work(); });
}

void WorkerPool::Stop() {
  {
    // Under the lock, so a worker between testing its condition and sleeping cannot miss the
    // wake-up.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_start.notify_all();
  for (std::thread& worker : m_workers) worker.join();
  m_workers.clear();
}

void WorkerPool::Drain() {
  for (;;) {
    // With count 18 and chunk 4, claims begin at 0, 4, 8, 12 and 16 (cut to 18); 20 ends the loop.
    const size_t begin = m_next.fetch_add(m_chunk, std::memory_order_relaxed);
    if (begin >= m_count) return;
    const size_t end = std::min(m_count, begin + m_chunk);
    for (size_t i = begin; i < end; ++i) (*m_job)(i);
  }
}

void WorkerPool::Run(size_t count, size_t chunk, const std::function<void(size_t)>& job) {
  if (count == 0) return;
  // Waking the workers costs more than a few chunks of work.
  if (m_workers.empty() || count < 4 * chunk) {
    for (size_t i = 0; i < count; ++i) job(i);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_job = &job;
    m_count = count;
    m_chunk = std::max<size_t>(1, chunk);
    m_next.store(0, std::memory_order_relaxed);
    m_busy = static_cast<int>(m_workers.size());
    ++m_generation;
  }
  m_start.notify_all();
  Drain();
  std::unique_lock<std::mutex> lock(m_mutex);
  // An empty counter is not enough: other threads may still be running their last chunk through
  // m_job, which points at the caller's function.
  m_done.wait(lock, [this] { return m_busy == 0; });
  m_job = nullptr;
}

void WorkerPool::Work() {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_start.wait(lock, [&] { return m_stopping || m_generation != seen; });
      if (m_stopping) return;
      seen = m_generation;
    }
    Drain();
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      --m_busy;
    }
    m_done.notify_one();
  }
}

}  // namespace engine::physics_detail
