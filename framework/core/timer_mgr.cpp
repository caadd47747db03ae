/*
 * Keeps one child object per kind of timer and adds a new component to the matching child on each
 * create call. Init must run first, since the children it makes are what Create tests for. An
 * earlier timer of the same name is not looked up, so equal names give separate components.
 */
#include "framework/core/timer_mgr.h"

#include "engine/engine.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/log_util.h"

namespace pelorim {

namespace {
engine::GameObject* MakeChild(engine::GameObject* parent, const char* name) {
    engine::GameObject* child = engine::GameObject::Create(name);
    EngineObjectUtil::SetParent(child, parent);
    return child;
}
}  // namespace

void TimerMgr::Init() {
    BaseMonoMgr<TimerMgr>::Init();
    simpleTimers_ = MakeChild(gameObject(), "SimpleTimers");
    timers_ = MakeChild(gameObject(), "Timers");
    heavyTimers_ = MakeChild(gameObject(), "HeavyTimers");
}

template <class T>
T* TimerMgr::Create(const engine::Ref<engine::GameObject>& holder, const std::string& name,
                    TimeSource source) {
    if (!holder) {
        LogUtil::LogErrorFormat("[TimerMgr]Create{0} Error: TimerMgr is not initialised",
                                engine::TypeName<T>());
        return nullptr;
    }
    // The clock is set before the caller gets the timer: a Timer still on the Null source would
    // compute trigger times from 0.
    T* timer = holder->AddComponent<T>();
    timer->SetTimer(name, source);
    return timer;
}

SimpleTimer* TimerMgr::CreateSimpleTimer(const std::string& name, TimeSource source) {
    return Create<SimpleTimer>(simpleTimers_, name, source);
}

Timer* TimerMgr::CreateTimer(const std::string& name, TimeSource source) {
    return Create<Timer>(timers_, name, source);
}

HeavyTimer* TimerMgr::CreateHeavyTimer(const std::string& name, TimeSource source) {
    return Create<HeavyTimer>(heavyTimers_, name, source);
}

}  // namespace pelorim
