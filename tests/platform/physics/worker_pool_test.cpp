// The physics step's worker pool: every index of a pass runs exactly once, whatever the thread
// count and chunk size, and a pass has ended when Run returns (passes run back to back).
#include "platform/physics/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

TEST(WorkerPool, EveryIndexRunsOncePerPassAndThePassEndsWithRun) {
  struct Case {
    int threads;
    size_t count, chunk;
  };
  const Case cases[] = {
      {1, 1000, 16},  // the caller alone
      {2, 1000, 16},
      {4, 1001, 7},   // a last chunk shorter than the others
      {8, 37, 1},     // more threads than chunks are worth
      {3, 5, 16},     // too little work to wake anyone
  };
  engine::physics_detail::WorkerPool pool;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.count << " jobs in chunks of " << c.chunk);
    pool.SetThreadCount(c.threads);
    EXPECT_EQ(pool.threadCount(), c.threads);
    std::vector<std::atomic<int>> runs(c.count);
    for (int pass = 0; pass < 200; ++pass) {
      pool.Run(c.count, c.chunk, [&](size_t i) { runs[i].fetch_add(1, std::memory_order_relaxed); });
      // Checked after every pass: a job still running (or not yet run) would show here.
      size_t wrong = 0;
      for (const auto& r : runs) wrong += r.load() != pass + 1 ? 1 : 0;
      ASSERT_EQ(wrong, 0u) << "after pass " << pass;
    }
  }
}

}  // namespace
