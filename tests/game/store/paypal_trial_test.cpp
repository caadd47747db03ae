// The PayPal trial: its configuration, its account state and goals, the trial screen's pages,
// countdown and video cool-down, the videos through the local server, and the friends list.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "game/data/remote_sprite_cache.h"
#include "game/store/paypal_trial_ui.h"
#include "game/store/redeem_ui.h"
#include "tests/game/store/trial_fixture.h"
#include "tests/support/http_server.h"

namespace pelorim::test {
namespace {

using D = UiDriver;

class PayPalTrialTest : public TrialTest {};

TEST(PayPalTrialRulesTest, HoursBecomeWholeSecondsAndClockTexts) {
    struct Case {
        float hours;
        int32_t seconds;
    };
    // The last case is far beyond a 32-bit integer; it stops at the largest value instead of
    // wrapping round to a negative goal.
    for (const Case& c : {Case{1.5f, 5400}, Case{0.25f, 900}, Case{10.0f, 36000}, Case{0, 0},
                          Case{1e12f, INT32_MAX}})
        EXPECT_EQ(PayPalTrialModel::HoursToSeconds(c.hours), c.seconds) << c.hours;
    // Hours are not wrapped at a day or cut to two digits, so 100 hours keep all three. Below,
    // 3725 seconds split into 1 hour, 2 minutes and 5 seconds, and a negative rest shows as zero.
    EXPECT_EQ(PayPalTrialUI::FormatHms(100 * 3600), "100:00:00");
    EXPECT_EQ(PayPalTrialUI::FormatHms(3725), "01:02:05");
    EXPECT_EQ(PayPalTrialUI::FormatHms(0), "00:00:00");
    EXPECT_EQ(PayPalTrialUI::FormatHms(-1), "00:00:00");
    // The label drops a fraction of zero: 2.0 becomes "2", while 0.5 keeps its decimal.
    EXPECT_EQ(PayPalTrialUI::ReduceLabel(0.5f), "-0.5H Time");
    EXPECT_EQ(PayPalTrialUI::ReduceLabel(2.0f), "-2H Time");
}

TEST_F(PayPalTrialTest, TheGameStartReadsTheTermsAndAsksForTheAccountState) {
    // Has to be created before the game is entered, because the configuration line is logged
    // during the start.
    LogCapture log;
    EnterTrial();
    EXPECT_EQ(trialModel_->GetRequireOnlineSeconds(), 10 * kHour);
    EXPECT_EQ(trialModel_->GetAdCutoffSeconds(), 6 * kHour);
    EXPECT_EQ(trialModel_->GetAdCooldownSeconds(), 120);
    EXPECT_EQ(trialModel_->GetAdDailyLimit(), 5);
    EXPECT_FLOAT_EQ(trialModel_->GetAdReduceHours(), 0.5f);
    EXPECT_EQ(trialModel_->GetFirstRedeemUsd(), 5);
    EXPECT_EQ(trialModel_->GetRequireFriendsCount(), 3);
    EXPECT_TRUE(log.Contains("[PayPalTrialModel] OnGameStart() conf: 7 fields"));

    const auto asked = ReceivedData("C2S_info");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["fields"], json::Json::array({"paypal_trial"}));
    EXPECT_TRUE(trialModel_->HasAccountState()) << "the server's answer was taken";
    // Exactly one refresh: the store screen is told once that the account state has arrived.
    EXPECT_EQ(ctrlSeen_[CtrlMsg::RedeemViewRefresh], 1);
}

TEST_F(PayPalTrialTest, TheCashOutIsOfferedOnlyOnceAnAccountStateSaysBothGoalsAreMet) {
    EnterTrial();
    // With no friends required, the online time alone decides, so each later change has a single
    // effect to look at.
    trialModel_->SetRequireFriendsCount(0);
    // A model outside the game, without terms or account state. Its goal and its online time are
    // both 0, so the time counts as up, and CanRedeem must refuse for lack of a state.
    PayPalTrialModel fresh;
    EXPECT_EQ(fresh.IsTimeUp(), 1) << "every account field is 0 before a state arrives";
    EXPECT_FALSE(fresh.CanRedeem());

    TakeState(10 * kHour);
    EXPECT_TRUE(trialModel_->IsActive());
    EXPECT_TRUE(trialModel_->CanRedeem());
    TakeState(10 * kHour - 60);
    EXPECT_FALSE(trialModel_->CanRedeem()) << "a minute of online time is missing";

    TakeState(10 * kHour);
    proto::S2C_info_data taken;
    taken.paypal_trial.emplace();
    // The online goal is met in full here, so is_got alone is what ends the trial.
    taken.paypal_trial->is_got = true;
    taken.paypal_trial->valid_online_time = 10 * kHour;
    trialUI_->OnInfo(taken);
    EXPECT_FALSE(trialModel_->IsActive());
    EXPECT_FALSE(trialModel_->CanRedeem());

    TakeState(10 * kHour);
    SetGifts(false);
    EXPECT_FALSE(trialModel_->CanRedeem());
    SetGifts(true);
    // Runs with the gifts switch back on, so the result depends on the value and not on the
    // switch.
    trialModel_->SetFirstRedeemUsd(0);
    EXPECT_FALSE(trialModel_->IsActive()) << "a value of 0 switches the trial off";
}

TEST_F(PayPalTrialTest, VideosStopOnceNoMoreThanTheCutOffIsLeft) {
    EnterTrial();
    struct Case {
        int32_t validHours;
        bool offered;
    };
    // Measured against the goal of ten hours: 4 leaves exactly the cut-off of six and is already
    // refused, 7 leaves three, and 3 leaves seven and is still offered.
    for (const Case& c : {Case{4, false}, Case{7, false}, Case{3, true}}) {
        TakeState(c.validHours * kHour);
        OpenTrialNow();
        ASSERT_NE(TrialCom(), nullptr);
        EXPECT_EQ(trialModel_->IsInAdCutoff(), !c.offered) << c.validHours;
        // The cut-off does not change the page; the button is the one thing that differs.
        EXPECT_EQ(D::Page(TrialCom()->m_controller0), 0) << c.validHours;
        EXPECT_EQ(TrialCom()->m_child6->touchable(), c.offered) << c.validHours;
        // The view is closed and given frames to go away, so that the next case opens a fresh
        // screen with the new state.
        trialUI_->CloseView();
        PumpFrames(3);
    }
    // The same online time as the case that was offered, now with all five videos of the day used.
    TakeState(3 * kHour, 0, 5);
    OpenTrialNow();
    EXPECT_FALSE(TrialCom()->m_child6->touchable()) << "the daily limit is reached";
}

TEST_F(PayPalTrialTest, AVideoButtonThatTakesNoTouchesIsGrayed) {
    EnterTrial();
    struct Case {
        const char* state;
        int32_t validSeconds;
        int64_t lastAdTime;
        int32_t todayCount;
        bool offered;
    };
    // Each row has one reason to refuse, and the last has none. The cool-down row puts the last
    // video 60 seconds back, which leaves half of the 120 seconds to run.
    const Case cases[] = {
        {"cut off", 4 * kHour, 0, 0, false},
        {"daily limit", 3 * kHour, 0, 5, false},
        {"cool-down", kHour, Now() - 60, 0, false},
        {"offered", 3 * kHour, 0, 0, true},
    };
    for (const Case& c : cases) {
        TakeState(c.validSeconds, c.lastAdTime, c.todayCount);
        OpenTrialNow();
        ASSERT_NE(TrialCom(), nullptr) << c.state;
        EXPECT_EQ(TrialCom()->m_child6->touchable(), c.offered) << c.state;
        EXPECT_EQ(TrialCom()->m_child6->grayed, !c.offered) << c.state;
        trialUI_->CloseView();
        PumpFrames(3);
    }
}

TEST_F(PayPalTrialTest, TheFriendsListRecyclesItsRows) {
    EnterTrial();
    // The friend is put into the model directly, so the list can be opened without asking the
    // server.
    trialModel_->SetFriends(PayPalTrialModel::FriendList{
        std::make_shared<const PayPalTrialFriend>(PayPalTrialFriend{"a", "", "Ann", 0})});
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenPayPalTrialFriendsUI);
    PumpFrames(3);
    PayPalTrialFriendsUI* list = friendsUI_->ViewNow().get();
    ASSERT_NE(list, nullptr);
    // A virtual list creates rows for what is visible and reuses them, so the number of entries
    // has to be taken from the list's data and not from its row objects.
    EXPECT_TRUE(list->View()->m_child5->isVirtual());
    EXPECT_EQ(D::Count(list->View()->m_child5), 1);
}

TEST_F(PayPalTrialTest, TheCountdownShowsTheTimeLeftAndEndsAtTheGoal) {
    EnterTrial();
    TakeState(10 * kHour);
    OpenTrialNow();
    ASSERT_NE(TrialCom(), nullptr);
    EXPECT_EQ(D::Page(TrialCom()->m_controller0), 2) << "online goal reached, friends missing";
    EXPECT_EQ(D::Text(TrialCom()->m_child8), "( 1/1 )");
    EXPECT_EQ(D::Text(TrialCom()->m_child23), "( 0/3 )");
    EXPECT_FALSE(TrialView()->CountdownRunning());
    // "000" is the text a countdown leaves behind when it stops, as the second half of this test
    // shows. Its absence tells that none was started for a goal already reached.
    EXPECT_NE(D::Text(TrialCom()->m_child13), "000") << "no countdown ran, so none was stopped";
    trialUI_->CloseView();
    PumpFrames(3);

    // One second short of the goal, the shortest countdown there is, so its end can be seen after
    // a single tick.
    TakeState(10 * kHour - 1);
    OpenTrialNow();
    ASSERT_NE(TrialCom(), nullptr);
    EXPECT_TRUE(TrialView()->CountdownRunning());
    EXPECT_EQ(D::Text(TrialCom()->m_child8), "( 0/1 )");
    EXPECT_EQ(D::Text(TrialCom()->m_child13), "00");
    EXPECT_EQ(D::Text(TrialCom()->m_child14), "00");
    EXPECT_EQ(D::Text(TrialCom()->m_child15), "01");
    Seconds(1);
    EXPECT_FALSE(TrialView()->CountdownRunning());
    EXPECT_EQ(D::Text(TrialCom()->m_child8), "( 1/1 )");
    EXPECT_EQ(D::Text(TrialCom()->m_child13), "000");
    // The end of the countdown also moves the page on to the one for missing friends, without the
    // screen being opened again.
    EXPECT_EQ(D::Page(TrialCom()->m_controller0), 2);
}

TEST_F(PayPalTrialTest, ACoolDownEndingThisSecondHoldsItsPageOneMoreTick) {
    EnterTrial();
    // The last video is exactly one cool-down ago, so zero seconds remain. The screen still starts
    // its timer and leaves the page at the next tick.
    TakeState(kHour, Now() - 120);
    OpenTrialNow();
    ASSERT_NE(TrialCom(), nullptr);
    EXPECT_EQ(D::Page(TrialCom()->m_controller0), 1);
    EXPECT_FALSE(TrialCom()->m_child6->touchable());
    EXPECT_TRUE(TrialView()->AdCooldownRunning());
    Seconds(1);
    EXPECT_EQ(D::Page(TrialCom()->m_controller0), 0);
    EXPECT_TRUE(TrialCom()->m_child6->touchable());
    EXPECT_FALSE(TrialView()->AdCooldownRunning());
}

TEST_F(PayPalTrialTest, TheScreenShowsTheValueAndItsTimersEndWithIt) {
    EnterTrial();
    TakeState(kHour, Now() - 60);
    OpenTrialNow();
    ASSERT_NE(TrialCom(), nullptr);
    EXPECT_EQ(D::Text(TrialCom()->m_child6->m_child1), "-0.5H Time");
    PlayerFacade* player = PlayerFacade::Instance();
    // The configured value of 5 dollars, converted at the player's rate and shown with two
    // decimals behind the currency.
    EXPECT_EQ(
        D::Text(TrialCom()->m_child3),
        player->GetRedeemCurrency() + " " + engine::Format("{0:F2}", player->GetUsdRate() * 5));
    Seconds(2);
    // 60 of the 120 seconds were left on opening, and two ticks bring that to 58. The online
    // countdown started from nine full hours, so its seconds field reads 58 as well.
    EXPECT_EQ(D::Text(TrialCom()->m_child20), "00:58");
    EXPECT_EQ(D::Text(TrialCom()->m_child15), "58");
    // Holding the pointer keeps the view object alive after it closes, so its timers can still be
    // asked whether they stopped.
    std::shared_ptr<PayPalTrialUI> view = trialUI_->ViewNow();
    EXPECT_TRUE(view->CountdownRunning());
    EXPECT_TRUE(view->AdCooldownRunning());
    D::Click(TrialCom()->m_child4);
    PumpFrames(3);
    EXPECT_FALSE(trialUI_->ViewNow());
    EXPECT_FALSE(view->CountdownRunning());
    EXPECT_FALSE(view->AdCooldownRunning());
}

TEST_F(PayPalTrialTest, AWatchedVideoShortensTheGoalThroughTheServer) {
    EnterTrial();
    // Set on the server's side and then requested, so the starting time reaches the client the way
    // it does in the game.
    trial_->SetValidOnlineTime(Uid(), kHour);
    PayPalTrialNet::SendInfo();
    ASSERT_TRUE(Settle([&] { return trialModel_->GetValidOnlineSeconds() == kHour; }));
    OpenTrialNow();
    PumpFrames(3);
    ASSERT_NE(TrialCom(), nullptr);
    EXPECT_TRUE(TrialCom()->m_child6->touchable());

    D::Click(TrialCom()->m_child6);
    EXPECT_TRUE(Sent("event(paypaltrial_ad_click)"));
    EXPECT_TRUE(Sent("showVideoAd(RewardVideo_fs_mediation)"));
    // A video broken off early must not be reported as a success.
    trialUI_->OnAdResult(false);
    EXPECT_FALSE(Sent("event(paypaltrial_ad_success)"));

    trialUI_->OnAdResult(true);
    EXPECT_TRUE(Sent("event(paypaltrial_ad_success)"));
    // Checked with no wait in between: the client starts the cool-down itself, before the server
    // has answered.
    EXPECT_EQ(trialModel_->GetNextAdTime(), Now() + 120);
    ASSERT_TRUE(Settle([&] { return trialModel_->GetValidOnlineSeconds() == kHour + 1800; }));
    EXPECT_EQ(trial_->TrialOf(Uid()).todayAdCount, 1);
    EXPECT_EQ(trialModel_->GetTodayAdCount(), 1);
    EXPECT_EQ(D::Page(TrialCom()->m_controller0), 1) << "the cool-down runs";

    // A second video during the cool-down is refused by the server and changes nothing.
    trialUI_->OnAdResult(true);
    // The refusal changes nothing that could be waited for, so the wait is for the second request
    // to reach the server. The frames after it let the answer come in.
    ASSERT_TRUE(Settle([&] { return ReceivedData("C2S_paypaltrial_reduce_time").size() == 2; }));
    PumpFrames(10);
    EXPECT_EQ(trial_->TrialOf(Uid()).validOnlineTime, kHour + 1800);
    EXPECT_EQ(trialModel_->GetTodayAdCount(), 1);
}

TEST_F(PayPalTrialTest, TheFriendsOfTheInviteRecordAreAskedForAndListed) {
    LogCapture log;
    LoopbackHttpServer pictures;
    pictures.ServePictures();
    const std::string alicePicture = pictures.Url("/head.png");
    EnterTrial();
    trial_->SetFriends(Uid(), {"friend-a", "friend-b"});
    trial_->SetProfile("friend-a", {"Alice", alicePicture});
    // An address that is not on the web. Profiles come from other players, so the client must not
    // open whatever they name.
    trial_->SetProfile("friend-b", {"Bob", "file:///etc/passwd"});
    // A profile of somebody who is not in the friends list, which must not raise the number of
    // friends.
    trial_->SetProfile("stranger", {"Eve", "https://pics.example/e.png"});

    // The invitation record has not arrived yet, so there is nobody to list and the player gets a
    // text instead.
    trialUI_->ShowFriends();
    EXPECT_EQ(toasts_.back(), PayPalTrialUICtrl::NoFriendsText);

    proto::C2S_info ask;
    ask.data.emplace();
    ask.data->fields = {"invite"};
    WSNetMgr::Instance()->Send(ask);
    ASSERT_TRUE(Settle([&] { return trialUI_->FriendUids().has_value(); }));
    EXPECT_EQ(*trialUI_->FriendUids(), (std::vector<std::string>{"friend-a", "friend-b"}));

    // Opening the screen is what asks for the friends' details, using the ids from the invitation
    // record.
    OpenTrialNow();
    ASSERT_TRUE(Settle([&] { return trialModel_->FriendCount() == 2; }));
    const auto asked = ReceivedData("C2S_friends_info");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["uids"], json::Json::array({"friend-a", "friend-b"}));
    EXPECT_EQ(D::Text(TrialCom()->m_child23), "( 2/3 )");

    D::Click(TrialCom()->m_child30);
    PumpFrames(3);
    PayPalTrialFriendsUI* list = friendsUI_->ViewNow().get();
    ASSERT_NE(list, nullptr);
    engine::ui::UiList* entries = list->View()->m_child5;
    ASSERT_EQ(D::Count(entries), 2);
    PayPalTrialFriendItem* alice = list->ItemOf(entries->GetChildAt(0));
    PayPalTrialFriendItem* bob = list->ItemOf(entries->GetChildAt(1));
    ASSERT_TRUE(alice && bob);
    EXPECT_EQ(D::Text(alice->View()->m_child1), "Alice");
    EXPECT_EQ(D::Text(bob->View()->m_child1), "Bob");
    EXPECT_EQ(alice->AskedAvatar(), alicePicture);
    EXPECT_EQ(bob->AskedAvatar(), "") << "only web addresses are fetched";
    RemoteSpriteCache* cache = RemoteSpriteCache::Instance();
    // The loopback server may already have answered within the frames the list took to open.
    EXPECT_TRUE(cache->IsDownloading(alicePicture) || alice->View()->m_child4->texture);
    EXPECT_FALSE(cache->IsDownloading("file:///etc/passwd"));
    // The picture comes from the loopback server's thread: short waits, a bounded number.
    for (int i = 0; i < 400 && cache->IsDownloading(alicePicture); ++i) {
        // Each round runs a frame so that the game can take up a finished download, then sleeps
        // briefly to let the server's thread work. After 400 rounds the loop gives up, and the
        // next check fails instead of the test hanging.
        PumpFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(alice->View()->m_child4->texture) << "the avatar is shown";
    EXPECT_FALSE(bob->View()->m_child4->texture);
    EXPECT_FALSE(cache->IsKept(alicePicture)) << "avatars are not kept";

    // Counted before the click, so the checks after it see just what the click caused.
    const size_t sent = server_->ReceivedCount();
    const size_t toasts = toasts_.size();
    D::Click(bob->View()->m_child2);
    PumpFrames(3);
    // The click marks the row it was made on and leaves the other one alone.
    EXPECT_EQ(D::Page(bob->View()->m_controller0), 1);
    EXPECT_EQ(D::Page(alice->View()->m_controller0), 0);
    EXPECT_EQ(toasts_.size(), toasts) << "nothing was sent, so no success is claimed";
    EXPECT_EQ(server_->ReceivedCount(), sent);

    // The connection's own debug-build message log is not the trial's: its lines are left out.
    for (const std::string& line : log.texts()) {
        // Finds the prefix at position 0 only, so a line that merely mentions the trial further in
        // is skipped too.
        if (line.rfind("[PayPalTrial", 0) != 0) continue;
        for (const char* secret : {"friend-a", "Alice", "head.png"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
    // The log gives the number of friends and none of their names, ids or picture addresses.
    EXPECT_TRUE(log.Contains("[PayPalTrialUICtrl] OnFriendInfoRespond() friends: 2"));
}

TEST_F(PayPalTrialTest, AnInviteRecordWithoutFriendsClearsTheList) {
    EnterTrial();
    proto::S2C_info_data info;
    info.invite.emplace();
    info.invite->friends = std::vector<std::string>{"friend-a"};
    trialUI_->OnInfo(info);
    // The record is still there but its list is absent. That has to clear the earlier friends, not
    // leave them standing as if nothing had been said.
    info.invite->friends.reset();
    trialUI_->OnInfo(info);
    EXPECT_FALSE(trialUI_->FriendUids().has_value());
    OpenTrialNow();
    PumpFrames(3);
    // Without ids there is nothing to ask about, so opening the screen sends no request for
    // friends' details.
    EXPECT_TRUE(ReceivedData("C2S_friends_info").empty());
}

TEST_F(PayPalTrialTest, RedeemOpensTheStoreOnItsPayPalPage) {
    EnterTrial();
    TakeState(10 * kHour);
    OpenTrialNow();
    ASSERT_NE(TrialCom(), nullptr);
    D::Click(TrialCom()->m_child9);
    EXPECT_TRUE(Sent("event(paypaltrial_redeem)"));
    ASSERT_EQ(UiSeen(UICtrlMsg::OpenRedeemUI), 1u);
    for (const auto& [id, arg] : uiSeen_)
        if (id == UICtrlMsg::OpenRedeemUI) {
            // The page travels as an untyped argument. The cast throws if the sender puts in
            // another type, so the type is checked along with the value.
            EXPECT_EQ(std::any_cast<RedeemPageType>(arg), RedeemPageType::paypal);
        }
    // The share button is used after the store was requested, so the trial screen has to be still
    // open at this point.
    D::Click(TrialCom()->m_child25);
    EXPECT_TRUE(Sent("event(paypaltrial_share)"));
}

TEST_F(PayPalTrialTest, WithTheGiftsSwitchOffTheScreenStaysShutAndLogsNothing) {
    EnterTrial(false);
    OpenTrialNow();
    PumpFrames(3);
    EXPECT_FALSE(trialUI_->ViewNow());
    // The entry click is counted for screens that open, so a blocked opening must leave no trace
    // in the statistics.
    EXPECT_FALSE(Sent("event(paypaltrial_entry_click)"));
}

}  // namespace
}  // namespace pelorim::test
