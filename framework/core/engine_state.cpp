#include "framework/core/engine_state.h"

namespace pelorim {

std::unordered_map<std::type_index, std::shared_ptr<void>>& DetachedState::Slots() {
    static std::unordered_map<std::type_index, std::shared_ptr<void>> slots;
    return slots;
}

std::vector<std::type_index>& DetachedState::Order() {
    static std::vector<std::type_index> order;
    return order;
}

void DetachedState::Clear() {
    // A destructor that makes detached state again appends it; it goes next.
    while (!Order().empty()) {
        const std::type_index type = Order().back();
        Order().pop_back();
        auto it = Slots().find(type);
        if (it == Slots().end()) continue;
        std::shared_ptr<void> doomed = std::move(it->second);
        Slots().erase(it);
        doomed.reset();
    }
}

namespace {
// What was retired after the engine stopped running frames; freed with the engine's state.
struct RetiredList {
    std::vector<std::function<void()>> releases;
    ~RetiredList() {
        auto list = std::move(releases);
        for (auto& release : list) release();
    }
};
}  // namespace

void Retired::KeepErased(std::function<void()> release) {
    engine::Engine* eng = engine::Engine::Current();
    if (eng && !eng->isShutdown()) {
        eng->CallAtEndOfFrame(std::move(release));
    } else {
        PerEngine<RetiredList>().releases.push_back(std::move(release));
    }
}

}  // namespace pelorim
