/*
 * Carries the player's choice through in one pass: a button tap goes from the window to its
 * controller, which switches automatic reconnecting on or off in NetworkErrorCtrl, then the
 * remember flag goes to the model and the window asks to close. Meanwhile the state text is
 * re-read at a fixed interval. The controller owns the one window and closes it when it is itself
 * disposed.
 */
#include "game/lobby/network_error_ui_ctrl.h"

#include "engine/engine.h"
#include "framework/core/dispatchers.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/reconnect_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "game/lobby/window_util.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

// ---- NetworkErrorUI ----

void NetworkErrorUI::OnConfig(UIConfig& config) {
    config.PackageName = "CS603_gameWindows";
    config.AssetName = "com_networkError";
    config.Layer = UILayer::System;
    config.IsModal = true;
    config.MaskColor = UIMaskColor;
    // A tap beside the window does not close it, so the player has to pick one of the two buttons.
    config.IsClickMaskClose = false;
    config.IsUpdate = true;
    config.IsOpenAnim = false;
    config.IsCloseAnim = false;
}

void NetworkErrorUI::OnInit() {
    if (ModuleMgr* mm = Refs().moduleMgr)
        model_ = dynamic_cast<NetworkErrorModel*>(mm->GetModel(NetworkErrorModel::Name));
}

void NetworkErrorUI::OnBindView() {
    view_ = dynamic_cast<CS603_gameWindows::com_networkError*>(RootComponent());
}

void NetworkErrorUI::OnOpen(const std::any&) {
    if (view_) {
        if (view_->m_child7) view_->m_child7->onClick.Set([this](auto&) { Choose(true); });
        if (view_->m_child8) view_->m_child8->onClick.Set([this](auto&) { Choose(false); });
        // The toolkit stand-in has no check-mode buttons, so the toggle flips its own state.
        if (auto* toggle = view_->m_child11)
            toggle->onClick.Set([toggle](auto&) { toggle->selected = !toggle->selected; });
    }
    RefreshState();
}

void NetworkErrorUI::Choose(bool autoReconnect) {
    // The cast relies on OnOpenUI passing its own controller to Make. Without a controller nothing
    // is recorded and the window stays open.
    auto* owner = static_cast<NetworkErrorUICtrl*>(Ctrl());
    if (!owner) return;
    if (autoReconnect) {
        owner->ChooseAutoReconnect();
    } else {
        owner->ChooseOffline();
    }
    if (model_ && view_ && view_->m_child11) model_->isRememberChoice = view_->m_child11->selected;
    RequestClose();
}

void NetworkErrorUI::RefreshState() {
    if (view_ && view_->m_child6)
        view_->m_child6->text = NetStateName(WindowUtil::CurrentNetState());
}

void NetworkErrorUI::OnRefresh() {
    sinceRefresh_ += engine::Time::deltaTime();
    // The sum restarts at 0 and the excess is dropped: with frames of 0.4 s the text is refreshed
    // at 1.2 s and next at 2.4 s.
    if (sinceRefresh_ < refreshInterval_) return;
    sinceRefresh_ = 0;
    RefreshState();
}

// ---- NetworkErrorUICtrl ----

void NetworkErrorUICtrl::AddListener() {
    Subscriptions() += Refs().ctrlMsgDispatcher->Subscribe(
        CtrlMsg::OpenNetworkError, Listener<std::any>(this, &NetworkErrorUICtrl::OnOpenUI));
}

void NetworkErrorUICtrl::OnDispose() {
    OnCloseUI({});
}

void NetworkErrorUICtrl::OnOpenUI(const std::any&) {
    if (view_) return;
    view_ = BaseUI::Make<NetworkErrorUI>(this);
    view_->Open();
}

void NetworkErrorUICtrl::OnCloseUI(const std::any&) {
    if (!view_) return;
    // view_ is emptied before the close, so a nested call or a later OnDispose finds no window to
    // close twice.
    std::shared_ptr<NetworkErrorUI> view = std::move(view_);
    if (!view->IsClose()) view->Close();
}

void NetworkErrorUICtrl::ChooseAutoReconnect() {
    if (NetworkErrorCtrl* ctrl = NetworkErrorCtrl::Instance()) ctrl->EnableAutoReconnect();
}

void NetworkErrorUICtrl::ChooseOffline() {
    if (NetworkErrorCtrl* ctrl = NetworkErrorCtrl::Instance()) ctrl->DisableAutoReconnect();
}

}  // namespace pelorim
