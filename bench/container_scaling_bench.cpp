// How the listener tables and the timers scale: n listeners on one key, or n timer entries, are
// added, fired and removed, for n = 100, 1,000 and 10,000. The "per_op" counter is the time of
// one operation (one add, one call, one removal, one firing); it stays flat as n grows when every
// operation costs O(1) or O(log n), and grows with n when one walks the whole list.
//
// Removal goes in the order of adding, the order that costs a plain vector the most; the timers
// fire one entry a frame, so a pass that walks every entry costs O(n) for one firing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "framework/core/base_dispatcher.h"
#include "framework/core/simple_timer.h"
#include "framework/core/timer.h"

namespace {

using namespace pelorim;

constexpr float kDt = 0.25f;  // exact in binary

// An engine for the timers' clock and the framework's per-engine state, with its folders in a
// temporary place.
class BenchEngine {
  public:
    BenchEngine() {
        dir_ = std::filesystem::temp_directory_path() /
               ("pelorim-bench-" + std::to_string(std::random_device{}()));
        engine::EngineConfig config;
        config.persistentDataPath = dir_ / "data";
        config.dataPath = dir_ / "data/Assets";
        config.streamingAssetsPath = dir_ / "streaming";
        config.resourcesPath = dir_ / "resources";
        engine_ = std::make_unique<engine::Engine>(config);
    }
    ~BenchEngine() {
        engine_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    void SetClock(float t) { engine_->time().time = t; }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// Seconds per operation, shown with an SI prefix ("120n" is 120 ns).
void PerOperation(benchmark::State& state, int64_t operations) {
    state.counters["per_op"] =
        benchmark::Counter(double(operations), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

class BenchDispatcher final : public BaseDispatcher<BenchDispatcher, int, int> {
  public:
    BenchDispatcher() = default;
};

// n listeners of distinct owners on one key: added, called by one dispatch, removed in the order
// of adding (by second handles made the same way, as callers do).
void DispatcherListeners(benchmark::State& state, bool randomOrder) {
    BenchEngine eng;
    const auto n = size_t(state.range(0));
    std::vector<char> owners(n);
    int64_t calls = 0;
    auto make = [&](size_t i) { return Listener<int>(&owners[i], [&calls](int) { ++calls; }); };
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    if (randomOrder) std::shuffle(order.begin(), order.end(), std::mt19937(3));
    BenchDispatcher dispatcher;
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) dispatcher.AddListener(1, make(i));
        dispatcher.Dispatch(1, 0);
        for (size_t i : order) dispatcher.RemoveListener(1, make(i));
    }
    if (calls != int64_t(n) * int64_t(state.iterations())) state.SkipWithError("missed calls");
    PerOperation(state, 3 * int64_t(n));
}

void DispatcherInOrder(benchmark::State& state) {
    DispatcherListeners(state, false);
}
void DispatcherAnyOrder(benchmark::State& state) {
    DispatcherListeners(state, true);
}

// n one-shot records due one a frame: added, fired over n passes (each firing removes its
// record); then n more added and removed again unfired, in the order of adding.
void TimerRecords(benchmark::State& state) {
    BenchEngine eng;
    const auto n = size_t(state.range(0));
    auto* timer = engine::GameObject::Create("timer")->AddComponent<Timer>();
    timer->SetTimer("bench", TimeSource::Time);
    int64_t fired = 0;
    std::vector<TimerRecordPtr> records(n);
    for (auto _ : state) {
        eng.SetClock(0);
        for (size_t i = 0; i < n; ++i)
            timer->AddTimer(kDt * float(i + 1), [&fired](TimerRecord&) { ++fired; });
        for (size_t frame = 1; frame <= n; ++frame) {
            eng.SetClock(kDt * float(frame));
            timer->Update();
        }
        for (size_t i = 0; i < n; ++i)
            records[i] = timer->AddTimer(kDt * float(i + 1), [&fired](TimerRecord&) { ++fired; });
        for (size_t i = 0; i < n; ++i) timer->RemoveTimer(records[i].get());
    }
    if (fired != int64_t(n) * int64_t(state.iterations()) || timer->Count() != 0)
        state.SkipWithError("missed firings");
    PerOperation(state, 4 * int64_t(n));
}

// The same for SimpleTimer, one callback identity per entry.
void SimpleTimerEntries(benchmark::State& state) {
    BenchEngine eng;
    const auto n = size_t(state.range(0));
    auto* timer = engine::GameObject::Create("timer")->AddComponent<SimpleTimer>();
    timer->SetTimer("bench", TimeSource::Time);
    int64_t fired = 0;
    std::vector<char> owners(n);
    std::vector<Action> actions;
    for (size_t i = 0; i < n; ++i) actions.emplace_back(&owners[i], [&fired] { ++fired; });
    for (auto _ : state) {
        eng.SetClock(0);
        for (size_t i = 0; i < n; ++i) timer->AddTimer(kDt * float(i + 1), actions[i]);
        for (size_t frame = 1; frame <= n; ++frame) {
            eng.SetClock(kDt * float(frame));
            timer->Update();
        }
        for (size_t i = 0; i < n; ++i) timer->AddTimer(kDt * float(i + 1), actions[i]);
        for (size_t i = 0; i < n; ++i) timer->RemoveTimer(actions[i]);
    }
    if (fired != int64_t(n) * int64_t(state.iterations()) || timer->PendingCount() != 0)
        state.SkipWithError("missed firings");
    PerOperation(state, 4 * int64_t(n));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(DispatcherInOrder)->Apply(Sizes);
BENCHMARK(DispatcherAnyOrder)->Apply(Sizes);
BENCHMARK(TimerRecords)->Apply(Sizes);
BENCHMARK(SimpleTimerEntries)->Apply(Sizes);

// The console output; a run that stopped on an error fails the program.
class CheckingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) failed_ = failed_ || run.error_occurred;
    }
    bool failed() const { return failed_; }

  private:
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
