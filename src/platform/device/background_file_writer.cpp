#include "platform/device/background_file_writer.h"

#include "platform/device/atomic_file.h"

#include <algorithm>
#include <utility>

namespace engine {

BackgroundFileWriter::~BackgroundFileWriter() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void BackgroundFileWriter::Write(std::filesystem::path path, std::string bytes) {
#if defined(__EMSCRIPTEN__)
  // The browser build has no threads: the write lands at once (in memory, until the page syncs).
  const Status written = WriteFileAtomically(path, bytes);
  std::lock_guard lock(m_mutex);
  if (!written && m_failure) m_failure = written;
  return;
#endif
  {
    std::lock_guard lock(m_mutex);
    // The older bytes of this file would be replaced at once: skip their write.
    std::erase_if(m_queue, [&path](const Job& job) { return job.path == path; });
    m_queue.push_back({std::move(path), std::move(bytes)});
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  }
  m_wake.notify_one();
}

void BackgroundFileWriter::Finish() {
  std::unique_lock lock(m_mutex);
  m_finished.wait(lock, [this] { return m_queue.empty() && !m_writing; });
}

bool BackgroundFileWriter::Idle() {
  std::lock_guard lock(m_mutex);
  return m_queue.empty() && !m_writing;
}

Status BackgroundFileWriter::TakeFailure() {
  std::lock_guard lock(m_mutex);
  return std::exchange(m_failure, Status::Success());
}

void BackgroundFileWriter::Run() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    // Queued writes land even when stopping: they are the caller's latest data.
    if (m_queue.empty()) return;
    Job job = std::move(m_queue.front());
    m_queue.pop_front();
    m_writing = true;
    lock.unlock();
    const Status written = WriteFileAtomically(job.path, job.bytes);
    lock.lock();
    if (!written && m_failure) m_failure = written;
    m_writing = false;
    if (m_queue.empty()) m_finished.notify_all();
  }
}

}  // namespace engine
