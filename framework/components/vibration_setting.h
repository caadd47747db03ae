// VibrationSetting: the player's vibration switch (stored under "Common_isOpenVibration") in
// front of the native vibration call and the haptics plug-in.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/haptics.h"

namespace pelorim {

class VibrationSetting {
  public:
    // The channel's "vibrate" (milliseconds, amplitude), installed by the platform bridge.
    using ChannelVibrate = std::function<void(int64_t milliseconds, int32_t amplitude)>;

    static bool IsOpen();
    // Remembers the switch and stores it.
    static void SetEnabled(bool on);
    // The channel's vibration, when both values are not 0 and the switch is on.
    static void VibrateFor(int64_t milliseconds, int32_t amplitude);
    // The plug-in's default vibration, when the switch is on.
    static void Vibrate();
    // The plug-in's haptic of that type (falling back on a regular vibration), when on.
    static void Haptic(engine::HapticType type);

    static void SetChannelVibrate(ChannelVibrate vibrate);
};

}  // namespace pelorim
