// The start-up pop-up chain and the data-ready hooks: the offer choice, the waiting steps, the day
// and login-day notices held back until the lobby is entered, and the native account events (a
// sign-in keeps the account's phone number and logs no token or contact detail).
#include <gtest/gtest.h>

#include <string>

#include "framework/core/dispatchers.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/time_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_model.h"
#include "framework/net/protocol/purchase_records.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/lobby/channel_msg_common_ctrl.h"
#include "game/lobby/common_init_ctrl.h"
#include "game/lobby/preferences_data_ready_ctrl.h"
#include "game/shell/feature_switches.h"
#include "tests/game/lobby/windows_fixture.h"
#include "tests/support/scripted_random.h"

namespace pelorim::test {
namespace {

// Dispatches control and native channel messages to the start-up controllers and compares the
// messages, native calls, log lines and stored values that result. FakeHelpers replaces the
// session helpers: tests set its two answers, and it records each task update as text so that
// order and numbers can be compared at once. InitChainContinue starts a run of the pop-up chain,
// and ReferralCodeDone is sent to close whichever pop-up it waits for. Preferences, models and the
// fake last for a whole test, so earlier runs affect later ones, above all through the game start
// count.
class FakeHelpers : public StartUpSessionHelpers {
  public:
    bool settled = true;
    bool invited = false;
    int inits = 0;
    std::vector<std::string> tasks;
    void Init() override { ++inits; }
    bool IsCheckInSettled() override { return settled; }
    bool IsInvited() override { return invited; }
    void SetTaskMax(const std::string& key, int32_t n) override {
        tasks.push_back("max " + key + " " + std::to_string(n));
    }
    void AddTask(const std::string& key, int32_t n) override {
        tasks.push_back("add " + key + " " + std::to_string(n));
    }
};

class StartUpTest : public WindowsTest {
  protected:
    // One fixed time serves as login time and server time, so offline gaps and VIP expiry do not
    // depend on the real clock.
    static constexpr int64_t kNow = 1750000000;

    void SetUp() override {
        WindowsTest::SetUp();
        helpers = std::make_shared<FakeHelpers>();
        // The fake goes in before a controller is started. The fixture keeps its own pointer, so a
        // test can still change the answers between two runs of the chain.
        StartUpSessionHelpers::Install(helpers);
        login = StartModel<LoginModel>();
        info = StartModel<InfoModel>();
        // The optional records are created here because the tests and the lines below write into
        // them without checking.
        login->loginData.emplace();
        login->loginData->now = kNow;
        login->loginData->login_days = 3;
        info->infoData.basic.emplace();
        TimeMgr::Instance()->SetServerTime(kNow);
        PlayerFacade::Instance()->Init();
        // Only the ids listed here are recorded. InitChainContinue and ReferralCodeDone, which the
        // tests send themselves, are left out and so do not show up in Sent().
        WatchCtrl({CtrlMsg::InitChainCheckIn, CtrlMsg::InitChainLongOffline,
                   CtrlMsg::InitChainVipOffer, CtrlMsg::InitChainReferralCode,
                   CtrlMsg::InitChainSecondStart, CtrlMsg::ModuleControlChanged,
                   CtrlMsg::PreferencesReadyNotice, CtrlMsg::ServerSwitchesChanged,
                   CtrlMsg::ChannelLoginSucceeded, CtrlMsg::MobileBound});
    }
    PreferencesMgr& Prefs() { return *PreferencesMgr::Instance(); }
    void Ctrl(uint32_t id, std::any arg = {}) {
        CtrlMsgDispatcher::Instance()->Dispatch(id, std::move(arg));
    }
    void SetVip(bool vip) {
        auto& items = info->infoData.basic->IAP_items;
        // emplace() replaces the old list with an empty one, so SetVip(false) takes VIP away again
        // and repeated calls do not pile up entries.
        items.emplace();
        // The entry's last value lies an hour after the fixture's clock, so the VIP item has not
        // run out during a test.
        if (vip) items->push_back(data::IAPItem{{}, "vip", {}, {}, 1, 0, kNow + 3600});
    }
    // The ids come out in the order they were sent, with repeats, so a comparison checks order and
    // count together.
    std::vector<uint32_t> Sent() const {
        std::vector<uint32_t> ids;
        for (auto& [id, arg] : ctrl_) ids.push_back(id);
        return ids;
    }

    std::shared_ptr<FakeHelpers> helpers;
    std::shared_ptr<LoginModel> login;
    std::shared_ptr<InfoModel> info;
};

TEST_F(StartUpTest, TheOfferChoiceFollowsVipInvitationAndTheParityOfTheStart) {
    struct Case {
        const char* what;
        bool vip, invited;
        // The parity that counts is that of the raised number: 0 becomes 1, an odd start, and 3
        // becomes 4, an even one.
        int32_t startsBefore;  // raised by one when the chain starts
        double draw;
        uint32_t expected;  // the offer pop-up asked for, 0: none
    };
    // The first two rows use a parity that would lead to the other offer if the player were
    // neither VIP nor invited, which shows that VIP and invitation outrank it. The two rows
    // starting from 3 differ only in the draw: 0.5 keeps the referral code, exactly 0 turns it
    // into the VIP offer.
    const Case cases[] = {
        {"VIP, not invited, odd start: referral code wins", true, false, 0, 0.5,
         CtrlMsg::InitChainReferralCode},
        {"invited, not VIP, even start: VIP offer", false, true, 1, 0.5,
         CtrlMsg::InitChainVipOffer},
        {"neither, odd start: VIP offer", false, false, 2, 0.5, CtrlMsg::InitChainVipOffer},
        {"neither, even start: referral code", false, false, 3, 0.5,
         CtrlMsg::InitChainReferralCode},
        {"neither, even start, a draw of exactly 0: VIP offer", false, false, 3, 0.0,
         CtrlMsg::InitChainVipOffer},
        {"VIP and invited: the referral step shows nothing", true, true, 0, 0.5, 0},
    };
    auto ctrl = Start<CommonInitCtrl>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both recordings grow through the whole test, so they are emptied for each row.
        ctrl_.clear();
        channel_->calls.clear();
        SetVip(c.vip);
        helpers->invited = c.invited;
        Prefs().SetGameStartCount(c.startsBefore);
        // The scripted draw must be alive while the chain runs, so it is created before the
        // message is sent and lasts until the end of the row.
        ScriptedRandom random({c.draw});
        Ctrl(CtrlMsg::InitChainContinue);
        EXPECT_EQ(Prefs().GetGameStartCount(), c.startsBefore + 1);
        EXPECT_EQ(Sent(), c.expected ? std::vector<uint32_t>{c.expected} : std::vector<uint32_t>{});
        // The native purchase history is asked for exactly when the VIP offer is the one chosen.
        EXPECT_EQ(channel_->Called("queryPurchaseHistory()"),
                  c.expected == CtrlMsg::InitChainVipOffer);
        // This ends the wait of the row's pop-up, so the next InitChainContinue meets an idle
        // chain. In the last row no offer was shown and nothing is left to close.
        Ctrl(CtrlMsg::ReferralCodeDone);
        EXPECT_FALSE(ctrl->IsWaiting());
    }
}

TEST_F(StartUpTest, TheSwitchesDecideTheOfferWhenOnlyOneIsOn) {
    auto ctrl = Start<CommonInitCtrl>();
    InitChainSwitches().VipOfferOn = false;
    SetVip(false);
    Ctrl(CtrlMsg::InitChainContinue);  // an odd start would offer VIP
    EXPECT_EQ(Sent(), std::vector<uint32_t>{CtrlMsg::InitChainReferralCode});
    // The first run has to be closed before the switches change. The start count carries on from
    // it, which turns the odd start into an even one.
    Ctrl(CtrlMsg::ReferralCodeDone);

    ctrl_.clear();
    InitChainSwitches().VipOfferOn = true;
    InitChainSwitches().ReferralCodeOn = false;
    Ctrl(CtrlMsg::InitChainContinue);  // an even start would offer the referral code
    EXPECT_EQ(Sent(), std::vector<uint32_t>{CtrlMsg::InitChainVipOffer});
}

TEST_F(StartUpTest, EachPopUpWaitsForItsCloseAndTheChainEndsAfterTheLast) {
    auto ctrl = Start<CommonInitCtrl>();
    // Each of the next settings prepares one step: the open check-in, the 301 s since the last
    // offline stamp, and the second start of the day. The chain should therefore stop three times.
    helpers->settled = false;
    Prefs().SetOfflineTimestamp(kNow - 301);
    info->infoData.basic->gifts_switch = true;
    SetVip(true);  // VIP: the referral step on an odd start, which the gifts switch skips
    Prefs().SetLoginGameTodayTimes(2);

    // A close while nothing waits does nothing.
    Ctrl(CtrlMsg::ReferralCodeDone);
    EXPECT_TRUE(Sent().empty());

    Ctrl(CtrlMsg::InitChainContinue);
    // Only the first pop-up is asked for, since the chain waits here. Each ReferralCodeDone below
    // lets it go on to the next step that has something to show.
    EXPECT_EQ(Sent(), std::vector<uint32_t>{CtrlMsg::InitChainCheckIn});
    EXPECT_TRUE(ctrl->IsWaiting());
    Ctrl(CtrlMsg::ReferralCodeDone);
    EXPECT_EQ(Sent(),
              (std::vector<uint32_t>{CtrlMsg::InitChainCheckIn, CtrlMsg::InitChainLongOffline}));
    Ctrl(CtrlMsg::ReferralCodeDone);
    EXPECT_EQ(Sent().back(), CtrlMsg::InitChainSecondStart);
    // The Chinese log line says that the start-up pop-up flow has ended. It must be absent while
    // the last pop-up is still open and appear only after its close.
    EXPECT_FALSE(log_.ContainsSubstring("游戏启动弹窗流程结束"));
    Ctrl(CtrlMsg::ReferralCodeDone);
    EXPECT_TRUE(log_.ContainsSubstring("游戏启动弹窗流程结束"));
    EXPECT_FALSE(ctrl->IsWaiting());
    // The offer step added nothing in between, as the gifts switch suppressed the referral code.
    EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(StartUpTest, TheSecondStartStepFiresOnlyOnTheSecondStartOfADay) {
    auto ctrl = Start<CommonInitCtrl>();
    // Gifts on together with VIP keep the offer step quiet, as in the chain test above, so the
    // chain gets to the second-start step without a close in between.
    info->infoData.basic->gifts_switch = true;
    SetVip(true);
    for (int starts : {1, 2, 3}) {
        SCOPED_TRACE(starts);
        ctrl_.clear();
        Prefs().SetLoginGameTodayTimes(starts);
        Ctrl(CtrlMsg::InitChainContinue);
        EXPECT_EQ(CtrlCount(CtrlMsg::InitChainSecondStart), starts == 2 ? 1u : 0u);
        // After the run with 2 starts this closes the pop-up. After the other runs nothing waits
        // and the message has no effect.
        Ctrl(CtrlMsg::ReferralCodeDone);
    }
}

TEST_F(StartUpTest, TheSaveRecordInitialisesTheHelpersAndTheLobbyTheInvitationTask) {
    Start<CommonInitCtrl>();
    Ctrl(CtrlMsg::PreferencesReady);
    EXPECT_EQ(helpers->inits, 1);
    info->infoData.invite.emplace();
    info->infoData.invite->count = 4;
    Ctrl(CtrlMsg::LaunchEnterLobby);
    // std::any gives its value back only as the exact type stored, so the count is passed as an
    // explicit int32_t.
    Ctrl(CtrlMsg::InviteCountChanged, int32_t{6});
    // Entering the lobby reports the stored count of 4, and the change message reports its own 6.
    // Both go through SetTaskMax, so a repeated or lower count could not add to the task.
    EXPECT_EQ(helpers->tasks,
              (std::vector<std::string>{"max Invite_N_Friends 4", "max Invite_N_Friends 6"}));
}

TEST_F(StartUpTest, ANewDaysNoticesWaitForTheLobbyAndGoOutInOrder) {
    auto ready = Start<PreferencesDataReadyCtrl>();
    // An old date makes this a new day, and 2 stored login days against the fixture's 3 makes the
    // login-day count differ as well, so both kinds of notice are due.
    Prefs().SetDate(std::string("20000101"));
    Prefs().SetLastLoginDays(2);
    Prefs().SetGameStartCount(5);
    Ctrl(CtrlMsg::PreferencesReady);
    // The expected day goes through the same TimeMgr conversion as the fixture's time, so the test
    // assumes no time zone.
    const std::string today =
        TimeMgr::Instance()->ToDayString(TimeMgr::Instance()->ToDateTime(kNow));
    EXPECT_EQ(Prefs().GetDate(), today);
    // A new day starts today's counter again at 1, while the total number of starts just goes from
    // 5 to 6.
    EXPECT_EQ(Prefs().GetLoginGameTodayTimes(), 1);
    EXPECT_EQ(Prefs().GetLastLoginDays(), 3);
    EXPECT_EQ(Prefs().GetGameStartCount(), 6);
    // PreferencesReadyNotice goes out at once. The other two stay in Pending() until
    // LaunchEnterLobby and then leave in the order in which they were queued.
    EXPECT_EQ(Sent(), std::vector<uint32_t>{CtrlMsg::PreferencesReadyNotice});
    EXPECT_EQ(ready->Pending(), (std::vector<uint32_t>{CtrlMsg::ModuleControlChanged,
                                                       CtrlMsg::ServerSwitchesChanged}));

    Ctrl(CtrlMsg::LaunchEnterLobby);
    EXPECT_EQ(Sent(),
              (std::vector<uint32_t>{CtrlMsg::PreferencesReadyNotice, CtrlMsg::ModuleControlChanged,
                                     CtrlMsg::ServerSwitchesChanged}));
    EXPECT_TRUE(ready->Pending().empty());

    // A later start the same day with the same login days: counted, nothing announced.
    ctrl_.clear();
    Ctrl(CtrlMsg::PreferencesReady);
    Ctrl(CtrlMsg::LaunchEnterLobby);
    // The first run stored today's date and login day 3, so nothing differs now. Today's count
    // still rises to 2, but not even PreferencesReadyNotice is sent again.
    EXPECT_EQ(Prefs().GetLoginGameTodayTimes(), 2);
    EXPECT_TRUE(Sent().empty());
}

class NativeAccountEventsTest : public StartUpTest {
  protected:
    void SetUp() override {
        StartUpTest::SetUp();
        ctrl = Start<ChannelMsg_CommonCtrl>();
        // The personal record gets a phone number and an invitation mark beforehand, so a sign-in
        // that overwrote the whole record would show up.
        info->infoData.personal.emplace();
        info->infoData.personal->mobile = "+15550001111";
        info->infoData.personal->invited = 1;
    }
    void Native(uint32_t id, std::any arg) {
        // The payload travels as std::any and must have the exact type the event carries, which is
        // why the tests wrap texts in std::string and do not pass bare literals. The frame that
        // follows belongs to the helper, so results can be read straight after it.
        ChannelDispatcher::Instance()->Dispatch(id, std::move(arg));
        Frame();
    }
    std::shared_ptr<ChannelMsg_CommonCtrl> ctrl;
};

TEST_F(NativeAccountEventsTest, ASignInKeepsThePhoneNumberAndLogsNoTokenOrContactDetail) {
    data::FirebaseUserInfo user;
    user.isSuccess = true;
    user.type = "google";
    user.nick = "Ada";
    user.sex = "2";
    user.email = "ada@example.invalid";
    // This number differs from the stored one on purpose of the comparison: it shows which of the
    // two survives the sign-in.
    user.mobile = "+15559990000";
    user.firebase_token = "secret-token-123";
    Native(ChannelMsg::ChannelUserInfo, user);

    const auto& personal = *info->infoData.personal;
    EXPECT_EQ(personal.nick, "Ada");
    EXPECT_EQ(personal.email, "ada@example.invalid");
    EXPECT_EQ(personal.firebase_token, "secret-token-123");
    EXPECT_EQ(personal.mobile, "+15550001111");
    // The sign-in data is merged into the record. The nick, e-mail and token are taken over, while
    // the invitation mark and the earlier phone number stay.
    EXPECT_EQ(personal.invited, 1);
    EXPECT_EQ(CtrlCount(CtrlMsg::ChannelLoginSucceeded), 1u);
    // The token's log label and the request's name must both be there. Otherwise the search for
    // secrets below would also pass if nothing had been logged at all.
    EXPECT_TRUE(log_.ContainsSubstring("登陆绑定的Token   "));
    EXPECT_TRUE(log_.ContainsSubstring("C2S_set_personal"));
    // Both phone numbers are searched for, the one offered by the sign-in and the one already
    // stored, since the outgoing personal record could carry either.
    for (const char* secret :
         {"secret-token-123", "ada@example.invalid", "+15559990000", "+15550001111"})
        EXPECT_FALSE(log_.ContainsSubstring(secret)) << secret;

    // A failed sign-in changes nothing and sends nothing.
    user.isSuccess = false;
    // The nick is changed so that any write from the failed sign-in would be visible.
    user.nick = "Other";
    Native(ChannelMsg::ChannelUserInfo, user);
    EXPECT_EQ(info->infoData.personal->nick, "Ada");
    // The count covers the whole test, so 1 is still the message from the successful sign-in.
    EXPECT_EQ(CtrlCount(CtrlMsg::ChannelLoginSucceeded), 1u);
}

TEST_F(NativeAccountEventsTest, APhoneNumberIsStoredUnlessEmptyAndVideosAndSharesCount) {
    Native(ChannelRawMsg::OnAccountKitMobile, std::string());
    // An empty text neither replaces the stored number nor announces a binding.
    EXPECT_EQ(CtrlCount(CtrlMsg::MobileBound), 0u);
    Native(ChannelRawMsg::OnAccountKitMobile, std::string("+15552223333"));
    // Unlike the sign-in above, this event does replace a number that is already stored.
    EXPECT_EQ(info->infoData.personal->mobile, "+15552223333");
    EXPECT_EQ(CtrlCount(CtrlMsg::MobileBound), 1u);

    Native(ChannelRawMsg::OnVideoAdRewarded, std::string("reward_key"));
    Native(ChannelRawMsg::ShareSuccess, true);
    // Each event adds 1 to its own task counter, and the payload, such as the reward key, does not
    // appear in the task update. The fake's list also proves the order, first the video and then
    // the share.
    EXPECT_EQ(helpers->tasks,
              (std::vector<std::string>{"add Watch_N_videos 1", "add Have_N_share 1"}));
}

}  // namespace
}  // namespace pelorim::test
