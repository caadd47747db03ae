// The console's information pages: rows of a title and a value, read afresh from the engine at
// every GUI event. Only the quality page changes anything: it can switch the quality level.
#pragma once

#include <string>

#include "game/devtools/debugger/debugger_window.h"

namespace pelorim {

// Value texts the pages share.
struct InfoText {
    static std::string Battery(float level);       // "Unavailable" below 0, else "50 %"
    static std::string SleepTimeout(int timeout);  // "Never Sleep", "System Setting" or the number
    static std::string TimeScale(float scale);     // "0.5 [Slower]"
    static std::string ShaderLevel(int level);     // "Shader Model 4.5"
};

class SystemInfoWindow final : public ScrollableDebuggerWindow {
  protected:
    void OnDrawScrollableWindow() override;
};
class EnvironmentInfoWindow final : public ScrollableDebuggerWindow {
  protected:
    void OnDrawScrollableWindow() override;
};
class ScreenInfoWindow final : public ScrollableDebuggerWindow {
  protected:
    void OnDrawScrollableWindow() override;
};
class GraphicsInfoWindow final : public ScrollableDebuggerWindow {
  protected:
    void OnDrawScrollableWindow() override;
};
class SceneInfoWindow final : public ScrollableDebuggerWindow {
  protected:
    void OnDrawScrollableWindow() override;
};
class PathInfoWindow final : public ScrollableDebuggerWindow {
  protected:
    void OnDrawScrollableWindow() override;
};
class TimeInfoWindow final : public ScrollableDebuggerWindow {
  protected:
    void OnDrawScrollableWindow() override;
};
class QualityInfoWindow final : public ScrollableDebuggerWindow {
  public:
    bool ApplyExpensiveChanges() const { return applyExpensiveChanges_; }

  protected:
    void OnDrawScrollableWindow() override;

  private:
    bool applyExpensiveChanges_ = false;
};
class WebPlayerInfoWindow final : public ScrollableDebuggerWindow {
  protected:
    void OnDrawScrollableWindow() override;
};

}  // namespace pelorim
