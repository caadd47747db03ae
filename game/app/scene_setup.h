// The game's logical stages and their registration with the stage manager. Stage 0 (MainScene)
// runs the boot pipeline behind the loading screen and ends in the lobby; stages 1 (LobbyScene)
// and 2 (GameScene) preload their (empty) tables and show themselves, but nothing switches to
// them: the lobby and the board both run inside stage 0.
#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "framework/core/subscription.h"
#include "framework/res/asset_type.h"
#include "framework/ui/base_app_state.h"

namespace pelorim {

class SceneSetup {
  public:
    // GameScene (2), LobbyScene (1), MainScene (0); an id already taken keeps its stage.
    static void RegisterStages();
};

class MainScene final : public BaseAppState {
  public:
    static constexpr int32_t Id = 0;
    // The offline attempt of the weak-network switch waits this long after the login started.
    static constexpr float WeakNetworkAttemptDelay = 6.0f;
    // The cap of the "loading_time" timed event, in milliseconds.
    static constexpr int64_t LoadingTimeCapMs = 120000;

    int32_t StateId() const override { return Id; }
    int32_t PreloadId() const override { return Id; }
    AssetLoader* GetAssetLoader() override;
    void Dispose() override;

  protected:
    void OnEnter() override;
    void OnExit() override;
    void OnSwitchSceneComplete(const std::any& arg) override;

  private:
    static void HideSplashPage();
    void StartUpAppProcess();
    void AssetsInit();
    void PermanentAssetsInit();
    void ConnectLogin();
    void AttemptWeakNetworkMode();
    void PreferencesInit();
    void ConfigInit();
    void PreloadStart();
    void OnPreloadDone();
    void OnProgressComplete();
    void ShowLobby();
    void ShowScene();
    // Ends the listeners of the running step (each done-message is taken once).
    void StopListening() { step_.Clear(); }

    AssetTable preload_;
    SubscriptionList step_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Stages 1 and 2: they differ only in their id, loading text and log line.
class PreloadScene : public BaseAppState {
  public:
    int32_t PreloadId() const override { return StateId(); }
    void Dispose() override;

  protected:
    PreloadScene(const char* loadingText, const char* showLine)
        : loadingText_(loadingText), showLine_(showLine) {}
    void OnEnter() override;
    void OnExit() override;
    void OnSwitchSceneComplete(const std::any& arg) override;
    // The stage class's loader slot.
    virtual std::unique_ptr<AssetLoader>& LoaderSlot() = 0;
    AssetLoader* LoaderOf();

    AssetTable preload_;

  private:
    const char* loadingText_;
    const char* showLine_;
    SubscriptionList listening_;
};

class LobbyScene final : public PreloadScene {
  public:
    static constexpr int32_t Id = 1;
    LobbyScene() : PreloadScene("加载大厅", "[LobbyScene]ShowScene") {}
    int32_t StateId() const override { return Id; }
    AssetLoader* GetAssetLoader() override { return LoaderOf(); }

  protected:
    std::unique_ptr<AssetLoader>& LoaderSlot() override;
};

class GameScene final : public PreloadScene {
  public:
    static constexpr int32_t Id = 2;
    GameScene() : PreloadScene("加载玩法", "[GameScene]ShowScene") {}
    int32_t StateId() const override { return Id; }
    AssetLoader* GetAssetLoader() override { return LoaderOf(); }

  protected:
    void OnExit() override;
    std::unique_ptr<AssetLoader>& LoaderSlot() override;
};

}  // namespace pelorim
