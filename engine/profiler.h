// The profiler: named markers and custom samplers counted per frame, and a log output that, while
// the profiler is enabled and its log is switched on, appends one line per frame to the log file
// (its folder is made when missing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct Profiler {
    static bool enabled();
    static void set_enabled(bool on);
    static const std::string& logFile();
    static void set_logFile(const std::string& path);
    static bool enableBinaryLog();
    static void set_enableBinaryLog(bool on);
    // Lines written to the log file in the current engine.
    static int64_t loggedFrames();
};

enum class MarkerFlags : uint16_t { Default = 0, Script = 1 << 1 };

struct MarkerStats {
    int64_t begins = 0;
    int64_t ends = 0;
};

class ProfilerMarker {
  public:
    explicit ProfilerMarker(std::string name, MarkerFlags flags = MarkerFlags::Default)
        : name_(std::move(name)), flags_(flags) {}
    void Begin() const;
    void End() const;
    const std::string& name() const { return name_; }
    MarkerFlags flags() const { return flags_; }

    // How often markers of that name began and ended in the current engine.
    static MarkerStats Stats(const std::string& name);

  private:
    std::string name_;
    MarkerFlags flags_;
};

class CustomSampler {
  public:
    static std::shared_ptr<CustomSampler> Create(const std::string& name);
    explicit CustomSampler(std::string name) : marker_(std::move(name)) {}
    void Begin() const { marker_.Begin(); }
    void End() const { marker_.End(); }
    const std::string& name() const { return marker_.name(); }

  private:
    ProfilerMarker marker_;
};

}  // namespace engine
