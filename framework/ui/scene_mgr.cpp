/*
 * Changes the current stage at once and finishes the change later in an engine routine. SceneMgr
 * validates the target, exits and enters stages, then passes SceneSwitchMgr a completion callback
 * together with the caller's argument. SceneSwitchMgr keeps one routine handle, so at most one
 * completion is pending. A refused change returns before any routine is started, which leaves a
 * pending switch untouched.
 */
#include "framework/ui/scene_mgr.h"

#include <string>

#include "engine/engine.h"
#include "engine/garbage_collector.h"
#include "engine/routine.h"
#include "framework/components/audio_mgr.h"
#include "framework/core/log_util.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"

namespace pelorim {

// ---- switch routines ----

void SceneSwitchMgr::Begin(engine::Routine routine) {
    auto& routines = engine::Engine::Get().routines();
    // The switch still waiting is replaced: only the newest one completes.
    if (routines.IsRunning(running_)) routines.Stop(running_);
    running_ = routines.Start(this, std::move(routine));
}

bool SceneSwitchMgr::IsSwitching() const {
    return engine::Engine::Get().routines().IsRunning(running_);
}

void SceneSwitchMgr::SwitchInitialScene(int32_t stateId, SwitchCompleteCallback complete,
                                        std::any arg) {
    Begin(InitialRoutine(stateId, std::move(complete), std::move(arg)));
}

void SceneSwitchMgr::SwitchScene(int32_t stateId, SwitchCompleteCallback complete, std::any arg) {
    Begin(SwitchRoutine(stateId, std::move(complete), std::move(arg)));
}

// Parameters are taken by value because the coroutine outlives the call: its frame must own the
// callback and argument across the wait.
engine::Routine SceneSwitchMgr::InitialRoutine(int32_t, SwitchCompleteCallback complete,
                                               std::any arg) {
    co_await engine::WaitForNextFrame();
    if (complete) complete(arg);
}

engine::Routine SceneSwitchMgr::SwitchRoutine(int32_t, SwitchCompleteCallback complete,
                                              std::any arg) {
    co_await engine::WaitForSeconds(SwitchDelay);
    ResMgr* res = ResMgr::Instance();
    res->BeforeSceneSwitch();
    res->ClearDynamicAssets();
    std::shared_ptr<engine::AsyncOperation> unload = res->UnloadUnusedAssets(true);
    if (unload) {
        // The predicate captures its own handle, which keeps the operation alive while it is
        // polled. A null operation skips the wait.
        engine::WaitUntil unloaded([unload] { return unload->isDone(); });
        co_await unloaded;
    }
    engine::GarbageCollector::Collect();
    if (complete) complete(arg);
}

// ---- stages ----

void SceneMgr::AddScene(std::shared_ptr<BaseAppState> scene) {
    if (!scene || scenes_.count(scene->StateId()) != 0) return;
    order_.push_back(scene->StateId());
    // `std::move` is only a cast here; the handle is emptied by the assignment itself, after
    // StateId has been read for the key.
    scenes_[scene->StateId()] = std::move(scene);
}

std::shared_ptr<BaseAppState> SceneMgr::GetScene(int32_t id) const {
    auto it = scenes_.find(id);
    if (it == scenes_.end()) {
        LogUtil::LogError("[SceneMgr]No Have This Scene: " + std::to_string(id));
        return nullptr;
    }
    return it->second;
}

bool SceneMgr::SetScene(const std::shared_ptr<BaseAppState>& scene) {
    if (!scene) {
        LogUtil::LogError("[SceneMgr]Set Scene Failed: Scene Is Null");
        return false;
    }
    if (scene == current_) {
        LogUtil::LogError("[SceneMgr]Set Scene Failed: Switch Repetitive Scene");
        return false;
    }
    // The old stage is still current during its Exit, and the new one is already current when its
    // Enter runs, so either can ask SceneMgr for itself.
    if (current_) current_->Exit();
    current_ = scene;
    scene->Enter();
    return true;
}

SceneSwitchMgr::SwitchCompleteCallback SceneMgr::CompletionOf(
    const std::shared_ptr<BaseAppState>& scene) {
    // Held weakly, so a pending switch does not keep a dropped stage alive; its completion then
    // does nothing.
    std::weak_ptr<BaseAppState> weak = scene;
    return [weak](const std::any& arg) {
        if (auto s = weak.lock()) s->SwitchSceneComplete(arg);
    };
}

void SceneMgr::InitialMain(const std::any& arg) {
    // With no stages this returns quietly. Otherwise the first stage must have id 0.
    if (scenes_.empty()) return;
    LogUtil::LogFormat("[SceneMgr]Start To Init Main Scene {0} Idx", 0);
    auto scene = GetScene(0);
    if (!SetScene(scene)) return;
    SceneSwitchMgr::Instance()->SwitchInitialScene(0, CompletionOf(scene), arg);
}

void SceneMgr::SwitchScene(int32_t id, const std::any& arg) {
    LogUtil::LogFormat("[SceneMgr]Switch Scene To {0} Idx", id);
    auto scene = GetScene(id);
    if (!SetScene(scene)) return;
    if (UIMgr* ui = UIMgr::Existing()) ui->SwitchSceneCloseAllUI();
    SceneSwitchMgr::Instance()->SwitchScene(id, CompletionOf(scene), arg);
}

AssetLoader* SceneMgr::GetCurrSceneAssetLoader() const {
    return current_ ? current_->GetAssetLoader() : nullptr;
}

void SceneMgr::Init() {
    BaseMgr::Init();
    // Looks the manager up on each call instead of capturing `this`, so the source gives null once
    // no manager exists.
    AudioMgr::SetCurrSceneAssetLoaderSource([] {
        SceneMgr* scenes = SceneMgr::Existing();
        return scenes ? scenes->GetCurrSceneAssetLoader() : nullptr;
    });
}

void SceneMgr::Dispose() {
    BaseMgr::Dispose();
    // The audio source is cut before the stages go, so no loader is requested from a stage being
    // disposed.
    AudioMgr::SetCurrSceneAssetLoaderSource(nullptr);
    // Follows registration order, which the map does not keep: stages added as 2, 0, 1 are
    // disposed as 2, 0, 1.
    for (int32_t id : order_)
        if (auto it = scenes_.find(id); it != scenes_.end()) it->second->Dispose();
    scenes_.clear();
    order_.clear();
    current_.reset();
}

}  // namespace pelorim
