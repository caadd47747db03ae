/*
 * Builds one text line from a level, an optional error and an optional message, writes it to the
 * engine log, and offers a coroutine that runs a callback after a delay. Info and Error are
 * fixed-level entries into Log, which takes its text from Format and then picks the engine call by
 * level.
 */
#include "game/platform/sdk_log.h"

#include "engine/debug.h"
#include "engine/engine.h"

namespace pelorim {

const char* SdkLogLevelName(SdkLogLevel level) {
    switch (level) {
        case SdkLogLevel::debug:
            return "debug";
        case SdkLogLevel::info:
            return "info";
        case SdkLogLevel::warning:
            return "warning";
        case SdkLogLevel::error:
            return "error";
    }
    // Reached only when the value is none of the four enumerators, for example a cast integer.
    return "info";
}

std::string SdkLog::Format(SdkLogLevel level, const PlessorSDKError* error,
                           const std::optional<std::string>& message) {
    std::string line = std::string("TLLog{ lv=") + SdkLogLevelName(level);
    // An absent message drops the whole part, while an empty one still writes ", msg=". Level
    // warning with message "x" and no error gives "TLLog{ lv=warning, msg=x }".
    if (message) line += ", msg=" + *message;
    if (error) line += ", error=" + error->ToString();
    return line + " }";
}

void SdkLog::Log(SdkLogLevel level, const PlessorSDKError* error,
                 const std::optional<std::string>& message) {
    const std::string line = Format(level, error, message);
    switch (level) {
        case SdkLogLevel::error:
            engine::Debug::LogError(line);
            break;
        case SdkLogLevel::warning:
            engine::Debug::LogWarning(line);
            break;
        // Debug and info share the plain engine call, so only the "lv=" text tells them apart.
        default:
            engine::Debug::Log(line);
            break;
    }
}

void SdkLog::Info(const std::optional<std::string>& message) {
    Log(SdkLogLevel::info, nullptr, message);
}

void SdkLog::Error(const PlessorSDKError* error, const std::optional<std::string>& message) {
    Log(SdkLogLevel::error, error, message);
}

engine::Routine SdkLog::DelayedCall(float seconds, std::function<void()> callback,
                                    bool ignoreTimeScale) {
    if (seconds < 0.01f) {
        co_await engine::WaitForNextFrame();
    } else if (!ignoreTimeScale) {
        co_await engine::WaitForSeconds(seconds);
    } else {
        // The deadline is fixed once and polled each frame, so the callback comes on the first
        // frame at or after it.
        const double until = engine::Time::realtimeSinceStartupAsDouble() + seconds;
        while (engine::Time::realtimeSinceStartupAsDouble() < until)
            co_await engine::WaitForNextFrame();
    }
    if (callback) callback();
}

}  // namespace pelorim
