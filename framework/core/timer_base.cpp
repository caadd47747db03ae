/*
 * Turns a clock choice into its name or its present reading, and binds a timer to one clock.
 */
#include "framework/core/timer_base.h"

#include "engine/engine.h"

namespace pelorim {

const char* TimeSourceName(TimeSource source) {
    switch (source) {
        case TimeSource::Null:
            return "Null";
        case TimeSource::Time:
            return "Time";
        case TimeSource::UnscaledTime:
            return "UnscaledTime";
        case TimeSource::RealtimeSinceStartup:
            return "RealtimeSinceStartup";
    }
    return "Null";
}

// Null reads 0, so a Timer left on it never reaches a positive delay.
float ReadClock(TimeSource source) {
    switch (source) {
        case TimeSource::Time:
            return engine::Time::time();
        case TimeSource::UnscaledTime:
            return engine::Time::unscaledTime();
        case TimeSource::RealtimeSinceStartup:
            return engine::Time::realtimeSinceStartup();
        case TimeSource::Null:
            break;
    }
    return 0.0f;
}

// Only the name and source change; trigger times already stored are not converted to the new
// clock.
void TimerBase::SetTimer(const std::string& name, TimeSource source) {
    timerName_ = name + "_" + TimeSourceName(source);
    source_ = source;
}

}  // namespace pelorim
