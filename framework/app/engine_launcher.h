// Each static Instance reads null once its component is destroyed.
// The launch: the frame root's component, the launcher that switches logging on, sets up the
// on-device log viewer and the input event system and reads the app info, and the event system's
// holder.
#pragma once

#include <functional>

#include "engine/event_system.h"
#include "engine/log_viewer.h"
#include "engine/object.h"
#include "framework/components/engine_event_system.h"

namespace pelorim {

// The component of "[ZephrinFrame]", the parent of every framework object.
class ZephrinFrame : public engine::Component {
  public:
    static ZephrinFrame* Instance();
    void Awake() override;
};

class EngineLauncher : public engine::Component {
  public:
    static constexpr const char* LogViewerTemplate = "Preset/LogViewer/LogViewer";

    static EngineLauncher* Instance();

    // Runs the launch synchronously and ends by running the continuation once.
    void Init(std::function<void()> continuation);
    // Logging switch and serializer; the log viewer when its switch is on.
    void InitAssistSetting();

    engine::LogViewer* reporter() const { return reporter_.get(); }

  private:
    void LaunchEventSystem();

    engine::Ref<engine::LogViewer> reporter_;
    std::function<void()> continuation_;
};

}  // namespace pelorim
