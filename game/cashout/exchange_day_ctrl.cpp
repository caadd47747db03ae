#include "game/cashout/exchange_day_ctrl.h"

#include <algorithm>
#include <span>

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/math_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

Exchange_dayCtrl*& DayCtrlSlot() {
    return EngineSlot<Exchange_dayCtrl, Exchange_dayCtrl*>();
}

const ExchangeCommonVOStatic& DaySettings() {
    return *ExchangeCommonVOStatic::Instance();
}

bool IsNewUserLogin() {
    auto* login = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    return login && login->isNewUser;
}

}  // namespace

// ---- Exchange_dayModel

void Exchange_dayModel::OnInit() {
    prefs_ = PreferencesMgr::Instance();
}

// ---- Exchange_dayCtrl

Exchange_dayCtrl* Exchange_dayCtrl::Instance() {
    return DayCtrlSlot();
}

void Exchange_dayCtrl::OnInit() {
    DayCtrlSlot() = this;
    model_ =
        dynamic_cast<Exchange_dayModel*>(ModuleMgr::Instance()->GetModel(Exchange_dayModel::Name));
}

void Exchange_dayCtrl::OnDispose() {
    if (DayCtrlSlot() == this) DayCtrlSlot() = nullptr;
    model_ = nullptr;
}

void Exchange_dayCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    // The lobby's first message resets; its last one, after every other listener, opens.
    subs += ctrl->Subscribe(CtrlMsg::LaunchShowScene,
                            AnyListener(this, &Exchange_dayCtrl::ApplyLoginResets));
    subs += ctrl->SubscribeLate(CtrlMsg::LaunchCreateWorld,
                                AnyListener(this, &Exchange_dayCtrl::OpenDayTrackIfOpen));
    subs += UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::DayExchangeAction, AnyListener(this, &Exchange_dayCtrl::OpenDayScreen));
    subs += ModelMsgDispatcher::Instance()->Subscribe(
        ModelMsg::SpecCoinChanged, AnyListener(this, &Exchange_dayCtrl::CheckCondition));
}

int32_t Exchange_dayCtrl::GetOpenSeconds() const {
    if (Channel::Current().buildType() == BuildType::Debug) return DebugOpenSeconds;
    return DaySettings().ppOpenTime;
}

int64_t Exchange_dayCtrl::GetSecondsUntilOpen() {
    const int64_t now = TimeMgr::Instance()->GetServerUnixSeconds();
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    if (prefs->GetBeginTimeDay() <= 0) prefs->SetBeginTimeDay(now);
    return std::max<int64_t>(0, prefs->GetBeginTimeDay() + GetOpenSeconds() - now);
}

int32_t Exchange_dayCtrl::GetDaysShown() const {
    const int64_t seconds = std::max<int64_t>(0, GetOpenSeconds());
    return static_cast<int32_t>(seconds / DaySeconds + (seconds % DaySeconds != 0 ? 1 : 0));
}

bool Exchange_dayCtrl::IsConditionMet() const {
    return PreferencesMgr::Instance()->GetIsConditionDay() ||
           PlayerFacade::Instance()->GetPayPalBalance() >= DaySettings().TargetAmount;
}

bool Exchange_dayCtrl::HasBoundAccount() const {
    return !PreferencesMgr::Instance()->GetBindAccountDay().value_or("").empty();
}

bool Exchange_dayCtrl::IsDayTrackClosed() const {
    return !PlayerFacade::Instance()->IsGiftsSwitchOn() || !DaySettings().IsOpenDay ||
           PreferencesMgr::Instance()->GetIsPathDay();
}

bool Exchange_dayCtrl::IsDayCardIdle() const {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    if (!DaySettings().IsOpenDay || prefs->GetIsExchangeEndDay()) return true;
    return prefs->GetCardDataDay().State() == CardState_large::None;
}

void Exchange_dayCtrl::ApplyLoginResets(const std::any&) {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    if (IsNewUserLogin()) {
        prefs->SetIsPathDay(false);
        prefs->SetIsExchangeEndDay(false);
    }
    if (prefs->GetLuckyUserDay() <= 0) {
        const std::vector<int32_t>& range = DaySettings().LuckyUs;
        prefs->SetLuckyUserDay(MathUtil::RandomInRange(std::span<const int32_t>(range)));
    }
    if (!DaySettings().IsOpenDay) {
        prefs->SetIsExchangeEndDay(true);
        prefs->SetIsPathDay(true);
    }
    CheckCondition();
}

void Exchange_dayCtrl::CheckCondition(const std::any&) {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    if (prefs->GetIsConditionDay()) return;
    if (PlayerFacade::Instance()->GetPayPalBalance() >= DaySettings().TargetAmount)
        prefs->SetIsConditionDay(true);
}

void Exchange_dayCtrl::OpenDayTrackIfOpen(const std::any&) {
    if (!IsDayTrackClosed()) OpenDayScreen();
}

void Exchange_dayCtrl::OpenDayScreen(const std::any&) {
    const int64_t left = GetSecondsUntilOpen();
    uint32_t id = UICtrlMsg::OpenExchangeConfirm_dayUI;
    if (left > 0) {
        if (!DaySettings().IsJudgment)
            id = UICtrlMsg::OpenExchangeDay_dayUI;
        else if (!IsConditionMet())
            id = UICtrlMsg::OpenExchangeCondition_dayUI;
    }
    LogUtil::LogFormat("[Exchange_dayCtrl]OpenDayScreen left: {0} open: {1}", left, id);
    UICtrlMsgDispatcher::Instance()->Dispatch(id);
}

}  // namespace pelorim
