#include "platform/threads/WorkerPool.h"

#include <algorithm>
#include <utility>

namespace threads {

WorkerPool::WorkerPool(unsigned workers) : workers_(workers) {}

WorkerPool::~WorkerPool() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        finish(lock);  // a batch still under way runs to its end; its error goes with it
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

unsigned WorkerPool::defaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? std::min(cores - 1, 3u) : 0u;
}

void WorkerPool::drain(std::unique_lock<std::mutex>& lock) {
    while (next_ < count_) {
        const std::size_t i = next_++;
        ++running_;
        lock.unlock();
        std::exception_ptr error;
        try {
            task_(i);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !error_) error_ = error;
        if (--running_ == 0 && next_ >= count_) finished_.notify_all();
    }
}

void WorkerPool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stop_ || next_ < count_; });
        if (stop_) return;
        drain(lock);
    }
}

std::exception_ptr WorkerPool::finish(std::unique_lock<std::mutex>& lock) {
    drain(lock);
    finished_.wait(lock, [&] { return running_ == 0; });
    // Nothing runs the task any more: it goes now, with what it holds.
    task_ = nullptr;
    count_ = next_ = 0;
    return std::exchange(error_, nullptr);
}

void WorkerPool::start(std::size_t count, std::function<void(std::size_t)> task) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (const std::exception_ptr earlier = finish(lock)) {
        // A batch nobody waited for failed: its error is said now.
        std::rethrow_exception(earlier);
    }
    if (count == 0) return;
    task_ = std::move(task);
    count_ = count;
    // All of it on the caller, in wait(): no threads, or one task and no
    // thread started yet (a single picture is not worth starting them).
    if (workers_ == 0 || (count == 1 && threads_.empty())) return;
    if (threads_.size() < workers_) {
        lock.unlock();
        while (threads_.size() < workers_) threads_.emplace_back([this] { work(); });
        lock.lock();
    }
    wake_.notify_all();
}

void WorkerPool::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (const std::exception_ptr error = finish(lock)) {
        lock.unlock();
        std::rethrow_exception(error);
    }
}

}  // namespace threads
