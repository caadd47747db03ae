/*
 * Shows the update prompt in one of two forms and carries out the player's choice. The optional
 * and forced messages each check their payload, raise the update-panel flag, keep the request and
 * open the view with the page to show. The view only handles clicks: its first button calls the
 * controller's OpenStore and its second calls Close. OnCloseUI runs the request's close action,
 * closes the view and lowers the flag, so the kept request must be in place before the view opens.
 */
#include "game/lobby/update_ui_ctrl.h"

#include "framework/core/dispatchers.h"
#include "framework/core/json_util.h"
#include "framework/core/log_util.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/shell/feature_switches.h"
#include "game/shell/ui_globals.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace {
using AnyListener = Listener<std::any>;
}  // namespace

// ---- UpdataUI ----

void UpdataUI::OnConfig(UIConfig& config) {
    config.PackageName = "CS603_gameWindows";
    config.AssetName = "com_gameUpdate";
    config.Layer = UILayer::System;
    config.IsModal = true;
    config.MaskColor = UIMaskColor;
    // A tap on the mask must not dismiss the prompt, or a forced update could be passed by.
    config.IsClickMaskClose = false;
    config.IsOpenAnim = true;
    config.IsCloseAnim = false;
    config.IsUpdate = false;
}

void UpdataUI::OnBindView() {
    view_ = dynamic_cast<CS603_gameWindows::com_gameUpdate*>(RootComponent());
    BindButtons();
}

void UpdataUI::OnOpenBefore(const std::any&) {
    BindButtons();
}

void UpdataUI::BindButtons() {
    // Called from both OnBindView and OnOpenBefore; without the expected root or button group
    // there is nothing to attach.
    if (!view_ || !view_->m_child5) return;
    auto* group = view_->m_child5;
    // Added again on each call, it replaces itself, so it runs once per click.
    AddButtonClick(
        [this, group](engine::ui::EventContext& context) {
            auto* owner = static_cast<UpdataUICtrl*>(Ctrl());
            if (!owner) return;
            // One handler on the group serves both buttons and tells them apart by the sender.
            if (context.sender == group->m_child0) {
                owner->OpenStore();
            } else if (context.sender == group->m_child1) {
                owner->Close();
            }
        },
        group);
}

void UpdataUI::OnOpen(const std::any& arg) {
    // Opening without an int argument shows the forced page, the one without a skip button.
    int mode = kForcedPage;
    if (const auto* m = std::any_cast<int>(&arg)) mode = *m;
    // The page is chosen on each open, so the form left selected in the component doesn't matter.
    if (view_ && view_->m_child5 && view_->m_child5->m_controller0)
        view_->m_child5->m_controller0->SetSelectedIndexQuietly(mode);
}

// ---- UpdataUICtrl ----

uint32_t UpdataUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenUpdataUI;
}

uint32_t UpdataUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseUpdataUI;
}

void UpdataUICtrl::Init() {
    // Dispose tests the same switch, so a controller that was never initialised isn't disposed of
    // either.
    if (FeatureSwitches().UpdataUIOn) BaseUICtrl::Init();
}

void UpdataUICtrl::Dispose() {
    if (FeatureSwitches().UpdataUIOn) BaseUICtrl::Dispose();
}

void UpdataUICtrl::OnDispose() {
    if (!view_) return;
    // Closes the view directly, without going through OnCloseUI, so the request's close action
    // doesn't run here.
    std::shared_ptr<UpdataUI> view = std::move(view_);
    view->Close();
}

void UpdataUICtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    UICtrlMsgDispatcher* ui = Refs().uiCtrlMsgDispatcher;
    subs += ui->Subscribe(UICtrlMsg::OpenUpdataUIOptional,
                          AnyListener(this, &UpdataUICtrl::OnOptional));
    subs +=
        ui->Subscribe(UICtrlMsg::OpenUpdataUIForced, AnyListener(this, &UpdataUICtrl::OnForced));
    subs += ui->Subscribe(UICtrlMsg::OpenUpdataUI, AnyListener(this, &UpdataUICtrl::OnOpenUI));
    subs += ui->Subscribe(UICtrlMsg::CloseUpdataUI, AnyListener(this, &UpdataUICtrl::OnCloseUI));
}

void UpdataUICtrl::OnOptional(const std::any& arg) {
    const auto* request = std::any_cast<ApkUpdateRequest>(&arg);
    // any_cast gives null for any other payload type; the prompt is then logged and refused before
    // the flag or the kept request is touched.
    if (!request) {
        LogUtil::LogError("[UpdataUICtrl]optional prompt without its request");
        return;
    }
    UIGlobals::SetUpdatePanelShown(true);
    request_ = *request;
    OnOpenUI(std::any(UpdataUI::kOptionalPage));
}

void UpdataUICtrl::OnForced(const std::any& arg) {
    const auto* update = std::any_cast<proto::Update>(&arg);
    if (!update) {
        LogUtil::LogError("[UpdataUICtrl]forced prompt without its update record");
        return;
    }
    UIGlobals::SetUpdatePanelShown(true);
    // The null close action means that closing a forced prompt continues nothing, unlike skipping
    // the optional one.
    request_ = ApkUpdateRequest{*update, nullptr};
    OnOpenUI(std::any(UpdataUI::kForcedPage));
}

void UpdataUICtrl::OnOpenUI(const std::any& arg) {
    // A prompt that is already held stays as it is, and a second open message creates no second
    // view.
    if (view_) return;
    view_ = BaseUI::Make<UpdataUI>(this);
    view_->Open(arg);
}

void UpdataUICtrl::OnCloseUI(const std::any&) {
    if (!view_) return;
    // The close action first: skipping the optional prompt carries the login on.
    if (request_ && request_->onClose) {
        // Called through a copy, so the function stays alive even if the action replaces the kept
        // request.
        auto onClose = request_->onClose;
        onClose();
    }
    // Tested again because the close action can lead back here and have the view closed already.
    if (view_) {
        std::shared_ptr<UpdataUI> view = std::move(view_);
        view->Close();
    }
    // Lowered last, so the flag stays up while the close action and the view's closing run.
    UIGlobals::SetUpdatePanelShown(false);
}

void UpdataUICtrl::OpenStore() {
    // Without a kept request, as when the prompt was opened by the plain open message, there is no
    // record to forward.
    if (!request_) return;
    Channel::Current().updateApp(JsonUtil::ToJson(request_->update));
}

}  // namespace pelorim
