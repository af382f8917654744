#pragma once

#include <cstddef>
#include <functional>
#include <utility>

namespace engine {

// Runs a batch of independent pieces of work. The platform may run them on
// several threads at once, beside the caller; the engine's own code never
// starts a thread.
//
// Every task of a batch must touch only what belongs to its own index, and
// what the batch produces must not depend on the order the tasks run in (or
// on how many run at once). One batch at a time, started and waited for from
// one thread.
class TaskRunner {
  public:
    virtual ~TaskRunner() = default;
    // Starts calling task(i) once for every i in [0, count) and may return
    // before they are done, so the caller can do other work meanwhile; what
    // the tasks use must stay as it is until wait() returns. A batch that was
    // not waited for is finished first (its exception then comes out here).
    virtual void start(std::size_t count, std::function<void(std::size_t)> task) = 0;
    // Returns when every task of the batch started last has returned (at once
    // when there is none). An exception from a task comes out here, after the
    // other tasks have finished.
    virtual void wait() = 0;
    // Both: returns when the batch is done.
    void run(std::size_t count, std::function<void(std::size_t)> task) {
        start(count, std::move(task));
        wait();
    }
};

// One task after the other, on the calling thread, when the batch is waited
// for: the default where no platform provides threads (and what tests use).
class SerialTasks final : public TaskRunner {
  public:
    void start(std::size_t count, std::function<void(std::size_t)> task) override {
        wait();
        count_ = count;
        task_ = std::move(task);
    }
    void wait() override {
        const std::size_t count = std::exchange(count_, 0);
        const std::function<void(std::size_t)> task = std::move(task_);
        task_ = nullptr;
        for (std::size_t i = 0; i < count; ++i) task(i);
    }

  private:
    std::size_t count_ = 0;
    std::function<void(std::size_t)> task_;
};

}  // namespace engine
