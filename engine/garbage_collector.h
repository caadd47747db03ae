// The garbage collector's switches as game code sees them: its mode (with a change notice), the
// incremental time slice, and collections counted rather than run.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

struct GarbageCollector {
    enum class Mode { Disabled = 0, Enabled = 1, Manual = 2 };

    static Mode GCMode();
    // A change of mode notifies every listener with the new mode.
    static void SetGCMode(Mode mode);
    static int AddGCModeChanged(std::function<void(Mode)> listener);
    static void RemoveGCModeChanged(int id);

    static bool isIncremental() { return true; }
    static uint64_t incrementalTimeSliceNanoseconds();
    static void set_incrementalTimeSliceNanoseconds(uint64_t ns);
    // A full collection at once.
    static void Collect();
    static int collectCount();
};

const char* ModeName(GarbageCollector::Mode mode);  // "Disabled", "Enabled", "Manual"

}  // namespace engine
