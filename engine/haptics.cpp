#include "engine/haptics.h"

#include "engine/engine.h"

namespace engine {

namespace {
std::vector<HapticEvent>& Log() {
    return Engine::Get().Service<Haptics>().played;
}
float Now() {
    return Engine::Get().time().unscaledTime;
}
}  // namespace

void Haptics::Vibrate() {
    Log().push_back({true, HapticType::Selection, false, Now()});
}

void Haptics::Haptic(HapticType type, bool defaultToRegularVibrate) {
    Log().push_back({false, type, defaultToRegularVibrate, Now()});
}

const std::vector<HapticEvent>& Haptics::Played() {
    return Log();
}

}  // namespace engine
