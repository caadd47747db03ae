/*
 * Gates three kinds of vibration behind one switch, which starts on and is checked at each call.
 * SetEnabled changes the switch in memory and in the preferences, and the channel used by
 * VibrateFor has to be installed through SetChannelVibrate first.
 */
#include "framework/components/vibration_setting.h"

#include "framework/core/engine_state.h"
#include "framework/core/prefs_util.h"
#include "framework/core/stored_keys.h"

namespace pelorim {

namespace {
struct VibrationState {
    bool isOpen = true;
    VibrationSetting::ChannelVibrate channel;
};
VibrationState& Vibration() {
    struct Holder {
        VibrationState value{};
    };
    return PerEngine<Holder>().value;
}
}  // namespace

bool VibrationSetting::IsOpen() {
    return Vibration().isOpen;
}

void VibrationSetting::SetEnabled(bool on) {
    Vibration().isOpen = on;
    PrefsUtil::WriteBool(StoredKeys::Common_isOpenVibration, on);
}

void VibrationSetting::VibrateFor(int64_t milliseconds, int32_t amplitude) {
    // Only exact zeros are dropped; negative values reach the channel unchanged.
    if (milliseconds == 0 || amplitude == 0 || !Vibration().isOpen) return;
    // The call runs on a copy, so a channel that replaces itself through SetChannelVibrate does
    // not destroy the function being executed. Without a channel nothing happens.
    if (auto channel = Vibration().channel) channel(milliseconds, amplitude);
}

void VibrationSetting::Vibrate() {
    if (Vibration().isOpen) engine::Haptics::Vibrate();
}

void VibrationSetting::Haptic(engine::HapticType type) {
    if (Vibration().isOpen) engine::Haptics::Haptic(type, true);
}

void VibrationSetting::SetChannelVibrate(ChannelVibrate vibrate) {
    Vibration().channel = std::move(vibrate);
}

}  // namespace pelorim
