/*
 * Runs tasks step by step. Execute takes the first step at once and, if the task is still running,
 * adds a frame hook that steps it each frame until it ends and then reports to the callback. Step
 * starts or ticks a task, and Finish records its outcome. A TaskGroup is itself a task whose tick
 * steps its children directly, not through Execute, so the group calls their callbacks itself.
 */
#include "framework/core/task.h"

#include <algorithm>

#include "engine/engine.h"

namespace pelorim {

void BaseTask::Execute(std::any owner, Callback callback) {
    callback_ = std::move(callback);
    SetProgress(0);
    // A running task's routine goes on and reports to the new callback.
    if (IsRunning()) return;
    // A routine left from an earlier run (finished from outside) must not restart the task.
    uint64_t run = ++routine_;
    // A task that ends within its first step reports before Execute returns and needs no hook.
    if (Step(owner) != TaskStatus::Running) {
        Report();
        return;
    }
    // Once a frame after the updates, where frame-spanning routines resume.
    auto id = std::make_shared<int>(0);
    *id = engine::Engine::Get().AddFrameHook(
        engine::FramePhase::Update,
        [this, id, run, alive = std::weak_ptr<int>(alive_), owner = std::move(owner)] {
            auto keep = alive.lock();
            // An expired token means the task is gone, so its members must not be read; a
            // different routine_ means a later Execute took over. Either way the hook removes
            // itself without reporting.
            bool mine = keep && routine_ == run;
            if (mine && Step(owner) == TaskStatus::Running) return;
            engine::Engine::Get().RemoveFrameHook(*id);
            if (mine) Report();
        });
}

void BaseTask::Report() const {
    if (callback_) callback_(status_ == TaskStatus::Success);
}

// A running task ticks. A task that finished during the step that started it, or between steps,
// reports that status once more before a further step starts it again.
TaskStatus BaseTask::Step(const std::any& owner) {
    if (status_ == TaskStatus::Running) {
        OnTaskTick();
        // Clears the flag when Finish ran inside this tick, as the status returned below already
        // tells the caller. The next step would then start the task anew.
        justFinished_ = false;
    } else if (justFinished_) {
        justFinished_ = false;
    } else {
        startTime_ = engine::Time::time();
        owner_ = owner;
        status_ = TaskStatus::Running;
        OnTaskStart();
        // OnTaskStart may already have finished the task, which must then not tick.
        if (status_ == TaskStatus::Running) OnTaskTick();
    }
    return status_;
}

// Status and progress are set before OnTaskFinish, so an override sees the final outcome. A task
// that is not running keeps its status.
void BaseTask::Finish(bool success) {
    if (status_ != TaskStatus::Running) {
        OnFinishWhileIdle();
        return;
    }
    justFinished_ = true;
    status_ = success ? TaskStatus::Success : TaskStatus::Failure;
    SetProgress(success ? 1.0f : 0.0f);
    OnTaskFinish();
}

void BaseTask::Reset() {
    status_ = TaskStatus::None;
    OnTaskReset();
}

float BaseTask::ElapsedTime() const {
    return engine::Time::time() - startTime_;
}

// Children count equally, whatever their length: 0.5 and 1.0 give 0.75.
float TaskGroup::Progress() const {
    float sum = 0;
    for (const auto& child : children_) sum += child->Progress();
    return sum / static_cast<float>(children_.size());
}

void TaskGroup::OnTaskStart() {
    current_ = 0;
    done_.clear();
    SetProgress(0);
}

void TaskGroup::OnTaskTick() {
    if (children_.empty()) {
        Finish(true);
        return;
    }
    if (mode_ == TaskGroupMode::RunInSequence)
        SequentialPass();
    else
        ParallelPass();
}

void TaskGroup::OnTaskReset() {
    for (const auto& child : children_) child->Reset();
    current_ = 0;
    done_.clear();
}

// A child that succeeds hands over to the next within the same pass, so several short children can
// end in one frame. current_ moves only when a child is still running, and the next pass resumes
// there.
void TaskGroup::SequentialPass() {
    for (size_t i = current_; i < children_.size(); ++i) {
        BaseTask& child = *children_[i];
        TaskStatus status = child.Step(Owner());
        if (status == TaskStatus::Running) {
            current_ = i;
            return;
        }
        if (status == TaskStatus::Failure) {
            // The group finishes before the child's callback runs, so the callback finds the group
            // already failed.
            Finish(false);
            if (child.callback_) child.callback_(false);
            return;
        }
        if (child.callback_) child.callback_(true);
    }
    Finish(true);
}

void TaskGroup::ParallelPass() {
    for (size_t i = 0; i < children_.size(); ++i) {
        // A finished child must be skipped, because a further Step could start it again.
        if (std::find(done_.begin(), done_.end(), i) != done_.end()) continue;
        BaseTask& child = *children_[i];
        TaskStatus status = child.Step(Owner());
        if (status == TaskStatus::Success) {
            done_.push_back(i);
            if (child.callback_) child.callback_(true);
        } else if (status == TaskStatus::Failure) {
            // The first failure ends the pass: the group keeps that child's message, and later
            // children are not stepped.
            failureText_ = child.Message();
            Finish(false);
            if (child.callback_) child.callback_(false);
            return;
        }
    }
    // Each index enters done_ at most once, so equal sizes mean that every child succeeded.
    if (done_.size() == children_.size()) Finish(true);
}

}  // namespace pelorim
