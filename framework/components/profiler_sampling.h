// Named profiler markers and custom samplers behind one switch.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/profiler.h"

namespace engine {
class Object;
}

namespace pelorim {

class ProfilerSampling {
  public:
    // On by default, per engine.
    static bool& SamplingEnabled();

    // Runs the action inside a marker of that name; the marker ends also when the action throws,
    // and the exception goes on to the caller.
    static void RunMarked(const std::string& name, const std::function<void()>& action);
    // A sampler of that name while sampling is enabled, else null; the context is not used.
    static std::shared_ptr<engine::CustomSampler> CreateSampler(const std::string& name,
                                                                const engine::Object* context);
    // No effect in this build.
    static void BeginSample(const engine::CustomSampler* sampler) {}
    static void BeginSample(const std::string& name, const engine::Object* context) {}
    static void EndSample() {}
};

}  // namespace pelorim
