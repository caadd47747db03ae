// The delayed-invocation stand-in: jobs that run a function after some seconds of scaled time or
// after a number of frames, grouped under tags that can be cancelled together, and sequences of
// functions and pauses. Advanced once a frame by an Update-phase hook while switched on.
//
// A job made inside a job's function starts counting on the next frame; a job killed inside a
// function of the same frame does not run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class DelayJob {
  public:
    const std::string& tag() const { return tag_; }
    bool done() const { return done_; }
    bool cancelled() const { return cancelled_; }
    void Cancel() { cancelled_ = done_ = true; }

  private:
    friend class DelayScheduler;
    std::function<void()> fn_;
    std::string tag_;
    float secondsLeft_ = 0;
    int framesLeft_ = -1;  // >= 0: counts frames instead of seconds
    bool done_ = false;
    bool cancelled_ = false;
};

// Steps run in order: a function, or a pause in seconds.
class DelaySequence {
  public:
    DelaySequence& AddMethod(std::function<void()> fn);
    DelaySequence& AddDelay(float seconds);

  private:
    friend class DelayScheduler;
    struct Step {
        std::function<void()> fn;
        float pause = 0;
    };
    std::vector<Step> steps_;
};

class DelayScheduler {
  public:
    DelayScheduler();
    DelayScheduler(const DelayScheduler&) = delete;
    DelayScheduler& operator=(const DelayScheduler&) = delete;

    static void Init(bool on);
    static bool IsOn();
    // "delay_1", "delay_2", ... fresh for each call.
    static std::string NewTag();
    static std::shared_ptr<DelayJob> Run(float seconds, std::function<void()> fn,
                                         std::string tag = {});
    // On the `frames`-th frame from now (0 and 1: on the next frame).
    static std::shared_ptr<DelayJob> RunFrames(int frames, std::function<void()> fn,
                                               std::string tag = {});
    static std::shared_ptr<DelaySequence> NewSequence();
    // Runs the sequence's steps after `delay` seconds, under a fresh tag; returns the tag.
    static std::string RunSequence(const std::shared_ptr<DelaySequence>& sequence, float delay);
    // Cancels every job of the given tags; returns how many.
    static int Kill(const std::vector<std::string>& tags);
    static int PendingCount();

  private:
    static DelayScheduler& Get();
    std::shared_ptr<DelayJob> Add(std::shared_ptr<DelayJob> job);
    void Tick();

    bool on_ = false;
    int tagCounter_ = 0;
    std::vector<std::shared_ptr<DelayJob>> jobs_;
};

}  // namespace engine
