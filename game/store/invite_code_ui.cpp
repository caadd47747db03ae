/*
 * Runs the invite screen and the pop-up for entering a friend's code. In both, the base view finds
 * its component and the Impl subclass then fills in the widgets, after which buttons are wired
 * before the open and texts are set on it. Clicks go to the controller, which copies, shares,
 * submits or closes; the values shown are read from InviteHelper and PlayerFacade at each refresh.
 * The invite button reaches the pop-up by a UI message, so the two controllers do not call each
 * other.
 */
#include "game/store/invite_code_ui.h"

#include <utility>

#include "engine/format.h"
#include "framework/app/app_facade.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/net/channel.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_widget_util.h"
#include "game/data/player_facade.h"
#include "game/lobby/session_invite_helper.h"
#include "game/shell/feature_switches.h"
#include "game/store/new_makeup_invite.h"

namespace pelorim {

namespace {

void SetPageQuietly(engine::ui::UiController* controller, int page) {
    if (controller) controller->SetSelectedIndexQuietly(page);
}

// Shared by the pop-up's OnClose and its controller's OnCloseUI; for one close only one of the two
// may call it.
void AnnounceReferralCodeDone() {
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::ReferralCodeDone);
}

}  // namespace

// ---- InviteUI

void InviteUI::OnConfig(UIConfig& config) {
    config.PackageName = "C501_invite";
    config.AssetName = "com_invite";
    config.Layer = UILayer::Top;
    config.IsModal = true;
}

InviteUICtrl* InviteUI::Owner() const {
    return dynamic_cast<InviteUICtrl*>(Ctrl());
}

void InviteUI::OnBindView() {
    view_ = dynamic_cast<C501_invite::com_invite*>(RootComponent());
    // Only the close button is bound here; the other widgets stay null until the subclass's
    // OnBindView has run.
    closeButton_ = view_ ? view_->m_child27 : nullptr;
}

void InviteUI::OnOpenBefore(const std::any&) {
    BindButtons();
}

void InviteUI::OnOpen(const std::any&) {
    RefreshAll();
    RefreshCounts();
}

// The view only points at the component's widgets and does not own them, so it forgets them all
// here rather than deleting them. A widget added to the class needs its reset here too.
void InviteUI::ReleaseRefs() {
    view_ = nullptr;
    giftsPage_ = statusGiftsPage_ = nullptr;
    rewardText_ = codeText_ = linkText_ = wakeupCountText_ = totalRewardText_ = nullptr;
    signalButton_ = codeArea_ = linkArea_ = beInvitedButton_ = shareButton_ = closeButton_ =
        nullptr;
    BaseUI::ReleaseRefs();
}

// Runs after OnBindView, when the widget pointers are filled. The handlers keep the controller's
// plain pointer, so the controller must outlive the buttons' use.
void InviteUI::BindButtons() {
    InviteUICtrl* ctrl = Owner();
    if (!ctrl) return;
    SetClick(signalButton_, [ctrl] {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::InviteUISignal);
        ctrl->CloseView();
    });
    SetClick(codeArea_, [ctrl] { ctrl->CopyCode(); });
    SetClick(linkArea_, [ctrl] { ctrl->CopyLink(); });
    SetClick(beInvitedButton_, [ctrl] {
        // An invited player has no code left to enter, whatever reaches the button.
        if (!InviteHelper::Instance()->IsInvited()) ctrl->OpenReferralCode();
    });
    SetClick(shareButton_, [ctrl] { ctrl->Share(); });
    SetClick(closeButton_, [ctrl] { ctrl->CloseView(); });
}

void InviteUI::RefreshAll() {
    InviteHelper* invite = InviteHelper::Instance();
    SetText(rewardText_, invite->GetInviteRewardText());
    // Both page controllers, the screen's and the status panel's, get the same page: 1 with the
    // gifts switch on, 0 with it off.
    const int giftsPage = PlayerFacade::Instance()->GetGiftsSwitch() ? 1 : 0;
    SetPageQuietly(giftsPage_, giftsPage);
    SetPageQuietly(statusGiftsPage_, giftsPage);
    SetText(codeText_, invite->GetInviteCode());
    SetText(linkText_, invite->GetShareLink());
    if (beInvitedButton_) {
        // A player who was already invited sees the button disabled, but its title is still
        // written. An invited credit of 500 gives "BE  INVITED + 500".
        SetButtonEnabled(beInvitedButton_, !invite->IsInvited());
        beInvitedButton_->title = engine::Format(BeInvitedTitle, invite->GetInvitedCredit());
    }
}

// Kept apart from RefreshAll, which does not touch these two texts; a full redraw needs both
// calls, as in OnOpen and OnInfoUpdated.
void InviteUI::RefreshCounts() {
    InviteHelper* invite = InviteHelper::Instance();
    SetText(wakeupCountText_, std::to_string(invite->GetWakeupCount()));
    SetText(totalRewardText_, invite->GetTotalInviteRewardText());
}

void InviteUIImpl::OnBindView() {
    // The base must run first: it sets the pointer that View() returns, and without it every
    // widget here would stay unbound.
    InviteUI::OnBindView();
    C501_invite::com_invite* com = View();
    if (!com) return;
    giftsPage_ = com->m_controller0;
    if (C501_invite::com_invitedStatus* status = com->m_child5) {
        statusGiftsPage_ = status->m_controller0;
        rewardText_ = status->m_child0;
    }
    signalButton_ = com->m_child10;
    codeArea_ = com->m_child11;
    // The code's and the link's text fields sit inside their buttons, so each is reached only when
    // its button exists.
    if (com->m_child11) codeText_ = com->m_child11->m_child1;
    linkArea_ = com->m_child12;
    if (com->m_child12) linkText_ = com->m_child12->m_child1;
    beInvitedButton_ = com->m_child15;
    shareButton_ = com->m_child16;
    wakeupCountText_ = com->m_child23;
    totalRewardText_ = com->m_child24;
}

// ---- InviteUICtrl

InviteUICtrl::InviteUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenInviteUI, UICtrlMsg::CloseInviteUI) {}

// Init and Dispose ask the same switch, so Dispose undoes only what Init has set up, provided the
// switch keeps its value in between.
void InviteUICtrl::Init() {
    if (FeatureSwitches().InviteOn) SingleViewUICtrl::Init();
}

void InviteUICtrl::Dispose() {
    if (FeatureSwitches().InviteOn) SingleViewUICtrl::Dispose();
}

void InviteUICtrl::AddListener() {
    SingleViewUICtrl::AddListener();
    Subscriptions() += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::InfoMerged, Listener<std::any>(this, &InviteUICtrl::OnInfoUpdated));
}

void InviteUICtrl::OnInfoUpdated(const std::any&) {
    // A merge can arrive with the screen closed; nothing is lost then, as the next open reads the
    // values afresh.
    if (const auto& view = ViewNow()) {
        view->RefreshAll();
        view->RefreshCounts();
    }
}

void InviteUICtrl::CopyCode() {
    Channel::Current().copy(InviteHelper::Instance()->GetInviteCode(), "copy code succeed!");
    ChannelMgr::Instance()->LogEvent("invite_ui_invitecode_copy_btn_click");
}

void InviteUICtrl::CopyLink() {
    Channel::Current().copy(InviteHelper::Instance()->GetShareLink(), "copy link succeed!");
    ChannelMgr::Instance()->LogEvent("invite_ui_invite_link_copy_btn_click");
}

void InviteUICtrl::Share() {
    auto* login = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    // Without a login model or its login data, b counts as false, so Share is then called with
    // true.
    const bool b = login && login->loginData && login->loginData->b;
    ChannelMgr::Instance()->Share(InviteHelper::Instance()->GetInviteCode(), !b);
    ChannelMgr::Instance()->LogEvent("invite_ui_distribution_btn_get_click");
}

void InviteUICtrl::OpenReferralCode() {
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenReferralCodeUI);
}

// ---- ReferralCodeUI

void ReferralCodeUI::OnConfig(UIConfig& config) {
    config.PackageName = "C501_invite";
    config.AssetName = "com_referralCodePop";
    config.Layer = UILayer::Top;
    config.IsModal = true;
    config.IsOpenAnim = true;
}

void ReferralCodeUI::OnBindView() {
    view_ = dynamic_cast<C501_invite::com_referralCodePop*>(RootComponent());
    closeButton_ = view_ ? view_->m_child13 : nullptr;
}

void ReferralCodeUI::OnOpenBefore(const std::any&) {
    auto* ctrl = dynamic_cast<ReferralCodeUICtrl*>(Ctrl());
    if (!ctrl) return;
    // The code is read at the click and not when the button is wired, so it is the text typed by
    // then.
    SetClick(submitButton_, [this, ctrl] { ctrl->SubmitCode(GetCode()); });
    SetClick(closeButton_, [ctrl] { ctrl->CloseView(); });
}

void ReferralCodeUI::OnOpen(const std::any&) {
    RefreshReward();
}

// Covers the close of an existing pop-up, whichever way it was closed.
void ReferralCodeUI::OnClose() {
    AnnounceReferralCodeDone();
}

void ReferralCodeUI::ReleaseRefs() {
    view_ = nullptr;
    statePage_ = nullptr;
    codeInput_ = nullptr;
    submitButton_ = closeButton_ = nullptr;
    rewardText_ = nullptr;
    BaseUI::ReleaseRefs();
}

std::string ReferralCodeUI::GetCode() const {
    return codeInput_ ? codeInput_->text : std::string();
}

void ReferralCodeUI::SetState(int page) {
    SetPageQuietly(statePage_, page);
}

void ReferralCodeUI::RefreshReward() {
    // A credit of 500 shows as "+ 500".
    SetText(rewardText_, "+ " + std::to_string(InviteHelper::Instance()->GetInvitedCredit()));
}

void ReferralCodeUIImpl::OnBindView() {
    // Sets the pointer behind View(), so it comes before the widgets are read.
    ReferralCodeUI::OnBindView();
    C501_invite::com_referralCodePop* com = View();
    if (!com) return;
    statePage_ = com->m_controller0;
    codeInput_ = com->m_child8;
    submitButton_ = com->m_child9;
    rewardText_ = com->m_child11;
}

// ---- ReferralCodeUICtrl

ReferralCodeUICtrl::ReferralCodeUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenReferralCodeUI, UICtrlMsg::CloseReferralCodeUI) {}

void ReferralCodeUICtrl::Init() {
    if (FeatureSwitches().InviteOn) SingleViewUICtrl::Init();
}

void ReferralCodeUICtrl::Dispose() {
    if (FeatureSwitches().InviteOn) SingleViewUICtrl::Dispose();
}

void ReferralCodeUICtrl::AddListener() {
    SingleViewUICtrl::AddListener();
    // The start-up chain's message goes through the same OnOpenUI as any other open, with an empty
    // argument.
    Subscriptions() += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::InitChainReferralCode,
        Listener<std::any>(this, [this](const std::any&) { OnOpenUI({}); }));
}

void ReferralCodeUICtrl::OnCloseUI(const std::any& arg) {
    // The view announces its own close; without a pop-up this step announces instead, so a
    // close moves the start-up chain on once either way.
    const bool open = ViewNow() && !ViewNow()->IsClose();
    // `open` is taken before this call, because afterwards a pop-up just closed would no longer
    // count as open, and the line below would announce a second time on top of the view's own
    // notice.
    SingleViewUICtrl::OnCloseUI(arg);
    if (!open) AnnounceReferralCodeDone();
}

// An empty code is not sent and only turns the pop-up to page 1. Any other code goes out by one of
// two ways, and the pop-up is not closed here in either case.
void ReferralCodeUICtrl::SubmitCode(const std::string& code) {
    if (code.empty()) {
        if (const auto& view = ViewNow()) view->SetState(1);
    } else {
        // The invitation rewards' controller sends it and takes its reply, so an acceptance
        // from here earns the first-invitation reward as one from its own screen does.
        auto* rewards = dynamic_cast<NewMakeup_InviteUICtrl*>(
            ModuleMgr::Instance()->GetUICtrl(NewMakeup_InviteUICtrl::Name));
        bool sent = false;
        if (rewards) {
            sent = rewards->SendFriendCode(code);
        } else {
            proto::C2S_invited message;
            // The message's data is optional and starts empty; it has to be created before the
            // code can be written into it.
            message.data.emplace();
            message.data->code = code;
            // Nobody waits for the reply; it is still this request's and no one else's.
            sent = static_cast<bool>(WSNetMgr::Instance()->SendExpecting(
                message, std::string(proto::S2C_invited::TypeName), {}));
        }
        // The loading screen opens only for a code that went out; after a failed send the player
        // stays at the pop-up and can press again.
        if (sent)
            UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenGameLoadingUI,
                                                      std::any(DelayedAction{-1, {}}));
    }
    // Logged for each press, also for an empty code or a failed send, so the event counts clicks
    // and not codes sent.
    ChannelMgr::Instance()->LogEvent("invite_ui_invite_link_input_btn_click");
}

}  // namespace pelorim
