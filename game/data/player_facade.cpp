/*
 * Gives game code one place to read the player's state and to start actions on it. Readings are
 * worked out at each call from the models that Init looks up, and a missing model or section gives
 * a neutral value such as 0, false or null. Diamond and cash changes are sent as requests through
 * PreferencesMgr, so the balance here moves when the server's reply is applied. Visual effects
 * leave as dispatcher messages that carry the caller's callback with them.
 */
#include "game/data/player_facade.h"

#include <cmath>
#include <limits>

#include "engine/format.h"
#include "engine/ui/ui_package.h"
#include "engine/ui/ui_widgets.h"
#include "framework/components/audio_mgr.h"
#include "framework/components/vibration_setting.h"
#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/core/number_format_util.h"
#include "framework/core/prefs_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/feature_switches.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/preferences_mgr.h"
#include "game/data/remote_sprite_cache.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

// The limit itself does not count as long: 300 seconds away is still short, 301 is long.
constexpr int64_t kLongOfflineSeconds = 300;

// Points into the given configuration, so the result is valid only as long as that record is.
const proto::RedeemCash* RedeemCashOf(const proto::Conf* conf) {
    return conf && conf->redeem_cash ? &*conf->redeem_cash : nullptr;
}

// The rate and the currency sign both depend on this test, so a local rate is never paired with
// the fallback "$".
bool HasCurrency(const proto::RedeemCash* cash) {
    return cash && cash->currency && !cash->currency->empty();
}

}  // namespace

// Turns a table row into the name and index that a money request carries. A null row gives an
// empty name and index 0; a row whose model is not an AbstractVOModel keeps its index with an
// empty name.
MoneyConfRow MoneyConfRowOf(const BaseVO* row) {
    if (!row) return {};
    const AbstractVOModel* model = dynamic_cast<const AbstractVOModel*>(row->GetVOModel());
    return {model ? model->VOName() : std::string(), row->index};
}

// Looks the models up once, so they must be registered with the module manager by now. One that is
// missing stays null and the getters below work around it.
void PlayerFacade::Init() {
    preferencesMgr = PreferencesMgr::Instance();
    ModuleMgr* modules = ModuleMgr::Instance();
    infoModel = dynamic_cast<InfoModel*>(modules->GetModel(InfoModel::Name));
    loginModel = dynamic_cast<LoginModel*>(modules->GetModel(LoginModel::Name));
    // A stored choice wins; without one the current vibration setting is kept.
    SetVibration(PrefsUtil::ReadBool("Common_isOpenVibration", VibrationSetting::IsOpen()) ? 1 : 0);
}

void PlayerFacade::SetVibration(int32_t value) {
    VibrationSetting::SetEnabled(value != 0);
}

// ---- records and rates ----

const proto::S2C_info_data* PlayerFacade::GetInfoData() const {
    // Non-null says only that the model exists. Its sections, such as basic and personal, may
    // still be absent and are checked by each reader.
    return infoModel ? &infoModel->infoData : nullptr;
}

const proto::Personal* PlayerFacade::GetPersonal() const {
    const proto::S2C_info_data* info = GetInfoData();
    return info && info->personal ? &*info->personal : nullptr;
}

const proto::S2C_reg_login_data* PlayerFacade::GetLoginData() const {
    return loginModel && loginModel->loginData ? &*loginModel->loginData : nullptr;
}

const proto::Conf* PlayerFacade::GetConf() const {
    const proto::S2C_reg_login_data* login = GetLoginData();
    return login && login->conf ? &*login->conf : nullptr;
}

int32_t PlayerFacade::GetLoginDays() const {
    const proto::S2C_reg_login_data* login = GetLoginData();
    return login ? login->login_days : 0;
}

double PlayerFacade::GetGiftCreditExchangeRate() const {
    const proto::S2C_reg_login_data* login = GetLoginData();
    return login ? login->gifts_credit_exchange_rate : 0;
}

// Without a named currency amounts stay in dollars, hence the rate of 1.
double PlayerFacade::GetUsdRate() const {
    const proto::RedeemCash* cash = RedeemCashOf(GetConf());
    return HasCurrency(cash) ? cash->USD_rate : 1.0;
}

std::string PlayerFacade::GetRedeemCurrency() const {
    const proto::RedeemCash* cash = RedeemCashOf(GetConf());
    return HasCurrency(cash) ? *cash->currency : std::string("$");
}

std::string PlayerFacade::GetRedeemCountry() const {
    const proto::RedeemCash* cash = RedeemCashOf(GetConf());
    return cash && cash->country ? *cash->country : std::string();
}

double PlayerFacade::GetSpecCoinUsdValue() const {
    const proto::Conf* conf = GetConf();
    const proto::RedeemCash* cash = RedeemCashOf(conf);
    // The test of cash also covers conf, because RedeemCashOf returns null for a null
    // configuration.
    if (!cash || !conf->spec_coins || !conf->spec_coins->PP) return 0;
    // Value of one coin in local currency: a rate of 20 and 0.5 for each coin give 10.
    return cash->USD_rate * conf->spec_coins->PP->each_coins;
}

bool PlayerFacade::AreFunctionsEnabled() const {
    // Before a login model exists nothing is held back.
    return !loginModel || loginModel->IsModulesEnabled();
}

// ---- balances ----

float PlayerFacade::GetPayPalBalance() const {
    const proto::S2C_info_data* info = GetInfoData();
    if (!info || !info->basic || !info->basic->SPEC_COIN) return 0;
    return info->basic->SPEC_COIN->PP;
}

// Changes the local record only: no request is sent and no balance message is dispatched. Missing
// sections are created first, so the value is kept even before the first account info.
void PlayerFacade::SetPayPalBalance(float value) {
    if (!infoModel) return;
    auto& basic = infoModel->infoData.basic;
    if (!basic) basic.emplace();
    if (!basic->SPEC_COIN) basic->SPEC_COIN.emplace();
    basic->SPEC_COIN->PP = value;
}

// Needs both the balance and the redeem configuration: 2.5 USD at a rate of 20 is 50, but without
// the configuration the result is 0 and not the dollar amount.
double PlayerFacade::GetLocalCash() const {
    const proto::S2C_info_data* info = GetInfoData();
    const proto::RedeemCash* cash = RedeemCashOf(GetConf());
    if (!info || !info->basic || !cash) return 0;
    return info->basic->USD * cash->USD_rate;
}

std::string PlayerFacade::GetLocalCashText() const {
    return engine::Format("{0:f2}", GetLocalCash());
}

double PlayerFacade::GetDiamonds() const {
    return preferencesMgr ? static_cast<double>(preferencesMgr->GetCredit()) : 0.0;
}

std::string PlayerFacade::GetDiamondsText() const {
    return std::to_string(preferencesMgr ? preferencesMgr->GetCredit() : 0);
}

double PlayerFacade::GetCoin() const {
    return preferencesMgr ? preferencesMgr->GetCoin() : 0.0;
}

std::string PlayerFacade::GetCoinText() const {
    return NumberFormatUtil::ToUnitString(GetCoin(), 2);
}

// Looks the model up at each call and holds nothing; null when it is not registered or has another
// type.
const GPCardExchangeModelBase* GPCardExchangeModelBase::Find() {
    return dynamic_cast<const GPCardExchangeModelBase*>(ModuleMgr::Instance()->GetModel(Name));
}

std::string PlayerFacade::GetGooglePlayCardRewardText() const {
    const GPCardExchangeModelBase* model = GPCardExchangeModelBase::Find();
    return "$ " + engine::Format("{0:F2}", model ? model->GetTotalReward() : 0.0f);
}

// ---- switches ----

bool PlayerFacade::IsGiftsSwitchOn() const {
    if (!infoModel) return false;
    return GetGiftsSwitch();
}

bool PlayerFacade::GetGiftsSwitch() const {
    const proto::S2C_info_data* info = GetInfoData();
    return info && info->basic && info->basic->gifts_switch;
}

bool PlayerFacade::IsVip() const {
    const proto::S2C_info_data* info = GetInfoData();
    if (!info || !info->basic || !info->basic->IAP_items) return false;
    for (const auto& item : *info->basic->IAP_items) {
        if (!item || item->id != "vip") continue;
        // The first "vip" item decides and later ones are not looked at. The second of expiry
        // itself still counts as VIP.
        return item->expire_time >= TimeMgr::Instance()->GetServerUnixSeconds();
    }
    return false;
}

bool PlayerFacade::IsLongOffline() const {
    PreferencesMgr* prefs = PreferencesMgr::Existing();
    if (!prefs) return false;
    const int64_t left = prefs->GetOfflineTimestamp();
    // Zero or less means no leaving time was recorded; without this test the difference would be
    // the whole server clock and look like a very long absence.
    if (left <= 0) return false;
    return TimeMgr::Instance()->GetServerUnixSeconds() - left > kLongOfflineSeconds;
}

bool PlayerFacade::IsPlatformLoggedIn() const {
    const bool loggedIn = Channel::Current().firebaseIsLogin();
    LogUtil::Log(std::string("登陆公共平台状态  + ") + (loggedIn ? "True" : "False"));
    return loggedIn;
}

// ---- gift credit ----

bool PlayerFacade::CanExchangeGiftCredit() const {
    const double rate = GetGiftCreditExchangeRate();
    // The rate must be positive, since with a rate of 0 any balance would pass the comparison.
    return rate > 0 && GetDiamonds() >= rate;
}

// Exchanges go in batches of 100, 50 or 1 unit. At a rate of 10, 1000 diamonds are 100 units and
// give 100, 990 are 99 units and give 50, and 30 give 1. It returns 1 even when not one unit is
// affordable; CanExchangeGiftCredit answers that question.
int32_t PlayerFacade::GetGiftBatchSize() const {
    const double rate = GetGiftCreditExchangeRate();
    // Written as a negation so that a NaN rate also stops here; it keeps the division below from a
    // zero divisor.
    if (!(rate > 0)) return 0;
    const double units = std::floor(GetDiamonds() / rate);
    if (units >= 100) return 100;
    if (units >= 50) return 50;
    return 1;
}

double PlayerFacade::GetGiftExchangeCashValue() const {
    return GetUsdRate() * GetGiftBatchSize();
}

// Uses the same batch size as the cash value, so price and payout match: at a rate of 10, 620
// diamonds give a batch of 50 that costs 500.
double PlayerFacade::GetGiftExchangeCost() const {
    return GetGiftCreditExchangeRate() * GetGiftBatchSize();
}

// ---- actions ----

bool PlayerFacade::AddOrSpendDiamonds(int32_t change, const BaseVO* row, const std::string& tag,
                                      std::function<void()> callback) {
    return AddOrSpendDiamonds(change, MoneyConfRowOf(row), tag, std::move(callback));
}

// A positive change is sent without a balance check; a spend must be covered by the current
// credit. The callback runs in either case, even after a refusal, so only the return value tells
// whether a request went out.
bool PlayerFacade::AddOrSpendDiamonds(int32_t change, const MoneyConfRow& row,
                                      const std::string& tag, std::function<void()> callback) {
    bool sent = false;
    const int64_t credit = preferencesMgr ? preferencesMgr->GetCredit() : 0;
    // Negated in 64 bits, because the smallest int32 has no positive counterpart. A credit of 50
    // with a change of -80 compares 50 < 80 and is refused; exactly 80 is enough.
    if (change <= 0 && credit < -int64_t{change}) {
        ShowToast("No Enough Diamonds!");
    } else if (preferencesMgr) {
        // True means the request was sent, not that the server accepted it; the credit changes
        // with the reply.
        sent = static_cast<bool>(preferencesMgr->SendCreditChange(change, row, tag, 1));
    }
    if (callback) callback();
    return sent;
}

bool PlayerFacade::AddOrSpendCash(float change, const BaseVO* row, const std::string& tag,
                                  const BaseVO* dayLimitRow, const std::string& dayLimitTag,
                                  std::function<void()> callback) {
    bool result = false;
    if (preferencesMgr) {
        if (change > 0) {
            // Only a gain carries the total limit, taken from the row for the player's login day.
            // If there is no such row, a null pointer leaves that limit out of the request.
            std::shared_ptr<const RewardsMaxVO> max = GetRewardsMaxRow();
            const MoneyConfRow total = MoneyConfRowOf(max.get());
            // The total row is passed by address from this scope, which is enough because
            // SendUsdChange reads it before it returns.
            preferencesMgr->SendUsdChange(change, MoneyConfRowOf(row), tag,
                                          MoneyConfRowOf(dayLimitRow), dayLimitTag,
                                          max ? &total : nullptr, "allCashRewardsMax", 1);
            result = true;
        } else if (preferencesMgr->GetUsd() > std::fabs(change)) {
            preferencesMgr->SendUsdChange(change, MoneyConfRowOf(row), tag,
                                          MoneyConfRowOf(dayLimitRow), dayLimitTag, nullptr, "", 1);
            result = true;
        } else {
            ShowToast("No Enough Moneys!");
        }
    }
    if (callback) callback();
    return result;
}

void PlayerFacade::ShowToast(const std::string& text) {
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenTipsUI, std::any(text));
}

void PlayerFacade::RequestRewardFly(CurrencyKind kind, double from, double to,
                                    std::function<void()> callback) {
    RequestRewardFly(kind, from, to, engine::Vector3{}, {}, {}, "", std::move(callback));
}

void PlayerFacade::RequestRewardFly(CurrencyKind kind, double from, double to,
                                    engine::Vector3 position, std::any textObject,
                                    std::any component, const std::string& text,
                                    std::function<void()> callback) {
    // With the animation switched off the callback runs at once, so whatever the caller hung on
    // its end still happens.
    if (!ConnectionFeatureSwitches().RewardFlyIn) {
        if (callback) callback();
        return;
    }
    RewardFlyRequest request;
    request.kind = kind;
    request.from = from;
    request.to = to;
    request.position = position;
    request.textObject = std::move(textObject);
    request.component = std::move(component);
    request.text = text;
    request.callback = std::move(callback);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenRewardTransitionUI,
                                              std::any(std::move(request)));
}

void PlayerFacade::RequestRewardFlyToTarget(double from, double to, engine::Vector3 position,
                                            RewardFlyTarget target, std::any component,
                                            int32_t flag) {
    if (!ConnectionFeatureSwitches().RewardFlyIn && target.callback) {
        target.callback();
        return;
    }
    RewardFlyRequest request;
    request.kind = CurrencyKind::Other;
    request.from = from;
    request.to = to;
    request.position = position;
    request.flag = flag != 0;
    // The text object and callback are copied out before the target is moved into the request
    // below; in the other order they would be read from a moved-from object.
    request.textObject = target.textObject;
    request.component = std::move(component);
    request.callback = target.callback;
    request.target = std::move(target);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenRewardTransitionUI,
                                              std::any(std::move(request)));
}

// The callback is handed to the channel when an ad is started; otherwise it is called here with
// false. The return value says which of the two happened.
bool PlayerFacade::TryShowInterstitial(int32_t, std::function<void(bool)> callback) {
    ChannelMgr* channel = ChannelMgr::Instance();
    if (!IsVip() && channel->CanShowInterstitial() && channel->IsCloseInterstitialReady()) {
        LogUtil::Log("播放插屏广告");
        channel->ShowCloseInterstitial(std::move(callback));
        return true;
    }
    if (callback) callback(false);
    return false;
}

std::shared_ptr<const RewardsMaxVO> PlayerFacade::GetRewardsMaxRow() const {
    RewardsMaxVOModel* table = RewardsMaxVOModel::Instance();
    const int32_t days = GetLoginDays();
    // The day is capped at the table's size, so later days keep the last row: with 30 rows, day 5
    // asks for row 5 and day 45 for row 30.
    return table->GetVO(days < table->Count() ? days : table->Count());
}

void PlayerFacade::ShowCongratulateView(const std::string& iconName, int32_t amount,
                                        const std::string& text, std::function<void()> callback) {
    if (!ConnectionFeatureSwitches().CongratulationView) {
        if (callback) callback();
        return;
    }
    RewardTransitionRequest request{iconName, amount, text, std::move(callback)};
    // A request without a callback gets one that announces the closing. A caller that passes its
    // own takes over that step, as the message is then not sent from here.
    if (!request.callback)
        request.callback = [] {
            UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CongratulateClosed);
        };
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ShowCongratulate,
                                              std::any(std::move(request)));
}

void PlayerFacade::ShowInterstitialCongratulateView(const std::string& iconName, int32_t amount,
                                                    const std::string& text,
                                                    std::function<void()> callback) {
    if (!ConnectionFeatureSwitches().CongratulationView) {
        // The ad is tied to the reward and not to the view, so it is still tried when the view is
        // switched off, before the callback.
        TryShowInterstitial(0);
        if (callback) callback();
        return;
    }
    RewardTransitionRequest request{iconName, amount, text, {}};
    // The ad is tried when the view calls back, ahead of the caller's own continuation. The facade
    // is fetched again at that moment instead of capturing this one.
    request.callback = [callback = std::move(callback)] {
        PlayerFacade::Instance()->TryShowInterstitial(0);
        if (callback)
            callback();
        else
            UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CongratulateClosed);
    };
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ShowCongratulate,
                                              std::any(std::move(request)));
}

// Plays the diamonds flying in and asks for the actual change only when the animation calls back.
// With 200 diamonds and a gain of 50 the animation runs from 200 to 250, but those figures are for
// display and do not alter the credit.
void PlayerFacade::CongratulationCallback(int32_t diamonds, const BaseVO* row,
                                          const std::string& tag, std::function<void()> callback) {
    const double current = GetDiamonds();
    RequestRewardFly(CurrencyKind::Diamond, current, current + diamonds,
                     [diamonds, cell = MoneyConfRowOf(row), tag, callback = std::move(callback)] {
                         UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CongratulateClosed);
                         if (callback) callback();
                         // Sent after the caller's callback, which therefore still sees the old
                         // balance. The message below follows at once, without waiting for the
                         // server's reply.
                         PlayerFacade::Instance()->AddOrSpendDiamonds(diamonds, cell, tag);
                         CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::ReferralCodeDone);
                     });
}

void PlayerFacade::SetMusic(int32_t value) {
    AudioMgr* audio = AudioMgr::Instance();
    if (!audio) return;
    audio->SetIsOpenBGM(value != 0);
    // The same number is switch and volume: 0 turns the music off at volume 0, and 1 turns it on
    // at volume 1.
    audio->SetBgmVolume(static_cast<float>(value));
}

void PlayerFacade::GetPlayerHead(engine::ui::UiLoader* loader, const std::string& url) {
    if (!loader) return;
    if (url.empty()) {
        loader->set_url(GetDefaultHeadUrl());
        return;
    }
    // A loader owned through a shared pointer (as the UI tree holds its objects) is followed
    // through that owner; one without is trusted only while the answer comes inside this call.
    std::weak_ptr<engine::ui::UiObject> alive = loader->weak_from_this();
    const bool tracked = !alive.expired();
    // Shared with the callback, which may outlive this call. It is set to false after the download
    // call returns, so a late answer can tell that it is late.
    auto insideCall = std::make_shared<bool>(true);
    RemoteSpriteCache::Instance()->DownloadSprite(
        url,
        [loader, alive, tracked, insideCall](std::shared_ptr<const engine::Sprite> sprite) {
            // The locked pointer is held to the end of the callback, so a tracked loader cannot be
            // destroyed between the checks and the texture assignment.
            auto held = alive.lock();
            if (tracked ? !held : !*insideCall) return;
            // A loader can be disposed while an owner still holds it, so being alive is not
            // enough.
            if (loader->isDisposed()) return;
            loader->texture = std::move(sprite);
        },
        true);
    *insideCall = false;
}

void PlayerFacade::ShowOwnHead(engine::ui::UiLoader* loader) {
    const proto::Personal* personal = GetPersonal();
    // Without a personal section the url is empty, which makes GetPlayerHead show the default
    // head.
    GetPlayerHead(loader, personal ? personal->icon : std::string());
}

// The packages are tried in order and the first that has the icon wins; if neither has it the
// result is empty.
std::string PlayerFacade::GetDefaultHeadUrl() const {
    for (const char* package : {"A001_commonModule", "A000_common"}) {
        std::string url = engine::ui::UiPackage::GetItemURL(package, "icon_defaultHead");
        if (!url.empty()) return url;
    }
    return std::string();
}

}  // namespace pelorim
