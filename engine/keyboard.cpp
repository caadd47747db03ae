#include "engine/keyboard.h"

namespace engine {

Keyboard::Keyboard(Engine& engine) : engine_(engine) {
    // Latched before any game logic of the frame, as the pressed keys are.
    hook_ = engine_.AddFrameHook(FramePhase::EarlyUpdate, [this] { held_ = next_; });
}

Keyboard::~Keyboard() {
    engine_.RemoveFrameHook(hook_);
}

}  // namespace engine
