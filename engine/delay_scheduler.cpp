/*
 * Runs functions after a delay in seconds or frames, driven by an Update frame hook that calls
 * Tick. Run and RunFrames create a job and add it to the shared list; Tick counts each job down,
 * calls the due ones and then drops the finished ones. A sequence is unrolled by RunSequence into
 * ordinary timed jobs under one tag, which is what Kill uses to cancel them together.
 */
#include "engine/delay_scheduler.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

DelaySequence& DelaySequence::AddMethod(std::function<void()> fn) {
    steps_.push_back({std::move(fn), 0});
    return *this;
}

DelaySequence& DelaySequence::AddDelay(float seconds) {
    steps_.push_back({nullptr, std::max(0.0f, seconds)});
    return *this;
}

DelayScheduler::DelayScheduler() {
    Engine::Get().AddFrameHook(FramePhase::Update, [this] { Tick(); });
}

DelayScheduler& DelayScheduler::Get() {
    return Engine::Get().Service<DelayScheduler>();
}

void DelayScheduler::Init(bool on) {
    Get().on_ = on;
}
bool DelayScheduler::IsOn() {
    return Get().on_;
}

std::string DelayScheduler::NewTag() {
    return "delay_" + std::to_string(++Get().tagCounter_);
}

std::shared_ptr<DelayJob> DelayScheduler::Add(std::shared_ptr<DelayJob> job) {
    jobs_.push_back(job);
    return job;
}

std::shared_ptr<DelayJob> DelayScheduler::Run(float seconds, std::function<void()> fn,
                                              std::string tag) {
    auto job = std::make_shared<DelayJob>();
    job->fn_ = std::move(fn);
    job->tag_ = std::move(tag);
    job->secondsLeft_ = std::max(0.0f, seconds);
    return Get().Add(job);
}

std::shared_ptr<DelayJob> DelayScheduler::RunFrames(int frames, std::function<void()> fn,
                                                    std::string tag) {
    auto job = std::make_shared<DelayJob>();
    job->fn_ = std::move(fn);
    job->tag_ = std::move(tag);
    // At least one frame, so a request for 0 frames still runs from a Tick and not inside this
    // call.
    job->framesLeft_ = std::max(1, frames);
    return Get().Add(job);
}

std::shared_ptr<DelaySequence> DelayScheduler::NewSequence() {
    return std::make_shared<DelaySequence>();
}

std::string DelayScheduler::RunSequence(const std::shared_ptr<DelaySequence>& sequence,
                                        float delay) {
    std::string tag = NewTag();
    // A null sequence still yields a fresh tag, which simply has no jobs.
    if (!sequence) return tag;
    float at = std::max(0.0f, delay);
    for (const auto& step : sequence->steps_) {
        if (step.fn) {
            // Pauses add up along the sequence: a start delay of 1, a method, a pause of 0.5 and
            // another method give jobs at 1 s and 1.5 s.
            Run(at, step.fn, tag);
        } else {
            at += step.pause;
        }
    }
    return tag;
}

int DelayScheduler::Kill(const std::vector<std::string>& tags) {
    int count = 0;
    for (auto& job : Get().jobs_) {
        // Cancelled jobs stay in the list until Tick clears it, so a job's function can call Kill
        // while Tick is running.
        if (job->done_ || std::find(tags.begin(), tags.end(), job->tag_) == tags.end()) continue;
        job->Cancel();
        ++count;
    }
    return count;
}

int DelayScheduler::PendingCount() {
    auto& jobs = Get().jobs_;
    return static_cast<int>(
        std::count_if(jobs.begin(), jobs.end(), [](const auto& j) { return !j->done_; }));
}

void DelayScheduler::Tick() {
    // While switched off, jobs stay in the list and their countdowns stand still.
    if (!on_) return;
    float dt = Engine::Get().time().deltaTime;
    // Jobs are run in the order they were made; due jobs of one frame all run in it.
    auto list = jobs_;
    // Walks a copy, because a function may add jobs and so reallocate jobs_; jobs added this way
    // get their first countdown in the next Tick.
    for (auto& job : list) {
        if (job->done_) continue;
        bool due;
        // A non-negative frame count marks a frame job; other jobs count seconds.
        if (job->framesLeft_ >= 0) {
            due = --job->framesLeft_ <= 0;
        } else {
            job->secondsLeft_ -= dt;
            // The small tolerance keeps float rounding from delaying a job by a whole frame.
            due = job->secondsLeft_ <= 1e-6f;
        }
        if (!due) continue;
        // Set before the call, so the running job no longer counts as pending and a Kill of its
        // own tag skips it.
        job->done_ = true;
        if (job->fn_) job->fn_();
    }
    std::erase_if(jobs_, [](const auto& j) { return j->done_; });
}

}  // namespace engine
