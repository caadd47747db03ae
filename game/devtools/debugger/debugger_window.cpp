#include "game/devtools/debugger/debugger_window.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/gui.h"
#include "framework/core/log_util.h"

namespace pelorim {

namespace {
constexpr const char* PathInvalid = "Path is invalid.";
}  // namespace

DebuggerPath DebuggerPath::Split(const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return {path, std::string()};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

IDebuggerWindow* DebuggerWindowGroup::SelectedWindow() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= DebuggerWindowCount()) return nullptr;
    return windows_[static_cast<size_t>(selectedIndex_)].second;
}

void DebuggerWindowGroup::Shutdown() {
    for (auto& [name, window] : windows_) window->Shutdown();
    windows_.clear();
    RebuildNames();
}

void DebuggerWindowGroup::OnEnter() {
    if (auto* w = SelectedWindow()) w->OnEnter();
}

void DebuggerWindowGroup::OnLeave() {
    if (auto* w = SelectedWindow()) w->OnLeave();
}

void DebuggerWindowGroup::OnUpdate(float elapsed, float realElapsed) {
    if (auto* w = SelectedWindow()) w->OnUpdate(elapsed, realElapsed);
}

IDebuggerWindow* DebuggerWindowGroup::Find(const std::string& name) const {
    for (const auto& [n, window] : windows_)
        if (n == name) return window;
    return nullptr;
}

DebuggerWindowGroup* DebuggerWindowGroup::GroupOf(const std::string& head) const {
    IDebuggerWindow* child = Find(head);
    if (!child) return nullptr;
    auto* group = dynamic_cast<DebuggerWindowGroup*>(child);
    if (!group) throw DebuggerWindowError("Debugger window '" + head + "' is not a group.");
    return group;
}

void DebuggerWindowGroup::RebuildNames() {
    names_.clear();
    for (const auto& [name, window] : windows_) names_.push_back(name);
}

IDebuggerWindow* DebuggerWindowGroup::GetDebuggerWindow(const std::string& path) const {
    if (path.empty()) return nullptr;
    auto [head, rest] = DebuggerPath::Split(path);
    if (rest.empty()) return Find(head);
    DebuggerWindowGroup* group = GroupOf(head);
    return group ? group->GetDebuggerWindow(rest) : nullptr;
}

void DebuggerWindowGroup::RegisterDebuggerWindow(const std::string& path, IDebuggerWindow* window) {
    if (path.empty()) throw DebuggerWindowError(PathInvalid);
    auto [head, rest] = DebuggerPath::Split(path);
    if (rest.empty()) {
        if (Find(head)) throw DebuggerWindowError("Debugger window has been registered.");
        windows_.emplace_back(head, window);
        RebuildNames();
        return;
    }
    DebuggerWindowGroup* group = GroupOf(head);
    if (!group) {
        // The new group joins only once the whole path is known to be free.
        auto made = std::make_unique<DebuggerWindowGroup>();
        made->RegisterDebuggerWindow(rest, window);
        group = made.get();
        ownedGroups_.push_back(std::move(made));
        windows_.emplace_back(head, group);
        RebuildNames();
        return;
    }
    group->RegisterDebuggerWindow(rest, window);
}

bool DebuggerWindowGroup::UnregisterDebuggerWindow(const std::string& path) {
    if (path.empty()) return false;
    auto [head, rest] = DebuggerPath::Split(path);
    if (rest.empty()) {
        auto it = std::find_if(windows_.begin(), windows_.end(),
                               [&head = head](const auto& p) { return p.first == head; });
        if (it == windows_.end()) return false;
        IDebuggerWindow* removed = it->second;
        windows_.erase(it);
        removed->Shutdown();
        RebuildNames();
        return true;
    }
    DebuggerWindowGroup* group = GroupOf(head);
    return group && group->UnregisterDebuggerWindow(rest);
}

bool DebuggerWindowGroup::SelectDebuggerWindow(const std::string& path) {
    if (path.empty()) return false;
    auto [head, rest] = DebuggerPath::Split(path);
    const auto& names = names_;
    auto index = [&names, &head = head] {
        auto it = std::find(names.begin(), names.end(), head);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }();
    if (rest.empty()) {
        if (index < 0) return false;
        selectedIndex_ = index;
        return true;
    }
    DebuggerWindowGroup* group = GroupOf(head);
    if (!group) return false;
    selectedIndex_ = index;
    return group->SelectDebuggerWindow(rest);
}

void DebuggerManager::Tick(float elapsed, float realElapsed) {
    if (!activeWindow_) return;
    root_.OnUpdate(elapsed, realElapsed);
}

void DebuggerManager::Shutdown() {
    activeWindow_ = false;
    root_.Shutdown();
}

void DebuggerManager::RegisterDebuggerWindow(const std::string& path, IDebuggerWindow* window,
                                             const std::vector<std::string>& args) {
    if (path.empty()) throw DebuggerWindowError(PathInvalid);
    if (!window) throw DebuggerWindowError("Debugger window is invalid.");
    root_.RegisterDebuggerWindow(path, window);
    window->Initialize(args);
}

bool DebuggerManager::UnregisterDebuggerWindow(const std::string& path) {
    return root_.UnregisterDebuggerWindow(path);
}

IDebuggerWindow* DebuggerManager::GetDebuggerWindow(const std::string& path) {
    return root_.GetDebuggerWindow(path);
}

bool DebuggerManager::SelectDebuggerWindow(const std::string& path) {
    return root_.SelectDebuggerWindow(path);
}

void ScrollableDebuggerWindow::OnDraw() {
    scrollPosition_ = engine::GUI::BeginScrollView(engine::Rect{}, scrollPosition_, engine::Rect{});
    OnDrawScrollableWindow();
    engine::GUI::EndScrollView();
}

void ScrollableDebuggerWindow::DrawItem(const std::string& title, const std::string& content) {
    engine::GUI::BeginHorizontal();
    engine::GUI::Label(title, engine::GUISize{240, 0});
    engine::GUI::Label(content);
    engine::GUI::EndHorizontal();
}

std::string ScrollableDebuggerWindow::GetByteSizeText(int64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " Bytes";
    static constexpr const char* Units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    while (unit < 5 && bytes >= (int64_t{1} << (10 * (unit + 2)))) ++unit;
    const float value =
        static_cast<float>(bytes) / static_cast<float>(int64_t{1} << (10 * (unit + 1)));
    return fmt::format("{:.2f} {}", value, Units[unit]);
}

DebuggerFpsCounter::DebuggerFpsCounter(float updateInterval) {
    if (updateInterval <= 0) {
        LogUtil::LogError("Update interval is invalid.");
        return;
    }
    valid_ = true;
    updateInterval_ = updateInterval;
}

void DebuggerFpsCounter::Tick(float, float realElapsed) {
    if (!valid_) return;
    ++frames_;
    accumulator_ += realElapsed;
    timeLeft_ -= realElapsed;
    if (timeLeft_ > 0) return;
    currentFps_ = accumulator_ > 0 ? static_cast<float>(frames_) / accumulator_ : 0;
    frames_ = 0;
    accumulator_ = 0;
    timeLeft_ += updateInterval_;
}

void DebuggerFpsCounter::Reset() {
    frames_ = 0;
    accumulator_ = 0;
    timeLeft_ = 0;
    currentFps_ = 0;
}

}  // namespace pelorim
