/*
 * Runs the start-up pop-ups as one ActionSequence in which a step puts itself in waiting_, sends
 * the message of its pop-up and stays open until ReferralCodeDone finishes it through
 * ContinueChain. Which offer takes part is settled while the chain is built, but whether a pop-up
 * applies is asked only when its step runs. The session helpers sit in a per-engine slot; the
 * chain, the helper set-up and the invite count reach them through StartUpSessionHelpers::Current.
 */
#include "game/lobby/common_init_ctrl.h"

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/random_source.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/lobby/session_start_up_answers.h"
#include "game/shell/feature_switches.h"

namespace pelorim {

namespace {
using AnyListener = Listener<std::any>;

// installed wins while it is set; defaults is held by value, so Current has something to return
// even before the first Install.
struct HelpersSlot {
    std::shared_ptr<StartUpSessionHelpers> installed;
    SessionStartUpAnswers defaults;
};

// The probability of the VIP offer by the parity of the start count: odd starts (1, 0), even
// starts (0, 1); only the first element is read.
constexpr float kOddStartOdds[2] = {1, 0};
constexpr float kEvenStartOdds[2] = {0, 1};
}  // namespace

// The reference can end with the next Install, which drops the slot's share of the former helpers,
// so callers here ask again at each use instead of keeping it.
StartUpSessionHelpers& StartUpSessionHelpers::Current() {
    HelpersSlot& slot = PerEngine<HelpersSlot>();
    return slot.installed ? *slot.installed : slot.defaults;
}

// Installing null brings the slot's defaults back.
void StartUpSessionHelpers::Install(std::shared_ptr<StartUpSessionHelpers> helpers) {
    PerEngine<HelpersSlot>().installed = std::move(helpers);
}

void CommonInitCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    CtrlMsgDispatcher* ctrl = Refs().ctrlMsgDispatcher;
    subs +=
        ctrl->Subscribe(CtrlMsg::InitChainContinue, AnyListener(this, &CommonInitCtrl::StartChain));
    subs += ctrl->Subscribe(CtrlMsg::ReferralCodeDone,
                            AnyListener(this, &CommonInitCtrl::ContinueChain));
    subs +=
        ctrl->Subscribe(CtrlMsg::PreferencesReady, AnyListener(this, &CommonInitCtrl::InitHelpers));
    subs += ctrl->Subscribe(CtrlMsg::InviteCountChanged,
                            AnyListener(this, &CommonInitCtrl::OnInviteCount));
    subs += ctrl->Subscribe(CtrlMsg::LaunchEnterLobby,
                            AnyListener(this, &CommonInitCtrl::OnEnterLobby));
}

// With waiting_ and chain_ empty, a ReferralCodeDone that still arrives finds nothing to finish.
void CommonInitCtrl::OnDispose() {
    waiting_.reset();
    if (chain_) chain_->Cancel();
    chain_.reset();
}

void CommonInitCtrl::InitHelpers(const std::any&) {
    PlayerFacade::Instance()->Init();
    StartUpSessionHelpers::Current().Init();
}

// An argument that holds no int32_t counts as 0 invites.
void CommonInitCtrl::OnInviteCount(const std::any& arg) {
    int32_t count = 0;
    if (const auto* i = std::any_cast<int32_t>(&arg)) count = *i;
    StartUpSessionHelpers::Current().SetTaskMax("Invite_N_Friends", count);
}

// Reads the count from the model because InfoCtrl::MergeLoginInfo stores the invite section of a
// login without sending InviteCountChanged. With no model or no invite section the task gets 0.
void CommonInitCtrl::OnEnterLobby(const std::any&) {
    ModuleMgr* mm = Refs().moduleMgr;
    auto* info = mm ? dynamic_cast<InfoModel*>(mm->GetModel(InfoModel::Name)) : nullptr;
    const int32_t count = info && info->GetInvite() ? info->GetInvite()->count : 0;
    StartUpSessionHelpers::Current().SetTaskMax("Invite_N_Friends", count);
}

void CommonInitCtrl::AddPopUpStep(ActionSequence& chain, bool on, std::function<bool()> shows,
                                  uint32_t popUpId) {
    chain.Add(on,
              ActionSequence::Action([this, shows = std::move(shows), popUpId](SequenceStep& step) {
                  // Set before the pop-up is asked for: if ReferralCodeDone came while Dispatch
                  // still runs, ContinueChain would otherwise find no step, or the one before.
                  waiting_ = step.shared_from_this();
                  if (shows()) {
                      Refs().ctrlMsgDispatcher->Dispatch(popUpId);
                  } else {
                      step.Finish();
                  }
              }));
}

// With one switch on, that offer is taken. With both on, a VIP gets the referral code, then an
// invited player gets the VIP offer, and only the rest go by the start count. The VIP test comes
// first, so an invited VIP gets ReferralCode, whose step then finishes without a pop-up. With both
// off the result has no effect, as either step is added with its switch off.
CommonInitCtrl::Offer CommonInitCtrl::ChooseOffer(int32_t startCount) {
    const InitChainSwitchesTable& on = InitChainSwitches();
    PlayerFacade* facade = PlayerFacade::Instance();
    if ((!on.VipOfferOn && on.ReferralCodeOn) || (on.ReferralCodeOn && facade->IsVip()))
        return Offer::ReferralCode;
    if ((!on.ReferralCodeOn && on.VipOfferOn) ||
        (on.VipOfferOn && StartUpSessionHelpers::Current().IsInvited()))
        return Offer::Vip;
    const float r = RandomSource::Shared().Value();
    // With r = 0.4, start 3 has p = 1 and gives Vip, while start 4 has p = 0 and gives
    // ReferralCode.
    const float p = startCount % 2 != 0 ? kOddStartOdds[0] : kEvenStartOdds[0];
    return r <= p ? Offer::Vip : Offer::ReferralCode;
}

void CommonInitCtrl::StartChain(const std::any&) {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    // Raised before ChooseOffer reads it below, so a stored count of 0 makes this start 1, an odd
    // one.
    prefs->SetGameStartCount(prefs->GetGameStartCount() + 1);

    const InitChainSwitchesTable& on = InitChainSwitches();
    // A chain still running is cancelled before its replacement is built, and its waiting step is
    // forgotten, so ReferralCodeDone can't finish a step of the old chain.
    if (chain_) chain_->Cancel();
    waiting_.reset();
    chain_ = std::make_unique<ActionSequence>();
    ActionSequence& chain = *chain_;
    AddPopUpStep(
        chain, on.CheckInOn, [] { return !StartUpSessionHelpers::Current().IsCheckInSettled(); },
        CtrlMsg::InitChainCheckIn);
    AddPopUpStep(
        chain, on.LongOfflineOn, [] { return PlayerFacade::Instance()->IsLongOffline(); },
        CtrlMsg::InitChainLongOffline);
    if (ChooseOffer(prefs->GetGameStartCount()) == Offer::Vip) {
        AddPopUpStep(
            chain, on.VipOfferOn,
            [] {
                Channel::Current().queryPurchaseHistory();
                return !PlayerFacade::Instance()->IsVip();
            },
            CtrlMsg::InitChainVipOffer);
    } else {
        AddPopUpStep(
            chain, on.ReferralCodeOn,
            [] {
                return !StartUpSessionHelpers::Current().IsInvited() &&
                       !PlayerFacade::Instance()->IsGiftsSwitchOn();
            },
            CtrlMsg::InitChainReferralCode);
    }
    AddPopUpStep(
        chain, on.SecondStartOn,
        [] {
            return PlayerFacade::Instance()->IsGiftsSwitchOn() &&
                   PreferencesMgr::Instance()->GetLoginGameTodayTimes() == 2;
        },
        CtrlMsg::InitChainSecondStart);
    // waiting_ still holds the last pop-up step here; emptying it makes IsWaiting false and lets
    // ContinueChain ignore a late ReferralCodeDone.
    chain.Add(ActionSequence::Action([this](SequenceStep&) {
        waiting_.reset();
        LogUtil::Log("游戏启动弹窗流程结束");
    }));
    chain.Run();
}

void CommonInitCtrl::ContinueChain(const std::any&) {
    if (!waiting_) return;
    // The local copy keeps the step alive during Finish, since the next step's action overwrites
    // waiting_ while Finish is still running.
    std::shared_ptr<SequenceStep> step = waiting_;
    step->Finish();
}

}  // namespace pelorim
