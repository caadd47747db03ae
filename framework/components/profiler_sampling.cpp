/*
 * Wraps an action in a profiler marker, and hands out samplers while a switch is on; the switch is
 * returned by reference, so callers set it through the same call that reads it.
 */
#include "framework/components/profiler_sampling.h"

#include "framework/core/engine_state.h"

namespace pelorim {

bool& ProfilerSampling::SamplingEnabled() {
    struct Holder {
        bool value = true;
    };
    return PerEngine<Holder>().value;
}

void ProfilerSampling::RunMarked(const std::string& name, const std::function<void()>& action) {
    engine::ProfilerMarker marker(name);
    marker.Begin();
    // Declared after the marker, so it is destroyed first and can still call End on it.
    struct EndMarker {
        const engine::ProfilerMarker& m;
        ~EndMarker() { m.End(); }
    } end{marker};
    if (action) action();
}

std::shared_ptr<engine::CustomSampler> ProfilerSampling::CreateSampler(const std::string& name,
                                                                       const engine::Object*) {
    return SamplingEnabled() ? engine::CustomSampler::Create(name) : nullptr;
}

}  // namespace pelorim
