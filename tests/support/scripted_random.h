// A random source whose draws a test writes down in advance, installed as the shared source for
// the lifetime of the object. Each draw also records the range it was asked for.
#pragma once

#include <deque>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/core/random_source.h"

namespace pelorim::test {

// Replaces the shared RandomSource with one that hands out queued numbers, first in, first out.
// This object and the installed Source hold the same State, so Push, requests and left act on the
// live queue although RandomSource owns the Source. The destructor calls SeedShared(1), so code
// that runs later starts from a fixed seed.
class ScriptedRandom {
  public:
    struct Request {
        // True for a draw through the int32_t overload of Range, false for the float one.
        bool integer;
        double min, max;
    };

    explicit ScriptedRandom(std::vector<double> draws = {}) : state_(std::make_shared<State>()) {
        state_->draws.assign(draws.begin(), draws.end());
        RandomSource::SetShared(std::make_unique<Source>(state_));
    }
    ~ScriptedRandom() { RandomSource::SeedShared(1); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    void Push(double draw) { state_->draws.push_back(draw); }
    const std::vector<Request>& requests() const { return state_->requests; }
    size_t left() const { return state_->draws.size(); }

  private:
    struct State {
        std::deque<double> draws;
        std::vector<Request> requests;
        double Next(bool integer, double min, double max) {
            // Recorded before the empty check, so the draw that throws also appears in the
            // requests.
            requests.push_back({integer, min, max});
            if (draws.empty()) throw std::logic_error("no scripted random draw left");
            double d = draws.front();
            draws.pop_front();
            return d;
        }
    };
    class Source : public RandomSource {
      public:
        explicit Source(std::shared_ptr<State> s) : s_(std::move(s)) {}
        int32_t Range(int32_t min, int32_t max) override {
            // The scripted number isn't held to the range, and the cast drops its fraction: a draw
            // of 2.9 returns 2.
            return static_cast<int32_t>(s_->Next(true, min, max));
        }
        float Range(float min, float max) override {
            return static_cast<float>(s_->Next(false, min, max));
        }

      private:
        std::shared_ptr<State> s_;
    };
    std::shared_ptr<State> state_;
};

}  // namespace pelorim::test
