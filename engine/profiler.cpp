/*
 * Counts how often named markers begin and end, and at the end of a frame writes that frame's
 * begin counts as one line of text. All state sits in one service of the current engine, whose
 * constructor hooks the logging into the frame. Markers hold only their name and find their counts
 * through it.
 */
#include "engine/profiler.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/engine.h"

namespace engine {

namespace {
// The frame hook captures `this`, so the object must stay at its address for as long as the hook
// can run.
struct ProfilerState {
    explicit ProfilerState(Engine& eng) {
        eng.AddFrameHook(FramePhase::EndOfFrame, [this] { LogFrame(); });
    }
    void LogFrame() {
        // The samples are dropped even when nothing is logged; otherwise they would pile up and be
        // counted in the first logged frame.
        if (!enabled || !binaryLog || logFile.empty()) {
            frameSamples.clear();
            return;
        }
        // A changed path switches files at the next logged frame. Append mode keeps the lines
        // already there.
        if (!out.is_open() || openPath != logFile) {
            out.close();
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(logFile).parent_path(), ec);
            out.open(logFile, std::ios::app);
            openPath = logFile;
        }
        // Gives a line such as "frame 12 500ms Load=3", with names in sorted order because they
        // come from a map.
        out << "frame " << Time::frameCount() << " " << Time::unscaledDeltaTime() * 1000.0f << "ms";
        for (auto& [name, count] : frameSamples) out << " " << name << "=" << count;
        out << "\n";
        out.flush();
        frameSamples.clear();
        ++logged;
    }
    void StopLog() {
        if (out.is_open()) out.close();
        openPath.clear();
    }

    bool enabled = false;
    bool binaryLog = false;
    std::string logFile;
    std::string openPath;
    std::ofstream out;
    int64_t logged = 0;
    std::map<std::string, MarkerStats> markers;
    std::map<std::string, int64_t> frameSamples;
};

ProfilerState& Profiling() {
    return Engine::Get().Service<ProfilerState>();
}
}  // namespace

bool Profiler::enabled() {
    return Profiling().enabled;
}
void Profiler::set_enabled(bool on) {
    Profiling().enabled = on;
}
const std::string& Profiler::logFile() {
    return Profiling().logFile;
}
void Profiler::set_logFile(const std::string& path) {
    Profiling().logFile = path;
}
bool Profiler::enableBinaryLog() {
    return Profiling().binaryLog;
}
void Profiler::set_enableBinaryLog(bool on) {
    auto& s = Profiling();
    s.binaryLog = on;
    // Closes the file at once. Disabling the profiler through set_enabled only pauses the lines
    // and leaves the file open.
    if (!on) s.StopLog();
}
int64_t Profiler::loggedFrames() {
    return Profiling().logged;
}

// Feeds two tallies: totals that are kept, and samples cleared at the end of the frame. Both count
// even while the profiler is disabled.
void ProfilerMarker::Begin() const {
    auto& s = Profiling();
    ++s.markers[name_].begins;
    ++s.frameSamples[name_];
}

void ProfilerMarker::End() const {
    ++Profiling().markers[name_].ends;
}

// Uses find rather than [], so asking for an unknown name returns zeros without adding an entry.
MarkerStats ProfilerMarker::Stats(const std::string& name) {
    auto& m = Profiling().markers;
    auto it = m.find(name);
    return it == m.end() ? MarkerStats{} : it->second;
}

// Counts are keyed by name, so samplers created with the same name share them.
std::shared_ptr<CustomSampler> CustomSampler::Create(const std::string& name) {
    return std::make_shared<CustomSampler>(name);
}

}  // namespace engine
