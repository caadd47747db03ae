/*
 * Drives the interstitial controller through its limits on active day, clicks, shows and time gap,
 * then through the events that change those counters. A show passes the limits first and a draw on
 * the player's IDP second; the channel then only records it, and the test sends the click or close
 * event as the native side would. The close is what counts the show, moves the time stamp, calls
 * the caller back and may open the VIP offer. Tests therefore set the counters, show, and call
 * Close() in that order.
 */
#include "game/platform/interstitial_ctrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel_mgr.h"
#include "game/data/preferences_mgr.h"
#include "tests/game/data/player_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim::test {
namespace {

// Reports an advert as loaded for whatever key it is asked, so a missing advert never explains a
// refusal. Showing one sends no close event.
class InterstitialChannel : public RecordingChannel {
  public:
    int shown = 0;
    bool isPreLoadIntersititialAd(const std::string&) override { return true; }
    void showInterstitialAd(const std::string& key) override {
        ++shown;
        calls.push_back("showInterstitialAd(" + key + ")");
    }
};

// The shipped row: activation 1, insertMax 10, insertInterval 60, intervalInvalid 3.
class InterstitialCtrlTest : public PlayerDataTest {
  protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        LoadTables();
        channel_ = std::make_shared<InterstitialChannel>();
        Channel::Set(channel_);
        ChannelMgr::Instance()->Init();
        // With an IDP of 100 the draw lets the advert through; the VIP offer test sets 0 to have
        // it refused.
        Login().loginData->basic.emplace().IDP = 100;
        ctrl_ = std::make_shared<InterstitialCtrl>();
        ModuleMgr::Instance()->AddCtrl("InterstitialCtrl", ctrl_);
        ctrl_->Construct();
        ctrl_->Init();
        UICtrlMsgDispatcher::Instance()->AddListener(
            UICtrlMsg::OpenVIPUI,
            Listener<std::any>(this, [this](const std::any&) { ++vipOffers_; }));
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby);
    }
    static int32_t Now() {
        return static_cast<int32_t>(TimeMgr::Instance()->GetLocalUnixSeconds());
    }
    // Plays the native close event and then runs a frame, after which the tests read the counters
    // and callbacks.
    void Close() {
        ChannelDispatcher::Instance()->Dispatch(ChannelRawMsg::OnInterstitialAdClose,
                                                std::any(std::string("talvero")));
        Frame();
    }
    // The stamp is the earliest second at which the next show may happen: one equal to Now()
    // passes, one a second ahead is refused.
    void SetCounters(int32_t activeDay, int32_t clicks, int32_t shows, int32_t stamp) {
        ctrl_->SetActiveDay(activeDay);
        ctrl_->SetTodayClickCount(clicks);
        ctrl_->SetTodayShowCount(shows);
        ctrl_->SetTimeStamp(stamp);
    }

    std::shared_ptr<InterstitialChannel> channel_;
    std::shared_ptr<InterstitialCtrl> ctrl_;
    int vipOffers_ = 0;
};

TEST_F(InterstitialCtrlTest, EachGateRefusesAtItsBoundAndPassesOneStepInside) {
    ASSERT_NE(ctrl_->Config(), nullptr);
    ASSERT_EQ(InterstitialCtrl::Instance(), ctrl_.get());
    struct Case {
        int32_t activeDay, clicks, shows, stampFromNow;
        const char* refusal;  // null: shown
    };
    // Each refused row keeps the values before its own just inside their limits, so only one gate
    // can be the cause. The fifth row sits at the last allowed value of all four: day 2, 2 clicks,
    // 9 shows, gap 0.
    const std::vector<Case> cases = {
        {1, 0, 0, 0, "ActiveDay: 1"},
        {2, 3, 0, 0, "TodayClickCount: 3"},
        {2, 2, 10, 0, "TodayShowCount: 10"},
        {2, 2, 9, 1, "timeStampGap: 1"},
        {2, 2, 9, 0, nullptr},
        {2, 0, 0, -100, nullptr},
    };
    for (const Case& c : cases) {
        // Set afresh for each row because a closed show alters them: after the fifth row the count
        // has gone up and the stamp lies 60 s ahead, which would refuse the sixth.
        SetCounters(c.activeDay, c.clicks, c.shows, Now() + c.stampFromNow);
        const int before = channel_->shown;
        int called = 0;
        ctrl_->ShowInterstitial([&](bool) { ++called; });
        if (c.refusal) {
            EXPECT_EQ(channel_->shown, before) << c.refusal;
            EXPECT_TRUE(log_.Contains(std::string("[InterstitialCtrl] ShowInterstitial() return ") +
                                      c.refusal));
            EXPECT_EQ(called, 0) << "a refusal does not call back";
        } else {
            EXPECT_EQ(channel_->shown, before + 1);
            Close();
            EXPECT_EQ(called, 1);
        }
    }
    EXPECT_TRUE(channel_->Called("showInterstitialAd(Interstitial_fs_close)"));
}

TEST_F(InterstitialCtrlTest, ANewLoginDayOpensTheActivationGateAndResetsTodaysCounts) {
    // Day, clicks and shows are all at a refusing value, while stamp 0 is long past. The show
    // after the event passes only if all three have changed.
    SetCounters(1, 3, 10, 0);
    ctrl_->ShowInterstitial(nullptr);
    EXPECT_EQ(channel_->shown, 0);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::ServerSwitchesChanged);
    EXPECT_EQ(ctrl_->ActiveDay(), 2);
    EXPECT_EQ(ctrl_->TodayClickCount(), 0);
    EXPECT_EQ(ctrl_->TodayShowCount(), 0);
    ctrl_->ShowInterstitial(nullptr);
    EXPECT_EQ(channel_->shown, 1);
}

TEST_F(InterstitialCtrlTest, ClicksAndClosesAreCountedFromTheNativeCallbacks) {
    SetCounters(2, 0, 0, 0);
    ctrl_->ShowInterstitial(nullptr);
    EXPECT_EQ(ctrl_->TodayShowCount(), 0) << "a show that never closes counts nothing";
    ChannelDispatcher::Instance()->Dispatch(ChannelRawMsg::OnInterstitialAdClick,
                                            std::any(std::string("talvero")));
    Close();
    EXPECT_EQ(ctrl_->TodayClickCount(), 1);
    EXPECT_EQ(ctrl_->TodayShowCount(), 1);
    // The shipped insertInterval of 60 s runs from the close, so the show tried right after it is
    // refused.
    EXPECT_EQ(ctrl_->TimeStamp(), Now() + 60);
    ctrl_->ShowInterstitial(nullptr);
    EXPECT_EQ(channel_->shown, 1) << "inside the gap";
}

TEST_F(InterstitialCtrlTest, TheVipOfferFollowsTheFirstClosedInterstitialOnly) {
    SetCounters(2, 0, 0, 0);
    std::vector<bool> heard;
    auto record = [&](bool shown) { heard.push_back(shown); };

    Login().loginData->basic->IDP = 0;
    ctrl_->ShowInterstitial(record);
    // A failed draw does call back, with false, unlike a refusal by one of the counters, which
    // stays silent.
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(vipOffers_, 0) << "a refused draw opens no offer";
    EXPECT_EQ(ctrl_->TodayShowCount(), 0);

    Login().loginData->basic->IDP = 100;
    ctrl_->ShowInterstitial(record);
    EXPECT_EQ(vipOffers_, 0) << "not before the close";
    Close();
    EXPECT_EQ(vipOffers_, 1);
    EXPECT_EQ(prefs_->GetVipUIOpen(), 1);
    // The close has just put the stamp 60 s ahead. Without this reset the second show would be
    // refused, and the offer count of 1 would prove nothing.
    ctrl_->SetTimeStamp(0);
    ctrl_->ShowInterstitial(record);
    Close();
    EXPECT_EQ(heard, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(vipOffers_, 1) << "once in the player's life";
}

// A subscriber (the subscription product's test, installed at start-up) is checked through the
// game's own wiring: GameBoot.ASubscriberGetsNoAdvertNorOfferAndMeetsTheCardsVipMission. Here no
// test is installed, and an account item that is no subscription product makes no subscriber.
TEST_F(InterstitialCtrlTest, WithoutTheSubscriptionTestNobodyIsASubscriber) {
    SetCounters(2, 0, 0, 0);
    auto& items = Basic().IAP_items.emplace();
    data::IAPItem vip;
    vip.id = "vip";
    // Expiry lies an hour ahead, so an expired item cannot be the reason for the answer.
    vip.expire_time = TimeMgr::Instance()->GetServerUnixSeconds() + 3600;
    items.push_back(vip);
    EXPECT_FALSE(AdOnCloseHelper::IsVip());
}

TEST_F(InterstitialCtrlTest, TheOfferTestRefusesTwoCountries) {
    for (const char* country : {"BR", "CA"}) {
        Login().loginData->ip_country = country;
        EXPECT_FALSE(AdOnCloseHelper::IsSubscriptionOfferOpen()) << country;
    }
    // The same login data with another country passes, which pins the two refusals on the country
    // alone.
    Login().loginData->ip_country = "US";
    EXPECT_TRUE(AdOnCloseHelper::IsSubscriptionOfferOpen());
}

}  // namespace
}  // namespace pelorim::test
