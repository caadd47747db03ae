#include "game/devtools/debugger/console_window.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/gui.h"
#include "framework/core/log_util.h"

namespace pelorim {

using engine::GUI;
using engine::LogType;

DebuggerColor DebuggerColor::From(engine::Color c) {
    auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

std::string DebuggerColor::Hex() const {
    return fmt::format("{:02x}{:02x}{:02x}{:02x}", r, g, b, a);
}

std::shared_ptr<ConsoleLogNode> ConsoleLogNode::Create(Pool& pool, LogType type,
                                                       const std::string& message,
                                                       const std::string& stackTrace) {
    auto node = pool.Get();
    node->Time = engine::Engine::Get().UtcNowMs();
    node->FrameCount = engine::Time::frameCount();
    node->Type = type;
    node->Message = message;
    node->StackTrace = stackTrace;
    return node;
}

namespace {
// "HH:mm:ss.fff" of a UTC instant in the engine's local time.
std::string LocalClockText(int64_t utcMs) {
    const int64_t dayMs = 24LL * 60 * 60 * 1000;
    int64_t local = utcMs + int64_t{engine::Engine::Get().config().timeZoneOffsetMinutes} * 60000;
    int64_t ms = ((local % dayMs) + dayMs) % dayMs;
    return fmt::format("{:02}:{:02}:{:02}.{:03}", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                       ms % 1000);
}
}  // namespace

ConsoleWindow::~ConsoleWindow() {
    Unhook();
}

void ConsoleWindow::Unhook() {
    if (callbackId_ == 0) return;
    if (engine::Engine::Current()) engine::Debug::RemoveMainThreadLogCallback(callbackId_);
    callbackId_ = 0;
}

void ConsoleWindow::Initialize(const std::vector<std::string>&) {
    Unhook();
    callbackId_ = engine::Debug::AddMainThreadLogCallback(
        [this](const std::string& message, const std::string& stack, LogType type) {
            OnLogReceived(message, stack, type);
        });
    lockScroll_ = infoFilter_ = warningFilter_ = errorFilter_ = fatalFilter_ = true;
}

void ConsoleWindow::Shutdown() {
    Unhook();
    Clear();
}

void ConsoleWindow::Clear() {
    selectedNode_.reset();
    for (auto& node : logNodes_) pool_.Release(std::move(node));
    logNodes_.clear();
}

void ConsoleWindow::OnLogReceived(const std::string& message, const std::string& stackTrace,
                                  LogType type) {
    if (type == LogType::Assert) type = LogType::Error;
    logNodes_.push_back(ConsoleLogNode::Create(pool_, type, message, stackTrace));
    while (static_cast<int>(logNodes_.size()) > maxLine_) {
        // A recycled entry must not stay selected under its new contents.
        if (selectedNode_ == logNodes_.front()) selectedNode_.reset();
        pool_.Release(std::move(logNodes_.front()));
        logNodes_.pop_front();
    }
}

void ConsoleWindow::RefreshCounts() {
    infoCount_ = warningCount_ = errorCount_ = fatalCount_ = 0;
    for (const auto& node : logNodes_) {
        switch (node->Type) {
            case LogType::Log:
                ++infoCount_;
                break;
            case LogType::Warning:
                ++warningCount_;
                break;
            case LogType::Error:
            case LogType::Assert:
                ++errorCount_;
                break;
            case LogType::Exception:
                ++fatalCount_;
                break;
        }
    }
}

DebuggerColor ConsoleWindow::GetLogColor(LogType type) const {
    switch (type) {
        case LogType::Log:
            return infoColor_;
        case LogType::Warning:
            return warningColor_;
        case LogType::Error:
        case LogType::Assert:
            return errorColor_;
        case LogType::Exception:
            return fatalColor_;
    }
    return DebuggerColor{};
}

bool ConsoleWindow::Listed(LogType type) const {
    switch (type) {
        case LogType::Log:
            return infoFilter_;
        case LogType::Warning:
            return warningFilter_;
        case LogType::Error:
        case LogType::Assert:
            return errorFilter_;
        case LogType::Exception:
            return fatalFilter_;
    }
    return true;
}

// The caller gets copies of the entries: the kept ones return to the pool and are refilled
// later, which must not change what the caller holds.
void ConsoleWindow::GetRecentLogs(std::vector<ConsoleLogNode>* results) const {
    if (!results) {
        LogUtil::LogError("Results is invalid.");
        return;
    }
    results->clear();
    for (const auto& node : logNodes_) results->push_back(*node);
}

void ConsoleWindow::GetRecentLogs(std::vector<ConsoleLogNode>* results, int count) const {
    if (!results) {
        LogUtil::LogError("Results is invalid.");
        return;
    }
    if (count <= 0) {
        LogUtil::LogError("Count is invalid.");
        return;
    }
    results->clear();
    const size_t skip = logNodes_.size() > static_cast<size_t>(count)
                            ? logNodes_.size() - static_cast<size_t>(count)
                            : 0;
    for (size_t i = skip; i < logNodes_.size(); ++i) results->push_back(*logNodes_[i]);
}

void ConsoleWindow::OnDraw() {
    const auto event = GUI::currentEventType();
    if (event == engine::EventType::KeyDown || event == engine::EventType::KeyUp) return;
    RefreshCounts();

    GUI::BeginHorizontal();
    if (GUI::Button("Clear All", engine::GUISize{100, 0})) Clear();
    lockScroll_ = GUI::Toggle(lockScroll_, "Lock Scroll", {90, 0});
    GUI::FlexibleSpace();
    infoFilter_ = GUI::Toggle(infoFilter_, fmt::format("Info ({})", infoCount_), {90, 0});
    warningFilter_ =
        GUI::Toggle(warningFilter_, fmt::format("Warning ({})", warningCount_), {90, 0});
    errorFilter_ = GUI::Toggle(errorFilter_, fmt::format("Error ({})", errorCount_), {90, 0});
    fatalFilter_ = GUI::Toggle(fatalFilter_, fmt::format("Fatal ({})", fatalCount_), {90, 0});
    GUI::EndHorizontal();

    GUI::BeginVertical("box");
    if (lockScroll_) logScrollPosition_.y = FLT_MAX;
    logScrollPosition_ = GUI::BeginScrollView(engine::Rect{}, logScrollPosition_, engine::Rect{});
    bool selected = false;
    for (const auto& node : logNodes_) {
        if (!Listed(node->Type)) continue;
        const std::string text =
            fmt::format("<color=#{}>[{}][{}] {}</color>", GetLogColor(node->Type).Hex(),
                        LocalClockText(node->Time), node->FrameCount, node->Message);
        if (GUI::Toggle(selectedNode_ == node, text)) {
            selected = true;
            if (selectedNode_ != node) {
                selectedNode_ = node;
                stackScrollPosition_ = engine::Vector2{};
            }
        }
    }
    if (!selected) selectedNode_.reset();
    GUI::EndScrollView();
    GUI::EndVertical();

    GUI::BeginVertical("box");
    stackScrollPosition_ =
        GUI::BeginScrollView(engine::Rect{0, 0, 0, 100}, stackScrollPosition_, engine::Rect{});
    if (selectedNode_) {
        GUI::BeginHorizontal();
        GUI::Label(fmt::format("<color=#{}><b>{}</b></color>",
                               GetLogColor(selectedNode_->Type).Hex(), selectedNode_->Message));
        if (GUI::Button("COPY", engine::GUISize{60, 30})) {
            engine::Application::set_systemCopyBuffer(selectedNode_->Message + "\n\n" +
                                                      selectedNode_->StackTrace);
        }
        GUI::EndHorizontal();
        GUI::Label(selectedNode_->StackTrace);
    }
    GUI::EndScrollView();
    GUI::EndVertical();
}

}  // namespace pelorim
