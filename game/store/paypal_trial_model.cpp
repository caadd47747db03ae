/*
 * Keeps the values the trial's screens draw and works out whether its goals are reached. The
 * game-start message copies the configuration in, an account state is then combined with it into
 * absolute end times, and the yes/no questions are answered at each call from these fields, the
 * server clock and the gifts switch. The configuration has to be in before `ApplyAccountState`
 * runs: a later one changes the required seconds and the cool-down but leaves the end times as
 * they were.
 */
#include "game/store/paypal_trial_model.h"

#include <cmath>
#include <limits>

#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/player_facade.h"

namespace pelorim {

int32_t PayPalTrialModel::HoursToSeconds(float hours) {
    const float seconds = hours * 60.0f * 60.0f;
    // A configuration beyond the int range (or not a number) is held at the range's ends.
    if (std::isnan(seconds)) return 0;
    // As a float the int maximum rounds up to 2147483648, so `>=` catches each value whose cast
    // below would overflow, which is undefined behaviour.
    if (seconds >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (seconds <= static_cast<float>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(seconds);
}

void PayPalTrialModel::AddListener() {
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LaunchEnterLobby, Listener<std::any>(this, &PayPalTrialModel::OnGameStart));
}

int64_t PayPalTrialModel::Now() const {
    return TimeMgr::Instance()->GetServerUnixSeconds();
}

void PayPalTrialModel::OnGameStart(const std::any&) {
    auto* login = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    if (!login || !login->loginData || !login->loginData->conf ||
        !login->loginData->conf->paypal_trial)
        return;
    const proto::PayPalTrialConf& conf = *login->loginData->conf->paypal_trial;
    json::Json fields = conf;
    LogUtil::Log("[PayPalTrialModel] OnGameStart() conf: " + std::to_string(fields.size()) +
                 " fields");
    adCooldownSeconds_ = conf.ads_cooldown_time;
    adDailyLimit_ = conf.ads_daily_limit;
    firstRedeemUsd_ = conf.first_redeem_usd;
    adReduceHours_ = conf.ads_reduce_time;
    requireFriendsCount_ = conf.require_friends_count;
    requireOnlineSeconds_ = HoursToSeconds(conf.require_online_time);
    adCutoffSeconds_ = HoursToSeconds(conf.ads_cooling_time_threshold);
}

void PayPalTrialModel::ApplyAccountState(const proto::PayPalTrialInfo& state, int64_t now) {
    isGot_ = state.is_got;
    // With `now` 1000000, a goal of 36000 and 6000 seconds counted, the end is 1030000: the 30000
    // missing seconds run from the state's arrival.
    trialEndTime_ = now + requireOnlineSeconds_ - state.valid_online_time;
    nextAdTime_ = state.last_ad_time + adCooldownSeconds_;
    todayAdCount_ = state.today_watchad_cnt;
    validOnlineSeconds_ = state.valid_online_time;
    hasAccountState_ = true;
}

void PayPalTrialModel::SetFriendsFrom(const std::vector<std::optional<proto::FriendInfo>>& result) {
    FriendList list;
    list.reserve(result.size());
    for (const auto& entry : result) {
        // A null entry still takes its place in the list, as an empty friend.
        auto item = std::make_shared<PayPalTrialFriend>();
        if (entry) {
            item->uid = entry->uid.value_or("");
            item->nick = entry->nick.value_or("");
            item->icon = entry->icon.value_or("");
            item->validOnlineTime = entry->valid_online_time;
        }
        list.push_back(std::move(item));
    }
    // An empty reply leaves an empty list rather than none, and empty friends count toward the
    // friends goal.
    friends_ = std::move(list);
}

bool PayPalTrialModel::IsActive() const {
    return !isGot_ && PlayerFacade::Instance()->IsGiftsSwitchOn() && firstRedeemUsd_ > 0;
}

int32_t PayPalTrialModel::IsTimeUp() const {
    return trialEndTime_ - Now() < 1 ? 1 : 0;
}

int32_t PayPalTrialModel::FriendCount() const {
    return friends_ ? static_cast<int32_t>(friends_->size()) : 0;
}

bool PayPalTrialModel::IsInAdCutoff() const {
    // Works from the seconds of the last account state, not the running clock. For a goal of 36000
    // and a cut-off of 3600, 32400 counted seconds are inside and 32399 are not.
    return static_cast<int64_t>(adCutoffSeconds_) >=
           static_cast<int64_t>(requireOnlineSeconds_) - validOnlineSeconds_;
}

bool PayPalTrialModel::CanRedeem() const {
    return hasAccountState_ && !isGot_ && IsActive() && IsTimeUp() == 1 &&
           FriendCount() >= requireFriendsCount_;
}

}  // namespace pelorim
