// The component of "[EngineEventSystem]": holds the engine's pointer event system and its input
// module, made from the template "Preset/EngineEventSystem/EngineEventSystem". The launch makes
// it; the UI manager takes the event system from it. `Instance` reads null once it is destroyed.
#pragma once

#include "engine/event_system.h"
#include "engine/object.h"

namespace pelorim {

class EngineEventSystem : public engine::Component {
  public:
    static constexpr const char* Template = "Preset/EngineEventSystem/EngineEventSystem";

    static EngineEventSystem* Instance();
    void Awake() override;
    void Init();

    engine::GameObject* eventObj() const { return eventObj_.get(); }
    engine::EventSystem* eventSystem() const { return eventSystem_.get(); }
    engine::StandaloneInputModule* inputModule() const { return inputModule_.get(); }

  private:
    engine::Ref<engine::GameObject> eventObj_;
    engine::Ref<engine::EventSystem> eventSystem_;
    engine::Ref<engine::StandaloneInputModule> inputModule_;
};

}  // namespace pelorim
