// The in-game loading overlay: a modal mask that blocks input while the game waits (a purchase, a
// server check, a rewarded video being prepared, a reconnect), with a small indicator that shows
// only half a second after the opening, so short waits show the mask alone. When the request asks
// for a wait time above 0 the overlay closes itself 5 s after the indicator showed, running the
// request's action first; the action runs only on that time-out, never when the overlay is
// closed by a message. The controller opens one overlay at a time and ignores a second opening
// (and its action) while one is showing. Main thread only.
#pragma once

#include <any>
#include <memory>

#include "framework/app/app_facade.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"

namespace pelorim {

class GameLoadingUICtrl;

class GameLoadingUI final : public BaseUI {
  public:
    static constexpr float RevealSeconds = 0.5f;
    static constexpr float FinishSeconds = 5.0f;
    static constexpr float DefaultWaitTime = 10.0f;

    GameLoadingUI() : BaseUI("GameLoadingUI") {}

    bool IsIndicatorShown() const;
    const DelayedAction& Request() const { return request_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnOpenBefore(const std::any& arg) override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;

  private:
    void Reveal();
    void Finish();

    DelayedAction request_;
};

class GameLoadingUICtrl final : public BaseUICtrl {
  public:
    // Both run only while the GameLoadingUIOn switch is on.
    void Init() override;
    void Dispose() override;

    // The view now open, or null.
    GameLoadingUI* View() const { return view_.get(); }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    std::shared_ptr<GameLoadingUI> view_;
};

}  // namespace pelorim
