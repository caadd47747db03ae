// The player facade: gift batches, VIP and absence against the server's second, rates without a
// currency, diamond spends and what they send, fly-in requests and their switch, interstitials.
#include "game/data/player_facade.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/feature_switches.h"
#include "tests/game/data/player_fixture.h"

namespace pelorim::test {
namespace {

using json::Json;

class PlayerFacadeTest : public PlayerDataTest {
  protected:
    static int64_t Now() { return TimeMgr::Instance()->GetServerUnixSeconds(); }
    // Replaces the whole item list, so an earlier vip entry never lingers. An unexpired item with
    // another id comes first, which means a check that looked only at expiry times would wrongly
    // report VIP. With nullopt that other item is the only one.
    static void SetVipExpiry(std::optional<int64_t> expiry) {
        auto& items = Basic().IAP_items.emplace();
        data::IAPItem other;
        other.id = "no_ads";
        other.expire_time = Now() + 1000;
        items.push_back(other);
        if (!expiry) return;
        data::IAPItem vip;
        vip.id = "vip";
        vip.expire_time = *expiry;
        items.push_back(vip);
    }
};

TEST_F(PlayerFacadeTest, TheGiftBatchFollowsTheWholeUnitsOfTheRateAndARateOfZeroAllowsNothing) {
    struct Case {
        double rate;
        int32_t diamonds;
        int32_t batch;
        bool canExchange;
    };
    // The batch comes from the whole units the diamonds buy. At rate 10, 499 diamonds are 49 units
    // and give batch 1, 500 are 50 units and give 50, 990 are 99 units and still give 50, and from
    // 100 units on the batch stays 100. With 5 diamonds the batch is still 1, but its cost of 10
    // is not covered, so no exchange is possible. A rate of zero or below gives batch 0.
    for (const Case& c : std::vector<Case>{{10, 5, 1, false},
                                           {10, 490, 1, true},
                                           {10, 499, 1, true},
                                           {10, 500, 50, true},
                                           {10, 990, 50, true},
                                           {10, 1000, 100, true},
                                           {10, 5000, 100, true},
                                           {0, 500, 0, false},
                                           {-5, 500, 0, false}}) {
        Login().loginData->gifts_credit_exchange_rate = c.rate;
        prefs_->SetCredit(c.diamonds);
        SCOPED_TRACE("rate " + std::to_string(c.rate) + ", diamonds " + std::to_string(c.diamonds));
        EXPECT_EQ(Facade().GetGiftBatchSize(), c.batch);
        EXPECT_EQ(Facade().CanExchangeGiftCredit(), c.canExchange);
        // For rate -5 the expected product is -0.0, which compares equal to 0.
        EXPECT_EQ(Facade().GetGiftExchangeCost(), c.rate * c.batch);
        EXPECT_EQ(Facade().GetGiftExchangeCashValue(), 1.0 * c.batch) << "no currency: rate 1";
    }
}

TEST_F(PlayerFacadeTest, VipAndLongAbsenceAreMeasuredAgainstTheServerSecond) {
    EXPECT_FALSE(Facade().IsVip()) << "no item list";
    SetVipExpiry(std::nullopt);
    EXPECT_FALSE(Facade().IsVip()) << "no vip item";
    // The expiry second itself still counts as VIP; one second later it does not.
    SetVipExpiry(Now());
    EXPECT_TRUE(Facade().IsVip()) << "expiring this very second";
    SetVipExpiry(Now() - 1);
    EXPECT_FALSE(Facade().IsVip());

    EXPECT_FALSE(Facade().IsLongOffline()) << "never left";
    // Absence has to exceed 300 seconds: exactly 300 is not long, 301 is.
    prefs_->SetOfflineTimestamp(Now() - 300);
    EXPECT_FALSE(Facade().IsLongOffline());
    prefs_->SetOfflineTimestamp(Now() - 301);
    EXPECT_TRUE(Facade().IsLongOffline());
}

TEST_F(PlayerFacadeTest,
       WithoutACurrencyTheRateIsOneAndTheSignDollarWhileLocalCashKeepsTheConfRate) {
    EXPECT_EQ(Facade().GetUsdRate(), 1.0) << "no conf";
    EXPECT_EQ(Facade().GetRedeemCurrency(), "$");
    EXPECT_EQ(Facade().GetLocalCash(), 0.0);

    // A conf rate without a currency is ignored by GetUsdRate but used for local cash: 2.5 times 4
    // gives 10.
    Basic().USD = 2.5;
    Conf().redeem_cash.emplace().USD_rate = 4;
    EXPECT_EQ(Facade().GetUsdRate(), 1.0);
    EXPECT_EQ(Facade().GetRedeemCurrency(), "$");
    EXPECT_EQ(Facade().GetLocalCash(), 10.0);
    EXPECT_EQ(Facade().GetLocalCashText(), "10.00");

    // Once a currency is named, the same rate of 4 applies to GetUsdRate as well.
    Conf().redeem_cash->currency = "Rs";
    EXPECT_EQ(Facade().GetUsdRate(), 4.0);
    EXPECT_EQ(Facade().GetRedeemCurrency(), "Rs");
    EXPECT_EQ(Facade().GetGiftExchangeCashValue(), 0.0) << "no exchange rate: batch 0";

    EXPECT_EQ(Facade().GetCoinText(), "500") << "a default record's coins";
    prefs_->SetCredit(1234);
    EXPECT_EQ(Facade().GetDiamondsText(), "1234");
    EXPECT_EQ(Facade().GetDiamonds(), 1234.0);
}

TEST_F(PlayerFacadeTest, ASpendTheBalanceCoversIsSentAndAShortOneToastsTheCallbackRunningLast) {
    LogIn();
    std::vector<std::string> order;
    UICtrlMsgDispatcher::Instance()->AddListener(
        UICtrlMsg::OpenTipsUI,
        Listener<std::any>(this, [&](const std::any&) { order.push_back("toast"); }));
    const MoneyConfRow paid{"Paid", 2};

    // A balance of exactly 10 covers a spend of 10.
    prefs_->SetCredit(10);
    EXPECT_TRUE(Facade().AddOrSpendDiamonds(-10, paid, "diamondsCost",
                                            [&] { order.push_back("callback"); }));
    // The balance is lowered by hand, because sending the first spend does not reduce it on the
    // client.
    prefs_->SetCredit(9);
    EXPECT_FALSE(Facade().AddOrSpendDiamonds(-10, paid, "diamondsCost",
                                             [&] { order.push_back("callback"); }));
    // The covered spend runs only its callback. The short one shows the toast first and then still
    // runs the callback.
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "toast", "callback"}));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"No Enough Diamonds!"});

    EXPECT_TRUE(Facade().AddOrSpendDiamonds(0, paid, "diamondsCost")) << "a change of 0 is sent";
    StepSeconds(0.5f);
    std::vector<Json> sent = ReceivedData("C2S_update_credit");
    // Only the changes of -10 and 0 reached the server; the spend that was not covered was never
    // sent.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].at("change"), -10);
    EXPECT_EQ(sent[0].at("conf_pos"), Json::array({"Paid", 2, "diamondsCost"}));
    EXPECT_EQ(sent[1].at("change"), 0);
}

TEST_F(PlayerFacadeTest, ARequestTheConnectionRefusesIsNoSuccessAndTheCallbackStillRuns) {
    // The 50 diamonds cover the spend of 5, so the missing connection is the only reason for the
    // refusal, and no toast about diamonds may appear.
    prefs_->SetCredit(50);
    bool ran = false;
    EXPECT_FALSE(Facade().AddOrSpendDiamonds(-5, MoneyConfRow{"Paid", 1}, "diamondsCost", [&] {
        ran = true;
    })) << "offline";
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(PlayerFacadeTest, AFlyInIsRequestedWhileItsSwitchIsOnAndOtherwiseOnlyItsCallbackRuns) {
    int ran = 0;
    Facade().RequestRewardFly(CurrencyKind::Coin, 10, 25, [&] { ++ran; });
    std::vector<RewardFlyRequest> sent = Sent<RewardFlyRequest>(UICtrlMsg::OpenRewardTransitionUI);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, CurrencyKind::Coin);
    EXPECT_EQ(sent[0].from, 10);
    EXPECT_EQ(sent[0].to, 25);
    EXPECT_EQ(ran, 0) << "the fly-in view runs it at the end";
    // Stands in for the view, which would call the callback carried in the payload when the
    // animation ends.
    sent[0].callback();
    EXPECT_EQ(ran, 1);

    // With the switch off no view will open, so the facade has to run the callback itself or the
    // caller would wait forever.
    ConnectionFeatureSwitches().RewardFlyIn = false;
    Facade().RequestRewardFly(CurrencyKind::Coin, 10, 25, [&] { ++ran; });
    EXPECT_EQ(ran, 2);
    // Here the callback belongs to the target, and it too must run when the request is dropped.
    RewardFlyTarget withCallback;
    withCallback.callback = [&] { ++ran; };
    Facade().RequestRewardFlyToTarget(1, 2, {}, withCallback, {}, 1);
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(Sent<RewardFlyRequest>(UICtrlMsg::OpenRewardTransitionUI).size(), 1u);

    // The switch is still off, but there is no callback to run instead, so this request goes out.
    // It is the second one recorded, after the coin request at the start.
    Facade().RequestRewardFlyToTarget(1, 2, {3, 4, 0}, RewardFlyTarget{}, {}, 0);
    sent = Sent<RewardFlyRequest>(UICtrlMsg::OpenRewardTransitionUI);
    ASSERT_EQ(sent.size(), 2u) << "a target without callback is still requested";
    EXPECT_EQ(sent[1].kind, CurrencyKind::Other);
    EXPECT_FALSE(sent[1].flag);
    EXPECT_EQ(sent[1].position.x, 3);
    EXPECT_TRUE(sent[1].target.has_value());
    EXPECT_FALSE(sent[1].callback);
}

// A channel whose interstitial closes as soon as it is shown.
class InterstitialChannel : public RecordingChannel {
  public:
    // The answer to the preload query; the test flips it between attempts.
    bool ready = true;
    bool isPreLoadIntersititialAd(const std::string&) override { return ready; }
    void showInterstitialAd(const std::string& key) override {
        calls.push_back("showInterstitialAd(" + key + ")");
        // The close is announced from inside the show call, so it reaches its listeners before
        // showInterstitialAd returns.
        ChannelDispatcher::Instance()->Dispatch(ChannelRawMsg::OnInterstitialAdClose,
                                                std::any(key));
    }
};

TEST_F(PlayerFacadeTest, TheClosingInterstitialShowsOnlyForANonVipWhenTheChannelHasOneReady) {
    auto channel = std::make_shared<InterstitialChannel>();
    Channel::Set(channel);
    ChannelMgr::Instance()->Init();
    Login().loginData->basic.emplace().IDP = 100;
    std::vector<bool> heard;
    auto record = [&](bool shown) { heard.push_back(shown); };
    EXPECT_TRUE(Facade().TryShowInterstitial(0, record));
    Frame();
    channel->ready = false;
    EXPECT_FALSE(Facade().TryShowInterstitial(0, record));
    // The ad is ready again, which leaves VIP as the only reason for the next refusal.
    channel->ready = true;
    SetVipExpiry(Now() + 60);
    EXPECT_FALSE(Facade().TryShowInterstitial(0, record));
    Frame();
    // The callback hears every attempt, with false for the two refused ones.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, false}));
    // One show call for three attempts: the refused ones never reach the channel. The show event
    // is reported after the call.
    EXPECT_EQ(channel->calls, (std::vector<std::string>{"showInterstitialAd(Interstitial_fs_close)",
                                                        "event(interstitial_ad_show)"}));
    EXPECT_TRUE(log_.ContainsSubstring("播放插屏广告"));
}

TEST_F(PlayerFacadeTest, TheTotalLimitRowIsTheLoginDayCappedByTheRowCount) {
    // The rows come from the configuration tables, which SetUp does not load.
    LoadTables();
    // The id is the smaller of login days and row count: day 6 takes row 6, while day 30 takes row
    // 7, the last.
    for (auto [days, id] :
         std::vector<std::pair<int32_t, int32_t>>{{3, 3}, {6, 6}, {7, 7}, {30, 7}}) {
        Login().loginData->login_days = days;
        auto row = Facade().GetRewardsMaxRow();
        // The row is dereferenced next, so a missing one ends the test and names the day.
        ASSERT_TRUE(row) << days;
        EXPECT_EQ(row->id, id) << days;
    }
}

}  // namespace
}  // namespace pelorim::test
