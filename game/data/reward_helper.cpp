/*
 * Picks reward amounts from configuration bands, offers them through the receipt pop-up, animates
 * them onto the money bar and sends the grants. An offer looks up the row for the player's
 * balance, draws the amount once and packs amount, row and tag into a ResReceiveRequest; the grant
 * methods later read those same values back. Diamond grants raise counters that
 * GetDiamondOutputRow reads, so granting can move later offers into another band. Fly-ins depend
 * on the finder installed through SetMoneyBarFinder and run their callback directly when there is
 * nowhere to land.
 */
#include "game/data/reward_helper.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "engine/format.h"
#include "engine/ui/ui_package.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/math_util.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

struct MoneyBarFinderKey {};

// Returns a reference to the stored finder, so SetMoneyBarFinder assigns through it and
// GetMoneyView reads the same object.
MoneyBarFinder& Finder() {
    return EngineSlot<MoneyBarFinderKey, MoneyBarFinder>();
}

// The first row whose range [the previous row's bound, its own bound) holds the value; the last
// row when none does (null on an empty table).
template <class Model, class Bound>
auto BandRow(const Model& table, double value, Bound bound) {
    // Ranges start at zero and exclude their upper bound. With bounds 10, 50 and 200, a value of
    // 10 belongs to the second row, while 200 lies past every range and gets the last row, as does
    // a negative value.
    double lower = 0;
    for (const auto& row : table.GetVOList()) {
        const double upper = bound(*row);
        if (lower <= value && value < upper) return row;
        lower = upper;
    }
    return table.Last();
}

// The result points into the caller's text and must not outlive it. For "  AB " the first
// non-blank is at 2 and the last at 3, giving a length of 2; text of blanks alone gives an empty
// view.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

}  // namespace

bool RewardHelper::OpenResReceive(ResReceiveRequest request) {
    // The receiver has to take the value out of the std::any as exactly a ResReceiveRequest. The
    // true result says only that the message was dispatched.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenResReceiveUI,
                                              std::any(std::move(request)));
    return true;
}

void RewardHelper::WatchVideoSucceed(std::function<void()> action) {
    ChannelMgr::Instance()->ShowVideoAd([action = std::move(action)](bool watched) {
        if (!watched) return;
        PreferencesMgr* prefs = PreferencesMgr::Instance();
        // Counted before the action runs, so the action already sees the new count. An ad that was
        // not watched to the end changes nothing and runs nothing.
        prefs->SetWatchAdCount(prefs->GetWatchAdCount() + 1);
        if (action) action();
    });
}

void RewardHelper::WatchVideo(std::function<void(bool)> callback) {
    ChannelMgr::Instance()->ShowVideoAd([callback = std::move(callback)](bool watched) {
        // The callback hears both outcomes and, unlike the action of WatchVideoSucceed, still
        // reads the old ad count.
        if (callback) callback(watched);
        if (!watched) return;
        PreferencesMgr* prefs = PreferencesMgr::Instance();
        prefs->SetWatchAdCount(prefs->GetWatchAdCount() + 1);
    });
}

// ---- fly-ins ----

namespace {

RewardFlyTarget TargetOf(const MoneyBarItem& item, std::string iconName,
                         std::function<std::string(double)> format,
                         std::function<void()> callback) {
    RewardFlyTarget target;
    target.position = item.iconPosition;
    target.iconName = std::move(iconName);
    target.textObject = item.textObject;
    target.format = std::move(format);
    target.callback = std::move(callback);
    return target;
}

// Two decimals, so 12.5 is shown as $12.50 while the balance counts up.
std::string DollarText(double value) {
    return "$" + engine::Format("{0:f2}", value);
}

std::string WholeText(double value) {
    return engine::Format("{0:f0}", value);
}

}  // namespace

void RewardHelper::ShowPPAnim(std::function<void()> callback, double amount) {
    std::optional<MoneyBarView> view = GetMoneyView();
    if (!view || !view->paypal) {
        // With nowhere to land, the callback still runs at once, because the grant may be chained
        // in it and would otherwise be lost.
        if (callback) callback();
        return;
    }
    const MoneyBarItem& item = *view->paypal;
    PlayerFacade* facade = PlayerFacade::Instance();
    const double from = facade->GetPayPalBalance();
    // The count runs from the present balance to the balance plus the reward, such as 10 to 12.5
    // for 2.5. Both are display values; the balance itself is not touched here.
    facade->RequestRewardFlyToTarget(
        from, from + amount, engine::Vector3(item.iconPosition.x, item.iconPosition.y, 0),
        TargetOf(item, GetPayPalIconUrl(), DollarText, std::move(callback)), item.component, 1);
}

void RewardHelper::ShowDiamondAnim(std::function<void()> callback, double amount) {
    std::optional<MoneyBarView> view = GetMoneyView();
    if (!view || !view->diamonds) {
        if (callback) callback();
        return;
    }
    const MoneyBarItem& item = *view->diamonds;
    // Diamonds count up from the credit, the same figure that GetDiamondOutputRow weighs, and are
    // shown without decimals.
    const double from = PreferencesMgr::Instance()->GetCredit();
    PlayerFacade::Instance()->RequestRewardFlyToTarget(
        from, from + amount, engine::Vector3(item.iconPosition.x, item.iconPosition.y, 0),
        TargetOf(item, GetCoinIconUrl(), WholeText, std::move(callback)), item.component, 1);
}

void RewardHelper::PpCardChange(double amount, std::function<void()> callback) {
    std::optional<MoneyBarView> view = GetMoneyView();
    if (!view) {
        if (callback) callback();
        return;
    }
    PlayerFacade* facade = PlayerFacade::Instance();
    const double from = facade->GetPayPalBalance();
    // A bar without a PayPal item yields a default item with empty handles, so the fly-in is still
    // requested, unlike in ShowPPAnim.
    MoneyBarItem item = view->paypal.value_or(MoneyBarItem{});
    engine::Vector3 position;
    if (view->paypal) position = engine::Vector3(item.iconPosition.x, item.iconPosition.y, 0);
    facade->RequestRewardFlyToTarget(
        from, from + amount, position,
        TargetOf(item, GetPayPalIconUrl(), DollarText, std::move(callback)), item.component, 0);
}

// ---- offering and granting ----

void RewardHelper::ReceivePpCard(bool flag, PpRewardSituation situation) {
    std::shared_ptr<const PayPalCardVO> row = GetPayPalCardRow();
    auto* model =
        dynamic_cast<ResReceiveModelBase*>(ModuleMgr::Instance()->GetModel("ResReceiveModel"));
    // The cast gives null when the model is not registered or is of another type. In that case, or
    // when the received flag differs, no offer is made.
    if (!model || model->IsReceived() != flag) return;
    ResReceiveRequest request;
    request.row = row;
    request.rewardKind = RewardKind::PPCard;
    // Drawn at random here and carried in the request, so the grant sends the amount that was
    // offered instead of drawing another.
    request.amount = GetPayPalCardAmount(situation);
    request.tag = GetPayPalCardTag(situation);
    request.isVideo = row && row->isVideo;
    OpenResReceive(std::move(request));
}

void RewardHelper::ReceiveDiamond(bool flag, DiamondRewardSituation situation) {
    std::shared_ptr<const DiamondOutputVO> row = GetDiamondOutputRow();
    auto* model =
        dynamic_cast<ResReceiveModelBase*>(ModuleMgr::Instance()->GetModel("ResReceiveModel"));
    if (!model || model->IsReceived() != flag) return;
    ResReceiveRequest request;
    request.row = row;
    request.rewardKind = RewardKind::Diamond;
    request.amount = static_cast<float>(GetDiamondAmount(situation));
    request.tag = GetDiamondTag(situation);
    // Diamond offers set the video flag in every case, whereas a PayPal-card offer takes it from
    // its row.
    request.isVideo = true;
    OpenResReceive(std::move(request));
}

namespace {

// The day's and the total diamond counters, raised by a grant that went out.
void CountDiamondGrant(int32_t value) {
    // Call this only after a request went out. The total feeds the band choice in
    // GetDiamondOutputRow, so counting a grant that was not sent would shift later rewards.
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    prefs->SetTodayDiamondGetValue(prefs->GetTodayDiamondGetValue() + value);
    prefs->SetDiamondGetValue(prefs->GetDiamondGetValue() + value);
}

}  // namespace

bool RewardHelper::ReceiveDiamond(const ResReceiveRequest& request) {
    // The cast drops any fraction, so 12.9 would grant 12. The same whole value is sent and
    // counted, which keeps the request and the counters in step.
    const int32_t value = static_cast<int32_t>(request.amount);
    const bool sent =
        PlayerFacade::Instance()->AddOrSpendDiamonds(value, request.row.get(), request.tag);
    if (sent) CountDiamondGrant(value);
    return sent;
}

bool RewardHelper::ReceiveDiamond(int32_t value, DiamondRewardSituation situation,
                                  std::function<void()> callback) {
    // Row and tag are taken before the counters rise, so they name the band that applied when the
    // reward was granted.
    std::shared_ptr<const DiamondOutputVO> row = GetDiamondOutputRow();
    const bool sent = PlayerFacade::Instance()->AddOrSpendDiamonds(
        value, row.get(), GetDiamondTag(situation), std::move(callback));
    if (sent) CountDiamondGrant(value);
    return sent;
}

bool RewardHelper::ReceivePpCard(const ResReceiveRequest& request) {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    // The day's count rises whether or not the request goes out; the result reports only the
    // request.
    prefs->SetTodayPayPalGetCount(prefs->GetTodayPayPalGetCount() + 1);
    return static_cast<bool>(
        prefs->SendSpecCoinChange(request.amount, MoneyConfRowOf(request.row.get()), request.tag));
}

bool RewardHelper::ReceiveFirstInviteReward(const std::string& enteredCode) {
    if (!PlayerFacade::Instance()->IsGiftsSwitchOn()) {
        LogUtil::LogError("黑名单，无法得到首次邀请奖励");
        return false;
    }
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    for (const auto& row : SpecialInviteRewardVOModel::Instance()->GetVOList())
        if (Trimmed(row->code) == enteredCode)
            return static_cast<bool>(
                prefs->SendSpecCoinChange(row->reward, MoneyConfRowOf(row.get()), "reward"));
    std::shared_ptr<const AppCommonVO> row = AppCommonVOModel::Instance()->GetVOByStaticKey(
        std::string(AppCommonVOStaticKey::InviteRewardPPCash));
    MoneyConfRow cell = MoneyConfRowOf(row.get());
    // The request names the table its amount came from, so the model's own name fills in when the
    // row supplied none.
    if (cell.table.empty()) cell.table = AppCommonVOModel::Instance()->VOName();
    return static_cast<bool>(prefs->SendSpecCoinChange(
        AppCommonVOStatic::Instance()->InviteRewardPPCash, cell, "staticValue"));
}

// ---- bands and amounts ----

std::shared_ptr<const PayPalCardVO> RewardHelper::GetPayPalCardRow() {
    const double balance = PlayerFacade::Instance()->GetPayPalBalance();
    return BandRow(*PayPalCardVOModel::Instance(), balance,
                   [](const PayPalCardVO& row) { return static_cast<double>(row.currencyRange); });
}

std::shared_ptr<const DiamondOutputVO> RewardHelper::GetDiamondOutputRow() {
    PreferencesMgr* prefs = PreferencesMgr::Instance();
    // Taking the larger of the two keeps spending from lowering the band: with 500 granted in
    // total and 120 credit left, the row for 500 is used. Credit above the total counts in full.
    const double value = std::max(prefs->GetDiamondGetValue(), prefs->GetCredit());
    return BandRow(*DiamondOutputVOModel::Instance(), value, [](const DiamondOutputVO& row) {
        return static_cast<double>(row.DiamondInterval);
    });
}

float RewardHelper::GetPayPalCardAmount(PpRewardSituation situation) {
    std::shared_ptr<const PayPalCardVO> row = GetPayPalCardRow();
    if (!row) return 0;
    // The situation selects the column holding the minimum and maximum. An unlisted situation, or
    // a column with fewer than two entries, gives 0 instead of reading past its end.
    const std::vector<float>* range = situation == PpRewardSituation::Normal ? &row->rewardRange
                                      : situation == PpRewardSituation::GameOver
                                          ? &row->PassOverReward
                                          : nullptr;
    if (!range || range->size() < 2) return 0;
    return MathUtil::RandomInRange((*range)[0], (*range)[1]);
}

int32_t RewardHelper::GetDiamondAmount(DiamondRewardSituation situation) {
    if (situation != DiamondRewardSituation::Universal) return 0;
    std::shared_ptr<const DiamondOutputVO> row = GetDiamondOutputRow();
    if (!row || row->DiamondValue.size() < 2) return 0;
    // Each call draws anew, so a caller that shows the amount and later grants it must keep the
    // result.
    return MathUtil::RandomInRange(row->DiamondValue[0], row->DiamondValue[1]);
}

// The tag names the column the amount was drawn from, so these cases must stay matched with the
// choice in GetPayPalCardAmount.
std::string RewardHelper::GetPayPalCardTag(PpRewardSituation situation) {
    switch (situation) {
        case PpRewardSituation::Normal:
            return std::string(PayPalCardVOField::rewardRange);
        case PpRewardSituation::GameOver:
            return std::string(PayPalCardVOField::PassOverReward);
    }
    return "";
}

std::string RewardHelper::GetDiamondTag(DiamondRewardSituation situation) {
    return situation == DiamondRewardSituation::Universal
               ? std::string(DiamondOutputVOField::DiamondValue)
               : std::string();
}

RewardKind RewardHelper::ChooseBoxRewardKind() {
    if (!PlayerFacade::Instance()->IsGiftsSwitchOn()) return RewardKind::Diamond;
    const std::vector<float>& bands = CommonVOStatic::Instance()->PpOpenDiamondProbability;
    // Indexes count from zero, so 1 is the second band; any other index gives Diamond.
    return MathUtil::RandomWeightedIndex(std::span<const float>(bands)) == 1 ? RewardKind::PPCard
                                                                             : RewardKind::Diamond;
}

// ---- the money bar ----

std::optional<MoneyBarView> RewardHelper::GetMoneyView() {
    const MoneyBarFinder& finder = Finder();
    // Calling an empty std::function would throw, so the case before the UI layer installs a
    // finder is answered here as no money bar.
    if (!finder) return std::nullopt;
    if (std::optional<MoneyBarView> view = finder("MoneyViewUI")) return view;
    return finder("TopUI");
}

void RewardHelper::SetMoneyBarFinder(MoneyBarFinder finder) {
    // Replaces the earlier finder. Passing an empty one makes GetMoneyView report no bar, and the
    // fly-ins then run just their callbacks.
    Finder() = std::move(finder);
}

// This icon also serves the diamond fly-in, since ShowDiamondAnim passes it as the target's icon.
std::string RewardHelper::GetCoinIconUrl() {
    return engine::ui::UiPackage::GetItemURL("A000_common", "icon_money");
}

std::string RewardHelper::GetPayPalIconUrl() {
    return engine::ui::UiPackage::GetItemURL("A000_common", "icon_paypal");
}

}  // namespace pelorim
