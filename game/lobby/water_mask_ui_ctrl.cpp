/*
 * Draws the invite-code mark and the connection light, and keeps the light current. The controller
 * opens the view on lobby entry or on request and holds at most one. Opening writes the mark and
 * the light once; from then on each network-state message recolours the light if the weak-network
 * switch is on. The colour is worked out anew each time from the network, the connection state and
 * the online state, so no earlier state has to be remembered.
 */
#include "game/lobby/water_mask_ui_ctrl.h"

#include "framework/core/app_info.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/net_const.h"
#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "game/lobby/window_util.h"
#include "game/shell/feature_switches.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace {
using AnyListener = Listener<std::any>;

// The login reply's invite code; empty before a login.
std::string InviteCode() {
    // The manager can be absent, so it is tested before the model lookup; each missing link in the
    // chain gives an empty code.
    ModuleMgr* mm = ModuleMgr::Existing();
    auto* login = mm ? dynamic_cast<LoginModel*>(mm->GetModel(LoginModel::Name)) : nullptr;
    if (!login || !login->loginData || !login->loginData->invite_code) return {};
    return *login->loginData->invite_code;
}
}  // namespace

// ---- WaterMaskUI ----

void WaterMaskUI::OnConfig(UIConfig& config) {
    config.PackageName = "CS603_gameWindows";
    config.AssetName = "com_waterMask";
    config.Layer = UILayer::System;
    config.IsModal = false;
    config.IsOpenAnim = false;
    config.IsCloseAnim = false;
    config.IsUpdate = false;
}

void WaterMaskUI::OnBindView() {
    view_ = dynamic_cast<CS603_gameWindows::com_waterMask*>(RootComponent());
}

void WaterMaskUI::OnOpen(const std::any&) {
    RefreshMark();
    RefreshLight();
    // The light is part of the component, so with the switch off it has to be hidden explicitly.
    if (!FrameworkAppConfig().IsWeakNetworkEnabled && view_ && view_->m_child1)
        view_->m_child1->set_visible(false);
}

void WaterMaskUI::AddListener() {
    // Held in a member of the view, so the subscription ends with RemoveListener and not with the
    // controller's own list.
    netState_ = AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::NetStateChanged, AnyListener(this, &WaterMaskUI::OnNetStateChanged));
}

void WaterMaskUI::RemoveListener() {
    netState_.Reset();
}

void WaterMaskUI::OnNetStateChanged(const std::any&) {
    // With the switch off the light is hidden, so there is nothing to recolour.
    if (FrameworkAppConfig().IsWeakNetworkEnabled) RefreshLight();
}

void WaterMaskUI::RefreshMark() {
    if (!view_ || !view_->m_child0) return;
    // The code is read at this moment: a later login changes the mark only when this runs again. A
    // channel type without a case leaves the text as it was.
    switch (WindowUtil::CurrentChannelType()) {
        case ChannelType::LocalDebug:
            view_->m_child0->text = "TestServer_" + InviteCode();
            break;
        case ChannelType::NetCheck:
        case ChannelType::NetRelease:
            view_->m_child0->text = InviteCode();
            break;
    }
}

void WaterMaskUI::RefreshLight() {
    // Comes before the connection state, because without a network the light must be red even if
    // the state still says the login succeeded.
    if (!NetConst().IsNetAvailable()) {
        SetLightColour(kRed);
        return;
    }
    switch (WindowUtil::CurrentNetState()) {
        // Every step between starting to connect and finishing the login counts as under way and
        // shows yellow.
        case NetState::Connecting:
        case NetState::Connected:
        case NetState::Logining:
            SetLightColour(kYellow);
            break;
        case NetState::LoginSuccess:
            // A finished login alone isn't enough for green: the session must also be online,
            // otherwise the light is red.
            SetLightColour(OnlineState().IsOnline() ? kGreen : kRed);
            break;
        default:
            SetLightColour(kRed);
            break;
    }
}

void WaterMaskUI::SetLightColour(engine::Color colour) {
    if (!view_ || !view_->m_child1) return;
    // Recorded only when there is a light to colour, so LightColour stays white until the first
    // real colouring.
    lightColour_ = colour;
    view_->m_child1->color = colour;
}

// ---- WaterMaskUICtrl ----

void WaterMaskUICtrl::Init() {
    // The switch guards Init and Dispose alike, so with it off the controller never subscribes and
    // no watermark opens.
    if (FeatureSwitches().WaterMaskUIOn) BaseUICtrl::Init();
}

void WaterMaskUICtrl::Dispose() {
    if (FeatureSwitches().WaterMaskUIOn) BaseUICtrl::Dispose();
}

void WaterMaskUICtrl::OnDispose() {
    // The handler ignores its argument, so an empty one will do; it also copes with no view being
    // open.
    OnCloseUI({});
}

void WaterMaskUICtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    subs += Refs().ctrlMsgDispatcher->Subscribe(CtrlMsg::LaunchEnterLobby,
                                                AnyListener(this, &WaterMaskUICtrl::OnOpenUI));
    subs += Refs().uiCtrlMsgDispatcher->Subscribe(UICtrlMsg::OpenWaterMaskUI,
                                                  AnyListener(this, &WaterMaskUICtrl::OnOpenUI));
    subs += Refs().uiCtrlMsgDispatcher->Subscribe(UICtrlMsg::CloseWaterMaskUI,
                                                  AnyListener(this, &WaterMaskUICtrl::OnCloseUI));
}

void WaterMaskUICtrl::OnOpenUI(const std::any& arg) {
    // Entering the lobby again, or an open message while the mark is up, keeps the existing view.
    if (view_) return;
    view_ = BaseUI::Make<WaterMaskUI>(this);
    view_->Open(arg);
}

void WaterMaskUICtrl::OnCloseUI(const std::any&) {
    if (!view_) return;
    // Moved out first, so a nested close message finds no view, while the local pointer keeps it
    // alive through Close.
    std::shared_ptr<WaterMaskUI> view = std::move(view_);
    if (!view->IsClose()) view->Close();
}

}  // namespace pelorim
