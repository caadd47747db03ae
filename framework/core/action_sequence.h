// Action sequences: callbacks chained so that each step starts the next by calling Finish on its
// step handle (at once, later, or after a delay of scaled game time), with an optional finish
// action after the last. Waits run once a frame after the updates; a wait whose sequence or step
// is gone by then does nothing. Main thread only.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

namespace pelorim {

class ActionSequence;

class SequenceStep : public std::enable_shared_from_this<SequenceStep> {
  public:
    using Action = std::function<void(SequenceStep&)>;

    explicit SequenceStep(Action action) : action_(std::move(action)) {}
    SequenceStep(const SequenceStep&) = delete;
    SequenceStep& operator=(const SequenceStep&) = delete;

    // Starts the next step (or the finish action after the last); nothing once disposed.
    void Finish();
    // Finish after `delay` seconds of scaled time; a second call replaces the pending time.
    void FinishAfter(float delay);
    void Dispose();

  private:
    friend class ActionSequence;
    Action action_;
    std::function<void()> continuation_;
};

class ActionSequence {
  public:
    using Action = SequenceStep::Action;

    ActionSequence() = default;
    explicit ActionSequence(std::function<void()> finishAction)
        : finishAction_(std::move(finishAction)) {}
    ActionSequence(const ActionSequence&) = delete;
    ActionSequence& operator=(const ActionSequence&) = delete;

    ActionSequence& Add(Action action);
    // Appends only when the condition holds.
    template <class B>
    requires std::same_as<B, bool> ActionSequence& Add(B condition, Action action) {
        return condition ? Add(std::move(action)) : *this;
    }
    template <class B>
    requires std::same_as<B, bool> ActionSequence& Add(B condition, Action ifTrue, Action ifFalse) {
        return Add(condition ? std::move(ifTrue) : std::move(ifFalse));
    }
    // A step that waits `delay` seconds once started, then calls the action.
    template <std::floating_point F>
    ActionSequence& Add(F delay, Action action) {
        return AddDelayed(static_cast<float>(delay), std::move(action));
    }
    // A step that waits `delay` seconds and then starts the next one by itself.
    ActionSequence& AddDelay(float delay);

    // Links the steps and starts the first; steps whose actions finish at once all run inside
    // this call. Null (and nothing called) once cancelled. May be called again to start over.
    ActionSequence* Run();
    // Run after `delay` seconds of scaled time; calling it again replaces the pending time.
    ActionSequence& Run(float delay);
    // Drops the finish action and every step; the sequence can be filled and run again.
    ActionSequence& Clear();
    // Clears for good: Run does nothing from then on.
    void Cancel();

  private:
    ActionSequence& AddDelayed(float delay, Action action);

    std::function<void()> finishAction_;
    std::vector<std::shared_ptr<SequenceStep>> steps_;
    bool cancelled_ = false;
    // Pending waits of the sequence hold this weakly and do nothing once it is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace pelorim
