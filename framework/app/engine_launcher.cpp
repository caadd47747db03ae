#include "framework/app/engine_launcher.h"

#include "engine/engine.h"
#include "engine/resources.h"
#include "framework/core/app_info.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/engine_state.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_tables.h"
#include "framework/core/log_util.h"
#include "framework/core/plugin_platform.h"

namespace pelorim {

namespace {
struct Instances {
    engine::Ref<ZephrinFrame> frame;
    engine::Ref<EngineLauncher> launcher;
};
Instances& Launched() {
    return PerEngine<Instances>();
}

std::string CompactJson(const nlohmann::ordered_json& j) {
    return j.dump();
}
}  // namespace

ZephrinFrame* ZephrinFrame::Instance() {
    return Launched().frame.get();
}
void ZephrinFrame::Awake() {
    Launched().frame = this;
}

EngineLauncher* EngineLauncher::Instance() {
    return Launched().launcher.get();
}

void EngineLauncher::Init(std::function<void()> continuation) {
    InitAssistSetting();
    LogUtil::LogFormat("[EngineLauncher]Awake Time:{0}", engine::Time::realtimeSinceStartup());
    Launched().launcher = this;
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
    LogUtil::EnableLog(AssistSettings().EnableLog, CompactJson);
    if (!AssistSettings().ShowLogViewer) return;
    engine::GameObject* viewer =
        engine::Resources::InstantiatePrefab(LogViewerTemplate, transform());
    if (!viewer) {
        LogUtil::LogError("[EngineLauncher]Missing template " + std::string(LogViewerTemplate));
        return;
    }
    viewer->SetActive(AssistSettings().EnableLog);
    reporter_ = viewer->GetComponent<engine::LogViewer>();
    if (reporter_) reporter_->numOfCircleToShow = AssistSettings().LogViewerCircles;
    LogUtil::LogFormat("[EngineLauncher]Init LogViewer, circles to show: {0}",
                       AssistSettings().LogViewerCircles);
}

void EngineLauncher::LaunchEventSystem() {
    engine::GameObject* obj = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
    obj->AddComponent<EngineEventSystem>();
    FrameObjects().EngineEventSystem = obj;
    if (ZephrinFrame* frame = ZephrinFrame::Instance())
        EngineObjectUtil::SetParent(obj, frame->gameObject());
    LogUtil::Log("[EngineLauncher]Launcher EngineEventSystem");
}

}  // namespace pelorim
