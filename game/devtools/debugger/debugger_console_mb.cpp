#include "game/devtools/debugger/debugger_console_mb.h"

#include <fmt/format.h>

#include <functional>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/gui.h"
#include "engine/prefs.h"
#include "framework/core/engine_state.h"
#include "game/devtools/debugger/info_windows.h"
#include "game/devtools/debugger/memory_windows.h"
#include "game/devtools/debugger/settings_windows.h"

namespace pelorim {

using engine::GUI;

namespace {
struct DebuggerKey {};
engine::Ref<DebuggerConsoleMB>& DebuggerSlot() {
    return EngineSlot<DebuggerKey, engine::Ref<DebuggerConsoleMB>>();
}
}  // namespace

DebuggerConsoleMB* DebuggerConsoleMB::Debugger() {
    return DebuggerSlot().get();
}

DebuggerConsoleMB::DebuggerConsoleMB() {
    auto console = std::make_unique<ConsoleWindow>(logNodePool_);
    consoleWindow_ = console.get();
    windows_.emplace_back("Console", std::move(console));
    windows_.emplace_back("GM/Frame", std::make_unique<GmFrameWindow>());
    windows_.emplace_back("GM/Logic", std::make_unique<GmLogicWindow>());
    windows_.emplace_back("GM/Game", std::make_unique<GmGameWindow>());
    windows_.emplace_back("Information/System", std::make_unique<SystemInfoWindow>());
    windows_.emplace_back("Information/Environment", std::make_unique<EnvironmentInfoWindow>());
    windows_.emplace_back("Information/Screen", std::make_unique<ScreenInfoWindow>());
    windows_.emplace_back("Information/Graphics", std::make_unique<GraphicsInfoWindow>());
    windows_.emplace_back("Information/Other/Scene", std::make_unique<SceneInfoWindow>());
    windows_.emplace_back("Information/Other/Path", std::make_unique<PathInfoWindow>());
    windows_.emplace_back("Information/Other/Time", std::make_unique<TimeInfoWindow>());
    windows_.emplace_back("Information/Other/Quality", std::make_unique<QualityInfoWindow>());
    windows_.emplace_back("Information/Other/Web Player", std::make_unique<WebPlayerInfoWindow>());
    windows_.emplace_back("Profiler/Summary", std::make_unique<ProfilerInfoWindow>());
    windows_.emplace_back("Profiler/Memory/Summary", std::make_unique<MemorySummaryWindow>());
    using engine::ObjectKind;
    const std::pair<ObjectKind, const char*> kinds[] = {
        {ObjectKind::All, "Object"},          {ObjectKind::Texture, "Texture"},
        {ObjectKind::Mesh, "Mesh"},           {ObjectKind::Material, "Material"},
        {ObjectKind::Shader, "Shader"},       {ObjectKind::AnimationClip, "AnimationClip"},
        {ObjectKind::AudioClip, "AudioClip"}, {ObjectKind::Font, "Font"},
        {ObjectKind::TextAsset, "TextAsset"}, {ObjectKind::ScriptableObject, "ScriptableObject"},
    };
    for (const auto& [kind, name] : kinds) {
        const std::string page = kind == ObjectKind::All ? "All" : name;
        windows_.emplace_back("Profiler/Memory/" + page,
                              std::make_unique<MemorySampleWindow>(kind, name));
    }
    windows_.emplace_back("Other/Settings", std::make_unique<DebuggerSettingsWindow>());
}

DebuggerConsoleMB::~DebuggerConsoleMB() = default;

void DebuggerConsoleMB::Awake() {
    DebuggerSlot() = engine::Ref<DebuggerConsoleMB>(this);
    manager_ = std::make_unique<DebuggerManager>();
    manager_->set_ActiveWindow(true);
    fpsCounter_ = std::make_unique<DebuggerFpsCounter>(0.5f);
}

void DebuggerConsoleMB::Start() {
    for (auto& [path, window] : windows_) RegisterDebuggerWindow(path, window.get(), {});
}

void DebuggerConsoleMB::OnDestroy() {
    // The windows go with the component; the log page stops listening first.
    if (consoleWindow_) consoleWindow_->Shutdown();
    if (DebuggerSlot().get() == this) DebuggerSlot().reset();
}

void DebuggerConsoleMB::Update() {
    const float elapsed = engine::Time::deltaTime();
    const float realElapsed = engine::Time::unscaledDeltaTime();
    if (manager_) manager_->Tick(elapsed, realElapsed);
    if (fpsCounter_) fpsCounter_->Tick(elapsed, realElapsed);
}

void DebuggerConsoleMB::OnGUI() {
    if (!manager_ || !manager_->ActiveWindow()) return;
    const engine::Vector2 savedScale = GUI::scale();
    GUI::set_scale(engine::Vector2{windowScale_, windowScale_});
    // The pages may resize the window while it draws; only the drag is taken from the result.
    auto draw = [](engine::Rect& rect, const std::function<void()>& content, const char* title) {
        const engine::Rect before = rect;
        const engine::Rect moved = GUI::Window(
            0, rect, [&](int) { content(); }, title);
        rect.x += moved.x - before.x;
        rect.y += moved.y - before.y;
    };
    if (showFullWindow_) {
        draw(
            windowRect_, [this] { DrawWindow(); }, "<b>ZephrinFrame Debugger</b>");
    } else {
        draw(
            iconRect_, [this] { DrawIcon(); }, "<b>Debugger</b>");
    }
    GUI::set_scale(savedScale);
}

void DebuggerConsoleMB::DrawWindow() {
    GUI::DragWindow(DragRect);
    DrawDebuggerWindowGroup(manager_->DebuggerWindowRoot(), true);
}

void DebuggerConsoleMB::DrawDebuggerWindowGroup(IDebuggerWindowGroup& group, bool isRoot) {
    std::vector<std::string> texts;
    for (const auto& name : group.GetDebuggerWindowNames())
        texts.push_back(fmt::format("<b>{}</b>", name));
    if (isRoot) texts.emplace_back("<b>Close</b>");
    // A group without a selected child (an index past the end after a removal) marks no tab, so
    // that the toolbar's unchanged answer is never read as the Close tab.
    IDebuggerWindow* selected = group.SelectedWindow();
    const int chosen =
        GUI::Toolbar(selected ? group.SelectedIndex() : -1, texts,
                     engine::GUISize{static_cast<float>(engine::Screen::width()), 30});
    if (chosen >= group.DebuggerWindowCount()) {
        showFullWindow_ = false;
        return;
    }
    if (!selected) return;
    if (chosen != group.SelectedIndex()) {
        selected->OnLeave();
        group.set_SelectedIndex(chosen);
        selected = group.SelectedWindow();
        selected->OnEnter();
    }
    if (auto* child = dynamic_cast<IDebuggerWindowGroup*>(selected))
        DrawDebuggerWindowGroup(*child, false);
    if (!showFullWindow_) return;
    selected->OnDraw();
}

void DebuggerConsoleMB::DrawIcon() {
    GUI::DragWindow(DragRect);
    GUI::Space(5);
    ConsoleWindow& console = *consoleWindow_;
    console.RefreshCounts();
    DebuggerColor color = console.InfoColor();
    if (console.FatalCount() > 0) {
        color = console.FatalColor();
    } else if (console.ErrorCount() > 0) {
        color = console.ErrorColor();
    } else if (console.WarningCount() > 0) {
        color = console.WarningColor();
    }
    const float fps = fpsCounter_ ? fpsCounter_->CurrentFps() : 0;
    const std::string text = fmt::format("<color=#{}><b>FPS: {:.2f}</b></color>", color.Hex(), fps);
    if (GUI::Button(text, engine::GUISize{80, 30})) showFullWindow_ = true;
}

bool DebuggerConsoleMB::ActiveWindow() const {
    return manager_ && manager_->ActiveWindow();
}

void DebuggerConsoleMB::set_ActiveWindow(bool on) {
    if (manager_) manager_->set_ActiveWindow(on);
}

void DebuggerConsoleMB::set_WindowScale(float scale) {
    windowScale_ = scale;
    engine::PlayerPrefs::SetFloat(WindowScaleKey, scale);
}

void DebuggerConsoleMB::RegisterDebuggerWindow(const std::string& path, IDebuggerWindow* window,
                                               const std::vector<std::string>& args) {
    manager_->RegisterDebuggerWindow(path, window, args);
}

bool DebuggerConsoleMB::UnregisterDebuggerWindow(const std::string& path) {
    return manager_->UnregisterDebuggerWindow(path);
}

IDebuggerWindow* DebuggerConsoleMB::GetDebuggerWindow(const std::string& path) {
    return manager_->GetDebuggerWindow(path);
}

bool DebuggerConsoleMB::SelectDebuggerWindow(const std::string& path) {
    return manager_->SelectDebuggerWindow(path);
}

void DebuggerConsoleMB::ResetLayout() {
    iconRect_ = DefaultIconRect;
    windowRect_ = DefaultWindowRect;
    set_WindowScale(DefaultWindowScale);
}

void DebuggerConsoleMB::GetRecentLogs(std::vector<ConsoleLogNode>* results) const {
    consoleWindow_->GetRecentLogs(results);
}

void DebuggerConsoleMB::GetRecentLogs(std::vector<ConsoleLogNode>* results, int count) const {
    consoleWindow_->GetRecentLogs(results, count);
}

}  // namespace pelorim
