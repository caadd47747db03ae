// A particle system reduced to its clock: how far it has been simulated, and by which calls, so
// that code that drives it by hand can be checked.
#pragma once

#include <vector>

#include "engine/object.h"

namespace engine {

class ParticleSystem : public Component {
  public:
    struct SimulateCall {
        float seconds;
        bool withChildren;
        bool restart;
        bool fixedTimeStep;
    };

    // Advances the system (and, with `withChildren`, the systems below it) by `seconds`.
    void Simulate(float seconds, bool withChildren = true, bool restart = true,
                  bool fixedTimeStep = true);
    // Seconds simulated since the last restart.
    float time() const { return time_; }
    void set_time(float seconds) { time_ = seconds; }
    // Starts emitting (and, with `withChildren`, starts the systems below it); Stop halts it.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    const std::vector<SimulateCall>& simulateCalls() const { return calls_; }

  private:
    void Advance(float seconds, bool restart);

    void ForChildren(bool withChildren, void (*apply)(ParticleSystem&));

    float time_ = 0;
    bool playing_ = false;
    std::vector<SimulateCall> calls_;
};

inline void ParticleSystem::ForChildren(bool withChildren, void (*apply)(ParticleSystem&)) {
    apply(*this);
    if (!withChildren || !gameObject()) return;
    for (ParticleSystem* child : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (child != this) apply(*child);
}

inline void ParticleSystem::Play(bool withChildren) {
    ForChildren(withChildren, [](ParticleSystem& p) { p.playing_ = true; });
}

inline void ParticleSystem::Stop(bool withChildren) {
    ForChildren(withChildren, [](ParticleSystem& p) { p.playing_ = false; });
}

inline void ParticleSystem::Advance(float seconds, bool restart) {
    time_ = (restart ? 0 : time_) + seconds;
}

inline void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart,
                                     bool fixedTimeStep) {
    calls_.push_back({seconds, withChildren, restart, fixedTimeStep});
    Advance(seconds, restart);
    if (!withChildren || !gameObject()) return;
    for (ParticleSystem* child : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (child != this) child->Advance(seconds, restart);
}

}  // namespace engine
