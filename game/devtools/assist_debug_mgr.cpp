/*
 * Runs the debug aids: a manager that sets up logging, logs a device report and creates a console
 * and a performance overlay on demand, and the overlay component itself. The overlay's Update
 * rebuilds its text at intervals and OnGUI draws the last text built. Its log hook may run on
 * another thread, so it touches nothing but the shared atomic marks, which OnGUI reads to turn the
 * text red. The manager creates each aid once and afterwards just switches it on or off.
 */
#include "game/devtools/assist_debug_mgr.h"

#include <cmath>

#include "engine/application.h"
#include "engine/debug.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "engine/system_info.h"
#include "framework/core/app_const.h"
#include "framework/core/app_paths.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_tables.h"
#include "framework/core/log_util.h"
#include "framework/core/net_const.h"
#include "game/devtools/debugger/debugger_console_mb.h"
#include "game/devtools/dev_build.h"

namespace pelorim {

namespace {
constexpr const char* Tag = "[AssistDebugMgr]";

// Empty tag type that selects the slot holding the font size.
struct FontSizeKey {};
}  // namespace

int AssistAppProfilerMB::fontSize() {
    auto& size = EngineSlot<FontSizeKey, int>();
    // Zero means not computed yet. A height scale of 1.5 gives 30, and later scale changes do not
    // alter the stored size.
    if (size == 0) size = static_cast<int>(20 * ScreenConst().HeightScale);
    return size;
}

std::string AssistAppProfilerMB::ToMegabytes(int64_t bytes) {
    // Integer division: 3000000 bytes give "2M".
    return std::to_string(bytes / 1048576) + "M";
}

std::string AssistAppProfilerMB::BuildLine() {
    const float smooth = engine::Time::smoothDeltaTime();
    // The guard avoids dividing by zero when there is no frame time yet. A smoothed delta of 0.022
    // s gives 45.45, rounded to 45.
    const long fps = smooth > 0 ? std::lround(1.0f / smooth) : 0;
    const auto& memory = engine::SystemInfo::values().memory;
    return "FPS:" + std::to_string(fps) + " 总内存" + ToMegabytes(memory.totalReservedMemory) +
           "-占用" + ToMegabytes(memory.totalAllocatedMemory) + " 堆内存" +
           ToMegabytes(memory.monoHeapSize) + "-占用" + ToMegabytes(memory.monoUsedSize);
}

// Covers destruction without an earlier OnDestroy; after one, the id is already 0 and the call
// does nothing.
AssistAppProfilerMB::~AssistAppProfilerMB() {
    RemoveLogListener();
}

void AssistAppProfilerMB::Start() {
    // The y value is a distance up from the bottom edge; OnGUI turns it into a distance from the
    // top.
    textPosition_ = engine::Vector2{offsetX, offsetY + static_cast<float>(fontSize())};
    style_.fontSize = fontSize();
    style_.textColor = textColor_;
    // The id check keeps a repeated Start from registering a second hook. The hook captures the
    // shared marks rather than `this`, so a call still running while the component is destroyed
    // does not touch the component.
    if (allowDebugging && callbackId_ == 0) {
        callbackId_ = engine::Debug::AddLogCallback(
            [marks = marks_](const std::string&, const std::string&, engine::LogType type) {
                Mark(*marks, type);
            });
    }
}

void AssistAppProfilerMB::Mark(Marks& marks, engine::LogType type) {
    // Errors logged while the overlay is disabled are dropped, so enabling it later does not turn
    // it red for them.
    if (!marks.enabled.load()) return;
    if (type == engine::LogType::Error || type == engine::LogType::Exception)
        marks.errorSeen.store(true);
}

void AssistAppProfilerMB::OnLogReceived(const std::string&, const std::string&,
                                        engine::LogType type) {
    Mark(*marks_, type);
}

void AssistAppProfilerMB::RemoveLogListener() {
    if (callbackId_ == 0) return;
    // The callback is removed only while an engine exists, but the id is cleared either way, which
    // makes repeated calls harmless.
    if (engine::Engine::Current()) engine::Debug::RemoveLogCallback(callbackId_);
    callbackId_ = 0;
}

void AssistAppProfilerMB::OnEnable() {
    marks_->enabled.store(true);
}

void AssistAppProfilerMB::OnDisable() {
    marks_->enabled.store(false);
}

void AssistAppProfilerMB::OnDestroy() {
    RemoveLogListener();
}

void AssistAppProfilerMB::Update() {
    refreshElapsed_ += engine::Time::deltaTime();
    // The text stays empty until the first interval has passed. Resetting to 0 below discards any
    // overshoot, so intervals can run slightly longer than refreshInterval.
    if (refreshElapsed_ < refreshInterval) return;
    text_ = BuildLine();
    refreshElapsed_ = 0;
}

void AssistAppProfilerMB::OnGUI() {
    // The error mark comes from any thread; the colour changes here, on the main thread.
    if (marks_->errorSeen.load()) {
        textColor_ = engine::Color{1, 0, 0, 1};
        style_.textColor = textColor_;
    }
    const float width = static_cast<float>(engine::Screen::width());
    // With a screen height of 1080 and a font size of 20, textPosition_.y is 30 and the label
    // starts at 1050.
    const float y = static_cast<float>(engine::Screen::height()) - textPosition_.y;
    engine::GUI::Label(engine::Rect{textPosition_.x, y, width, 100}, text_, style_);
}

std::string AssistDebugMgr::DeviceInfoText() {
    const auto& device = engine::SystemInfo::values().device;
    const auto& safe = engine::SystemInfo::values().screen.safeArea;
    const std::string safeText = engine::ToText(safe);
    std::string text = std::string(Tag) + "DeviceInfo\n";
    text += engine::Format("CPU硬件:{0}\n", device.processorType);
    text += engine::Format("CPU核心数量:{0}\n", device.processorCount);
    text += engine::Format("CPU频率:{0}MHz\n", device.processorFrequency);
    text += engine::Format("GPU硬件:{0}\n", DeviceInfo::GpuName());
    text += engine::Format("GPU渲染模式:{0}\n", DeviceInfo::GpuType());
    text += engine::Format("系统内存:{0}MB\n", device.systemMemorySize);
    text +=
        engine::Format("屏幕分辨率:{0}x{1}\n", engine::Screen::width(), engine::Screen::height());
    text += engine::Format("屏幕分辨率安全区域:{0}\n", safeText);
    text += engine::Format("是否是小端字节序:{0}\n", NetConst().IsLittleEndian);
    text += engine::Format("电池电量:{0}\n", device.batteryLevel);
    text += engine::Format("电池状态:{0}", engine::BatteryStatusName(device.batteryStatus));
    return text;
}

void AssistDebugMgr::Init() {
    BaseMonoMgr::Init();
    // Logging is configured first, so the device report and the lines from creating the aids go
    // through a facade already set up.
    InitLog();
    PrintDeviceInfo();
    TryInitAssistConsole();
    TryInitAssistAppProfiler();
}

void AssistDebugMgr::InitLog() {
    LogUtil::EnableLog(AppConst().IsEnableLog,
                       [](const nlohmann::ordered_json& j) { return j.dump(); });
}

void AssistDebugMgr::PrintDeviceInfo() {
    LogUtil::Log(DeviceInfoText());
}

// Can be repeated: an aid that already exists is kept, and one that was not made gets another
// attempt.
void AssistDebugMgr::TryInitAll() {
    TryInitAssistConsole();
    TryInitAssistAppProfiler();
}

void AssistDebugMgr::TryInitAssistConsole() {
    if (AppConst().IsAssistDebug && AppConst().IsShowDebugConsole) InitAssistConsole();
}

void AssistDebugMgr::TryInitAssistAppProfiler() {
    if (AppConst().IsAssistDebug && AppConst().IsShowAppProfiler) InitAssistAppProfiler();
}

engine::GameObject* AssistDebugMgr::MakeChild(const char* name) {
    engine::GameObject* child = engine::GameObject::Create(name);
    child->transform()->SetParent(transform(), false);
    return child;
}

// The console shows the device id and the memory pages: it is made only in a development build.
void AssistDebugMgr::InitAssistConsole() {
    if (assistConsole_) return;
    // A refusal leaves the reference empty, so a later call asks again.
    if (!AllowDeveloperTool(Tag, "AssistConsole")) return;
    LogUtil::Log(std::string(Tag) + "Init AssistConsole");
    assistConsole_ = MakeChild("AssistConsole")->AddComponent<DebuggerConsoleMB>();
}

void AssistDebugMgr::InitAssistAppProfiler() {
    if (assistAppProfiler_) return;
    if (!AllowDeveloperTool(Tag, "AssistAppProfiler")) return;
    LogUtil::Log(std::string(Tag) + "Init AssistAppProfiler");
    engine::GameObject* child = MakeChild("AssistAppProfiler");
    child->set_layer(LayerIds::UI());
    assistAppProfiler_ = child->AddComponent<AssistAppProfilerMB>();
}

// Without a console the argument is not used: even false leads to InitAssistConsole. This path
// also skips the AppConst switches that TryInitAssistConsole checks, leaving the development-build
// check as the gate.
void AssistDebugMgr::EnabledDebuggerConsole(bool enabled) {
    if (auto* console = assistConsole_.get()) {
        console->set_enabled(enabled);
        return;
    }
    InitAssistConsole();
}

// Follows the same path as the console, so the argument matters only once the overlay exists.
void AssistDebugMgr::EnabledAssistAppProfiler(bool enabled) {
    if (auto* overlay = assistAppProfiler_.get()) {
        overlay->set_enabled(enabled);
        return;
    }
    InitAssistAppProfiler();
}

}  // namespace pelorim
