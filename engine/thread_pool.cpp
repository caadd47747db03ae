/*
 * Runs queued jobs on worker threads that share one deque, guarded by `mutex_` and signalled
 * through `wake_`.
 */
#include "engine/thread_pool.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/debug.h"

namespace engine {

ThreadPool::ThreadPool(unsigned threads) {
    // The floor of two also covers a processor count reported as 0.
    if (threads == 0) threads = std::max(2u, std::thread::hardware_concurrency());
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

ThreadPool::~ThreadPool() {
    {
        // Setting the flag under the lock keeps a worker from missing the wake between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

void ThreadPool::Queue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ThreadPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing is left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The lock is released here, so a job may itself call Queue. An exception leaving the
        // thread function would end the process.
        try {
            job();
        } catch (const std::exception& e) {
            Debug::LogException(std::string(e.what()) + " (in a background job)");
        } catch (...) {
            Debug::LogException("unknown exception (in a background job)");
        }
    }
}

}  // namespace engine
