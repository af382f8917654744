#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Runs a batch of independent pieces of work. The platform may run them on
// several threads at once; the engine's own code never starts a thread.
class TaskRunner {
  public:
    virtual ~TaskRunner() = default;
    // Calls task(i) once for every i in [0, count) and returns when every call
    // has returned. The calls may run at the same time and in any order, so
    // each must touch only what belongs to its own i; what they produce must
    // not depend on the order. An exception from a task comes out of run(),
    // after the other tasks have finished.
    virtual void run(std::size_t count, const std::function<void(std::size_t)>& task) = 0;
};

// One task after the other, on the calling thread: the default where no
// platform provides threads (and what tests use).
class SerialTasks final : public TaskRunner {
  public:
    void run(std::size_t count, const std::function<void(std::size_t)>& task) override {
        for (std::size_t i = 0; i < count; ++i) task(i);
    }
};

}  // namespace engine
