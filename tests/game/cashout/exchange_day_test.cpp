// The three-day PayPal track: its rules and the screen it opens, its four screens, the cash-out
// that takes the track only once the server accepted the spend, and the day card's item.
#include <gtest/gtest.h>

#include "engine/ui/ui_package.h"
#include "framework/net/login_model.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/exchange_card_item_day.h"
#include "game/cashout/exchange_day_ctrl.h"
#include "game/cashout/exchange_day_screens.h"
#include "game/cashout/redeem_gate.h"
#include "game/lobby/money_view_ui.h"
#include "tests/game/cashout/cashout_fixture.h"

namespace pelorim::test {
namespace {

using D = UiDriver;
using State = CardState_large;

// Registers the models, then the controllers, then the UI controllers, and keeps plain pointers to
// the ones the tests drive; the class never deletes them. Two recorders show what the code under
// test did: sent_ takes message ids in order, ended_ takes the cards that reached an end.
class DayTrackTest : public CashOutTest {
  protected:
    void SetUp() override {
        CashOutTest::SetUp();
        AddModel<Exchange_dayModel>();
        AddModel<ExchangeDay_dayModel>();
        AddModel<ExchangeConfirm_dayModel>();
        AddModel<ExchangeAccount_dayModel>();
        AddModel<ExchangeCondition_dayModel>();
        track_ = AddCtrl<Exchange_dayCtrl>();
        AddCtrl<ExchangeDay_dayCtrl>();
        confirm_ = AddCtrl<ExchangeConfirm_dayCtrl>();
        AddCtrl<ExchangeAccount_dayCtrl>();
        AddCtrl<ExchangeCondition_dayCtrl>();
        dayUI_ = AddUICtrl<ExchangeDay_dayUICtrl>();
        confirmUI_ = AddUICtrl<ExchangeConfirm_dayUICtrl>();
        accountUI_ = AddUICtrl<ExchangeAccount_dayUICtrl>();
        conditionUI_ = AddUICtrl<ExchangeCondition_dayUICtrl>();
        // The callback receives just the message's argument, so the id has to come from the
        // capture, by value, as the loop variable is gone by then. One vector for all six ids
        // keeps their relative order. OpenExchangeAccount_dayUI is not among them, so opening the
        // account screen leaves no trace in sent_.
        for (uint32_t id :
             {UICtrlMsg::OpenExchangeDay_dayUI, UICtrlMsg::OpenExchangeConfirm_dayUI,
              UICtrlMsg::OpenExchangeCondition_dayUI, UICtrlMsg::OpenExchangeMain_largeUI,
              UICtrlMsg::DayCardClicked, UICtrlMsg::DayExchangeAction})
            subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(this, [this, id](const std::any&) { sent_.push_back(id); }));
        // Recorded apart from the others because the payload matters. The pointer form of any_cast
        // gives null for another type, so a foreign payload is skipped instead of throwing. The
        // card is copied, so ended_ still shows Success or Failure after the stored record went
        // back to None.
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::ExchangeCardChanged, Listener<std::any>(this, [this](const std::any& arg) {
                if (auto* card = std::any_cast<CardData_large_Ref>(&arg)) ended_.push_back(*card);
            }));
    }

    // Hands out the shared settings object by reference: a value written here is what the track
    // reads on its next call, so settings that steer the start-up must be written before
    // FirstLobby.
    ExchangeCommonVOStatic& Settings() { return *ExchangeCommonVOStatic::Instance(); }
    int64_t Now() const { return TimeMgr::Instance()->GetServerUnixSeconds(); }
    // The ASSERT leaves this helper alone, not the test that called it: with no login model the
    // failure is reported and FirstLobby goes on with the player unmarked.
    void MarkNewUser() {
        auto* login = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
        ASSERT_NE(login, nullptr);
        login->isNewUser = true;
    }
    // Logs in as a new player and shows the lobby: the start-up stage's three messages.
    void FirstLobby(float balance = 10, bool gifts = true) {
        // The player, the balance and the new-user flag are in place before the first message,
        // because the handlers decide during the three dispatches which screen to open.
        Enter(gifts);
        SetBalance(balance);
        MarkNewUser();
        CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
        ctrl->Dispatch(CtrlMsg::LaunchShowScene);
        ctrl->Dispatch(CtrlMsg::LaunchEnterLobby);
        ctrl->Dispatch(CtrlMsg::LaunchCreateWorld);
        PumpFrames(3);
    }
    // The track as a new player's first lobby leaves it: neither taken nor ended.
    void OpenTrack() {
        // Writes the two saved flags directly, so a test can start from an open track without the
        // lobby messages, which would also open a screen.
        prefs_->SetIsPathDay(false);
        prefs_->SetIsExchangeEndDay(false);
    }
    // The countdown is saved as its start time, not as seconds left. With the 86400 s open time, a
    // start 86400 s ago leaves 0 s and a start 0 s ago leaves the full day.
    void StartCountdownAgo(int64_t seconds) { prefs_->SetBeginTimeDay(Now() - seconds); }
    // The pointer is borrowed from the UI controller and is null if no screen came up, so callers
    // assert on it first. It must not be used once the screen has closed.
    ExchangeConfirm_dayUI* OpenConfirm() {
        Open(UICtrlMsg::OpenExchangeConfirm_dayUI);
        return confirmUI_->ViewNow().get();
    }
    // Confirms on an open confirm screen and waits for the cash-out's end.
    void Confirm(ExchangeConfirm_dayUI* screen) {
        // Fits a spend that goes out at once. If the confirm is refused, nothing is pending and
        // the wait ends directly. It does not fit the run with the money bar open: while the
        // balance counts down IsPending is still false, so this wait would end before the spend
        // was sent.
        screen->OnConfirm();
        Settle([&] { return !confirm_->IsPending(); });
        PumpFrames(3);
    }
    // Counts since the last clear of sent_. The conversion from the signed result of std::count
    // lets tests compare with 1u without mixing signs.
    size_t Count(uint32_t id) const { return std::count(sent_.begin(), sent_.end(), id); }

    Exchange_dayCtrl* track_ = nullptr;
    ExchangeConfirm_dayCtrl* confirm_ = nullptr;
    ExchangeDay_dayUICtrl* dayUI_ = nullptr;
    ExchangeConfirm_dayUICtrl* confirmUI_ = nullptr;
    ExchangeAccount_dayUICtrl* accountUI_ = nullptr;
    ExchangeCondition_dayUICtrl* conditionUI_ = nullptr;
    // Grows through the whole test, start-up included; a test that compares the full vector per
    // case has to clear it first.
    std::vector<uint32_t> sent_;
    std::vector<CardData_large_Ref> ended_;
};

// ---- the track's rules

TEST_F(DayTrackTest, TheDaysShownRoundTheOpenTimeUpAndADebugBuildOpensAfterAMinute) {
    Enter();
    struct Case {
        int32_t seconds;
        int32_t days;
    };
    // A started day counts as a whole one: 86401 s is one second over a day and shows 2, 60 s
    // shows 1, while exactly 172800 s stays at 2. Zero seconds shows 0 days, not 1.
    for (Case c : {Case{86400, 1}, Case{86401, 2}, Case{60, 1}, Case{0, 0}, Case{172800, 2}}) {
        Settings().ppOpenTime = c.seconds;
        EXPECT_EQ(track_->GetDaysShown(), c.days) << c.seconds;
    }
    Settings().ppOpenTime = 86400;
    // Build type 1 wins over the setting: ppOpenTime is still 86400 here, yet the track opens
    // after 60 s. The day count follows the shortened time and rounds 60 s up to 1.
    TestClock::SetBuildType(1);
    EXPECT_EQ(track_->GetOpenSeconds(), 60);
    EXPECT_EQ(track_->GetDaysShown(), 1);
    // A begin time of 0 stands for a countdown not started. GetSecondsUntilOpen is a getter with a
    // side effect: it saves the current time as the start, so the begin time may be checked only
    // after the ask.
    prefs_->SetBeginTimeDay(0);
    EXPECT_EQ(track_->GetSecondsUntilOpen(), 60) << "the first ask starts the countdown";
    EXPECT_EQ(prefs_->GetBeginTimeDay(), Now());
    // 61 s into a 60 s wait would be -1 without the lower bound; callers can rely on 0 meaning
    // that the time is up.
    TestClock::Advance(61);
    EXPECT_EQ(track_->GetSecondsUntilOpen(), 0) << "never below 0";
}

// Runs the whole start-up path. With a balance of 10 against a target of 1000 and a countdown that
// starts now, neither way to the cash-out is open, so the condition screen is the one shown.
TEST_F(DayTrackTest, AFreshPlayersFirstLobbyStartsTheCountdownAndOpensTheConditionScreen) {
    FirstLobby(10);
    EXPECT_FALSE(prefs_->GetIsPathDay());
    EXPECT_FALSE(prefs_->GetIsExchangeEndDay());
    EXPECT_EQ(prefs_->GetBeginTimeDay(), Now());
    // Comparing the full vector also catches a second screen or the same screen opened twice by
    // the three start-up messages, which a count of one id would miss.
    EXPECT_EQ(sent_, (std::vector<uint32_t>{UICtrlMsg::OpenExchangeCondition_dayUI}));
    ASSERT_TRUE(conditionUI_->ViewNow());
    EXPECT_TRUE(conditionUI_->ViewNow()->TimerRunning());
    // An open track does not mean a running card: the day card is still at None until a spend is
    // accepted, so it counts as idle.
    EXPECT_TRUE(track_->IsDayCardIdle());

    // The lucky number is drawn once, within the default range.
    const int32_t lucky = prefs_->GetLuckyUserDay();
    // The number is drawn at random, so only its range can be fixed here; the label below is then
    // compared with the number actually saved.
    EXPECT_GE(lucky, 1);
    EXPECT_LE(lucky, 9999);
    EXPECT_EQ(D::Text(conditionUI_->ViewNow()->View()->m_child22), std::to_string(lucky) + "th");
    EXPECT_EQ(D::Text(conditionUI_->ViewNow()->View()->m_child10), "10/1000");
    EXPECT_EQ(D::Text(conditionUI_->ViewNow()->View()->m_child7), "24:00:00");
    // The login resets run again on a player who already has a number. It must be kept, or the
    // number shown on the condition screen would change from one login to the next.
    track_->ApplyLoginResets();
    EXPECT_EQ(prefs_->GetLuckyUserDay(), lucky);
}

TEST_F(DayTrackTest, TheScreenOpenedFollowsTheJudgmentTheCountdownAndTheCondition) {
    struct Case {
        bool judgment;
        int64_t elapsed;
        float balance;
        uint32_t opened;
    };
    // With the judgment on, the condition screen shows until either the balance reaches 1000 or
    // the day has passed. With it off the balance plays no part: 1000 at 0 s still opens the
    // countdown screen, and the elapsed day alone leads to the cash-out. A target noted as reached
    // stays met, so the case that needs it unmet comes first.
    const int64_t day = 86400;
    Enter();
    for (Case c : {Case{true, 0, 10, UICtrlMsg::OpenExchangeCondition_dayUI},
                   Case{true, 0, 1000, UICtrlMsg::OpenExchangeConfirm_dayUI},
                   Case{true, day, 10, UICtrlMsg::OpenExchangeConfirm_dayUI},
                   Case{false, 0, 1000, UICtrlMsg::OpenExchangeDay_dayUI},
                   Case{false, day, 10, UICtrlMsg::OpenExchangeConfirm_dayUI}}) {
        Settings().IsJudgment = c.judgment;
        SetBalance(c.balance);
        StartCountdownAgo(c.elapsed);
        // The ids of earlier cases are dropped, so the comparison below sees just what this call
        // to OpenDayScreen sent.
        sent_.clear();
        track_->OpenDayScreen();
        EXPECT_EQ(sent_, (std::vector<uint32_t>{c.opened}))
            << c.judgment << " " << c.elapsed << " " << c.balance;
    }
}

TEST_F(DayTrackTest, ASwitchedOffTrackOrGiftsSwitchNeverOpens) {
    // Must be set before the lobby messages, which apply it. A switched-off track is stored as
    // already taken and already ended, so code that reads only the two saved flags treats it as
    // closed too.
    Settings().IsOpenDay = false;
    FirstLobby();
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(prefs_->GetIsPathDay());
    EXPECT_TRUE(prefs_->GetIsExchangeEndDay());
    // Process would normally put the card on show; the end flag hides it whatever its state is.
    prefs_->GetCardDataDay().SetState(State::Process);
    EXPECT_TRUE(track_->IsDayCardIdle()) << "the day card is hidden while the track is off";
    EXPECT_TRUE(track_->IsDayTrackClosed());

    Settings().IsOpenDay = true;
    // Clearing the end flag brings the card in Process back into view; moving it to None makes it
    // idle again. Both have to allow it before the card is shown.
    prefs_->SetIsExchangeEndDay(false);
    EXPECT_FALSE(track_->IsDayCardIdle());
    prefs_->GetCardDataDay().SetState(State::None);
    EXPECT_TRUE(track_->IsDayCardIdle());
    // The path flag is cleared first so that the gifts switch alone is what closes the track here;
    // otherwise the flag would hide a missing check of the switch.
    prefs_->SetIsPathDay(false);
    SetGifts(false);
    EXPECT_TRUE(track_->IsDayTrackClosed());
    track_->OpenDayTrackIfOpen();
    EXPECT_TRUE(sent_.empty());
}

TEST_F(DayTrackTest, AReachedTargetStaysMetAfterTheBalanceFalls) {
    Enter();
    // Half a dollar short must not pass. The countdown screen rounds 12.6 to $13, so the check has
    // to use the balance itself and not a rounded figure.
    SetBalance(999.5f);
    track_->CheckCondition();
    EXPECT_FALSE(track_->IsConditionMet());
    SetBalance(1000);
    // CheckCondition is not called this time: the balance message has to lead to the check and
    // save the result.
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged);
    EXPECT_TRUE(prefs_->GetIsConditionDay());
    // 3 is far below 1000, so the true below can come only from the saved flag. Without it, a
    // player who spent after reaching the target would be sent back to the condition screen.
    SetBalance(3);
    EXPECT_TRUE(track_->IsConditionMet());
}

// ---- the screens

TEST_F(DayTrackTest, ACountdownEndedAlreadyClosesAtItsFirstTickAndOpensTheNextScreen) {
    // The start lies a full day back, so 0 s are left when the screen opens. Its first tick closes
    // it and sends DayExchangeAction, and the track answers by choosing a screen again: judgment
    // off and time up lead to the cash-out. All of this is done when Open returns.
    Enter();
    Settings().IsJudgment = false;
    StartCountdownAgo(86400);
    Open(UICtrlMsg::OpenExchangeDay_dayUI);
    EXPECT_FALSE(dayUI_->ViewNow());
    EXPECT_EQ(Count(UICtrlMsg::DayExchangeAction), 1u);
    ASSERT_TRUE(confirmUI_->ViewNow()) << "the track opens the cash-out next";
}

TEST_F(DayTrackTest, TheCountdownScreenCountsDownAndShowsTheBoundAccount) {
    // Cuts the countdown to 60 s so the test can run it to its end. The begin time of 0 below lets
    // the screen itself start it, hence exactly 00:01:00 at the first look.
    TestClock::SetBuildType(1);
    Enter();
    SetBalance(12.6f);
    Settings().IsJudgment = false;
    prefs_->SetBeginTimeDay(0);
    Open(UICtrlMsg::OpenExchangeDay_dayUI);
    ASSERT_TRUE(dayUI_->ViewNow());
    day_ui::com_NewMakeup_threeDay* view = dayUI_->ViewNow()->View();
    EXPECT_EQ(D::Text(view->m_child12), "00:01:00");
    // 12.6 is rounded up here, unlike on the confirm screen, which cuts 12.9 down to the 12
    // dollars it can really take.
    EXPECT_EQ(D::Text(view->m_child8), "$13");
    EXPECT_NE(D::Text(view->m_child9).find("[size=55] 1 [/size]"), std::string::npos);
    EXPECT_EQ(D::Page(view->m_controller0), 0);
    D::Click(view->m_child7);
    ASSERT_TRUE(accountUI_->ViewNow()) << "no account yet: the account button binds one";
    // Closed without binding anything; the account is then written straight to the saved data,
    // which must reach the open screen with no reopening and no frame in between.
    accountUI_->ViewNow()->RequestClose();
    prefs_->SetBindAccountDay("pay@example.com");
    EXPECT_EQ(D::Page(view->m_controller0), 1);
    EXPECT_EQ(D::Text(view->m_child7->m_child1), "pay@example.com");
    Seconds(2);
    EXPECT_EQ(D::Text(view->m_child12), "00:00:58");
    // Together with the 2 s above this makes 61 s, one more than the 60 s countdown, so the tick
    // that finds no time left has surely run.
    Seconds(59);
    EXPECT_FALSE(dayUI_->ViewNow());
    EXPECT_EQ(Count(UICtrlMsg::DayExchangeAction), 1u);
}

TEST_F(DayTrackTest, TheConditionScreenMovesOnOnceTheTargetIsReached) {
    Enter();
    SetBalance(10);
    Open(UICtrlMsg::OpenExchangeCondition_dayUI);
    ASSERT_TRUE(conditionUI_->ViewNow());
    // Halfway to the target the message only refreshes the figures. The screen must stay open, and
    // no DayExchangeAction may go out before 1000 is reached, which the count of one below
    // confirms.
    SetBalance(500);
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged);
    ASSERT_TRUE(conditionUI_->ViewNow());
    EXPECT_EQ(D::Text(conditionUI_->ViewNow()->View()->m_child10), "500/1000");
    SetBalance(1000);
    // Reaching the target closes this screen and sends one DayExchangeAction. By then the
    // condition is saved as met, so the track picks the confirm screen; were it saved later, the
    // condition screen would be chosen again.
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged);
    PumpFrames(3);
    EXPECT_FALSE(conditionUI_->ViewNow());
    EXPECT_EQ(Count(UICtrlMsg::DayExchangeAction), 1u);
    EXPECT_TRUE(confirmUI_->ViewNow());
}

TEST_F(DayTrackTest, TheAccountScreenChecksBothAddressesInOrder) {
    Enter();
    Open(UICtrlMsg::OpenExchangeAccount_dayUI);
    ASSERT_TRUE(accountUI_->ViewNow());
    ExchangeAccount_dayUI* screen = accountUI_->ViewNow().get();
    // The cover starts hidden although both fields are blank; it is worked out when something is
    // typed.
    EXPECT_FALSE(D::Visible(screen->Cover()));
    struct Case {
        const char* email;
        const char* account;
        bool covered;
        const char* toast;
    };
    // The cover and the address check are separate rules: "not-an-address" lifts the cover yet is
    // refused on confirm, while "bad" is refused and leaves the cover on. In the last case both
    // fields are wrong and the email's toast alone appears, as the check stops at the first
    // problem.
    for (Case c : {Case{"", "pay@example.com", true, "EMAIL IS BLANK"},
                   Case{"me@example.com", "", true, "ACCOUNT IS BLANK"},
                   Case{"not-an-address", "pay@example.com", false, "EMAIL NOT RIGHT"},
                   Case{"me@example.com", "not-an-address", false, "ACCOUNT NOT RIGHT"},
                   Case{"bad", "worse", true, "EMAIL NOT RIGHT"}}) {
        D::Type(screen->EmailInput(), c.email);
        D::Type(screen->AccountInput(), c.account);
        EXPECT_EQ(D::Visible(screen->Cover()), c.covered) << c.email << " " << c.account;
        toasts_.clear();
        // Called directly and not through a click, so the checks run in the covered cases too and
        // do not depend on the cover keeping the player out.
        screen->OnConfirm();
        EXPECT_EQ(toasts_, (std::vector<std::string>{c.toast})) << c.email << " " << c.account;
    }
    EXPECT_FALSE(track_->HasBoundAccount());
    D::Type(screen->EmailInput(), "me@example.com");
    D::Type(screen->AccountInput(), "pay@example.com");
    screen->OnConfirm();
    PumpFrames(3);
    // The saved values are optionals, so a value never bound differs from a blank one. Both are
    // written by the one confirm that passed every check.
    EXPECT_EQ(prefs_->GetBindEmailDay(), std::optional<std::string>("me@example.com"));
    EXPECT_EQ(prefs_->GetBindAccountDay(), std::optional<std::string>("pay@example.com"));
    EXPECT_FALSE(accountUI_->ViewNow());
}

TEST_F(DayTrackTest, TheConfirmScreenOffersTheWholeDollarsAndAsksForTheAccountFirst) {
    Enter();
    OpenTrack();
    // Half a dollar gives 0 whole dollars, so two things are wrong at once, the account and the
    // amount. The first confirm must name the account; the amount is reported once an account is
    // bound.
    SetBalance(0.5f);
    ExchangeConfirm_dayUI* screen = OpenConfirm();
    ASSERT_NE(screen, nullptr);
    screen->OnConfirm();
    EXPECT_EQ(toasts_, (std::vector<std::string>{"Please bind account"}));
    prefs_->SetBindAccountDay("pay@example.com");
    EXPECT_EQ(D::Text(screen->View()->m_child4), "pay@example.com");
    screen->OnConfirm();
    EXPECT_EQ(toasts_.back(), "Paypal is not enough");
    // The part below a dollar is cut off, not rounded: 12.9 offers 12. The message makes the open
    // screen take up the new balance.
    SetBalance(12.9f);
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged);
    EXPECT_EQ(screen->Amount(), 12);
    EXPECT_NE(D::Text(screen->View()->m_child2).find("$12[/color] accumulatively\nplease"),
              std::string::npos);
    // Both refusals above were decided on the client, so the server must not have seen a request.
    EXPECT_EQ(ReceivedOf("C2S_update_spec_coin"), 0u);

    D::Click(screen->View()->m_child7);
    PumpFrames(3);
    EXPECT_FALSE(confirmUI_->ViewNow());
    EXPECT_EQ(Count(UICtrlMsg::OpenExchangeMain_largeUI), 1u);
}

TEST_F(DayTrackTest, AnAcceptedSpendTakesTheTrackAndStartsTheDayCard) {
    Enter();
    OpenTrack();
    prefs_->SetBindAccountDay("pay@example.com");
    // 12.9 sends a change of -12 and leaves 0.9 on the balance. The sign belongs to the request: a
    // spend is a negative change.
    SetBalance(12.9f);
    ExchangeConfirm_dayUI* screen = OpenConfirm();
    ASSERT_NE(screen, nullptr);
    Confirm(screen);
    ASSERT_EQ(ReceivedOf("C2S_update_spec_coin"), 1u);
    EXPECT_EQ(ReceivedData("C2S_update_spec_coin").at(0)["change"], -12.0);
    EXPECT_TRUE(prefs_->GetIsPathDay());
    EXPECT_EQ(prefs_->GetExchangeValueDay(), 12);
    EXPECT_TRUE(track_->IsDayTrackClosed());
    EXPECT_FALSE(RedeemGate::IsBusy());
    EXPECT_EQ(D::Page(screen->View()->m_controller0), 1);
    // The 0.9 left over would give 0 dollars, so a taken track has to show the saved exchange
    // value instead of working the amount out again.
    EXPECT_EQ(screen->Amount(), 12) << "the amount taken, whatever the balance now";

    // A reference to the saved record, so the checks read what the accepted spend wrote: one
    // exchange of 12 dollars, started now, with 24 hours for activation and 259200 s, three days,
    // for the verification.
    CardData_large_Ref& card = prefs_->GetCardDataDay();
    EXPECT_EQ(card.State(), State::Activation);
    EXPECT_EQ(card.CardCount(), 12);
    EXPECT_EQ(card.exchangeCount, 1);
    EXPECT_EQ(card.email, std::optional<std::string>("pay@example.com"));
    EXPECT_EQ(card.exchangeTime, Now());
    EXPECT_EQ(card.GetWaitTime(State::Activation), 86400);
    EXPECT_EQ(card.GetWaitTime(State::Verify), 259200);
    // These two waits are checked by their form and not by a fixed figure. The test for more than
    // 0 is needed as well, since 0 would pass as whole hours.
    for (State s : {State::Process, State::SendQueue}) {
        EXPECT_EQ(card.GetWaitTime(s) % 3600, 0) << "whole hours";
        EXPECT_GT(card.GetWaitTime(s), 0);
    }
    EXPECT_FALSE(track_->IsDayCardIdle());

    // A taken track spends nothing again.
    Confirm(screen);
    EXPECT_EQ(ReceivedOf("C2S_update_spec_coin"), 1u);
}

// With the money bar open the amount runs down on it for 2 s over a full-screen mask before the
// spend goes out; a second tap meanwhile starts nothing.
TEST_F(DayTrackTest, TheConfirmCountsTheBalanceDownOverAScreenMaskBeforeTheSpend) {
    // Registered before the world is created, whose message brings the bar on screen. With no bar,
    // as in the other tests, there is nothing to count down on and the spend goes out directly.
    MoneyViewUICtrl* bar = AddUICtrl<MoneyViewUICtrl>();
    Enter();
    OpenTrack();
    // Before the world starts: its replies bring the server's balance.
    SetBalance(12.9f);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchCreateWorld);
    PumpFrames(3);
    ASSERT_NE(bar->View(), nullptr);
    G001_main::com_paypal* part = bar->View()->View()->m_child0;
    prefs_->SetBindAccountDay("pay@example.com");
    ExchangeConfirm_dayUI* screen = OpenConfirm();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Amount(), 12);
    // Two taps in a row with no frame between them. IsPending cannot stop the second, because it
    // is still false during the count, so the running count itself has to block it.
    screen->OnConfirm();
    screen->OnConfirm();
    auto* mask = dynamic_cast<engine::ui::UiGraph*>(part->GetChild(CardHelper::ScreenMaskName));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(part->GetChildIndex(mask), 0) << "under the bar's balance";
    EXPECT_EQ(mask->width(), CardHelper::ScreenMaskSize);
    EXPECT_EQ(mask->lineSize(), 0);
    EXPECT_EQ(mask->color(), (engine::Color{0, 0, 0, UIMaskColor.a}));
    Seconds(1);
    EXPECT_FALSE(confirm_->IsPending()) << "still counting";
    Seconds(2);
    // Both conditions are needed: IsPending is false before the spend as well as after it, so
    // waiting on it alone could end before anything was sent.
    Settle([&] { return ReceivedOf("C2S_update_spec_coin") > 0 && !confirm_->IsPending(); });
    PumpFrames(3);
    EXPECT_EQ(ReceivedOf("C2S_update_spec_coin"), 1u) << "one spend for the two taps";
    EXPECT_TRUE(prefs_->GetIsPathDay()) << ::testing::PrintToString(toasts_);
    Seconds(1);
    EXPECT_EQ(part->GetChild(CardHelper::ScreenMaskName), nullptr) << "gone after the count";
}

TEST_F(DayTrackTest, ARefusedOrUnsentSpendLeavesTheTrackOpenAndTheCardAtNone) {
    Enter();
    OpenTrack();
    prefs_->SetBindAccountDay("pay@example.com");
    SetBalance(12.9f);
    // The server holds less than the client shows.
    spec_->SetBalance(book_->UidOf(1), 5);
    ExchangeConfirm_dayUI* screen = OpenConfirm();
    ASSERT_NE(screen, nullptr);
    Confirm(screen);
    EXPECT_EQ(ReceivedOf("C2S_update_spec_coin"), 1u);
    EXPECT_EQ(toasts_.back(), server::SpecCoinLedger::kTooLow);
    EXPECT_FALSE(prefs_->GetIsPathDay());
    EXPECT_EQ(prefs_->GetExchangeValueDay(), 0);
    EXPECT_EQ(prefs_->GetCardDataDay().State(), State::None);
    EXPECT_EQ(D::Page(screen->View()->m_controller0), 0);
    EXPECT_FALSE(RedeemGate::IsBusy());

    server_->CloseSession(1, 1001);
    // The client has to notice the lost connection first; otherwise the next confirm might still
    // go out as a normal request instead of taking the offline path.
    Settle([] { return !OnlineState().IsOnline(); });
    toasts_.clear();
    Confirm(screen);
    EXPECT_EQ(toasts_, (std::vector<std::string>{ExchangeConfirm_dayCtrl::NetworkErrorToast}));
    EXPECT_EQ(ReceivedOf("C2S_update_spec_coin"), 1u);
    EXPECT_FALSE(prefs_->GetIsPathDay());
    EXPECT_EQ(prefs_->GetCardDataDay().State(), State::None);
    // After a refusal and a failed send the track is still open, so the player can try again once
    // the balance or the connection allows it.
    EXPECT_FALSE(track_->IsDayTrackClosed());
}

TEST_F(DayTrackTest, AnUnansweredSpendGivesUpAtTheGatesLimitAndItsLateAcceptanceTakesTheTrack) {
    Enter();
    OpenTrack();
    prefs_->SetBindAccountDay("pay@example.com");
    SetBalance(12.9f);
    // Replaces the server's handler before the confirm, so the request is taken in but gets no
    // answer and the client has to end the wait itself.
    server_->On("C2S_update_spec_coin", server::PurchaseScript::Record());
    ExchangeConfirm_dayUI* screen = OpenConfirm();
    ASSERT_NE(screen, nullptr);
    // The Confirm helper is no use here: it waits until nothing is pending, and this test has to
    // look at the cash-out while it is.
    screen->OnConfirm();
    PumpFrames(3);
    ASSERT_TRUE(confirm_->IsPending());
    EXPECT_FALSE(confirm_->CashOut(12, nullptr)) << "one cash-out at a time";
    // One second past the gate's limit, so the timeout has surely fired. It frees the gate and the
    // pending state, but it does not prove that the server refused the spend.
    Seconds(static_cast<int>(RedeemGate::TimeLimitSeconds) + 1);
    EXPECT_FALSE(confirm_->IsPending());
    EXPECT_FALSE(RedeemGate::IsBusy());
    EXPECT_EQ(toasts_.back(), ExchangeConfirm_dayCtrl::NetworkErrorToast);
    // The answer comes after the client gave up: 12 taken from 12.9 leaves 0.9. The money is gone
    // on the server, so the track must be taken and the card started, though no cash-out is
    // pending any more.
    server_->Push(1, R"({"type":"S2C_update_spec_coin","err":"","data":{"type":"PP",)"
                     R"("change":-12,"spec_coin":0.9}})");
    PumpFrames(10);
    EXPECT_TRUE(prefs_->GetIsPathDay()) << "the server took the spend: the track is taken";
    EXPECT_EQ(prefs_->GetCardDataDay().State(), State::Activation);
    EXPECT_EQ(toasts_.back(), ExchangeConfirm_dayCtrl::LateSuccessToast);
    // Nothing is pending now, unlike at the first refused CashOut; this time the taken track is
    // what stops it.
    EXPECT_FALSE(confirm_->CashOut(12, nullptr)) << "a taken track spends nothing again";
    EXPECT_EQ(ReceivedOf("C2S_update_spec_coin"), 1u);
}

// ---- the day card's item

class DayCardItemTest : public DayTrackTest {
  protected:
    // Builds on the running track fixture. The package is loaded before Create, which makes its
    // component from it, and the player, open track and bound account are ready before a test
    // starts a card.
    void SetUp() override {
        DayTrackTest::SetUp();
        ASSERT_NE(engine::ui::UiPackage::AddPackageFromResource("UI/NewMakeup_paypal"), nullptr);
        component_ = NewMakeup_paypal::com_cashCard::Create();
        ASSERT_NE(component_, nullptr);
        Enter();
        OpenTrack();
        prefs_->SetBindAccountDay("pay@example.com");
    }
    void TearDown() override {
        // The item is disposed of before the base class takes its parts down, so its timer is not
        // left running. The check is needed because some tests have already disposed of and reset
        // their item.
        if (item_) item_->Dispose();
        item_.reset();
        DayTrackTest::TearDown();
    }
    // A day card of `amount` dollars started `ago` seconds back.
    CardData_large_Ref& Started(int32_t amount, int64_t ago = 0) {
        // Starts the card the way an accepted spend does, but with no server involved. Activation
        // is timed from exchangeTime, so moving it back ages the card: 86400 s ago leaves no
        // activation time.
        ExchangeConfirm_dayCtrl::StartDayCard(amount);
        CardData_large_Ref& card = prefs_->GetCardDataDay();
        card.exchangeTime = Now() - ago;
        return card;
    }
    ExchangeCardItem_day* Bind() {
        item_ = ExchangeCardItem_day::Make<ExchangeCardItem_day>(
            std::static_pointer_cast<engine::ui::UiObject>(component_));
        // The item gets a pointer to the saved record and works on it directly. SetData also runs
        // the first step at once, so videos, states and times have to be set before Bind, and
        // tests can check the result without letting time pass.
        item_->SetData(std::any(&prefs_->GetCardDataDay()));
        return item_.get();
    }
    NewMakeup_paypal::com_cashCard* View() const { return component_.get(); }

    std::shared_ptr<NewMakeup_paypal::com_cashCard> component_;
    std::unique_ptr<ExchangeCardItem_day> item_;
};

TEST_F(DayCardItemTest, ACardAtNoneShowsNothingAndRunsNoStep) {
    Bind();
    EXPECT_TRUE(item_->TimerRunning());
    Seconds(2);
    EXPECT_EQ(D::Text(View()->m_child5), "");
    EXPECT_EQ(prefs_->GetCardDataDay().State(), State::None);
    // The end flag stays false: a card that never started must not be mistaken for one that ran
    // and was put back, which sets the flag and closes the card for good.
    EXPECT_FALSE(prefs_->GetIsExchangeEndDay());
    EXPECT_TRUE(ended_.empty());
}

TEST_F(DayCardItemTest, EnoughVideosActivateAtOnceAndTheCardShowsItsState) {
    CardData_large_Ref& card = Started(12);
    prefs_->SetWatchAdCount(3);
    Bind();
    EXPECT_EQ(card.State(), State::Activation);
    EXPECT_EQ(D::Text(View()->m_child5), "24:00:00");
    EXPECT_EQ(D::Page(View()->m_controller0), 1);
    EXPECT_EQ(D::Page(View()->m_child12->m_controller0), 0);
    EXPECT_EQ(D::Text(View()->m_child9), "$12");
    EXPECT_NE(D::Text(View()->m_child10).find("100[/size][/color]  videos to activate order"),
              std::string::npos);
    EXPECT_EQ(D::Text(View()->m_child7->m_child2), "3/100");

    // 100 videos are enough for activation, so the next tick moves the card on long before its 24
    // hours are over. The start of Process is stamped at that moment, as its own wait is counted
    // from there.
    prefs_->SetWatchAdCount(100);
    Seconds(1);
    EXPECT_EQ(card.State(), State::Process) << "before its time is up";
    EXPECT_EQ(card.GetStatusTime(State::Process), Now());
    EXPECT_EQ(D::Page(View()->m_controller0), 2);
    EXPECT_EQ(D::Text(View()->m_child10), "");
    EXPECT_EQ(D::Text(View()->m_child7->m_child2), "");
}

TEST_F(DayCardItemTest, ActivationOutOfTimeFailsAndIsRecorded) {
    // The age equals the activation wait exactly, and 0 s left already counts as over, so the step
    // inside Bind ends the card as a failure and records it once.
    CardData_large_Ref& card = Started(12, 86400);
    Bind();
    EXPECT_EQ(card.State(), State::Failure);
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_EQ(ended_[0].State(), State::Failure);
    Seconds(2);
    EXPECT_EQ(card.State(), State::Failure) << "shown until the player tapped it";
    // The tap shows the toast and lets the card go; the next tick then puts it back to None, sets
    // the end flag and sends DayCardClicked.
    item_->OnClick();
    EXPECT_EQ(toasts_.back(), ExchangeCardItem_day::FailedToast);
    Seconds(2);
    EXPECT_EQ(card.State(), State::None);
    EXPECT_TRUE(prefs_->GetIsExchangeEndDay());
    EXPECT_EQ(Count(UICtrlMsg::DayCardClicked), 1u);
    EXPECT_TRUE(track_->IsDayCardIdle());
}

TEST_F(DayCardItemTest, TheQueueEndsBySuccessWithTheVerifyVideosElseByFailure) {
    TestClock::SetBuildType(1);
    // 60 dollars: 100 videos activate at once, 120 skip the verification too.
    struct Case {
        int32_t videos;
        State end;
        const char* toast;
    };
    // With 100 videos the card goes Process, Verify, SendQueue and fails at the end; with 120 it
    // passes over Verify and succeeds. Debug waits are 60 s a state, so each step of 61 s crosses
    // one boundary and no more.
    for (Case c : {Case{100, State::Failure, ExchangeCardItem_day::FailedToast},
                   Case{120, State::Success, ExchangeCardItem_day::SentToast}}) {
        ended_.clear();
        CardData_large_Ref& card = Started(60);
        prefs_->SetWatchAdCount(c.videos);
        Bind();
        EXPECT_EQ(card.State(), State::Process);
        EXPECT_EQ(D::Text(View()->m_child5), "00:01:00");
        Seconds(61);
        EXPECT_EQ(card.State(), c.videos >= 120 ? State::SendQueue : State::Verify) << c.videos;
        if (card.State() == State::Verify) {
            EXPECT_NE(D::Text(View()->m_child10).find("120[/size][/color] videos, skip"),
                      std::string::npos);
            Seconds(61);
        }
        ASSERT_EQ(card.State(), State::SendQueue);
        // One place in the queue stands for 25 s in a debug build, rounded up: 60 s left gives (60
        // + 24) / 25 = 3.
        EXPECT_EQ(D::Text(View()->m_child14), std::to_string((card.GetCurRemainTime() + 24) / 25));
        Seconds(61);
        EXPECT_EQ(card.State(), c.end) << c.videos;
        ASSERT_EQ(ended_.size(), 1u);
        EXPECT_EQ(ended_[0].State(), c.end);
        item_->OnClick();
        EXPECT_EQ(toasts_.back(), c.toast);
        Seconds(2);
        EXPECT_EQ(card.State(), State::None);
        // Both cases bind the same component, so the old item lets go of it before the next one is
        // made.
        item_->Dispose();
        item_.reset();
    }
}

TEST_F(DayCardItemTest, ACardFoundEndedIsClearedAtItsFirstTick) {
    // The card ended before any item showed it. Such a card needs no tap: the first step puts it
    // back, while one that ends on show waits for the player.
    Started(12).SetState(State::Success);
    Bind();
    EXPECT_EQ(prefs_->GetCardDataDay().State(), State::None);
    EXPECT_TRUE(prefs_->GetIsExchangeEndDay());
    EXPECT_EQ(Count(UICtrlMsg::DayCardClicked), 1u);
    EXPECT_TRUE(ended_.empty()) << "recorded when it ended, not again";
}

TEST_F(DayCardItemTest, TheLongWaitNoteShowsFromTheQueueTime) {
    CardData_large_Ref& card = Started(12);
    card.SetState(State::SendQueue);
    // The queue is timed from its own stamp and not from the exchange; without it the remaining
    // time would not match the wait set below.
    card.SetStatusTime(State::SendQueue, Now());
    // The note starts at 1209600 s, which is 14 days, and one second less hides it. The places
    // ahead do not tell the two apart: at 300 s a place both round up to 4032.
    for (int32_t wait : {1209599, 1209600}) {
        card.waitTimes[static_cast<int32_t>(State::SendQueue)] = wait;
        Bind();
        EXPECT_EQ(D::Visible(View()->m_child17), wait >= 1209600) << wait;
        EXPECT_EQ(D::Text(View()->m_child14), std::to_string((wait + 299) / 300));
        item_->Dispose();
        item_.reset();
    }
}

}  // namespace
}  // namespace pelorim::test
