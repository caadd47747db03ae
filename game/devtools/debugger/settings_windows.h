// The console's settings page and the three GM pages built on it: the window's width, height and
// scale (stored at once as preferences), scale presets, "Reset Layout", the on-device log viewer
// and "Quit". The settings page restores the stored size and scale when the console starts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/devtools/debugger/debugger_window.h"

namespace pelorim {

class DebuggerConsoleMB;

// The content the four pages share; each page decides its title, its first row, whether a width
// change is logged and the space before "Quit".
class SettingsPageBase : public ScrollableDebuggerWindow {
  public:
    // Binds the console; "Debugger component is invalid." when there is none.
    void Initialize(const std::vector<std::string>& args) override;

  protected:
    void OnDrawScrollableWindow() override;
    virtual std::string Title() const { return "<b>Window Settings</b>"; }
    virtual void DrawFirstRow();
    virtual bool LogsWidthChange() const { return true; }
    virtual float SpaceBeforeQuit() const { return 5; }
    DebuggerConsoleMB* console_ = nullptr;

  private:
    // One "-", slider, "+" row; answers the value clamped to [minValue, maxValue].
    static float DrawValueRow(const std::string& label, const std::string& name, float value,
                              float step, float minValue, float maxValue);
    void DrawSizeRows();
    void OpenReporter();
};

class DebuggerSettingsWindow final : public SettingsPageBase {
  public:
    // Also restores the stored width, height and scale, and puts both windows at 10, 10.
    void Initialize(const std::vector<std::string>& args) override;
    float StoredWidth() const { return width_; }
    float StoredHeight() const { return height_; }

  protected:
    bool LogsWidthChange() const override { return false; }
    float SpaceBeforeQuit() const override { return 15; }

  private:
    float width_ = 0, height_ = 0;
};

class GmFrameWindow final : public SettingsPageBase {};
class GmGameWindow final : public SettingsPageBase {};

// A row of three free text fields and a "执行命令" button with no action in place of the position
// row.
class GmLogicWindow final : public SettingsPageBase {
  public:
    const std::array<std::string, 3>& Texts() const { return texts_; }

  protected:
    std::string Title() const override { return "<b>框架GM命令</b>"; }
    void DrawFirstRow() override;

  private:
    std::array<std::string, 3> texts_;
};

}  // namespace pelorim
