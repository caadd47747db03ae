// The one place where features ask about the player's money and the server's switches. It holds
// no data of its own: it reads the account info (`InfoModel`), the login reply (`LoginModel`) and
// the balances and counters of the save-record manager, spends and grants diamonds through the
// money requests, and asks the UI for toasts, fly-ins and congratulation views by message id.
//
// Before `Init` the references are null: the getters that need them answer 0, "", false or null,
// the actions send nothing. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/singleton.h"
#include "framework/net/protocol/proto_records.gen.h"
#include "framework/ui/base_model.h"
#include "game/data/money_conf_pos.h"
#include "game/data/reward_records.h"

namespace engine::ui {
class UiLoader;
}

namespace pelorim {

class BaseVO;
class InfoModel;
class LoginModel;
class PreferencesMgr;
class RewardsMaxVO;

// The Google Play card's exchange model as the money bar and this facade read it: whether the
// feature shows and the total reward. The model registered as "GPCardExchangeModel" derives from
// it; both readers find it by that name, so the feature's gate is written once, in the model.
class GPCardExchangeModelBase : public BaseModel {
  public:
    static constexpr const char* Name = "GPCardExchangeModel";
    // The registered model; null while none is.
    static const GPCardExchangeModelBase* Find();
    virtual bool IsFeatureOpen() const = 0;
    virtual float GetTotalReward() const = 0;
};

// The money-request cell of a configuration row: its table's name and its index (an empty table
// name without a row).
MoneyConfRow MoneyConfRowOf(const BaseVO* row);

class PlayerFacade final : public Singleton<PlayerFacade> {
  public:
    PlayerFacade() = default;

    // Set-up: the three references, then the stored vibration switch.
    void Init();
    void SetVibration(int32_t value);

    PreferencesMgr* preferencesMgr = nullptr;
    InfoModel* infoModel = nullptr;
    LoginModel* loginModel = nullptr;

    // Records and rates.
    const proto::S2C_info_data* GetInfoData() const;
    const proto::Personal* GetPersonal() const;
    const proto::S2C_reg_login_data* GetLoginData() const;
    const proto::Conf* GetConf() const;
    int32_t GetLoginDays() const;
    double GetGiftCreditExchangeRate() const;
    // The conf's "redeem_cash" "USD_rate" when its currency is set, else 1.
    double GetUsdRate() const;
    // The conf's currency when set, else "$".
    std::string GetRedeemCurrency() const;
    std::string GetRedeemCountry() const;
    double GetSpecCoinUsdValue() const;
    // The conf's "modules_conf" "enable_funs"; true while the conf or its section is missing.
    bool AreFunctionsEnabled() const;

    // Balances and their texts.
    float GetPayPalBalance() const;
    void SetPayPalBalance(float value);
    // The display USD balance times the conf's own rate (no fallback to 1).
    double GetLocalCash() const;
    std::string GetLocalCashText() const;
    double GetDiamonds() const;
    std::string GetDiamondsText() const;
    double GetCoin() const;
    std::string GetCoinText() const;
    std::string GetGooglePlayCardRewardText() const;

    // Switches and states.
    bool IsGiftsSwitchOn() const;
    bool GetGiftsSwitch() const;
    // A "vip" item whose expiry (seconds) is not before the server's second.
    bool IsVip() const;
    // Away for more than 300 s since the stored leave time; fetches the save record itself.
    bool IsLongOffline() const;
    bool IsPlatformLoggedIn() const;

    // Gift credit. A rate of 0 or less allows no exchange and gives a batch of 0.
    bool CanExchangeGiftCredit() const;
    // Whole units of the rate in the diamonds: under 50 gives 1, 50 to 99 gives 50, 100 or more
    // gives 100.
    int32_t GetGiftBatchSize() const;
    double GetGiftExchangeCashValue() const;
    double GetGiftExchangeCost() const;

    // A spend (change <= 0) larger than the diamonds toasts "No Enough Diamonds!" and sends
    // nothing; anything else asks the server for the change. True only when the request went out
    // (offline or refused by the connection is false). The callback, when given, runs last in
    // every case; the balance changes when the server answers.
    bool AddOrSpendDiamonds(int32_t change, const BaseVO* row, const std::string& tag,
                            std::function<void()> callback = {});
    bool AddOrSpendDiamonds(int32_t change, const MoneyConfRow& row, const std::string& tag,
                            std::function<void()> callback = {});
    // A rise asks for it with the day limit and the total limit of the player's login day; a
    // spend needs a USD balance above it ("No Enough Moneys!" otherwise). The callback runs last.
    bool AddOrSpendCash(float change, const BaseVO* row, const std::string& tag,
                        const BaseVO* dayLimitRow, const std::string& dayLimitTag,
                        std::function<void()> callback = {});

    void ShowToast(const std::string& text);
    // With the fly-in switch on, a `RewardFlyRequest` on UICtrlMsg::OpenRewardTransitionUI;
    // off, only the callback.
    void RequestRewardFly(CurrencyKind kind, double from, double to,
                          std::function<void()> callback);
    void RequestRewardFly(CurrencyKind kind, double from, double to, engine::Vector3 position,
                          std::any textObject, std::any component, const std::string& text,
                          std::function<void()> callback);
    // A kind-Other fly-in onto the target; with the switch off and a target callback, only that
    // callback.
    void RequestRewardFlyToTarget(double from, double to, engine::Vector3 position,
                                  RewardFlyTarget target, std::any component, int32_t flag);
    // Shows the closing interstitial when the player is not VIP and the channel allows one and
    // has it loaded; otherwise the callback hears false. The kind is not used.
    bool TryShowInterstitial(int32_t kind, std::function<void(bool)> callback = {});
    // The `RewardsMax` row of the login day, capped by the row count.
    std::shared_ptr<const RewardsMaxVO> GetRewardsMaxRow() const;

    void ShowCongratulateView(const std::string& iconName, int32_t amount, const std::string& text,
                              std::function<void()> callback = {});
    void ShowInterstitialCongratulateView(const std::string& iconName, int32_t amount,
                                          const std::string& text, std::function<void()> callback);
    void CongratulationCallback(int32_t diamonds, const BaseVO* row, const std::string& tag,
                                std::function<void()> callback);
    void SetMusic(int32_t value);

    // Player heads. An empty address shows the default head (the loader's URL); any other is
    // fetched once and kept for the run (`RemoteSpriteCache`), and the picture is shown when it
    // arrives, unless the loader was disposed or destroyed meanwhile.
    void GetPlayerHead(engine::ui::UiLoader* loader, const std::string& url);
    // The head of the account info's personal record.
    void ShowOwnHead(engine::ui::UiLoader* loader);
    // The item URL of "icon_defaultHead" in the common module's package, else in the common
    // package; empty when neither has it.
    std::string GetDefaultHeadUrl() const;
};

}  // namespace pelorim
