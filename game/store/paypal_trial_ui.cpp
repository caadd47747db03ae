// The trial screen, its view controller and its server messages.
#include "game/store/paypal_trial_ui.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "engine/format.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/time_mgr.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_widget_util.h"
#include "game/data/player_facade.h"
#include "game/data/time_text_util.h"
#include "game/store/redeem_ui.h"

namespace pelorim {

namespace {

// Counts beyond the 32-bit range of the clock texts are held at its ends.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Null when the module manager has no model of that name and type, so the users of the cached
// pointer test it first.
PayPalTrialModel* TrialModel() {
    return dynamic_cast<PayPalTrialModel*>(ModuleMgr::Instance()->GetModel(PayPalTrialModel::Name));
}

// Gives the reply only if it has the expected type, an empty "err" and data, so callers may
// dereference `data` unchecked. The pointer borrows from `message` and must not be kept beyond it.
template <class Reply>
const Reply* Accepted(const NetMessage& message) {
    auto* reply = dynamic_cast<const Reply*>(message.get());
    if (!reply || !reply->err.empty() || !reply->data) return nullptr;
    return reply;
}

}  // namespace

// ---- PayPalTrialNet

void PayPalTrialNet::AddNetListener() {
    // Dropping the old subscriptions first keeps a repeated call from handling each reply twice.
    subs_.Clear();
    WSNetDispatcher* net = WSNetDispatcher::Instance();
    subs_ += net->Subscribe(std::string(proto::S2C_paypaltrial_reduce_time::TypeName),
                            WSNetDispatcher::Handler(this, &PayPalTrialNet::OnReduceTime));
    subs_ += net->Subscribe(std::string(proto::S2C_info::TypeName),
                            WSNetDispatcher::Handler(this, &PayPalTrialNet::OnInfo));
    subs_ += net->Subscribe(std::string(proto::S2C_friends_info::TypeName),
                            WSNetDispatcher::Handler(this, &PayPalTrialNet::OnFriendInfoRespond));
}

void PayPalTrialNet::OnReduceTime(const NetMessage& message) {
    if (auto* reply = Accepted<proto::S2C_paypaltrial_reduce_time>(message))
        owner_->OnReduceTime(*reply->data);
}

void PayPalTrialNet::OnInfo(const NetMessage& message) {
    if (auto* reply = Accepted<proto::S2C_info>(message)) owner_->OnInfo(*reply->data);
}

void PayPalTrialNet::OnFriendInfoRespond(const NetMessage& message) {
    if (auto* reply = Accepted<proto::S2C_friends_info>(message))
        owner_->OnFriendInfoRespond(*reply->data);
}

void PayPalTrialNet::SendInfo() {
    proto::C2S_info message;
    message.data.emplace();
    // Only the trial's record is asked for by name; `PayPalTrialUICtrl::OnInfo` also takes an
    // "invite" record when a reply carries one.
    message.data->fields = {"paypal_trial"};
    WSNetMgr::Instance()->Send(message);
}

void PayPalTrialNet::SendReduceTime() {
    proto::C2S_paypaltrial_reduce_time message;
    WSNetMgr::Instance()->Send(message);
}

void PayPalTrialNet::SendFriendsInfo(const std::vector<std::string>& uids) {
    proto::C2S_friends_info message;
    message.data.emplace();
    message.data->uids = uids;
    WSNetMgr::Instance()->Send(message);
}

// ---- PayPalTrialUICtrl

PayPalTrialUICtrl::PayPalTrialUICtrl()
    : SwitchedViewUICtrl(UICtrlMsg::OpenPayPalTrialUI, UICtrlMsg::ClosePayPalTrialUI) {}

void PayPalTrialUICtrl::OnInit() {
    model_ = TrialModel();
}

void PayPalTrialUICtrl::OnDispose() {
    SwitchedViewUICtrl::OnDispose();
    model_ = nullptr;
}

void PayPalTrialUICtrl::AddListener() {
    SwitchedViewUICtrl::AddListener();
    // The model copies its configuration on this same message, and the account state requested
    // here is computed from that configuration once the reply comes.
    Subscriptions() += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LaunchEnterLobby,
        Listener<std::any>(this, [](const std::any&) { PayPalTrialNet::SendInfo(); }));
}

void PayPalTrialUICtrl::AddNetListener() {
    // The helper is created once and kept; removing the listeners only empties its subscriptions,
    // so it can listen again later.
    if (!net_) net_ = std::make_unique<PayPalTrialNet>(this);
    net_->AddNetListener();
}

void PayPalTrialUICtrl::RemoveNetListener() {
    if (net_) net_->RemoveNetListener();
}

// With the gifts switch off the request is dropped before anything is logged or sent. The friends'
// details are asked for ahead of opening, and the screen shows the model's present friends until
// `OnFriendInfoRespond` redraws it.
void PayPalTrialUICtrl::OnOpenUI(const std::any& arg) {
    if (!PlayerFacade::Instance()->IsGiftsSwitchOn()) return;
    ChannelMgr::Instance()->LogEvent("paypaltrial_entry_click");
    if (friendUids_ && !friendUids_->empty()) PayPalTrialNet::SendFriendsInfo(*friendUids_);
    SwitchedViewUICtrl::OnOpenUI(arg);
}

// A status other than 0 is ignored. Status 0 only redraws: no trial value is taken from this
// reply, as the online time enters the model through `OnPayPalTrialInfoUpdate`.
void PayPalTrialUICtrl::OnReduceTime(const proto::S2C_paypaltrial_reduce_time_data& data) {
    if (data.status != 0) return;
    if (const auto& view = ViewNow()) view->RefreshView();
}

void PayPalTrialUICtrl::OnInfo(const proto::S2C_info_data& data) {
    OnPayPalTrialInfoUpdate(data);
    OnInviteInfoUpdate(data);
}

void PayPalTrialUICtrl::OnPayPalTrialInfoUpdate(const proto::S2C_info_data& data) {
    if (!data.paypal_trial || !model_) return;
    json::Json fields = *data.paypal_trial;
    LogUtil::Log("[PayPalTrialUICtrl] OnPayPalTrialInfoUpdate() info: " +
                 std::to_string(fields.size()) + " fields");
    // The model is updated before the redraw and the two messages, so that whoever reads it in
    // response finds the new state.
    model_->ApplyAccountState(*data.paypal_trial, TimeMgr::Instance()->GetServerUnixSeconds());
    if (const auto& view = ViewNow()) view->RefreshView();
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::PayPalTrialSignal);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::RedeemViewRefresh);
}

void PayPalTrialUICtrl::OnInviteInfoUpdate(const proto::S2C_info_data& data) {
    // A reply without an invite record keeps the earlier ids, while one with it replaces them
    // whole. `OnOpenUI` uses the ids to ask for the details.
    if (!data.invite) return;
    friendUids_ = data.invite->friends;
    // Friends' user ids are personal data: only their number reaches the log.
    if (friendUids_)
        LogUtil::Log("[PayPalTrialUICtrl] OnInviteInfoUpdate() friends: " +
                     std::to_string(friendUids_->size()));
}

void PayPalTrialUICtrl::OnFriendInfoRespond(const proto::S2C_friends_info_data& data) {
    const size_t count = data.result ? data.result->size() : 0;
    LogUtil::Log("[PayPalTrialUICtrl] OnFriendInfoRespond() friends: " + std::to_string(count));
    if (!model_) return;
    // A missing result counts as an empty list, so it clears the earlier friends and brings the
    // count to 0.
    model_->SetFriendsFrom(data.result ? *data.result
                                       : std::vector<std::optional<proto::FriendInfo>>{});
    if (const auto& view = ViewNow()) view->RefreshView();
}

void PayPalTrialUICtrl::WatchAd() {
    ChannelMgr* channel = ChannelMgr::Instance();
    channel->LogEvent("paypaltrial_ad_click");
    // The result may come after this controller is destroyed. The weak pointer expires together
    // with `alive_`, so `this` is touched only while the controller exists.
    channel->ShowVideoAd([this, alive = std::weak_ptr<bool>(alive_)](bool watched) {
        if (!alive.expired()) OnAdResult(watched);
    });
}

void PayPalTrialUICtrl::OnAdResult(bool watched) {
    if (!watched) return;
    ChannelMgr::Instance()->LogEvent("paypaltrial_ad_success");
    PayPalTrialNet::SendReduceTime();
    // The cool-down starts here without waiting for the server: a video finished at 5000 with a
    // cool-down of 300 sets 5300. The next account state overwrites it with the server's own time.
    if (model_)
        model_->SetNextAdTime(TimeMgr::Instance()->GetServerUnixSeconds() +
                              model_->GetAdCooldownSeconds());
}

void PayPalTrialUICtrl::Redeem() {
    ChannelMgr::Instance()->LogEvent("paypaltrial_redeem");
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenRedeemUI,
                                              std::any(RedeemPageType::paypal));
}

void PayPalTrialUICtrl::Share() {
    ChannelMgr::Instance()->SharePayPalTrial();
}

void PayPalTrialUICtrl::ShowFriends() {
    // A missing model, details that have not arrived yet and an empty list all end in the same
    // toast.
    if (model_ && model_->GetFriends() && !model_->GetFriends()->empty())
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenPayPalTrialFriendsUI);
    else
        PlayerFacade::Instance()->ShowToast(NoFriendsText);
}

// ---- PayPalTrialUI

std::string PayPalTrialUI::FormatHms(int64_t seconds) {
    if (seconds < 0) return "00:00:00";
    // 93784 seconds give "26:03:04". The clamp can only matter for the hours, since the remainders
    // stay below 60.
    return TimeTextUtil::PadTwoDigits(Clamp32(seconds / 3600)) + ":" +
           TimeTextUtil::PadTwoDigits(Clamp32(seconds % 3600 / 60)) + ":" +
           TimeTextUtil::PadTwoDigits(Clamp32(seconds % 60));
}

std::string PayPalTrialUI::ReduceLabel(float hours) {
    char buffer[32];
    // Without a precision `to_chars` writes the shortest digits that read back as the same float,
    // whatever the locale: 0.5 gives "-0.5H Time" and 2 gives "-2H Time".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, hours);
    const std::string number = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    return "-" + number + "H Time";
}

void PayPalTrialUI::OnConfig(UIConfig& config) {
    config.PackageName = "CS610_paypalTrial";
    config.AssetName = "com_paypalTrial";
    config.Layer = UILayer::Normal;
    config.IsModal = true;
    config.IsOpenAnim = true;
}

void PayPalTrialUI::OnInit() {
    model_ = TrialModel();
}

int64_t PayPalTrialUI::Now() const {
    return TimeMgr::Instance()->GetServerUnixSeconds();
}

void PayPalTrialUI::OnBindView() {
    // A root of another type leaves `view_` null, and the drawing methods then do nothing.
    view_ = dynamic_cast<trial_ui::com_paypalTrial*>(RootComponent());
    if (!view_) return;
    auto* ctrl = dynamic_cast<PayPalTrialUICtrl*>(Ctrl());
    if (!ctrl) return;
    // The click handlers hold the bare controller pointer, so the controller has to outlive the
    // bound view.
    SetClick(view_->m_child4, [ctrl] { ctrl->CloseView(); });
    SetClick(view_->m_child9, [ctrl] { ctrl->Redeem(); });
    SetClick(view_->m_child6, [ctrl] { ctrl->WatchAd(); });
    SetClick(view_->m_child25, [ctrl] { ctrl->Share(); });
    SetClick(view_->m_child30, [ctrl] { ctrl->ShowFriends(); });
}

void PayPalTrialUI::OnOpenBefore(const std::any&) {
    // Starts on the cool-down page with the video button off; this remains if `RefreshView`
    // returns early for want of a model.
    if (view_ && view_->m_controller0) view_->m_controller0->SetSelectedIndexQuietly(1);
    SetVideoEnabled(false);
    RefreshView();
}

void PayPalTrialUI::OnClose() {
    StopCountdown();
    StopAdCooldown();
}

// The timers are disposed directly, not through the Stop methods, which would still write to the
// view. Their callbacks hold `this`, so they must end before the screen goes.
void PayPalTrialUI::ReleaseRefs() {
    if (countdown_) countdown_->Dispose();
    if (cooldown_) cooldown_->Dispose();
    countdown_.reset();
    cooldown_.reset();
    view_ = nullptr;
    model_ = nullptr;
    BaseUI::ReleaseRefs();
}

void PayPalTrialUI::SetVideoEnabled(bool on) {
    if (view_) SetButtonEnabled(view_->m_child6, on);
}

// Redraws everything from the model and restarts both loops, so it may be called after any change
// of the model, also while the loops run.
void PayPalTrialUI::RefreshView() {
    if (!view_ || !model_) return;
    PayPalTrialModel& m = *model_;
    if (view_->m_child6) SetText(view_->m_child6->m_child1, ReduceLabel(m.GetAdReduceHours()));
    PlayerFacade* player = PlayerFacade::Instance();
    // The configured value is in US dollars and is shown in the player's redeem currency: 10 at a
    // rate of 1.5 reads "15.00".
    SetText(view_->m_child3,
            player->GetRedeemCurrency() + " " +
                engine::Format("{0:F2}", player->GetUsdRate() * m.GetFirstRedeemUsd()));
    SetText(view_->m_child8, "( " + std::to_string(m.IsTimeUp()) + "/" +
                                 std::to_string(PayPalTrialModel::TimeGoal()) + " )");
    SetText(view_->m_child23, "( " + std::to_string(m.FriendCount()) + "/" +
                                  std::to_string(m.GetRequireFriendsCount()) + " )");
    UpdateState();
    StartCountdown();
    StartAdCooldown();
}

// The order of the tests decides. A reached online goal wins over the video states and leaves the
// video button as it was; the cut-off and the daily limit come before the cool-down, so with 5 of
// 5 videos used the offer page shows a disabled button even while a cool-down runs.
void PayPalTrialUI::UpdateState() {
    if (!view_ || !model_) return;
    const PayPalTrialModel& m = *model_;
    auto page = [this](int index) {
        if (view_->m_controller0) view_->m_controller0->SetSelectedIndexQuietly(index);
    };
    if (m.IsTimeUp() >= PayPalTrialModel::TimeGoal()) {
        // With 3 friends required, 2 friends select page 2 and 3 friends select page 3.
        page(m.FriendCount() >= m.GetRequireFriendsCount() ? 3 : 2);
    } else if (m.IsInAdCutoff() || m.GetTodayAdCount() >= m.GetAdDailyLimit()) {
        page(0);
        SetVideoEnabled(false);
    } else if (m.GetNextAdTime() - Now() < 0) {
        page(0);
        SetVideoEnabled(true);
    } else {
        // The cool-down runs, also at exactly the next video's second.
        page(1);
        SetVideoEnabled(false);
    }
}

void PayPalTrialUI::StartCountdown() {
    // Ends any earlier loop first, so that two never run at once.
    StopCountdown();
    if (!model_ || model_->GetTrialEndTime() - Now() <= 0) return;
    // Draws the digits at once; the loop's first tick comes only after a second, and the stop
    // above may have just reset them.
    OnCountdownTick();
    Timer* timer = TimerUtil::GetTimer();
    if (!timer) return;
    countdown_ = timer->AddRepeatTimer(Timer::INFINITE_LOOP, 1.0f,
                                       [this](TimerRecord&) { OnCountdownTick(); });
    countdownStarted_ = true;
}

void PayPalTrialUI::OnCountdownTick() {
    if (!model_) return;
    // The rest is read from the server clock at each tick instead of being counted down, so late
    // ticks or a moved end time correct themselves.
    const int64_t remaining = model_->GetTrialEndTime() - Now();
    if (remaining <= 0) {
        StopCountdown();
        // Moves the screen to its goal-reached page. The refresh does not start the countdown
        // again, because no time is left.
        RefreshView();
        return;
    }
    if (!view_) return;
    const std::string text = FormatHms(remaining);
    // Splits at the colons, not at fixed positions, as the hours may have more than two digits:
    // "123:04:05" gives 123, 04 and 05.
    const size_t first = text.find(':');
    const size_t second = text.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) return;
    SetText(view_->m_child13, text.substr(0, first));
    SetText(view_->m_child14, text.substr(first + 1, second - first - 1));
    SetText(view_->m_child15, text.substr(second + 1));
}

void PayPalTrialUI::StopCountdown() {
    // The flag stays set from the first loop on, so it means "has ever run" while `countdown_`
    // tells whether one runs now. Before the first loop the texts are left untouched.
    if (!countdownStarted_) return;
    if (countdown_) countdown_->Dispose();
    countdown_.reset();
    if (!view_) return;
    SetText(view_->m_child13, "000");
    SetText(view_->m_child14, "00");
    SetText(view_->m_child15, "00");
}

void PayPalTrialUI::StartAdCooldown() {
    StopAdCooldown();
    // A rest of exactly 0 still counts as cooling down, in step with `UpdateState`. Unlike the
    // countdown there is no immediate tick, so the text is first written a second later.
    if (!model_ || model_->GetNextAdTime() - Now() < 0) return;
    Timer* timer = TimerUtil::GetTimer();
    if (!timer) return;
    cooldown_ = timer->AddRepeatTimer(Timer::INFINITE_LOOP, 1.0f,
                                      [this](TimerRecord&) { OnAdCooldownTick(); });
    cooldownStarted_ = true;
}

void PayPalTrialUI::OnAdCooldownTick() {
    if (!model_) return;
    const int64_t remaining = model_->GetNextAdTime() - Now();
    // At exactly 0 the refresh still selects the cool-down page and starts a new loop; the video
    // is offered by a later tick, once the clock has passed that second.
    if (remaining <= 0) {
        StopAdCooldown();
        RefreshView();
        return;
    }
    if (view_) SetText(view_->m_child20, TimeTextUtil::FormatMinutesSeconds(Clamp32(remaining)));
}

void PayPalTrialUI::StopAdCooldown() {
    if (!cooldownStarted_) return;
    if (cooldown_) cooldown_->Dispose();
    cooldown_.reset();
    // Only the page and the button are updated here. `RefreshView` would call `StartAdCooldown`,
    // which calls this method again, without end.
    UpdateState();
}

}  // namespace pelorim
