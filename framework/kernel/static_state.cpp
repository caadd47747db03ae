#include "framework/kernel/static_state.h"

#include <vector>

#include "engine/engine.h"

namespace pelorim {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
// Objects retired while no engine runs frames; freed by the next ResetAll.
std::vector<std::function<void()>>& Retired() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void StaticState::OnReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void StaticState::ResetAll() {
    // A reset may register further state (a singleton made while resetting another); take a copy.
    auto resets = Resets();
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
    auto retired = std::move(Retired());
    Retired().clear();
    for (auto& release : retired) release();
}

void StaticState::RetireErased(std::function<void()> release) {
    engine::Engine* eng = engine::Engine::Current();
    if (eng && !eng->isShutdown()) {
        eng->CallAtEndOfFrame(std::move(release));
    } else {
        Retired().push_back(std::move(release));
    }
}

}  // namespace pelorim
