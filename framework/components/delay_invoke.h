// DelayInvoke: the framework's door to the delayed-invocation scheduler.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/delay_scheduler.h"

namespace pelorim {

// Holds no state of its own: every call goes to the scheduler or to the sequence it is given.
class DelayInvoke {
  public:
    using Job = std::shared_ptr<engine::DelayJob>;
    using Sequence = std::shared_ptr<engine::DelaySequence>;

    static void Init() { engine::DelayScheduler::Init(true); }
    static std::string NewTag() { return engine::DelayScheduler::NewTag(); }
    static Job Run(float delay, std::function<void()> action, std::string tag = {}) {
        return engine::DelayScheduler::Run(delay, std::move(action), std::move(tag));
    }
    // T cannot be deduced from a bare lambda, so name it, as in Run<int>(0.5f, fn, 3), or pass a
    // std::function.
    template <class T>
    static Job Run(float delay, std::function<void(T)> action, T argument, std::string tag = {}) {
        // The argument is captured by value, so the action sees it as it was at this call. If T is
        // a pointer, what it points to must live until the action runs. The wrapper takes no
        // parameters, which selects the plain overload above.
        return Run(
            delay, [action = std::move(action), argument]() { action(argument); }, std::move(tag));
    }
    // After `count` frames.
    static Job RunCounted(int count, std::function<void()> action) {
        return engine::DelayScheduler::RunFrames(count, std::move(action));
    }
    static int Kill(const std::vector<std::string>& tags) {
        return engine::DelayScheduler::Kill(tags);
    }
    static Sequence NewSequence() { return engine::DelayScheduler::NewSequence(); }
    static void AddMethod(const Sequence& sequence, std::function<void()> action) {
        // A null sequence is ignored here and in AddDelay, but RunSequence hands it to the
        // scheduler unchanged.
        if (sequence) sequence->AddMethod(std::move(action));
    }
    static void AddDelay(const Sequence& sequence, float seconds) {
        if (sequence) sequence->AddDelay(seconds);
    }
    // Returns the tag under which the sequence's steps run.
    static std::string RunSequence(const Sequence& sequence, float delay) {
        return engine::DelayScheduler::RunSequence(sequence, delay);
    }
};

}  // namespace pelorim
