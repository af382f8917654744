#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Tasks.h"

namespace threads {

// A few threads that run the engine's task batches beside the calling
// thread, which takes its share of the work when it waits for the batch. The
// threads are started at the first batch of more than one task (from then on
// a batch of one goes to them too), and stopped
// and joined (after the batch under way) when the pool goes.
class WorkerPool final : public engine::TaskRunner {
  public:
    // `workers` threads beside the caller; 0 runs every batch on the caller.
    explicit WorkerPool(unsigned workers = defaultWorkers());
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void start(std::size_t count, std::function<void(std::size_t)> task) override;
    void wait() override;

    // One fewer than the machine's cores, at most 3: a batch is a screen's
    // pictures, and the GPU driver keeps threads of its own.
    static unsigned defaultWorkers();
    unsigned workers() const { return workers_; }
    // Threads started so far (0 until the first batch that needs them).
    std::size_t threadsStarted() const { return threads_.size(); }

  private:
    void work();
    // Takes tasks of the current batch until none is left; the lock is held on
    // entry and on return.
    void drain(std::unique_lock<std::mutex>& lock);
    // Drains, then waits for the tasks other threads are running; returns the
    // batch's first exception.
    std::exception_ptr finish(std::unique_lock<std::mutex>& lock);

    const unsigned workers_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;      // a batch was started, or the pool stops
    std::condition_variable finished_;  // the last running task of a batch returned
    std::function<void(std::size_t)> task_;
    std::size_t count_ = 0;
    std::size_t next_ = 0;     // the next task to hand out
    std::size_t running_ = 0;  // tasks handed out that have not returned
    std::exception_ptr error_;
    bool stop_ = false;
};

}  // namespace threads
