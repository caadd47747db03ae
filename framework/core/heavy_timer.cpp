/*
 * Keeps named timers in two tables and drives them from Update. The add methods go through Queue
 * into pending_, while RemoveTimer lists names in removals_. Update applies both to active_ and
 * then lets each record decide in Run whether it is due. A record counts nothing down itself but
 * compares its start time with the owner's clock.
 */
#include "framework/core/heavy_timer.h"

#include <algorithm>

#include "framework/core/log_util.h"

namespace pelorim {

namespace {
// An empty prefix matches every name, so the prefix methods that pause, resume or clear then act
// on all active entries.
bool NameStartsWith(const std::string& name, const std::string& prefix) {
    return name.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

HeavyTimerRecord::HeavyTimerRecord(HeavyTimer* owner, std::string name, HeavyTimerMode mode,
                                   float duration, Callback callback, ArgsCallback argsCallback,
                                   std::vector<std::any> args)
    : owner_(owner),
      name_(std::move(name)),
      mode_(mode),
      startTime_(owner ? owner->Now() : 0),
      duration_(duration),
      callback_(std::move(callback)),
      argsCallback_(std::move(argsCallback)),
      args_(std::move(args)) {}

float HeavyTimerRecord::Now() const {
    return owner_ ? owner_->Now() : 0;
}

float HeavyTimerRecord::GetLeft() const {
    // Started at 10 with duration 5 and 2 spent paused, it gives 2 + 5 - 4 = 3 at time 14.
    return std::max(0.0f, pausedTotal_ + duration_ - (Now() - startTime_));
}

void HeavyTimerRecord::Pause() {
    // A second Pause must not move pauseStart_, or the time already paused would be lost.
    if (paused_) return;
    paused_ = true;
    pauseStart_ = Now();
}

void HeavyTimerRecord::Resume() {
    if (!paused_) return;
    paused_ = false;
    pausedTotal_ += Now() - pauseStart_;
}

void HeavyTimerRecord::Run() {
    if (paused_ || GetLeft() > 0) return;
    if (mode_ == HeavyTimerMode::Repeat) {
        // The next period counts from this pass, not from the due time: with duration 1, firing at
        // 1.2 makes the next one due at 2.2.
        startTime_ = Now();
        pausedTotal_ = 0;
    } else if (HeavyTimer* owner = owner_.get()) {
        // This only queues the name, so the record still exists while its callback runs. Queuing
        // before the callback also means that a failing callback isn't run again, and that one
        // adding the same name gets a fresh entry.
        owner->RemoveTimer(name_);
    }
    if (callback_) callback_();
    if (argsCallback_) argsCallback_(args_);
}

bool HeavyTimer::Queue(const std::string& name, HeavyTimerMode mode, float duration,
                       Callback callback, ArgsCallback argsCallback, std::vector<std::any> args) {
    if (name.empty()) return false;
    if (duration <= 0) {
        if (mode == HeavyTimerMode::Repeat) {
            LogUtil::LogError("[HeavyTimer]Add Repeat Timer Error: Time is Not Greater Than Zero");
        } else {
            // Runs inside the caller's AddTimer call; an active entry of that name is left as it
            // is.
            if (callback) callback();
            if (argsCallback) argsCallback(args);
        }
        return false;
    }
    // The start time is taken here, so the wait for the next pass counts towards the duration.
    pending_.Put(name, HeavyTimerRecord(this, name, mode, duration, std::move(callback),
                                        std::move(argsCallback), std::move(args)));
    return true;
}

bool HeavyTimer::AddTimer(const std::string& name, float duration, Callback callback) {
    return Queue(name, HeavyTimerMode::Normal, duration, std::move(callback), nullptr, {});
}
bool HeavyTimer::AddTimer(const std::string& name, float duration, ArgsCallback callback,
                          std::vector<std::any> args) {
    return Queue(name, HeavyTimerMode::Normal, duration, nullptr, std::move(callback),
                 std::move(args));
}
bool HeavyTimer::AddRepeatTimer(const std::string& name, float duration, Callback callback) {
    return Queue(name, HeavyTimerMode::Repeat, duration, std::move(callback), nullptr, {});
}
bool HeavyTimer::AddRepeatTimer(const std::string& name, float duration, ArgsCallback callback,
                                std::vector<std::any> args) {
    return Queue(name, HeavyTimerMode::Repeat, duration, nullptr, std::move(callback),
                 std::move(args));
}

void HeavyTimer::BreakTimer(const std::string& name) {
    if (auto* r = active_.Find(name)) r->Pause();
}

void HeavyTimer::ResumeTimer(const std::string& name) {
    if (auto* r = active_.Find(name)) r->Resume();
}

std::vector<std::string> HeavyTimer::ActiveNamesWithPrefix(const std::string& prefix) {
    std::vector<std::string> names;
    active_.ForEach([&](const std::string& name, HeavyTimerRecord&) {
        if (NameStartsWith(name, prefix)) names.push_back(name);
    });
    return names;
}

void HeavyTimer::BreakTimerWithPrefix(const std::string& prefix) {
    for (auto& name : ActiveNamesWithPrefix(prefix)) BreakTimer(name);
}

void HeavyTimer::ResumeTimerWithPrefix(const std::string& prefix) {
    for (auto& name : ActiveNamesWithPrefix(prefix)) ResumeTimer(name);
}

bool HeavyTimer::RemoveTimer(const std::string& name) {
    if (!active_.Contains(name)) return false;
    // A name is listed once, though repeated calls return true until the next pass erases the
    // entry.
    if (std::find(removals_.begin(), removals_.end(), name) == removals_.end())
        removals_.push_back(name);
    return true;
}

void HeavyTimer::ClearTimerWithPrefix(const std::string& prefix) {
    for (auto& name : ActiveNamesWithPrefix(prefix)) RemoveTimer(name);
}

float HeavyTimer::GetTimerLeft(const std::string& name) const {
    const HeavyTimerRecord* r = active_.Find(name);
    // An active entry that is due gives 0 as well; IsRunning tells it from a missing one.
    return r ? r->GetLeft() : 0.0f;
}

float HeavyTimer::GetTimerLeftWithPrefix(const std::string& prefix) {
    auto names = ActiveNamesWithPrefix(prefix);
    return names.empty() ? 0.0f : GetTimerLeft(names.front());
}

void HeavyTimer::ClearAll() {
    pending_.Clear();
    removals_.clear();
    // Clearing during a pass would destroy the record whose callback is running.
    if (inPass_)
        clearAfterPass_ = true;
    else
        active_.Clear();
}

void HeavyTimer::Update() {
    for (auto& name : removals_) active_.Erase(name);
    removals_.clear();
    pending_.ForEach([this](const std::string& name, HeavyTimerRecord& record) {
        active_.Put(name, std::move(record));
    });
    pending_.Clear();
    if (active_.empty()) return;
    // The destructor runs even when a callback throws, so inPass_ can't stay set and a requested
    // clear still happens.
    struct PassScope {
        HeavyTimer& timer;
        explicit PassScope(HeavyTimer& t) : timer(t) { timer.inPass_ = true; }
        ~PassScope() {
            timer.inPass_ = false;
            if (timer.clearAfterPass_) {
                timer.clearAfterPass_ = false;
                timer.active_.Clear();
            }
        }
    } scope(*this);
    active_.ForEach([this](const std::string&, HeavyTimerRecord& record) {
        // The flag keeps the remaining records from firing once a callback has called ClearAll.
        if (!clearAfterPass_) record.Run();
    });
}

}  // namespace pelorim
