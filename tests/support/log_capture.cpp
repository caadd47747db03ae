/*
 * Subscribes to the engine's log for its own lifetime and stores each line's type and text under a
 * mutex, so lines may arrive on one thread while another reads. Queries return copies or numbers,
 * not references into the list.
 */
#include "tests/support/log_capture.h"

#include <algorithm>

namespace pelorim::test {

LogCapture::LogCapture() {
    // The callback captures `this`, so the destructor has to unregister it. Its second string is
    // not kept.
    id_ = engine::Debug::AddLogCallback(
        [this](const std::string& c, const std::string&, engine::LogType t) {
            std::lock_guard l(mutex_);
            lines_.push_back({t, c});
        });
}
LogCapture::~LogCapture() {
    engine::Debug::RemoveLogCallback(id_);
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard l(mutex_);
    return lines_;
}
std::vector<std::string> LogCapture::texts() const {
    std::lock_guard l(mutex_);
    std::vector<std::string> out;
    for (auto& line : lines_) out.push_back(line.text);
    return out;
}
// Takes no lock here: IndexOf takes it, and the mutex is not recursive.
bool LogCapture::Contains(const std::string& exact) const {
    return IndexOf(exact) >= 0;
}
bool LogCapture::ContainsSubstring(const std::string& part) const {
    std::lock_guard l(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](auto& x) { return x.text.find(part) != std::string::npos; });
}
size_t LogCapture::Count(const std::string& exact) const {
    std::lock_guard l(mutex_);
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](auto& x) { return x.text == exact; }));
}
int LogCapture::IndexOf(const std::string& exact, int from) const {
    std::lock_guard l(mutex_);
    // A negative `from` counts as 0; one past the end skips the loop and gives -1.
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < lines_.size(); ++i)
        if (lines_[i].text == exact) return static_cast<int>(i);
    return -1;
}
size_t LogCapture::CountOfType(engine::LogType type) const {
    std::lock_guard l(mutex_);
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](auto& x) { return x.type == type; }));
}
void LogCapture::Clear() {
    std::lock_guard l(mutex_);
    lines_.clear();
}

}  // namespace pelorim::test
