// The logical stages of the game (it runs in one engine scene; its "scenes" are stages numbered
// by int id) and the switch between them.
//
// SceneMgr holds the stages by id and the current one. A switch exits the old stage and enters
// the new one inside the call, closes the views that ask to close on a switch, and hands the
// rest to SceneSwitchMgr: after 0.1 s of game time the resource caches are released, unused
// assets unloaded and garbage collected, then the new stage's switch-complete step runs. The
// first stage completes one frame after it is entered, without clean-up.
//
// Overlapping switches: a switch started while another is still waiting replaces it, so only the
// newest completes (each completion announces its stage as the current one; an older one coming
// late would announce a stage that is no longer current).
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/routine.h"
#include "framework/core/mgr.h"
#include "framework/ui/base_app_state.h"

namespace pelorim {

class AssetLoader;

class SceneSwitchMgr : public BaseMonoMgr<SceneSwitchMgr> {
  public:
    using SwitchCompleteCallback = std::function<void(const std::any&)>;
    static constexpr float SwitchDelay = 0.1f;

    // One frame, then the completion.
    void SwitchInitialScene(int32_t stateId, SwitchCompleteCallback complete, std::any arg);
    // The delay, the clean-up, then the completion.
    void SwitchScene(int32_t stateId, SwitchCompleteCallback complete, std::any arg);
    // Whether a switch is waiting to complete.
    bool IsSwitching() const;

  private:
    void Begin(engine::Routine routine);
    static engine::Routine InitialRoutine(int32_t stateId, SwitchCompleteCallback complete,
                                          std::any arg);
    static engine::Routine SwitchRoutine(int32_t stateId, SwitchCompleteCallback complete,
                                         std::any arg);
    engine::RoutineHandle running_;
};

class SceneMgr : public BaseMgr<SceneMgr> {
  public:
    // Registers the stage under its StateId; a later stage with a taken id is ignored.
    void AddScene(std::shared_ptr<BaseAppState> scene);
    // Null, with an error line, for an id with no stage.
    std::shared_ptr<BaseAppState> GetScene(int32_t id) const;
    // Exits the current stage and enters the given one; false (with an error line) for none or
    // for the current one.
    bool SetScene(const std::shared_ptr<BaseAppState>& scene);
    void InitialMain(const std::any& arg = {});
    void SwitchScene(int32_t id, const std::any& arg = {});
    BaseAppState* CurrentScene() const { return current_.get(); }
    // -1 while no stage is current.
    int32_t CurrentSceneId() const { return current_ ? current_->StateId() : -1; }
    bool IsCurrentScene(int32_t id) const { return current_ && current_->StateId() == id; }
    AssetLoader* GetCurrSceneAssetLoader() const;
    int SceneCount() const { return static_cast<int>(order_.size()); }

    // Hands the audio manager the current stage's loader for the clips it does not keep.
    void Init() override;
    void Dispose() override;

  private:
    static SceneSwitchMgr::SwitchCompleteCallback CompletionOf(
        const std::shared_ptr<BaseAppState>& scene);
    std::map<int32_t, std::shared_ptr<BaseAppState>> scenes_;
    std::vector<int32_t> order_;
    std::shared_ptr<BaseAppState> current_;
};

}  // namespace pelorim
