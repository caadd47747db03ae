/*
 * Runs actions between profiler markers, and hands out samplers while a process-wide switch, on at
 * the start and after each reset, allows them.
 */
#include "framework/kernel/profiler_sampling.h"

#include "framework/kernel/static_state.h"

namespace pelorim {

bool ProfilerSampling::SamplingEnabled = true;

namespace {
const bool g_registered =
    (StaticState::OnReset([] { ProfilerSampling::SamplingEnabled = true; }), true);
}

void ProfilerSampling::RunMarked(const std::string& name, const std::function<void()>& action) {
    engine::ProfilerMarker marker(name);
    marker.Begin();
    // Ends the marker on leaving the scope, so Begin and End stay paired even when the action
    // throws.
    struct EndMarker {
        const engine::ProfilerMarker& m;
        ~EndMarker() { m.End(); }
    } end{marker};
    if (action) action();
}

// Gives null while sampling is off; RunMarked does not look at that switch.
std::shared_ptr<engine::CustomSampler> ProfilerSampling::CreateSampler(const std::string& name,
                                                                       const engine::Object*) {
    return SamplingEnabled ? engine::CustomSampler::Create(name) : nullptr;
}

}  // namespace pelorim
