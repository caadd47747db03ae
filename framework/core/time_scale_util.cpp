/*
 * Forwards time scale and frame durations to the engine, and announces each scale set here.
 */
#include "framework/core/time_scale_util.h"

#include <any>

#include "engine/engine.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"

namespace pelorim {

void TimeScaleUtil::SetTimeScale(float scale) {
    engine::Time::set_timeScale(scale);
    // Dispatched after the engine has the new scale, so listeners that call GetTimeScale already
    // see it; if setting throws, nothing is announced.
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::TimeScaleChanged, std::any(scale));
}

float TimeScaleUtil::GetTimeScale() {
    return engine::Time::timeScale();
}

float TimeScaleUtil::GetDeltaTime(bool unscaled) {
    return unscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
}

}  // namespace pelorim
