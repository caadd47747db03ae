/*
 * Draws the memory pages: live profiler figures, a summary of loaded objects by type, and a list
 * of single objects of one kind. The last two work on samples: their button runs TakeSample, which
 * walks the loaded objects once, sorts the records and stores them with totals and the time. Later
 * draws only read that stored result, so the costly walk happens on a click and not at every GUI
 * event. Until a first sample sets the time, they show a prompt instead.
 */
#include "game/devtools/debugger/memory_windows.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>

#include "engine/engine.h"
#include "engine/gui.h"
#include "engine/profiler.h"

namespace pelorim {

using engine::GUI;
using engine::GUISize;

namespace {
std::string FlagText(bool v) {
    return v ? "True" : "False";
}

// "yyyy-MM-dd HH:mm:ss" of a UTC instant in the engine's local time.
std::string LocalDateTimeText(int64_t utcMs) {
    using namespace std::chrono;
    // The offset is added to the instant itself, so the calendar fields below come out as local
    // ones: instant 0 with an offset of 120 gives 1970-01-01 02:00:00.
    const int offset = engine::Engine::Get().config().timeZoneOffsetMinutes;
    const sys_time<milliseconds> local{milliseconds{utcMs} + minutes{offset}};
    // Floor and not a plain cast, which rounds towards zero: with instant 0 and an offset of -60
    // the day has to be 1969-12-31, leaving 23:00:00 as the time of day.
    const auto day = floor<days>(local);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> time{local - day};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count());
}

// Text order that ignores case first and breaks ties by the exact characters, so "apple" comes
// before "Banana" and "a" before "B".
bool TextBefore(const std::string& a, const std::string& b) {
    // Takes unsigned char because std::tolower is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    auto lower = [](unsigned char c) { return std::tolower(c); };
    const bool less = std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
    // The second pass, with the sides swapped, tells "equal apart from case" from "comes after";
    // the first pass returns false for both.
    const bool greater = std::lexicographical_compare(
        b.begin(), b.end(), a.begin(), a.end(),
        [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
    if (less || greater) return less;
    // Reached only when the texts differ in case at most. "Apple" then goes before "apple", and
    // only identical texts count as equal, which the duplicate search relies on.
    return a < b;
}

int64_t NowUtcMs() {
    return engine::Engine::Get().UtcNowMs();
}

// Calls take within the same draw, so a page that places its button first already shows the new
// sample in that event.
void SampleButton(const std::string& text, const std::function<void()>& take) {
    if (GUI::Button(text, GUISize{0, 30})) take();
}
}  // namespace

// Needs no sample: the sizes come from the engine's memory record and the switches from the
// profiler at each draw.
void ProfilerInfoWindow::OnDrawScrollableWindow() {
    const auto& m = engine::SystemInfo::values().memory;
    GUI::Label("<b>Profiler Information</b>");
    GUI::BeginVertical("box");
    DrawItem("Supported", FlagText(m.supported));
    DrawItem("Enabled", FlagText(engine::Profiler::enabled()));
    // The log file's path is shown only while the binary log is on.
    DrawItem("Enable Binary Log", engine::Profiler::enableBinaryLog()
                                      ? "True, " + engine::Profiler::logFile()
                                      : std::string("False"));
    DrawItem("Area Count", std::to_string(m.areaCount));
    DrawItem("Max Used Memory", GetByteSizeText(m.maxUsedMemory));
    DrawItem("Mono Used Size", GetByteSizeText(m.monoUsedSize));
    DrawItem("Mono Heap Size", GetByteSizeText(m.monoHeapSize));
    DrawItem("Used Heap Size", GetByteSizeText(m.usedHeapSize));
    DrawItem("Total Allocated Memory", GetByteSizeText(m.totalAllocatedMemory));
    DrawItem("Total Reserved Memory", GetByteSizeText(m.totalReservedMemory));
    DrawItem("Total Unused Reserved Memory", GetByteSizeText(m.totalUnusedReservedMemory));
    DrawItem("Allocated Memory For Graphics Driver",
             GetByteSizeText(m.allocatedMemoryForGraphicsDriver));
    DrawItem("Temp Allocator Size", GetByteSizeText(m.tempAllocatorSize));
    GUI::EndVertical();
}

// Starts from cleared records and totals, so a second click replaces the sample instead of adding
// to it.
void MemorySummaryWindow::TakeSample() {
    records_.clear();
    sampleTime_ = NowUtcMs();
    sampleCount_ = 0;
    sampleSize_ = 0;
    for (const auto& object : engine::LoadedObjects::FindObjectsOfKind(engine::ObjectKind::All)) {
        ++sampleCount_;
        sampleSize_ += object.runtimeMemorySize;
        // A linear search is enough as there is one record per type name, though the cost is
        // objects times types.
        auto it = std::find_if(records_.begin(), records_.end(),
                               [&](const auto& r) { return r.Name == object.typeName; });
        if (it == records_.end()) {
            records_.push_back(MemorySummaryRecord{object.typeName, 0, 0});
            // push_back may move the records and invalidate the iterator, so it is taken anew from
            // the end.
            it = records_.end() - 1;
        }
        ++it->Count;
        it->Size += object.runtimeMemorySize;
    }
    // Largest total first. Equal totals put the smaller count first, and the type name, unique
    // here, settles the rest.
    std::sort(records_.begin(), records_.end(), [](const auto& a, const auto& b) {
        if (a.Size != b.Size) return a.Size > b.Size;
        if (a.Count != b.Count) return a.Count < b.Count;
        return TextBefore(a.Name, b.Name);
    });
}

void MemorySummaryWindow::OnDrawScrollableWindow() {
    GUI::Label("<b>Runtime Memory Summary</b>");
    GUI::BeginVertical("box");
    SampleButton("Take Sample", [this] { TakeSample(); });
    if (!sampleTime_) {
        GUI::Label("<b>Please take sample first.</b>");
    } else {
        GUI::Label(fmt::format("<b>{} Objects ({}) obtained at {}.</b>", sampleCount_,
                               GetByteSizeText(sampleSize_), LocalDateTimeText(*sampleTime_)));
        GUI::BeginHorizontal();
        GUI::Label("<b>Type</b>");
        // The widths have to match those of the rows below, or the headings would not line up with
        // their columns.
        GUI::Label("<b>Count</b>", GUISize{120, 0});
        GUI::Label("<b>Size</b>", GUISize{120, 0});
        GUI::EndHorizontal();
        for (const auto& r : records_) {
            GUI::BeginHorizontal();
            GUI::Label(r.Name);
            GUI::Label(std::to_string(r.Count), GUISize{120, 0});
            GUI::Label(GetByteSizeText(r.Size), GUISize{120, 0});
            GUI::EndHorizontal();
        }
    }
    GUI::EndVertical();
}

void MemorySampleWindow::TakeSample() {
    sampleTime_ = NowUtcMs();
    duplicateCount_ = 0;
    sampleSize_ = 0;
    duplicateSize_ = 0;
    records_.clear();
    for (const auto& object : engine::LoadedObjects::FindObjectsOfKind(kind_)) {
        sampleSize_ += object.runtimeMemorySize;
        records_.push_back(
            MemorySampleRecord{object.name, object.typeName, object.runtimeMemorySize, false});
    }
    // Besides putting the largest first, this order brings records with the same size, type and
    // name next to each other, which the loop below needs.
    std::sort(records_.begin(), records_.end(), [](const auto& a, const auto& b) {
        if (a.Size != b.Size) return a.Size > b.Size;
        if (a.Type != b.Type) return TextBefore(a.Type, b.Type);
        return TextBefore(a.Name, b.Name);
    });
    // Starts at 1 because each record is compared with the one before it. In a run of equal
    // records the first stays unmarked: three of 100 bytes give a duplicate count of 2 and a
    // duplicate size of 200, while the sample size counts all 300.
    for (size_t i = 1; i < records_.size(); ++i) {
        const auto& before = records_[i - 1];
        auto& r = records_[i];
        if (r.Name == before.Name && r.Type == before.Type && r.Size == before.Size) {
            r.Highlight = true;
            ++duplicateCount_;
            duplicateSize_ += r.Size;
        }
    }
}

void MemorySampleWindow::OnDrawScrollableWindow() {
    GUI::Label(fmt::format("<b>{} Runtime Memory Information</b>", kindName_));
    GUI::BeginVertical("box");
    SampleButton(fmt::format("Take Sample for {}", kindName_), [this] { TakeSample(); });
    if (!sampleTime_) {
        GUI::Label(fmt::format("<b>Please take sample for {} first.</b>", kindName_));
        // The early return has to close the box itself.
        GUI::EndVertical();
        return;
    }
    const std::string when = LocalDateTimeText(*sampleTime_);
    if (duplicateCount_ <= 0) {
        GUI::Label(fmt::format("<b>{} {}s ({}) obtained at {}.</b>", records_.size(), kindName_,
                               GetByteSizeText(sampleSize_), when));
    } else {
        GUI::Label(
            fmt::format("<b>{} {}s ({}) obtained at {}, while {} {}s ({}) might be duplicated.</b>",
                        records_.size(), kindName_, GetByteSizeText(sampleSize_), when,
                        duplicateCount_, kindName_, GetByteSizeText(duplicateSize_)));
    }
    if (!records_.empty()) {
        GUI::BeginHorizontal();
        GUI::Label(fmt::format("<b>{} Name</b>", kindName_));
        GUI::Label("<b>Type</b>", GUISize{240, 0});
        GUI::Label("<b>Size</b>", GUISize{80, 0});
        GUI::EndHorizontal();
    }
    // Only the rows are capped. The label above still counts the whole sample, so it can mention
    // duplicates that lie below the last row shown.
    const size_t shown = std::min(records_.size(), static_cast<size_t>(ShowSampleCount));
    for (size_t i = 0; i < shown; ++i) {
        const auto& r = records_[i];
        // Wraps each cell on its own, since the three cells of a row are separate labels.
        auto mark = [&](const std::string& text) {
            return r.Highlight ? fmt::format("<color=yellow>{}</color>", text) : text;
        };
        GUI::BeginHorizontal();
        GUI::Label(mark(r.Name));
        GUI::Label(mark(r.Type), GUISize{240, 0});
        GUI::Label(mark(GetByteSizeText(r.Size)), GUISize{80, 0});
        GUI::EndHorizontal();
    }
    GUI::EndVertical();
}

}  // namespace pelorim
