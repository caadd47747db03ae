// The debug assistant: switches the logging facade on, writes a device report into the log at
// start-up and, when the debug switches allow, makes the debugger console and the frame-rate and
// memory overlay as children of its own object. Both aids exist only in a development build;
// elsewhere every attempt to make one refuses with a log line.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/debug.h"
#include "engine/gui.h"
#include "engine/math.h"
#include "engine/object.h"
#include "framework/core/mgr.h"

namespace pelorim {

class DebuggerConsoleMB;

// One line at the bottom of the screen: the frame rate and the engine's memory figures,
// refreshed once a second of scaled time; red for good after the first error or exception
// logged while it is switched on.
class AssistAppProfilerMB : public engine::Component {
  public:
    static constexpr float offsetX = 50;
    static constexpr float offsetY = 10;
    // int(20 x the screen's height scale), fixed at the first use in an engine.
    static int fontSize();
    // "<bytes / 1048576>M", the remainder dropped.
    static std::string ToMegabytes(int64_t bytes);
    // "FPS:45 总内存312M-占用201M 堆内存48M-占用30M" from the engine's current figures.
    static std::string BuildLine();

    bool allowDebugging = true;
    float refreshInterval = 1.0f;

    ~AssistAppProfilerMB() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

    // The threaded log hook; any thread. Only marks that an error was seen.
    void OnLogReceived(const std::string& message, const std::string& stackTrace,
                       engine::LogType type);
    void RemoveLogListener();

    const std::string& text() const { return text_; }
    engine::Color textColor() const { return textColor_; }
    const engine::GUIStyle& style() const { return style_; }
    engine::Vector2 textPosition() const { return textPosition_; }

  private:
    // Shared with the log hook, so a call under way on another thread never outlives them.
    struct Marks {
        std::atomic<bool> enabled{false};
        std::atomic<bool> errorSeen{false};
    };
    static void Mark(Marks& marks, engine::LogType type);
    std::shared_ptr<Marks> marks_ = std::make_shared<Marks>();
    engine::GUIStyle style_;
    engine::Color textColor_{0, 1, 0, 1};
    engine::Vector2 textPosition_;
    std::string text_;
    float refreshElapsed_ = 0;
    int callbackId_ = 0;
};

class AssistDebugMgr final : public BaseMonoMgr<AssistDebugMgr> {
  public:
    void Init() override;

    // Switches the console on or off; makes it (switched on) when there is none yet.
    void EnabledDebuggerConsole(bool enabled);
    // The same for the overlay.
    void EnabledAssistAppProfiler(bool enabled);
    void TryInitAll();

    DebuggerConsoleMB* assistConsole() const { return assistConsole_.get(); }
    AssistAppProfilerMB* assistAppProfiler() const { return assistAppProfiler_.get(); }

    // The device report as logged at Init.
    static std::string DeviceInfoText();

  private:
    void InitLog();
    void PrintDeviceInfo();
    void TryInitAssistConsole();
    void TryInitAssistAppProfiler();
    void InitAssistConsole();
    void InitAssistAppProfiler();
    engine::GameObject* MakeChild(const char* name);

    engine::Ref<DebuggerConsoleMB> assistConsole_;
    engine::Ref<AssistAppProfilerMB> assistAppProfiler_;
};

}  // namespace pelorim
