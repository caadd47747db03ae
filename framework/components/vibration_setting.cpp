#include "framework/components/vibration_setting.h"

#include "framework/core/engine_state.h"
#include "framework/core/prefs_util.h"
#include "framework/core/stored_keys.h"

namespace pelorim {

namespace {
struct State {
    bool isOpen = true;
    VibrationSetting::ChannelVibrate channel;
};
State& S() {
    struct Holder {
        State value{};
    };
    return PerEngine<Holder>().value;
}
}  // namespace

bool VibrationSetting::IsOpen() {
    return S().isOpen;
}

void VibrationSetting::SetEnabled(bool on) {
    S().isOpen = on;
    PrefsUtil::WriteBool(StoredKeys::Common_isOpenVibration, on);
}

void VibrationSetting::VibrateFor(int64_t milliseconds, int32_t amplitude) {
    if (milliseconds == 0 || amplitude == 0 || !S().isOpen) return;
    if (auto channel = S().channel) channel(milliseconds, amplitude);
}

void VibrationSetting::Vibrate() {
    if (S().isOpen) engine::Haptics::Vibrate();
}

void VibrationSetting::Haptic(engine::HapticType type) {
    if (S().isOpen) engine::Haptics::Haptic(type, true);
}

void VibrationSetting::SetChannelVibrate(ChannelVibrate vibrate) {
    S().channel = std::move(vibrate);
}

}  // namespace pelorim
