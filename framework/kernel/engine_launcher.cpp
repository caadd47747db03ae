#include "framework/kernel/engine_launcher.h"

#include "engine/engine.h"
#include "engine/resources.h"
#include "framework/kernel/app_info.h"
#include "framework/kernel/frame_objects.h"
#include "framework/kernel/framework_tables.h"
#include "framework/kernel/log_util.h"
#include "framework/kernel/plugin_platform.h"
#include "framework/kernel/static_state.h"
#include "framework/util/engine_object_util.h"

namespace pelorim {

namespace {
struct Instances {
    engine::Ref<ZephrinFrame> frame;
    engine::Ref<EngineLauncher> launcher;
    engine::Ref<EngineEventSystem> eventSystem;
};
Instances g_instances;
const bool g_registered = (StaticState::OnReset([] { g_instances = Instances{}; }), true);

std::string CompactJson(const nlohmann::ordered_json& j) {
    return j.dump();
}
}  // namespace

ZephrinFrame* ZephrinFrame::Instance() {
    return g_instances.frame.get();
}
void ZephrinFrame::Awake() {
    g_instances.frame = this;
}

EngineLauncher* EngineLauncher::Instance() {
    return g_instances.launcher.get();
}

void EngineLauncher::Init(std::function<void()> continuation) {
    InitAssistSetting();
    LogUtil::LogFormat("[EngineLauncher]Awake Time:{0}", engine::Time::realtimeSinceStartup());
    g_instances.launcher = this;
    continuation_ = std::move(continuation);
    LaunchEventSystem();
    AppInfoLoader::Init();
    LogUtil::LogFormat("[EngineLauncher]ParseAppInfo Time:{0}",
                       engine::Time::realtimeSinceStartup());
    auto run = std::move(continuation_);
    continuation_ = nullptr;
    if (run) run();
}

void EngineLauncher::InitAssistSetting() {
    LogUtil::EnableLog(AssistSettings.EnableLog, CompactJson);
    if (!AssistSettings.ShowLogViewer) return;
    engine::GameObject* viewer =
        engine::Resources::InstantiatePrefab(LogViewerTemplate, transform());
    if (!viewer) {
        LogUtil::LogError(std::string("[EngineLauncher]Missing template ") + LogViewerTemplate);
        return;
    }
    viewer->SetActive(AssistSettings.EnableLog);
    reporter_ = viewer->GetComponent<engine::LogViewer>();
    if (reporter_) reporter_->numOfCircleToShow = AssistSettings.LogViewerCircles;
    LogUtil::LogFormat("[EngineLauncher]Init LogViewer, circles to show: {0}",
                       AssistSettings.LogViewerCircles);
}

void EngineLauncher::LaunchEventSystem() {
    engine::GameObject* obj = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
    obj->AddComponent<EngineEventSystem>();
    FrameObjects.EngineEventSystem = obj;
    if (ZephrinFrame* frame = ZephrinFrame::Instance())
        EngineObjectUtil::SetParent(obj, frame->gameObject());
    LogUtil::Log("[EngineLauncher]Launcher EngineEventSystem");
}

EngineEventSystem* EngineEventSystem::Instance() {
    return g_instances.eventSystem.get();
}

void EngineEventSystem::Awake() {
    g_instances.eventSystem = this;
    KeepAlive::Keep(this);
    Init();
}

void EngineEventSystem::Init() {
    engine::GameObject* obj = engine::Resources::InstantiatePrefab(Template, transform());
    if (!obj) {
        LogUtil::LogError(std::string("[EngineEventSystem]Missing template ") + Template);
        return;
    }
    eventObj_ = obj;
    eventSystem_ = obj->GetComponent<engine::EventSystem>();
    inputModule_ = obj->GetComponent<engine::StandaloneInputModule>();
    LogUtil::Log("[EngineEventSystem]Init");
}

}  // namespace pelorim
