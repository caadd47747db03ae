/*
 * Passes work between threads through two guarded lists and a counter of running jobs. Awake
 * creates the pool and seeds the clock copy, so RunAsyncThread only accepts work between Awake and
 * OnDestroy. The RunMainThread overloads append under a lock, and Update moves entries out and
 * calls them once the lock is released, so an action may queue further actions without blocking
 * itself.
 */
#include "framework/core/thread_mgr.h"

#include <chrono>
#include <exception>
#include <thread>

#include "engine/engine.h"
#include "framework/core/log_util.h"

namespace pelorim {

void ThreadMgr::Awake() {
    pool_ = std::make_unique<engine::ThreadPool>();
    gameClock_ = engine::Time::time();
    // Workers read the game clock from this copy, refreshed before any game logic of a frame.
    clockHook_ = engine::Engine::Get().AddFrameHook(engine::FramePhase::EarlyUpdate,
                                                    [this] { gameClock_ = engine::Time::time(); });
}

void ThreadMgr::OnDestroy() {
    // The hook captures this object, so it is removed first; without a current engine there is
    // nothing to remove it from.
    if (auto* eng = engine::Engine::Current()) eng->RemoveFrameHook(clockHook_);
    pool_.reset();
}

void ThreadMgr::RunAsyncThread(std::function<void()> action) {
    if (!pool_) {
        LogUtil::LogError("[ThreadMgr]RunAsyncThread refused: the manager has been destroyed");
        return;
    }
    // The wait holds up the calling thread. The count rises at queueing, so jobs the pool has not
    // begun yet also take up a place.
    while (running_.load() > MaxAsyncThreads - 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running_.fetch_add(1);
    pool_->Queue([this, action = std::move(action)] {
        // The destructor lowers the count on both ways out of the job, normal return and
        // exception.
        struct Finished {
            std::atomic<int>& count;
            ~Finished() { count.fetch_sub(1); }
        } finished{running_};
        if (action) action();
    });
}

void ThreadMgr::RunMainThread(std::function<void()> action) {
    RunMainThread(0, std::move(action));
}

void ThreadMgr::RunMainThread(float delay, std::function<void()> action) {
    if (delay != 0) {
        std::lock_guard lock(timedLock_);
        // With the clock at 12.5 and a delay of 2 the due time is 14.5. A negative delay also
        // lands here and is due at the next pass.
        timed_.push_back(TimedAction{gameClock_.load() + delay, std::move(action)});
    } else {
        std::lock_guard lock(immediateLock_);
        immediate_.push_back(std::move(action));
    }
}

void ThreadMgr::RunGuarded(const std::function<void()>& action) {
    try {
        if (action) action();
    } catch (const std::exception& e) {
        LogUtil::LogErrorFormat("[ThreadMgr]Main-thread action failed: {0}", e.what());
    } catch (...) {
        LogUtil::LogError("[ThreadMgr]Main-thread action failed");
    }
}

void ThreadMgr::Update() {
    bool any = false;
    {
        std::lock_guard lock(immediateLock_);
        if (!immediate_.empty()) {
            drain_.clear();
            // Swapping hands the emptied buffer back to the queue and keeps the lock short, as no
            // action runs under it.
            drain_.swap(immediate_);
            any = true;
        }
    }
    if (any) {
        for (auto& action : drain_) RunGuarded(action);
        drain_.clear();
    }

    any = false;
    const float now = engine::Time::time();
    {
        std::lock_guard lock(timedLock_);
        if (!timed_.empty()) {
            due_.clear();
            // Compacts in place: `keep` is the next slot for an entry that stays. With due times
            // 3, 9, 4 and now at 5, `due_` takes 3 and 4, 9 moves to the front and the two
            // leftover slots are erased.
            auto keep = timed_.begin();
            for (auto it = timed_.begin(); it != timed_.end(); ++it) {
                if (it->dueTime <= now) {
                    due_.push_back(std::move(*it));
                } else {
                    if (keep != it) *keep = std::move(*it);
                    ++keep;
                }
            }
            timed_.erase(keep, timed_.end());
            any = !due_.empty();
        }
    }
    if (any) {
        for (auto& timed : due_) RunGuarded(timed.action);
        due_.clear();
    }
}

}  // namespace pelorim
