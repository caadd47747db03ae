// TimerMgr makes timer components under its own object, each bound to one clock; TimerUtil and
// GPTimerUtil keep nine shared timers each (one per kind and clock), made on first use and made
// anew after their component has been destroyed.
#pragma once

#include <array>
#include <string>

#include "framework/core/engine_state.h"
#include "framework/core/heavy_timer.h"
#include "framework/core/mgr.h"
#include "framework/core/simple_timer.h"
#include "framework/core/timer.h"

namespace pelorim {

class TimerMgr final : public BaseMonoMgr<TimerMgr> {
  public:
    // Base Init, then the child objects "SimpleTimers", "Timers" and "HeavyTimers".
    void Init() override;
    // A new component on the matching child object, set to the name and clock. Before Init (or
    // after the children are gone) an error is logged and the result is null.
    SimpleTimer* CreateSimpleTimer(const std::string& name, TimeSource source);
    Timer* CreateTimer(const std::string& name, TimeSource source);
    HeavyTimer* CreateHeavyTimer(const std::string& name, TimeSource source);

  private:
    template <class T>
    T* Create(const engine::Ref<engine::GameObject>& holder, const std::string& name,
              TimeSource source);

    engine::Ref<engine::GameObject> simpleTimers_, timers_, heavyTimers_;
};

// Nine shared timers under one holder name; `Tag::Name` names the holder.
template <class Tag>
class SharedTimers {
  public:
    static SimpleTimer* GetSimpleTimer() { return Get<SimpleTimer>(TimeSource::Time); }
    static Timer* GetTimer() { return Get<Timer>(TimeSource::Time); }
    static HeavyTimer* GetHeavyTimer() { return Get<HeavyTimer>(TimeSource::Time); }
    static SimpleTimer* GetUnscaledSimpleTimer() {
        return Get<SimpleTimer>(TimeSource::UnscaledTime);
    }
    static Timer* GetUnscaledTimer() { return Get<Timer>(TimeSource::UnscaledTime); }
    static HeavyTimer* GetUnscaledHeavyTimer() { return Get<HeavyTimer>(TimeSource::UnscaledTime); }
    static SimpleTimer* GetRealtimeSimpleTimer() {
        return Get<SimpleTimer>(TimeSource::RealtimeSinceStartup);
    }
    static Timer* GetRealtimeTimer() { return Get<Timer>(TimeSource::RealtimeSinceStartup); }
    static HeavyTimer* GetRealtimeHeavyTimer() {
        return Get<HeavyTimer>(TimeSource::RealtimeSinceStartup);
    }

  private:
    template <class T>
    static T* Get(TimeSource source) {
        engine::Ref<T>& slot = Slots<T>()[static_cast<size_t>(source)];
        if (T* live = slot.get()) return live;
        TimerMgr* mgr = TimerMgr::Instance();
        if (!mgr) return nullptr;
        T* made = nullptr;
        if constexpr (std::is_same_v<T, SimpleTimer>)
            made = mgr->CreateSimpleTimer(Tag::Name, source);
        if constexpr (std::is_same_v<T, Timer>) made = mgr->CreateTimer(Tag::Name, source);
        if constexpr (std::is_same_v<T, HeavyTimer>)
            made = mgr->CreateHeavyTimer(Tag::Name, source);
        slot = made;
        return made;
    }
    template <class T>
    static std::array<engine::Ref<T>, 3>& Slots() {
        return EngineSlot<SharedTimers, std::array<engine::Ref<T>, 3>>();
    }
};

struct TimerUtilName {
    static constexpr const char* Name = "TimerUtil";
};
struct GPTimerUtilName {
    static constexpr const char* Name = "GPTimerUtil";
};
using TimerUtil = SharedTimers<TimerUtilName>;
using GPTimerUtil = SharedTimers<GPTimerUtilName>;

}  // namespace pelorim
