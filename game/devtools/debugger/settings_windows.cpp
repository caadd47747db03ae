#include "game/devtools/debugger/settings_windows.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/format.h"
#include "engine/gui.h"
#include "engine/log_viewer.h"
#include "engine/prefs.h"
#include "framework/core/frame_objects.h"
#include "framework/core/log_util.h"
#include "game/devtools/debugger/debugger_console_mb.h"

namespace pelorim {

using engine::GUI;
using engine::GUISize;

void SettingsPageBase::Initialize(const std::vector<std::string>&) {
    console_ = DebuggerConsoleMB::Debugger();
    if (!console_) LogUtil::LogError("Debugger component is invalid.");
}

void DebuggerSettingsWindow::Initialize(const std::vector<std::string>& args) {
    SettingsPageBase::Initialize(args);
    if (!console_) return;
    const engine::Rect defaults = DebuggerConsoleMB::DefaultWindowRect;
    width_ = engine::PlayerPrefs::GetFloat(DebuggerConsoleMB::WidthKey, defaults.width);
    height_ = engine::PlayerPrefs::GetFloat(DebuggerConsoleMB::HeightKey, defaults.height);
    const float scale = engine::PlayerPrefs::HasKey(DebuggerConsoleMB::WindowScaleKey)
                            ? engine::PlayerPrefs::GetFloat(DebuggerConsoleMB::WindowScaleKey)
                            : DebuggerConsoleMB::DefaultWindowScale;
    console_->set_WindowScale(scale);
    console_->set_IconRect(DebuggerConsoleMB::DefaultIconRect);
    console_->set_WindowRect(engine::Rect{defaults.x, defaults.y, width_, height_});
}

void SettingsPageBase::DrawFirstRow() {
    GUI::BeginHorizontal();
    GUI::Label("Position:", GUISize{60, 0});
    GUI::Label("Drag window caption to move position.");
    GUI::EndHorizontal();
}

void GmLogicWindow::DrawFirstRow() {
    GUI::BeginHorizontal();
    for (size_t i = 0; i < texts_.size(); ++i) {
        GUI::SetNextControlName("GM Text " + std::to_string(i + 1));
        texts_[i] = GUI::TextField(texts_[i], GUISize{100, 0});
    }
    // The command row runs nothing yet.
    GUI::Button("执行命令", GUISize{80, 0});
    GUI::EndHorizontal();
}

float SettingsPageBase::DrawValueRow(const std::string& label, const std::string& name, float value,
                                     float step, float minValue, float maxValue) {
    // A screen too small for the limits (the upper one comes from its size) leaves the row at
    // its lower limit rather than with an empty range.
    maxValue = std::max(maxValue, minValue);
    GUI::BeginHorizontal();
    GUI::Label(label, GUISize{60, 0});
    GUI::SetNextControlName(name + " -");
    if (GUI::RepeatButton("-", GUISize{30, 0})) value -= step;
    GUI::SetNextControlName(name);
    value = GUI::HorizontalSlider(value, minValue, maxValue);
    GUI::SetNextControlName(name + " +");
    if (GUI::RepeatButton("+", GUISize{30, 0})) value += step;
    GUI::EndHorizontal();
    return std::clamp(value, minValue, maxValue);
}

void SettingsPageBase::DrawSizeRows() {
    engine::Rect rect = console_->WindowRect();
    const float width = DrawValueRow("Width:", "Width", rect.width, 1, 100,
                                     static_cast<float>(engine::Screen::width()) - 20);
    if (width != rect.width) {
        if (LogsWidthChange()) LogUtil::LogWarning(engine::FormatArg(width).ToString());
        engine::PlayerPrefs::SetFloat(DebuggerConsoleMB::WidthKey, width);
        rect.width = width;
        console_->set_WindowRect(rect);
    }
    const float height = DrawValueRow("Height:", "Height", rect.height, 1, 100,
                                      static_cast<float>(engine::Screen::height()) - 20);
    if (height != rect.height) {
        engine::PlayerPrefs::SetFloat(DebuggerConsoleMB::HeightKey, height);
        rect.height = height;
        console_->set_WindowRect(rect);
    }
    const float scale = DrawValueRow("Scale:", "Scale", console_->WindowScale(), 0.01f, 0.5f, 4.0f);
    if (scale != console_->WindowScale()) console_->set_WindowScale(scale);
}

void SettingsPageBase::OnDrawScrollableWindow() {
    GUI::Label(Title());
    GUI::BeginVertical("box");
    DrawFirstRow();
    if (console_) {
        DrawSizeRows();
        GUI::BeginHorizontal();
        static constexpr std::array<const char*, 8> Presets = {"0.5x", "1.0x", "1.5x", "2.0x",
                                                               "2.5x", "3.0x", "3.5x", "4.0x"};
        for (size_t i = 0; i < Presets.size(); ++i) {
            if (GUI::Button(Presets[i], GUISize{0, 60}))
                console_->set_WindowScale(0.5f * static_cast<float>(i + 1));
        }
        GUI::EndHorizontal();
        if (GUI::Button("Reset Layout", GUISize{0, 30})) {
            engine::PlayerPrefs::DeleteKey(DebuggerConsoleMB::WidthKey);
            engine::PlayerPrefs::DeleteKey(DebuggerConsoleMB::HeightKey);
            engine::PlayerPrefs::DeleteKey(DebuggerConsoleMB::WindowScaleKey);
            console_->ResetLayout();
        }
        GUI::Space(15);
        if (GUI::Button("Open Reporter", GUISize{0, 30})) OpenReporter();
        GUI::Space(SpaceBeforeQuit());
        if (GUI::Button("Quit", GUISize{0, 30})) console_->set_enabled(false);
    }
    GUI::EndVertical();
}

// The launcher keeps the on-device log viewer under "[ZephrinFrame]/[Launcher]".
void SettingsPageBase::OpenReporter() {
    engine::GameObject* frame = engine::GameObject::Find(FrameObjectsTable::FrameRootName);
    if (!frame) return;
    for (const auto& child : frame->children()) {
        if (child->name() != FrameObjectsTable::LauncherName) continue;
        if (auto* viewer = child->GetComponentInChildren<engine::LogViewer>()) viewer->Show();
        return;
    }
}

}  // namespace pelorim
