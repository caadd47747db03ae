// The haptics stand-in: default vibrations and typed haptic patterns, recorded in order.
#pragma once

#include <vector>

namespace engine {

enum class HapticType {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

struct HapticEvent {
    bool isDefaultVibration = false;  // true: `Vibrate`; false: a typed haptic
    HapticType type = HapticType::Selection;
    bool defaultToRegularVibrate = false;
    float unscaledTime = 0;
};

class Haptics {
  public:
    static void Vibrate();
    // Plays the pattern of that type; where the device has no pattern, the regular vibration
    // stands in when `defaultToRegularVibrate` is set.
    static void Haptic(HapticType type, bool defaultToRegularVibrate = false);
    static const std::vector<HapticEvent>& Played();

    std::vector<HapticEvent> played;
};

}  // namespace engine
