// A fixed set of worker threads running background jobs in the order they were queued.
// Destroying the pool lets the queued jobs run, then joins the workers. A job's exception is
// logged and ends only that job.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ThreadPool {
  public:
    // `threads` 0 takes the processor count (at least two).
    explicit ThreadPool(unsigned threads = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Any thread.
    void Queue(std::function<void()> job);
    unsigned size() const { return static_cast<unsigned>(workers_.size()); }

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace engine
