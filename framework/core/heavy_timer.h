// HeavyTimer: named entries that fire once or repeatedly, can be paused, resumed, queried and
// removed by name or by name prefix.
//
// Every change of the active table waits for the start of the next pass: adds sit in the pending
// table and removals in the removal list until then (removals go first, so removing and adding a
// name in one frame restarts it). A new entry is therefore not visible to the queries before the
// next pass, and a fired `Normal` entry stays active, with 0 left, until then. The walk of the
// active table never sees it change:
// - callbacks that add or remove only fill the pending table or the removal list;
// - ClearAll inside a callback drops the pending adds and removals at once, ends the walk, and
//   drops the active entries when the walk has ended.
// A failing callback ends the pass (the engine logs it). Main thread only.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "framework/core/slot_map.h"
#include "framework/core/timer_base.h"

namespace pelorim {

class HeavyTimer;

enum class HeavyTimerMode { Normal = 0, Repeat = 1 };

class HeavyTimerRecord {
  public:
    using Callback = std::function<void()>;
    using ArgsCallback = std::function<void(std::vector<std::any>&)>;

    HeavyTimerRecord(HeavyTimer* owner, std::string name, HeavyTimerMode mode, float duration,
                     Callback callback, ArgsCallback argsCallback, std::vector<std::any> args);

    const std::string& name() const { return name_; }
    HeavyTimerMode mode() const { return mode_; }
    bool paused() const { return paused_; }

    // The per-pass step: fires when not paused and nothing is left.
    void Run();
    void Pause();
    // Credits the time spent paused.
    void Resume();
    // max(0, paused total + duration - (now - start)); falls on while paused.
    float GetLeft() const;

  private:
    float Now() const;

    engine::Ref<HeavyTimer> owner_;
    std::string name_;
    HeavyTimerMode mode_;
    float startTime_;
    float duration_;
    bool paused_ = false;
    float pauseStart_ = 0;
    float pausedTotal_ = 0;
    Callback callback_;
    ArgsCallback argsCallback_;
    std::vector<std::any> args_;
};

class HeavyTimer final : public TimerBase {
  public:
    using Callback = HeavyTimerRecord::Callback;
    using ArgsCallback = HeavyTimerRecord::ArgsCallback;

    // `Normal` entries. Refused (false) for an empty name; duration <= 0 calls the callback at
    // once instead (false too). True when the entry was queued.
    bool AddTimer(const std::string& name, float duration, Callback callback);
    bool AddTimer(const std::string& name, float duration, ArgsCallback callback,
                  std::vector<std::any> args);
    // `Repeat` entries. Duration <= 0 logs an error and queues nothing.
    bool AddRepeatTimer(const std::string& name, float duration, Callback callback);
    bool AddRepeatTimer(const std::string& name, float duration, ArgsCallback callback,
                        std::vector<std::any> args);

    void BreakTimer(const std::string& name);
    void ResumeTimer(const std::string& name);
    void BreakTimerWithPrefix(const std::string& prefix);
    void ResumeTimerWithPrefix(const std::string& prefix);
    // True, and the name is queued for removal, when an active entry has it.
    bool RemoveTimer(const std::string& name);
    void ClearTimerWithPrefix(const std::string& prefix);
    bool IsRunning(const std::string& name) const { return active_.Contains(name); }
    float GetTimerLeft(const std::string& name) const;
    // The first active name (in table order) that begins with the prefix; 0 when none does.
    float GetTimerLeftWithPrefix(const std::string& prefix);

    void ClearAll() override;
    void Update() override;

    float Now() const { return CurrentTime(); }

  private:
    bool Queue(const std::string& name, HeavyTimerMode mode, float duration, Callback callback,
               ArgsCallback argsCallback, std::vector<std::any> args);
    std::vector<std::string> ActiveNamesWithPrefix(const std::string& prefix);

    SlotMap<std::string, HeavyTimerRecord> pending_;
    SlotMap<std::string, HeavyTimerRecord> active_;
    std::vector<std::string> removals_;
    bool inPass_ = false;
    bool clearAfterPass_ = false;
};

}  // namespace pelorim
