/*
 * Shows and takes down the waiting overlay. Messages reach GameLoadingUICtrl, which holds at most
 * one view in view_. The view hides its indicator before opening, then two chained timers drive
 * it: Reveal shows the indicator and, if a wait was asked for, starts the timer for Finish, which
 * runs the action and closes the view.
 */
#include "game/platform/game_loading_ui.h"

#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/shell/feature_switches.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace {

// Null when the root is absent or of another type. Callers test for it, so the overlay then runs
// without its indicator.
CS603_gameWindows::com_gameLoading* Root(const BaseUI& view) {
    return dynamic_cast<CS603_gameWindows::com_gameLoading*>(view.RootComponent());
}

}  // namespace

void GameLoadingUI::OnConfig(UIConfig& config) {
    config.PackageName = "CS603_gameWindows";
    config.AssetName = "com_gameLoading";
    config.Layer = UILayer::System;
    config.IsModal = true;
    config.IsClickMaskClose = false;
    config.IsOpenAnim = false;
    config.IsCloseAnim = false;
    config.IsUpdate = false;
}

bool GameLoadingUI::IsIndicatorShown() const {
    auto* root = Root(*this);
    return root && root->m_child0 && root->m_child0->visible();
}

void GameLoadingUI::OnOpenBefore(const std::any&) {
    if (auto* root = Root(*this); root && root->m_child0) root->m_child0->set_visible(false);
}

void GameLoadingUI::OnOpen(const std::any& arg) {
    // A message without a DelayedAction gets waitTime 10 and no action. Opened at 0 s, such an
    // overlay shows its indicator at 0.5 s and closes at 5.5 s, since waitTime is only compared
    // with 0.
    if (const auto* request = std::any_cast<DelayedAction>(&arg))
        request_ = *request;
    else
        request_ = DelayedAction{DefaultWaitTime, nullptr};
    if (SimpleTimer* timer = TimerUtil::GetSimpleTimer())
        timer->AddTimer(RevealSeconds, Action(this, &GameLoadingUI::Reveal));
}

void GameLoadingUI::Reveal() {
    if (auto* root = Root(*this)) {
        if (root->m_child0) root->m_child0->set_visible(true);
        if (root->m_transition0) root->m_transition0->Play();
    }
    if (request_.waitTime > 0) {
        if (SimpleTimer* timer = TimerUtil::GetSimpleTimer())
            timer->AddTimer(FinishSeconds, Action(this, &GameLoadingUI::Finish));
    }
}

void GameLoadingUI::Finish() {
    // Kept alive through the close, which drops the controller's reference.
    auto self = shared_from_this();
    // The controller still holds this view here, so an open request handled during the action is
    // ignored.
    if (request_.action) request_.action();
    if (auto* ctrl = dynamic_cast<GameLoadingUICtrl*>(Ctrl()))
        ctrl->Close();
    else
        BaseUI::Close();
}

void GameLoadingUI::OnClose() {
    // A closed overlay never reveals itself again and never runs its action.
    if (SimpleTimer* timer = TimerUtil::GetSimpleTimer()) {
        // An Action built from the same object and method stands for the one added earlier. Both
        // are removed without asking which one is pending.
        timer->RemoveTimer(Action(this, &GameLoadingUI::Reveal));
        timer->RemoveTimer(Action(this, &GameLoadingUI::Finish));
    }
}

void GameLoadingUICtrl::Init() {
    if (FeatureSwitches().GameLoadingUIOn) BaseUICtrl::Init();
}

void GameLoadingUICtrl::Dispose() {
    // The switch is read again, so it must still have its value from Init for the two calls to
    // match.
    if (FeatureSwitches().GameLoadingUIOn) BaseUICtrl::Dispose();
}

void GameLoadingUICtrl::OnInit() {}

void GameLoadingUICtrl::OnDispose() {
    if (view_ && !view_->IsClose()) view_->Close();
    view_.reset();
}

void GameLoadingUICtrl::AddListener() {
    auto open = [this](const std::any& arg) { OnOpenUI(arg); };
    auto close = [this](const std::any& arg) { OnCloseUI(arg); };
    auto* ui = UICtrlMsgDispatcher::Instance();
    Subscriptions() +=
        ui->Subscribe(UICtrlMsg::OpenGameLoadingUIForUpdate,
                      Listener<std::any>(this, [open](const std::any&) { open({}); }));
    Subscriptions() += ui->Subscribe(UICtrlMsg::OpenGameLoadingUI, Listener<std::any>(this, open));
    Subscriptions() +=
        ui->Subscribe(UICtrlMsg::CloseGameLoadingUI, Listener<std::any>(this, close));
    auto* app = AppMsgDispatcher::Instance();
    Subscriptions() += app->Subscribe(
        AppMsg::ShowGameLoadingUI, Listener<std::any>(this, [open](const std::any&) { open({}); }));
    Subscriptions() += app->Subscribe(AppMsg::ShowGameLoadingUIFor, Listener<std::any>(this, open));
    Subscriptions() += app->Subscribe(AppMsg::HideGameLoadingUI, Listener<std::any>(this, close));
}

void GameLoadingUICtrl::OnOpenUI(const std::any& arg) {
    if (view_) return;
    // Stored before Open, so an open request handled during the opening is ignored.
    view_ = BaseUI::Make<GameLoadingUI>(this);
    view_->Open(arg);
}

void GameLoadingUICtrl::OnCloseUI(const std::any&) {
    if (!view_) return;
    // view_ is emptied before the close, so a close request handled meanwhile finds nothing to do.
    // The local reference keeps the view alive until Close returns.
    std::shared_ptr<GameLoadingUI> view = std::move(view_);
    if (!view->IsClose()) view->Close();
}

}  // namespace pelorim
