#include "framework/components/engine_event_system.h"

#include <string>

#include "engine/resources.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/plugin_platform.h"

namespace pelorim {

namespace {
struct EventSystemHolder {
    engine::Ref<EngineEventSystem> eventSystem;
};
}  // namespace

EngineEventSystem* EngineEventSystem::Instance() {
    return PerEngine<EventSystemHolder>().eventSystem.get();
}

void EngineEventSystem::Awake() {
    PerEngine<EventSystemHolder>().eventSystem = this;
    KeepAlive::Keep(this);
    Init();
}

void EngineEventSystem::Init() {
    engine::GameObject* obj = engine::Resources::InstantiatePrefab(Template, transform());
    if (!obj) {
        LogUtil::LogError("[EngineEventSystem]Missing template " + std::string(Template));
        return;
    }
    eventObj_ = obj;
    eventSystem_ = obj->GetComponent<engine::EventSystem>();
    inputModule_ = obj->GetComponent<engine::StandaloneInputModule>();
    LogUtil::Log("[EngineEventSystem]Init");
}

}  // namespace pelorim
