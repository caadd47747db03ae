// The native SDK's own small log and delay helpers. Its lines go straight to the engine log, not
// through the game's logging switch, so they are written even when the game's log is off.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/routine.h"
#include "game/platform/plessor_records.h"

namespace pelorim {

enum class SdkLogLevel { debug = 0, info = 1, warning = 2, error = 3 };

// "debug", "info", "warning", "error".
const char* SdkLogLevelName(SdkLogLevel level);

class SdkLog {
  public:
    // "TLLog{ lv=<level>[, msg=<message>][, error=<error's text form>] }".
    static std::string Format(SdkLogLevel level, const PlessorSDKError* error,
                              const std::optional<std::string>& message);
    static void Log(SdkLogLevel level, const PlessorSDKError* error,
                    const std::optional<std::string>& message);
    static void Info(const std::optional<std::string>& message);
    static void Error(const PlessorSDKError* error, const std::optional<std::string>& message);

    // A routine for the caller to start: below 0.01 s it waits one frame; otherwise the seconds of
    // scaled time, or of real time when `ignoreTimeScale`; then calls the callback (when set).
    static engine::Routine DelayedCall(float seconds, std::function<void()> callback,
                                       bool ignoreTimeScale);
};

}  // namespace pelorim
