// The loading screen: a full-screen view with a progress bar that only moves forward and, on
// debug builds, a "TestServer" mark. Its controller opens and closes it on the framework's
// loading-screen messages and watches the start-up connection: when the game settings were asked
// for and no login succeeded within 5 s, or the configuration or an early server message could
// not be parsed, it asks for the reconnect window (which decides whether it really opens). It
// also shows the start-up's message box (AppMsg ShowMessageBox) above the screen.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"
#include "game/app/message_box_ui.h"

namespace pelorim {

namespace CS608_loading {
class com_loading;
}

class LoadingUICtrl;

class LoadingUI : public BaseUI {
  public:
    static constexpr const char* Name = "LoadingUI";
    static constexpr float StepDuration = 0.3f;

    explicit LoadingUI(LoadingUICtrl* owner = nullptr);

    // Tweens the bar to `value` over `duration` and then runs the callback; a value that is not
    // above the last one sent (or a missing bar) is ignored and the callback not run.
    void SetLoadingValue(int32_t value, float duration, std::function<void()> callback);
    // By the channel holder's type: "TestServer" for a local debug channel, empty for the net
    // channels.
    void RefreshServerMark();

    int32_t ShownValue() const { return shownValue_; }
    engine::ui::UiTextField* ServerMark() const { return serverMark_; }
    engine::ui::UiProgressBar* ProgressBar() const { return progressBar_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnUIDestroy() override;

    LoadingUICtrl* owner_;
    CS608_loading::com_loading* root_ = nullptr;
    engine::ui::UiTextField* serverMark_ = nullptr;
    engine::ui::UiProgressBar* progressBar_ = nullptr;
    int32_t shownValue_ = 0;
};

// The class the controller creates: it takes the mark and the bar from the generated binding and
// refreshes the mark when it opens.
class LoadingUIImpl final : public LoadingUI {
  public:
    using LoadingUI::LoadingUI;
    void SetProgress(int32_t percent) { SetLoadingValue(percent, StepDuration, nullptr); }

  protected:
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
};

class LoadingUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "LoadingUICtrl";
    static constexpr float SettingsWatchdogDelay = 5.0f;

    // The open view, or null.
    LoadingUIImpl* View() const { return view_.get(); }
    // The message box showing, or null.
    MessageBoxUI* MessageBox() const { return boxes_.View(); }

    void Init() override;
    void Dispose() override;

  protected:
    void OnInit() override {}
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    void OnProgress(const std::any& arg);
    void StartSettingsWatchdog();
    void StopSettingsWatchdog();
    void OnSettingsWatchdog();
    static void RequestReconnect();

    std::shared_ptr<LoadingUIImpl> view_;
    MessageBoxPresenter boxes_{this};
};

}  // namespace pelorim
