// A logical stage of the application (start-up, lobby, game). The stage manager enters, exits
// and completes the switch to a stage; the subclass acts in the hooks.
#pragma once

#include <any>
#include <cstdint>

namespace pelorim {

class AssetLoader;

class BaseAppState {
  public:
    BaseAppState() = default;
    BaseAppState(const BaseAppState&) = delete;
    BaseAppState& operator=(const BaseAppState&) = delete;
    virtual ~BaseAppState() = default;

    virtual int32_t StateId() const = 0;
    // The stage's preload list in the load pipeline.
    virtual int32_t PreloadId() const = 0;
    // The stage's own loader, made on first request and disposed with the stage.
    virtual AssetLoader* GetAssetLoader() = 0;

    // Shows the loading screen, then OnEnter.
    void Enter();
    void Exit() { OnExit(); }
    // Announces AppMsg.StageSwitched with the stage id, then OnSwitchSceneComplete.
    void SwitchSceneComplete(const std::any& arg);
    virtual void Dispose() = 0;

    static constexpr float HideLoadingDelay = 0.5f;

  protected:
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
    virtual void OnSwitchSceneComplete(const std::any& arg) = 0;
    // Hides the loading screen now, or half a second later when delayed.
    void HideLoadingUI(bool delayed);
};

}  // namespace pelorim
