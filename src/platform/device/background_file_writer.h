// Crash-safe whole-file writes (WriteFileAtomically) done on a thread of their own, so that the
// caller never waits for the disk: flushing a file and its folder takes 5-20 ms on a loaded disk,
// longer than a frame.
//
// Writes land in the order they were queued. A queued write whose path has a newer write queued
// behind it before it started is dropped (only the newest bytes of a file matter), so a caller
// that writes every frame keeps at most one write per file waiting. `Finish()` blocks until every
// write queued so far has landed; call it before anything that must find the files on disk (the
// process quitting or going to the background, a synchronous write of the same file).
//
// The object is used from one thread (the main thread), which also hears of failures
// (`TakeFailure`), so that nothing is logged from the writer's thread. The thread starts with the
// first write; destruction lands every queued write, then stops it.
#pragma once

#include "platform/device/result.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class BackgroundFileWriter {
 public:
  BackgroundFileWriter() = default;
  ~BackgroundFileWriter();
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  // Queues the replacement of `path` by `bytes`.
  void Write(std::filesystem::path path, std::string bytes);
  // Blocks until every write queued so far has landed (or failed).
  void Finish();
  // No write is queued or running.
  bool Idle();
  // The first write that failed since the last call (its error names the file and the reason);
  // Success when none did.
  Status TakeFailure();

 private:
  struct Job {
    std::filesystem::path path;
    std::string bytes;
  };
  void Run();

  std::mutex m_mutex;
  std::condition_variable m_wake;      // a job was queued, or the writer must stop
  std::condition_variable m_finished;  // the queue ran empty
  std::deque<Job> m_queue;
  bool m_writing = false;
  bool m_stopping = false;
  Status m_failure;
  std::thread m_thread;
};

}  // namespace engine
