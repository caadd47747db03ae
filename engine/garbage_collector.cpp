/*
 * Stores the collector's mode, time slice and collection count in the current engine's state, and
 * passes mode changes on to registered listeners. No memory is reclaimed here: a collection only
 * raises a counter.
 */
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
GcState& Gc() {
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
    // Reached only by a value cast from outside the enumerators.
    return "Enabled";
}

GarbageCollector::Mode GarbageCollector::GCMode() {
    return Gc().mode;
}

void GarbageCollector::SetGCMode(Mode mode) {
    auto& s = Gc();
    if (s.mode == mode) return;
    s.mode = mode;
    // Listeners run from a copy, so one may add or remove listeners without invalidating this
    // loop. One removed during the loop is still called this time. The mode is stored first, so
    // GCMode() already agrees with the argument.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners)
        if (fn) fn(mode);
}

int GarbageCollector::AddGCModeChanged(std::function<void(Mode)> listener) {
    auto& s = Gc();
    s.listeners[s.nextId] = std::move(listener);
    return s.nextId++;
}

void GarbageCollector::RemoveGCModeChanged(int id) {
    Gc().listeners.erase(id);
}

uint64_t GarbageCollector::incrementalTimeSliceNanoseconds() {
    return Gc().timeSlice;
}
void GarbageCollector::set_incrementalTimeSliceNanoseconds(uint64_t ns) {
    Gc().timeSlice = ns;
}
void GarbageCollector::Collect() {
    ++Gc().collections;
}
int GarbageCollector::collectCount() {
    return Gc().collections;
}

}  // namespace engine
