// The console's profiler and memory pages: the profiler's memory counters, a summary of every
// loaded object by type, and one sample page per kind of object listing them by size with likely
// duplicates marked. The memory pages sample only when their button is pressed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/system_info.h"
#include "game/devtools/debugger/debugger_window.h"

namespace pelorim {

class ProfilerInfoWindow final : public ScrollableDebuggerWindow {
  protected:
    void OnDrawScrollableWindow() override;
};

struct MemorySummaryRecord {
    std::string Name;  // a type name
    int Count = 0;
    int64_t Size = 0;
};

class MemorySummaryWindow final : public ScrollableDebuggerWindow {
  public:
    void TakeSample();
    const std::vector<MemorySummaryRecord>& Records() const { return records_; }
    int SampleCount() const { return sampleCount_; }
    int64_t SampleSize() const { return sampleSize_; }

  protected:
    void OnDrawScrollableWindow() override;

  private:
    std::vector<MemorySummaryRecord> records_;
    std::optional<int64_t> sampleTime_;  // UTC Unix milliseconds of the last sample
    int sampleCount_ = 0;
    int64_t sampleSize_ = 0;
};

struct MemorySampleRecord {
    std::string Name;
    std::string Type;
    int64_t Size = 0;
    bool Highlight = false;
};

class MemorySampleWindow final : public ScrollableDebuggerWindow {
  public:
    static constexpr int ShowSampleCount = 300;
    // The kind sampled and its name in the texts ("Texture").
    MemorySampleWindow(engine::ObjectKind kind, std::string kindName)
        : kind_(kind), kindName_(std::move(kindName)) {}
    void TakeSample();
    const std::vector<MemorySampleRecord>& Records() const { return records_; }
    int DuplicateCount() const { return duplicateCount_; }
    int64_t DuplicateSize() const { return duplicateSize_; }
    int64_t SampleSize() const { return sampleSize_; }

  protected:
    void OnDrawScrollableWindow() override;

  private:
    engine::ObjectKind kind_;
    std::string kindName_;
    std::vector<MemorySampleRecord> records_;
    std::optional<int64_t> sampleTime_;
    int64_t sampleSize_ = 0;
    int duplicateCount_ = 0;
    int64_t duplicateSize_ = 0;
};

}  // namespace pelorim
