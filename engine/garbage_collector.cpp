#include "engine/garbage_collector.h"

#include <map>

#include "engine/engine.h"

namespace engine {

namespace {
struct GcState {
    GarbageCollector::Mode mode = GarbageCollector::Mode::Enabled;
    uint64_t timeSlice = 3'000'000;
    int collections = 0;
    int nextId = 1;
    std::map<int, std::function<void(GarbageCollector::Mode)>> listeners;
};
GcState& State() {
    return Engine::Get().Service<GcState>();
}
}  // namespace

const char* ModeName(GarbageCollector::Mode mode) {
    switch (mode) {
        case GarbageCollector::Mode::Disabled:
            return "Disabled";
        case GarbageCollector::Mode::Enabled:
            return "Enabled";
        case GarbageCollector::Mode::Manual:
            return "Manual";
    }
    return "Enabled";
}

GarbageCollector::Mode GarbageCollector::GCMode() {
    return State().mode;
}

void GarbageCollector::SetGCMode(Mode mode) {
    auto& s = State();
    if (s.mode == mode) return;
    s.mode = mode;
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners)
        if (fn) fn(mode);
}

int GarbageCollector::AddGCModeChanged(std::function<void(Mode)> listener) {
    auto& s = State();
    s.listeners[s.nextId] = std::move(listener);
    return s.nextId++;
}

void GarbageCollector::RemoveGCModeChanged(int id) {
    State().listeners.erase(id);
}

uint64_t GarbageCollector::incrementalTimeSliceNanoseconds() {
    return State().timeSlice;
}
void GarbageCollector::set_incrementalTimeSliceNanoseconds(uint64_t ns) {
    State().timeSlice = ns;
}
void GarbageCollector::Collect() {
    ++State().collections;
}
int GarbageCollector::collectCount() {
    return State().collections;
}

}  // namespace engine
