// The console's log page: the latest log lines of the engine's main-thread log notification,
// counted by level, listed with filters, one selected with its stack trace and a copy button.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/debug.h"
#include "engine/math.h"
#include "framework/core/object_pool.h"
#include "game/devtools/debugger/debugger_window.h"

namespace pelorim {

// An 8-bit colour.
struct DebuggerColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const DebuggerColor&) const = default;
    // Each channel as the whole part of clamp(c, 0, 1) x 255.
    static DebuggerColor From(engine::Color c);
    // "rrggbbaa" in lower-case hexadecimal.
    std::string Hex() const;
};

// One captured log line.
struct ConsoleLogNode {
    int64_t Time = 0;  // UTC Unix milliseconds of the capture
    int64_t FrameCount = 0;
    engine::LogType Type = engine::LogType::Log;
    std::string Message;
    std::string StackTrace;

    using Pool = ObjectPool<ConsoleLogNode>;
    // An entry from the pool with every field overwritten.
    static std::shared_ptr<ConsoleLogNode> Create(Pool& pool, engine::LogType type,
                                                  const std::string& message,
                                                  const std::string& stackTrace);
};

class ConsoleWindow final : public IDebuggerWindow {
  public:
    explicit ConsoleWindow(ConsoleLogNode::Pool& pool) : pool_(pool) {}
    ~ConsoleWindow() override;

    // Starts listening to the main-thread log notification; lock scroll and filters on.
    void Initialize(const std::vector<std::string>& args) override;
    // Stops listening and empties the list.
    void Shutdown() override;
    void OnEnter() override {}
    void OnLeave() override {}
    void OnUpdate(float, float) override {}
    void OnDraw() override;

    void Clear();
    void RefreshCounts();
    DebuggerColor GetLogColor(engine::LogType type) const;
    // Copies every kept entry, oldest first, into `results` (emptied first).
    void GetRecentLogs(std::vector<ConsoleLogNode>* results) const;
    // Copies the last `count` kept entries, oldest first.
    void GetRecentLogs(std::vector<ConsoleLogNode>* results, int count) const;
    void OnLogReceived(const std::string& message, const std::string& stackTrace,
                       engine::LogType type);

    int MaxLine() const { return maxLine_; }
    void set_MaxLine(int n) { maxLine_ = n; }
    bool LockScroll() const { return lockScroll_; }
    void set_LockScroll(bool on) { lockScroll_ = on; }
    bool InfoFilter() const { return infoFilter_; }
    void set_InfoFilter(bool on) { infoFilter_ = on; }
    bool WarningFilter() const { return warningFilter_; }
    void set_WarningFilter(bool on) { warningFilter_ = on; }
    bool ErrorFilter() const { return errorFilter_; }
    void set_ErrorFilter(bool on) { errorFilter_ = on; }
    bool FatalFilter() const { return fatalFilter_; }
    void set_FatalFilter(bool on) { fatalFilter_ = on; }
    int InfoCount() const { return infoCount_; }
    int WarningCount() const { return warningCount_; }
    int ErrorCount() const { return errorCount_; }
    int FatalCount() const { return fatalCount_; }
    DebuggerColor InfoColor() const { return infoColor_; }
    void set_InfoColor(DebuggerColor c) { infoColor_ = c; }
    DebuggerColor WarningColor() const { return warningColor_; }
    void set_WarningColor(DebuggerColor c) { warningColor_ = c; }
    DebuggerColor ErrorColor() const { return errorColor_; }
    void set_ErrorColor(DebuggerColor c) { errorColor_ = c; }
    DebuggerColor FatalColor() const { return fatalColor_; }
    void set_FatalColor(DebuggerColor c) { fatalColor_ = c; }
    size_t KeptCount() const { return logNodes_.size(); }
    const ConsoleLogNode* SelectedNode() const { return selectedNode_.get(); }

  private:
    bool Listed(engine::LogType type) const;
    void Unhook();

    ConsoleLogNode::Pool& pool_;
    std::deque<std::shared_ptr<ConsoleLogNode>> logNodes_;
    int maxLine_ = 100;
    bool lockScroll_ = true;
    bool infoFilter_ = true, warningFilter_ = true, errorFilter_ = true, fatalFilter_ = true;
    int infoCount_ = 0, warningCount_ = 0, errorCount_ = 0, fatalCount_ = 0;
    DebuggerColor infoColor_{255, 255, 255, 255};
    DebuggerColor warningColor_{255, 235, 4, 255};
    DebuggerColor errorColor_{255, 0, 0, 255};
    DebuggerColor fatalColor_ = DebuggerColor::From(engine::Color{0.7f, 0.2f, 0.2f, 1.0f});
    std::shared_ptr<ConsoleLogNode> selectedNode_;
    engine::Vector2 logScrollPosition_, stackScrollPosition_;
    int callbackId_ = 0;
};

}  // namespace pelorim
