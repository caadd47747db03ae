/*
 * Reads the account info and the login reply on demand and turns them into the invitation's
 * numbers, reward texts, invite code and share link. Init fetches the two models once; after that
 * each getter goes through them again, so nothing is cached and a new login reply shows at the
 * next call. The gifts switch picks the branch: with it on, rewards come from the login reply's
 * conf as a cash amount with a currency, with it off from the static table as a plain number. A
 * missing model, section or field gives zero, an empty string or nullopt instead of failing.
 */
#include "game/lobby/session_invite_helper.h"

#include <cmath>
#include <cstdio>

#include "framework/net/info_model.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/player_facade.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

// Keeps both decimals even when they are zero: 7.5 becomes "7.50" and 3 becomes "3.00".
std::string TwoDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// A whole number without decimals, any other number as short as it reads.
std::string PlainNumber(double value) {
    char buffer[64];
    // Whole values below 1e15 go through "%.0f", since "%g" keeps six significant digits and would
    // turn 1500000 into "1.5e+06". A value such as 2.5 fails the floor test and comes out as
    // "2.5".
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

// Until this has run both pointers are null and the getters give their empty results. A model of
// another class also leaves its pointer null, through the dynamic_cast.
void InviteHelper::Init() {
    ModuleMgr* modules = ModuleMgr::Instance();
    infoModel_ = dynamic_cast<InfoModel*>(modules->GetModel(InfoModel::Name));
    loginModel_ = dynamic_cast<LoginModel*>(modules->GetModel(LoginModel::Name));
}

std::optional<proto::Personal> InviteHelper::Personal() const {
    if (!infoModel_) return std::nullopt;
    return infoModel_->infoData.personal;
}

std::optional<proto::InviteWakeup> InviteHelper::InviteWakeup() const {
    if (!infoModel_) return std::nullopt;
    return infoModel_->infoData.invite_wakeup;
}

// The pointer leads into the login data itself, so use it within the call and don't keep it;
// GetConf hands out a copy for longer use.
const proto::Conf* InviteHelper::Conf() const {
    if (!loginModel_ || !loginModel_->loginData || !loginModel_->loginData->conf) return nullptr;
    return &*loginModel_->loginData->conf;
}

std::optional<proto::Conf> InviteHelper::GetConf() const {
    if (const proto::Conf* conf = Conf()) return *conf;
    return std::nullopt;
}

bool InviteHelper::IsInvited() const {
    const auto personal = Personal();
    return personal && personal->invited == 1;
}

int32_t InviteHelper::GetWakeupCount() const {
    const auto wakeup = InviteWakeup();
    return wakeup && wakeup->summary ? wakeup->summary->count : 0;
}

int32_t InviteHelper::GetInvitedCredit() const {
    const proto::Conf* conf = Conf();
    return conf && conf->invite ? conf->invite->invited_credit : 0;
}

// With the switch on, a rate of 5 and a USD amount of 2 give 10. If either section is missing its
// factor is 0, and so is the reward.
double InviteHelper::GetInviteReward() const {
    if (!PlayerFacade::Instance()->IsGiftsSwitchOn())
        return AppCommonVOStatic::Instance()->InviteReward;
    const proto::Conf* conf = Conf();
    const double rate = conf && conf->redeem_cash ? conf->redeem_cash->USD_rate : 0;
    const double usd = conf && conf->invite ? conf->invite->USD : 0;
    return rate * usd;
}

std::string InviteHelper::GetInviteRewardText() const {
    if (!PlayerFacade::Instance()->IsGiftsSwitchOn()) return PlainNumber(GetInviteReward());
    const proto::Conf* conf = Conf();
    const std::string currency =
        conf && conf->redeem_cash ? conf->redeem_cash->currency.value_or("") : "";
    return currency + TwoDecimals(GetInviteReward());
}

std::string InviteHelper::GetTotalInviteRewardText() const {
    if (!PlayerFacade::Instance()->IsGiftsSwitchOn())
        return PlainNumber(GetInviteReward() * GetWakeupCount());
    const proto::Conf* conf = Conf();
    const std::string currency =
        conf && conf->redeem_cash ? conf->redeem_cash->currency.value_or("") : "";
    // The cash total counts by the account info's invite record, while the branch above uses the
    // wakeup summary's count.
    const int32_t count =
        infoModel_ && infoModel_->infoData.invite ? infoModel_->infoData.invite->count : 0;
    // Rounding comes after the multiplication, so the total keeps the fractions of a single
    // reward: 0.125 times 4 gives "0.50".
    return currency + TwoDecimals(GetInviteReward() * count);
}

std::string InviteHelper::GetInviteCode() const {
    if (!loginModel_ || !loginModel_->loginData) return "";
    return loginModel_->loginData->invite_code.value_or("");
}

std::string InviteHelper::GetShareLink() const {
    const proto::Conf* conf = Conf();
    // Without a conf there is no link at all, even if an invite code is known. With a conf but no
    // `more` link, the result is the code alone.
    if (!conf) return "";
    const std::string more = conf->share_links ? conf->share_links->more.value_or("") : "";
    return more + GetInviteCode();
}

}  // namespace pelorim
