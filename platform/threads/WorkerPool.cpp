#include "platform/threads/WorkerPool.h"

#include <algorithm>
#include <utility>

namespace threads {

WorkerPool::WorkerPool(unsigned workers) : workers_(workers) {}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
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
    while (task_ && next_ < count_) {
        const std::size_t i = next_++;
        ++running_;
        const auto* task = task_;
        lock.unlock();
        std::exception_ptr error;
        try {
            (*task)(i);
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
        wake_.wait(lock, [&] { return stop_ || (task_ && next_ < count_); });
        if (stop_) return;
        drain(lock);
    }
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
    if (count == 0) return;
    if (count == 1 || workers_ == 0) {
        for (std::size_t i = 0; i < count; ++i) task(i);
        return;
    }
    while (threads_.size() < workers_) threads_.emplace_back([this] { work(); });
    std::unique_lock<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = count;
    next_ = 0;
    running_ = 0;
    error_ = nullptr;
    wake_.notify_all();
    drain(lock);
    finished_.wait(lock, [&] { return running_ == 0 && next_ >= count_; });
    task_ = nullptr;
    std::exception_ptr error = std::exchange(error_, nullptr);
    lock.unlock();
    if (error) std::rethrow_exception(error);
}

}  // namespace threads
