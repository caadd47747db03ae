// Status-driven tasks stepped once a frame until they report success or failure, and groups that
// run tasks one after another or side by side.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelorim {

enum class TaskStatus : int32_t { None = 0, Running = 1, Success = 2, Failure = 3 };
enum class TaskGroupMode : int32_t { RunInSequence = 0, RunInParallel = 1 };

class TaskGroup;

class BaseTask {
  public:
    using Callback = std::function<void(bool success)>;

    BaseTask() = default;
    BaseTask(const BaseTask&) = delete;
    BaseTask& operator=(const BaseTask&) = delete;
    virtual ~BaseTask() = default;

    // Steps the task now and then once a frame (after the frame's updates) while it runs; then
    // calls `callback` with whether it succeeded. A task that is already running keeps its
    // stepping and reports to the new callback. A task destroyed while running stops quietly.
    void Execute(std::any owner, Callback callback);
    // One step: starts the task when it is not running (see the .cpp for the finished cases).
    TaskStatus Step(const std::any& owner);
    // Ends a running task; on an idle one only OnFinishWhileIdle is called.
    void Finish(bool success);
    void Reset();

    TaskStatus Status() const { return status_; }
    bool IsRunning() const { return status_ == TaskStatus::Running; }
    // Scaled game time since the last start.
    float ElapsedTime() const;
    const std::any& Owner() const { return owner_; }
    const std::string& FailureText() const { return failureText_; }

    virtual float Progress() const { return progress_; }
    virtual void SetProgress(float progress) { progress_ = progress; }
    virtual std::string Caption() const { return {}; }
    virtual std::string Message() const { return {}; }

  protected:
    virtual void OnTaskStart() {}
    virtual void OnTaskTick() {}
    virtual void OnTaskFinish() {}
    virtual void OnTaskReset() {}
    virtual void OnFinishWhileIdle() {}

    std::string failureText_;

  private:
    friend class TaskGroup;
    void Report() const;

    float progress_ = 0;
    bool justFinished_ = false;
    std::any owner_;
    float startTime_ = 0;
    TaskStatus status_ = TaskStatus::None;
    Callback callback_;
    // Held by the per-frame stepping; it stops once this is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    uint64_t routine_ = 0;  // counts the runs started by Execute
};

class TaskGroup : public BaseTask {
  public:
    explicit TaskGroup(TaskGroupMode mode) : mode_(mode) {}
    void AddTask(std::shared_ptr<BaseTask> task) { children_.push_back(std::move(task)); }
    // The children's mean progress (not a number without children).
    float Progress() const override;

  protected:
    void OnTaskStart() override;
    void OnTaskTick() override;
    void OnTaskReset() override;

  private:
    void SequentialPass();
    void ParallelPass();

    std::vector<size_t> done_;
    std::vector<std::shared_ptr<BaseTask>> children_;
    TaskGroupMode mode_;
    size_t current_ = 0;
};

}  // namespace pelorim
