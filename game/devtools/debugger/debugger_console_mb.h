// The debugger console: an overlay drawn with the immediate-mode GUI, either a small frame-rate
// icon or the full window with one row of tabs per level of its window tree and the selected
// window under them. Its window size and scale are stored preferences.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/devtools/debugger/console_window.h"
#include "game/devtools/debugger/debugger_window.h"

namespace pelorim {

class DebuggerConsoleMB : public engine::Component {
  public:
    static constexpr engine::Rect DefaultIconRect{10, 10, 40, 30};
    static constexpr engine::Rect DefaultWindowRect{10, 10, 450, 650};
    static constexpr float DefaultWindowScale = 2.0f;
    static constexpr const char* WidthKey = "Key_DebuggerConsoleMB_Width";
    static constexpr const char* HeightKey = "Key_DebuggerConsoleMB_Height";
    static constexpr const char* WindowScaleKey = "Key_DebuggerConsoleMB_WindowScale";
    static constexpr engine::Rect DragRect{0, 0, 3.4028235e38f, 25};

    // The console of the current engine, set when it wakes.
    static DebuggerConsoleMB* Debugger();

    DebuggerConsoleMB();
    ~DebuggerConsoleMB() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

    bool ActiveWindow() const;
    void set_ActiveWindow(bool on);
    bool ShowFullWindow() const { return showFullWindow_; }
    void set_ShowFullWindow(bool on) { showFullWindow_ = on; }
    engine::Rect IconRect() const { return iconRect_; }
    void set_IconRect(engine::Rect r) { iconRect_ = r; }
    engine::Rect WindowRect() const { return windowRect_; }
    void set_WindowRect(engine::Rect r) { windowRect_ = r; }
    float WindowScale() const { return windowScale_; }
    // Stores the scale under WindowScaleKey as well.
    void set_WindowScale(float scale);

    void RegisterDebuggerWindow(const std::string& path, IDebuggerWindow* window,
                                const std::vector<std::string>& args);
    bool UnregisterDebuggerWindow(const std::string& path);
    IDebuggerWindow* GetDebuggerWindow(const std::string& path);
    bool SelectDebuggerWindow(const std::string& path);
    // Icon and window back at their default rectangles, the default scale written.
    void ResetLayout();
    void GetRecentLogs(std::vector<ConsoleLogNode>* results) const;
    void GetRecentLogs(std::vector<ConsoleLogNode>* results, int count) const;

    DebuggerManager* Manager() { return manager_.get(); }
    const DebuggerFpsCounter* FpsCounter() const { return fpsCounter_.get(); }
    ConsoleWindow& Console() { return *consoleWindow_; }
    ConsoleLogNode::Pool& LogNodePool() { return logNodePool_; }

  private:
    void DrawWindow();
    void DrawIcon();
    void DrawDebuggerWindowGroup(IDebuggerWindowGroup& group, bool isRoot);

    engine::Rect iconRect_ = DefaultIconRect;
    engine::Rect windowRect_ = DefaultWindowRect;
    float windowScale_ = DefaultWindowScale;
    bool showFullWindow_ = false;
    std::unique_ptr<DebuggerManager> manager_;
    std::unique_ptr<DebuggerFpsCounter> fpsCounter_;
    ConsoleLogNode::Pool logNodePool_;
    // The windows of the tree, in registration order, with their paths.
    std::vector<std::pair<std::string, std::unique_ptr<IDebuggerWindow>>> windows_;
    ConsoleWindow* consoleWindow_ = nullptr;
};

}  // namespace pelorim
