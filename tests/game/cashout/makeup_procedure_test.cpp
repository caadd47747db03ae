// The shared e-mail step against the local game server: the input checks, the redeem message of
// each kind and what an acceptance books, refusals and unanswered requests (submit comes back),
// replies that belong to nobody here, a reopen, a close in flight, the busy gate, the service
// agreement's address, and the success screen's order record.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "framework/net/ws_net_mgr.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/exchange_common.h"
#include "game/cashout/redeem_gate.h"
#include "server/paypal_balance_script.h"
#include "tests/game/cashout/held_replies.h"
#include "tests/game/cashout/payout_fixture.h"

namespace pelorim::test {
namespace {

using D = UiDriver;

// Drives the e-mail step the way a player does, by typing into its fields and clicking submit, and
// then checks both ends: what the local server received and what the client booked. Every request
// made by Request reports into answers_, so that vector shows how often and with what result the
// caller was told. Tests swap the server's handler before submitting to refuse, delay, hold or
// withhold the reply. The step has to be open before Fill or Submit is used.
class MakeupProcedureTest : public PayoutTest {
  protected:
    RedeemRequest Request(RedeemType type, int32_t itemId, float amount) {
        RedeemRequest request;
        request.redeemType = type;
        request.itemId = itemId;
        request.amount = amount;
        // The callback captures the fixture and appends, so a second call for the same request
        // would show up as an extra element. Tests compare the whole vector for that reason.
        request.callback = [this](bool ok) { answers_.push_back(ok); };
        return request;
    }
    void OpenStep(RedeemRequest request) {
        Open(UICtrlMsg::OpenMakeupProcedure_EmailUI, std::any(std::move(request)));
    }
    procedure_ui::com_rewardEmail* Step() const {
        // Looked up afresh on each call, because the view goes away when the step closes; nullptr
        // therefore also serves as the check that the step is closed.
        return stepUI_->ViewNow() ? stepUI_->ViewNow()->View() : nullptr;
    }
    void Fill(const std::string& first, const std::string& second) {
        D::Type(Step()->m_child10, first);
        D::Type(Step()->m_child11, second);
    }
    // Types the address twice and submits; then waits for the callback's answer when one is
    // expected.
    void Submit(const std::string& email = "payee@example.com", bool awaitAnswer = true) {
        // A failed ASSERT leaves this helper but not the calling test, which carries on with its
        // next line.
        ASSERT_NE(Step(), nullptr);
        Fill(email, email);
        // Taken before the click, so an answer that arrives during the click itself still counts
        // as new.
        const size_t before = answers_.size();
        D::Click(Step()->m_child12);
        if (awaitAnswer) {
            ASSERT_TRUE(Settle([&] { return answers_.size() > before; }));
        }
    }
    // A submit button that takes no taps is drawn grey, and only then.
    bool SubmitEnabled() const {
        if (!stepUI_->ViewNow()) return false;
        // Every call also checks that the look and the behaviour of the button agree, whatever the
        // caller expects of the result.
        EXPECT_EQ(Step()->m_child12->grayed, !Step()->m_child12->touchable());
        return stepUI_->ViewNow()->IsSubmitEnabled() && Step()->m_child12->touchable();
    }
    std::vector<bool> answers_;
};

TEST_F(MakeupProcedureTest, InputIsCheckedInOrderAndTheCoverFollowsIt) {
    OpenStep(Request(RedeemType::ppRedeem, 1, 10));
    ASSERT_NE(Step(), nullptr);
    EXPECT_FALSE(D::Visible(Step()->m_child2)) << "the cover starts hidden";
    struct Case {
        std::string first, second, toast;
        bool cover;
    };
    // The rows fix the order of the checks. A valid first address with an empty second gives the
    // blank toast, not the unequal one; two equal but malformed addresses give the format toast;
    // and the last row shows that the comparison is case-sensitive.
    const std::vector<Case> cases = {
        {"", "", "EMAIL IS BLANK", true},
        {"payee@example.com", "", "EMAIL IS BLANK", true},
        {"payee@example", "payee@example", "EMAIL NOT RIGHT", true},
        {"payee@example.com", "other@example.com", "EMAIL NOT EQUAL", true},
        {"Payee@example.com", "payee@example.com", "EMAIL NOT EQUAL", true},
    };
    for (const Case& c : cases) {
        // Cleared for each row so that the comparison below proves exactly one toast per click.
        toasts_.clear();
        Fill(c.first, c.second);
        EXPECT_EQ(D::Visible(Step()->m_child2), c.cover) << c.first << " / " << c.second;
        D::Click(Step()->m_child12);
        PumpFrames(3);
        EXPECT_EQ(toasts_, std::vector<std::string>{c.toast}) << c.first << " / " << c.second;
    }
    Fill("payee@example.com", "payee@example.com");
    EXPECT_FALSE(D::Visible(Step()->m_child2));
    // None of the five failed submits reached the server, and no UI message was recorded either.
    EXPECT_TRUE(ReceivedList("C2S_redeem_spec_coin").empty());
    EXPECT_TRUE(sent_.empty());
}

TEST_F(MakeupProcedureTest, AnAcceptedCardCashOutPaysOutBooksTheOrderAndOpensTheSuccessScreen) {
    SetBalance(100);
    OpenStep(Request(RedeemType::ppRedeem, 1, 10));
    EXPECT_EQ(D::Text(Step()->m_child5), "$ 10");
    EXPECT_EQ(D::Page(Step()->m_child4->m_controller0), 1) << "the PayPal card's page";
    Submit();
    EXPECT_EQ(answers_, std::vector<bool>{true});
    const auto sent = ReceivedData("C2S_redeem_spec_coin");
    ASSERT_EQ(sent.size(), 1u);
    // The amount travels as a number and is compared as a float, while the screen shows the same
    // 10 as "$ 10".
    EXPECT_FLOAT_EQ(sent[0].at("amount").get<float>(), 10);
    EXPECT_EQ(sent[0].at("redeem_email"), "payee@example.com");
    EXPECT_EQ(sent[0].at("type"), "PP");
    EXPECT_EQ(sent[0].at("item_id"), 1);
    EXPECT_EQ(sent[0].at("limit_cnt"), 1);
    EXPECT_EQ(sent[0].at("country"), "US");

    EXPECT_EQ(stepUI_->ViewNow(), nullptr) << "the e-mail screen closed";
    EXPECT_FALSE(RedeemGate::IsBusy());
    // 100 less the card's 10 leaves 90.
    EXPECT_FLOAT_EQ(Balance(), 90) << "the payout is off the balance at once";
    EXPECT_EQ(prefs_->GetCardMakeUpList(), std::vector<int32_t>{1});
    ASSERT_TRUE(succeedUI_->ViewNow());
    EXPECT_EQ(D::Text(succeedUI_->ViewNow()->View()->m_child5), "$ 10");
    for (uint32_t id : {UICtrlMsg::NewMakeupInviteEmailDone,
                        UICtrlMsg::OpenMakeupProcedure_SucceedUI, UICtrlMsg::ExchangeRecordRequest2,
                        UICtrlMsg::ExchangeRecordsChanged, UICtrlMsg::NewMakeupInviteRefresh})
        EXPECT_EQ(SentCount(id), 1u) << id;
    // Together with the loop above, which finds each of five ids once, a total of five proves that
    // no other recorded message went out.
    EXPECT_EQ(sent_.size(), 5u);
    ASSERT_EQ(Ordinary().size(), 1u);
    EXPECT_EQ(Ordinary()[0].CardType, 2);
    EXPECT_FLOAT_EQ(Ordinary()[0].amount, 10);
    EXPECT_EQ(Ordinary()[0].email, "payee@example.com");
    EXPECT_FALSE(log_.ContainsSubstring("payee@example.com")) << "no address in a log line";
}

TEST_F(MakeupProcedureTest, GiftRedeemsSendTheRowsGiftIdAndARefusalOnlyLogsAndGivesSubmitBack) {
    RedeemRequest gift = Request(RedeemType::giftRedeem, 1, 5);
    // The card type is set by hand because Request leaves it at its default; it decides the
    // CardType of the booked order, checked below as 3.
    gift.cardType = static_cast<int32_t>(CardType_Common::AmazonCard);
    OpenStep(gift);
    Submit();
    ASSERT_EQ(ReceivedData("C2S_redeem").size(), 1u);
    // The server is sent the gift id from the item's row, not the item id: item 1 goes out as 77.
    EXPECT_EQ(ReceivedData("C2S_redeem")[0].at("id"), 77);
    // Each kind announces its order with its own message: ExchangeRecordRequest1 for a gift card,
    // 2 for a PayPal card and 3 for an invitation.
    EXPECT_EQ(SentCount(UICtrlMsg::ExchangeRecordRequest1), 1u);
    ASSERT_EQ(Ordinary().size(), 1u);
    EXPECT_EQ(Ordinary()[0].CardType, 3);
    ASSERT_TRUE(succeedUI_->ViewNow());
    Open(UICtrlMsg::CloseMakeupProcedure_SucceedUI);

    // The server pays a gift id once: the second redeem of the row is refused.
    OpenStep(gift);
    // The first, accepted redeem may have left toasts behind, so they are dropped before the
    // refusal is checked.
    toasts_.clear();
    Submit("payee@example.com");
    EXPECT_EQ(answers_, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toasts_.empty()) << "a refused gift-card redeem shows no toast";
    EXPECT_TRUE(log_.ContainsSubstring("redeem refused: already redeemed"));
    ASSERT_NE(Step(), nullptr) << "the screen stays open";
    EXPECT_TRUE(SubmitEnabled());
    EXPECT_EQ(Ordinary().size(), 1u) << "nothing booked";
    EXPECT_FALSE(RedeemGate::IsBusy());
}

TEST_F(MakeupProcedureTest, AnInvitationStepCountsAsClaimedOnlyOnceTheServerTookIt) {
    // The list is static and outlives a single test, so it is emptied for the checks on its exact
    // contents.
    CardHelper::SubmittedInviteIds().clear();
    server_->On("C2S_redeem_invite", server::Script::Refuse("try again later"));
    OpenStep(Request(RedeemType::inviteRedeem, 3, 2));
    Submit();
    // The whole body is compared, so an additional field in the invitation message would fail the
    // test.
    EXPECT_EQ(ReceivedData("C2S_redeem_invite").at(0),
              json::Json({{"id", 3}, {"redeem_email", "payee@example.com"}}));
    EXPECT_EQ(toasts_, std::vector<std::string>{"try again later"});
    EXPECT_TRUE(CardHelper::SubmittedInviteIds().empty()) << "a refused claim is not claimed";
    EXPECT_TRUE(SubmitEnabled());

    // Puts the paying handlers in place of the refusing one. The step is still open after the
    // refusal, so the same request can simply be submitted again.
    server::PayoutScript::Install(*server_, redeems_);
    Submit();
    EXPECT_EQ(answers_, (std::vector<bool>{false, true}));
    EXPECT_EQ(CardHelper::SubmittedInviteIds(), std::vector<int32_t>{3});
    EXPECT_TRUE(redeems_->IsPaid(book_->UidOf(1), server::PayoutBook::Kind::Invite, 3));
    EXPECT_EQ(SentCount(UICtrlMsg::ExchangeRecordRequest3), 1u);
    EXPECT_EQ(SentCount(UICtrlMsg::NewMakeupInviteEmailDone), 2u) << "one per send";
}

TEST_F(MakeupProcedureTest, AnUnansweredRedeemGivesSubmitBackAfter15sAndItsLateAcceptanceIsBooked) {
    server_->On("C2S_redeem_invite", server::Script::Stall());
    OpenStep(Request(RedeemType::inviteRedeem, 3, 2));
    // The stalled server gives no answer, so waiting for one here would fail.
    Submit("payee@example.com", false);
    PumpFrames(3);
    EXPECT_TRUE(stepUI_->IsInFlight());
    EXPECT_FALSE(SubmitEnabled()) << "held back while in flight";
    // A click on the held-back button must have no effect; the request count below stays at 1.
    D::Click(Step()->m_child12);
    PumpFrames(3);
    EXPECT_EQ(ReceivedList("C2S_redeem_invite").size(), 1u) << "no second send meanwhile";

    // The two waits lie on either side of the 15 s limit: after 14 s the redeem is still in
    // flight, after 16 s it has been given up.
    Seconds(14);
    EXPECT_TRUE(stepUI_->IsInFlight());
    Seconds(2);
    EXPECT_FALSE(stepUI_->IsInFlight());
    EXPECT_EQ(toasts_, std::vector<std::string>{MakeupProcedure_EmailUICtrl::NoAnswerToast});
    EXPECT_TRUE(SubmitEnabled());
    EXPECT_EQ(answers_, std::vector<bool>{false});
    EXPECT_FALSE(RedeemGate::IsBusy());

    // The pushed reply carries no reference to a request, so the client has to match it by its
    // type to the redeem it gave up.
    ASSERT_TRUE(server_->Push(1, R"({"type":"S2C_redeem_invite","err":"","data":{}})"));
    PumpFrames(5);
    EXPECT_EQ(SentCount(UICtrlMsg::OpenMakeupProcedure_SucceedUI), 1u);
    EXPECT_EQ(SentCount(UICtrlMsg::ExchangeRecordRequest3), 1u) << "the order is booked";
    EXPECT_EQ(CardHelper::SubmittedInviteIds(), std::vector<int32_t>{3});
    EXPECT_EQ(toasts_.back(), MakeupProcedure_EmailUICtrl::LateSuccessToast);
    EXPECT_EQ(Step(), nullptr) << "the step offering the claim taken closes";
    EXPECT_EQ(answers_, std::vector<bool>{false}) << "its caller heard its answer already";

    // The claim is taken: it is not sent again.
    OpenStep(Request(RedeemType::inviteRedeem, 3, 2));
    Submit("payee@example.com", false);
    // A short wait is enough for a request to reach the server, so an unchanged count means none
    // was sent.
    PumpFrames(3);
    EXPECT_EQ(ReceivedList("C2S_redeem_invite").size(), 1u);
}

TEST_F(MakeupProcedureTest, ARedeemGivenUpIsHeldBeforeItsAnswerAndBookedByItsLateAcceptance) {
    for (RedeemType type :
         {RedeemType::giftRedeem, RedeemType::ppRedeem, RedeemType::inviteRedeem}) {
        const std::string request = type == RedeemType::giftRedeem ? "C2S_redeem"
                                    : type == RedeemType::ppRedeem ? "C2S_redeem_spec_coin"
                                                                   : "C2S_redeem_invite";
        SCOPED_TRACE(request);
        HeldReplies held;
        // The reply is prepared but kept back until Release, which lets the test choose the moment
        // the late acceptance arrives.
        server_->On(request, held.Hold(server::Script::Reply(json::Json::object())));
        toasts_.clear();
        OpenStep(Request(type, 2, 5));
        Submit("payee@example.com", false);
        ASSERT_TRUE(Settle([&] { return held.Held() == 1; }));
        // One second past the limit, so the step has given up while the server's reply is still
        // outstanding.
        Seconds(static_cast<int>(MakeupProcedure_EmailUICtrl::ReplySeconds) + 1);
        ASSERT_FALSE(stepUI_->IsInFlight());
        ASSERT_TRUE(SubmitEnabled());

        // The button is live again, yet the same redeem must not go out twice while the first
        // could still be paid; the user gets the busy toast instead.
        Submit("payee@example.com", false);
        PumpFrames(3);
        EXPECT_EQ(ReceivedList(request).size(), 1u) << "the card's first redeem is unanswered";
        EXPECT_FALSE(stepUI_->IsInFlight());
        EXPECT_EQ(toasts_.back(), MakeupProcedure_EmailUICtrl::BusyToast);

        // The count runs on through all three kinds, so the check below is relative: the gift kind
        // is accepted twice and leaves a count above zero for the PayPal kind.
        const size_t succeeded = SentCount(UICtrlMsg::OpenMakeupProcedure_SucceedUI);
        ASSERT_TRUE(held.Release(*server_));
        PumpFrames(5);
        EXPECT_EQ(answers_, std::vector<bool>{false}) << "its caller heard its answer already";
        EXPECT_EQ(SentCount(UICtrlMsg::OpenMakeupProcedure_SucceedUI), succeeded + 1)
            << "the late acceptance is booked";
        EXPECT_EQ(Step(), nullptr);

        // A PayPal card paid out, or a claim taken, is not sent again; a gift card may be bought
        // again once the first is answered.
        OpenStep(Request(type, 2, 5));
        Submit("payee@example.com", false);
        PumpFrames(3);
        if (type == RedeemType::giftRedeem) {
            ASSERT_TRUE(Settle([&] { return held.Held() == 1; }));
            ASSERT_TRUE(held.Release(*server_));
            // Waits for the second answer before answers_[1] is read. The first element is the
            // false given at the time limit.
            ASSERT_TRUE(Settle([&] { return answers_.size() == 2; }));
            EXPECT_TRUE(answers_[1]);
        } else {
            EXPECT_EQ(ReceivedList(request).size(), 1u) << "booked: no second request";
        }
        if (type == RedeemType::ppRedeem) {
            // The card appears once although it was submitted three times.
            EXPECT_EQ(prefs_->GetCardMakeUpList(), std::vector<int32_t>{2});
        }
        // The kinds share one fixture, so the answers and a step still open are cleared away
        // before the next round.
        answers_.clear();
        if (stepUI_->ViewNow()) stepUI_->ViewNow()->RequestClose();
        PumpFrames(3);
    }
}

// A redeem whose link dropped before its answer may have been paid: no answer to it comes any
// more, so the same one is not sent again for the run, after the relogin too. The parameter:
// whether it was given up at its limit before the drop, or still awaited.
class MakeupProcedureDropTest : public MakeupProcedureTest,
                                public ::testing::WithParamInterface<bool> {};

TEST_P(MakeupProcedureDropTest, ARedeemWhoseLinkDroppedBeforeItsAnswerIsNotSentAgainAfterRelogin) {
    const bool givenUp = GetParam();
    for (RedeemType type :
         {RedeemType::giftRedeem, RedeemType::ppRedeem, RedeemType::inviteRedeem}) {
        const std::string request = type == RedeemType::giftRedeem ? "C2S_redeem"
                                    : type == RedeemType::ppRedeem ? "C2S_redeem_spec_coin"
                                                                   : "C2S_redeem_invite";
        SCOPED_TRACE(request);
        // No reply will ever come, so what happened to the redeem stays unknown to the client.
        server_->On(request, server::Script::Stall());
        OpenStep(Request(type, 2, 5));
        Submit("payee@example.com", false);
        ASSERT_TRUE(Settle([&] { return ReceivedList(request).size() == 1; }));
        if (givenUp) {
            Seconds(static_cast<int>(MakeupProcedure_EmailUICtrl::ReplySeconds) + 1);
            ASSERT_FALSE(stepUI_->IsInFlight());
        }
        WSNetMgr::Instance()->Close();
        PumpFrames(3);
        ASSERT_FALSE(stepUI_->IsInFlight());
        // The same result in both variants: a redeem given up earlier has already answered false
        // and the drop adds nothing, while one still awaited is answered by the drop.
        EXPECT_EQ(answers_, std::vector<bool>{false});

        LogIn();
        toasts_.clear();
        // The step stayed open through the drop and the relogin, so it is submitted again without
        // OpenStep.
        Submit("payee@example.com", false);
        PumpFrames(3);
        // The server's list still holds the request from before the drop; a resend would make it
        // 2.
        EXPECT_EQ(ReceivedList(request).size(), 1u) << "its outcome is not known";
        EXPECT_FALSE(stepUI_->IsInFlight());
        EXPECT_EQ(toasts_, std::vector<std::string>{MakeupProcedure_EmailUICtrl::BusyToast});
        answers_.clear();
        if (stepUI_->ViewNow()) stepUI_->ViewNow()->RequestClose();
        PumpFrames(3);
    }
}

// Bool() runs the test with false and with true. The lambda turns the value into the end of the
// test's name, which gtest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(GivenUpOrAwaited, MakeupProcedureDropTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "GivenUpThenDropped" : "DroppedWhileAwaited";
                         });

TEST_F(MakeupProcedureTest, ADelayedAcceptanceWithinTheLimitIsBooked) {
    // The reply takes 10 s, inside the 15 s limit: nothing has arrived after 9 s, and after 11 s
    // the acceptance counts as an ordinary one.
    server_->On("C2S_redeem", server::Script::Delayed(std::chrono::seconds(10),
                                                      server::PayoutScript::Gift(redeems_)));
    OpenStep(Request(RedeemType::giftRedeem, 2, 5));
    Submit("payee@example.com", false);
    Seconds(9);
    EXPECT_TRUE(answers_.empty());
    EXPECT_FALSE(SubmitEnabled());
    Seconds(2);
    EXPECT_EQ(answers_, std::vector<bool>{true});
    EXPECT_EQ(SentCount(UICtrlMsg::ExchangeRecordRequest1), 1u);
    // Item 2 is paid under gift id 78, as item 1 is under 77.
    EXPECT_TRUE(redeems_->IsPaid(book_->UidOf(1), server::PayoutBook::Kind::Gift, 78));
    EXPECT_TRUE(toasts_.empty());
}

TEST_F(MakeupProcedureTest, ADroppedLinkGivesUpTheRedeemInFlight) {
    server_->On("C2S_redeem_spec_coin", server::Script::Stall());
    OpenStep(Request(RedeemType::ppRedeem, 1, 10));
    Submit("payee@example.com", false);
    PumpFrames(3);
    ASSERT_TRUE(stepUI_->IsInFlight());
    // Sends just the message, without closing the link, and no frame is pumped before the checks,
    // so the step has to give up during the dispatch itself.
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::NetClosed);
    EXPECT_FALSE(stepUI_->IsInFlight());
    EXPECT_EQ(toasts_, std::vector<std::string>{MakeupProcedure_EmailUICtrl::NoAnswerToast});
    EXPECT_EQ(answers_, std::vector<bool>{false});
    EXPECT_TRUE(SubmitEnabled());
}

TEST_F(MakeupProcedureTest, RepliesOfNobodyHereAndOfAnotherKindBookNothing) {
    SetBalance(100);
    OpenStep(Request(RedeemType::ppRedeem, 1, 10));
    // Another feature's redeem is answered while this screen has nothing in flight.
    ASSERT_TRUE(server_->Push(1, R"({"type":"S2C_redeem_spec_coin","err":"","data":{}})"));
    // The reply is given time to be handled; otherwise the checks below would pass simply because
    // it had not arrived.
    PumpFrames(5);
    EXPECT_NE(Step(), nullptr);
    EXPECT_TRUE(prefs_->GetCardMakeUpList().empty());
    EXPECT_FLOAT_EQ(Balance(), 100);

    // With the server silent, the pushed messages are the sole replies that could end this redeem.
    server_->On("C2S_redeem_spec_coin", server::Script::Stall());
    Submit("payee@example.com", false);
    PumpFrames(3);
    for (const char* other : {R"({"type":"S2C_redeem","err":"","data":{}})",
                              R"({"type":"S2C_redeem_invite","err":"","data":{}})"})
        ASSERT_TRUE(server_->Push(1, other));
    PumpFrames(5);
    EXPECT_TRUE(stepUI_->IsInFlight()) << "replies of another kind are not ours";
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(SentCount(UICtrlMsg::OpenMakeupProcedure_SucceedUI), 0u);
}

TEST_F(MakeupProcedureTest, AReopenWhileOpenKeepsTheShownRequestAndACloseDropsTheOneInFlight) {
    SetBalance(100);
    OpenStep(Request(RedeemType::ppRedeem, 1, 10));
    // Kept to compare by identity: the second open must leave this very view in place, not replace
    // it by an equal one.
    auto view = stepUI_->ViewNow();
    OpenStep(Request(RedeemType::ppRedeem, 2, 50));
    EXPECT_EQ(stepUI_->ViewNow(), view);
    EXPECT_EQ(D::Text(Step()->m_child5), "$ 10");

    server_->On("C2S_redeem_spec_coin", server::Script::Stall());
    Submit("payee@example.com", false);
    PumpFrames(3);
    // Item 1 is what goes out, so the ignored reopen for item 2 changed neither the shown text nor
    // the stored request.
    EXPECT_EQ(ReceivedData("C2S_redeem_spec_coin").at(0).at("item_id"), 1);
    Open(UICtrlMsg::CloseMakeupProcedure_EmailUI);
    EXPECT_EQ(stepUI_->ViewNow(), nullptr);
    EXPECT_FALSE(stepUI_->IsInFlight());
    EXPECT_FALSE(RedeemGate::IsBusy()) << "the gate is free for the next cash-out";
    // Closing the step answers its caller with false at once, and the late acceptance below does
    // not call it again.
    EXPECT_EQ(answers_, std::vector<bool>{false});

    ASSERT_TRUE(server_->Push(1, R"({"type":"S2C_redeem_spec_coin","err":"","data":{}})"));
    PumpFrames(5);
    // The balance drops from 100 to 90, the amount of item 1, although the step that asked for it
    // is gone.
    EXPECT_FLOAT_EQ(Balance(), 90) << "the late acceptance is the closed step's, booked as such";
    EXPECT_EQ(prefs_->GetCardMakeUpList(), std::vector<int32_t>{1});
    EXPECT_EQ(Ordinary().size(), 1u);
}

TEST_F(MakeupProcedureTest, AStepClosedWithItsRedeemOutBooksItsLateReplyForItselfNotTheFastCard) {
    SetBalance(1000);
    prefs_->SetIsIAPExchangeVIP(true);
    HeldReplies held;
    // The step and the fast card both use this request type, so holding the replies lets the test
    // decide which redeem is answered first.
    server_->On("C2S_redeem_spec_coin", held.Hold(server::SpecCoinScript::Redeem(spec_)));
    OpenStep(Request(RedeemType::ppRedeem, 1, 10));
    Submit("payee@example.com", false);
    ASSERT_TRUE(Settle([&] { return held.Held() == 1; }));
    // The step shows no overlay: its close is live while the redeem is out.
    Open(UICtrlMsg::CloseMakeupProcedure_EmailUI);
    EXPECT_EQ(answers_, std::vector<bool>{false});
    // The close has freed the gate; without that the fast card's redeem below could not start.
    ASSERT_FALSE(RedeemGate::IsBusy());

    std::optional<bool> fast;
    ctrl_->Exchange(Card(1), "player@example.com", [&](bool ok) { fast = ok; });
    // Releases the closed step's reply. The wait that follows ends when the fast card's own reply
    // is held, so each redeem can be observed separately.
    ASSERT_TRUE(held.Release(*server_));
    ASSERT_TRUE(Settle([&] { return held.Held() == 1; }));
    PumpFrames(5);
    EXPECT_TRUE(ctrl_->HasPendingExchange()) << "the step's late reply is not the fast card's";
    EXPECT_EQ(StateOf(1), S(IAPCardState::None));
    // Now the fast card's reply goes out, and it alone moves the card to Process and answers the
    // callback.
    ASSERT_TRUE(held.Release(*server_));
    ASSERT_TRUE(Settle([&] { return fast.has_value(); }));
    EXPECT_EQ(fast, std::optional<bool>(true));
    EXPECT_EQ(StateOf(1), S(IAPCardState::Process));
    EXPECT_EQ(prefs_->GetCardMakeUpList(), std::vector<int32_t>{1}) << "the closed step's card";
    // The one success screen belongs to the closed step; the fast card's acceptance opens none of
    // this kind.
    EXPECT_EQ(SentCount(UICtrlMsg::OpenMakeupProcedure_SucceedUI), 1u);
    EXPECT_EQ(answers_, std::vector<bool>{false});
}

TEST_F(MakeupProcedureTest, WhileAnotherCashOutHoldsTheGateNothingIsSent) {
    int other = 0;
    // The address of a local variable merely identifies the holder, so the same address must be
    // given to Release.
    ASSERT_TRUE(RedeemGate::TryAcquire(&other, nullptr));
    OpenStep(Request(RedeemType::ppRedeem, 1, 10));
    Submit("payee@example.com", false);
    PumpFrames(3);
    EXPECT_EQ(toasts_, std::vector<std::string>{MakeupProcedure_EmailUICtrl::BusyToast});
    EXPECT_TRUE(ReceivedList("C2S_redeem_spec_coin").empty());
    EXPECT_TRUE(SubmitEnabled());
    // The gate is static, so it is handed back here; left taken, it would block a cash-out in a
    // later test.
    RedeemGate::Release(&other);
}

TEST_F(MakeupProcedureTest, ASecondSuccessWhileOneIsOpenStillBooksItsOrder) {
    for (RedeemType type : {RedeemType::inviteRedeem, RedeemType::giftRedeem}) {
        RedeemRequest request = Request(type, 1, 4);
        // The success screen is opened directly, without the e-mail step, so the address is put
        // into the request here.
        request.email = "payee@example.com";
        Open(UICtrlMsg::OpenMakeupProcedure_SucceedUI, std::any(request));
    }
    EXPECT_EQ(SentCount(UICtrlMsg::ExchangeRecordRequest3), 1u);
    EXPECT_EQ(SentCount(UICtrlMsg::ExchangeRecordRequest1), 1u);
    // Two orders from two opens show that the booking depends on the message and not on a new view
    // being created.
    EXPECT_EQ(Ordinary().size(), 2u);
    EXPECT_TRUE(succeedUI_->ViewNow());
}

TEST_F(MakeupProcedureTest, TheServiceAgreementOpensOnlyAWebAddress) {
    OpenStep(Request(RedeemType::ppRedeem, 1, 10));
    std::vector<std::string>& opened = eng().app().openedUrls;
    // The list belongs to the application, so earlier entries are dropped to make the comparison
    // exact.
    opened.clear();
    // An address with another scheme must leave the list empty, while the https one below is
    // passed on unchanged.
    AppCommonVOStatic::Instance()->ServiceAgreement = "javascript:alert(1)";
    D::Click(Step()->m_child14);
    EXPECT_TRUE(opened.empty());
    AppCommonVOStatic::Instance()->ServiceAgreement = "https://example.test/terms";
    D::Click(Step()->m_child14);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/terms"});
}

TEST_F(MakeupProcedureTest, TheCardRedeemOfTheExchangeControllerOpensTheStepWithItsRequest) {
    AddModel<Exchange_CommonModel>();
    Exchange_CommonCtrl* common = AddCtrl<Exchange_CommonCtrl>();
    common->StartCardRedeem(99, nullptr);
    PumpFrames(3);
    EXPECT_EQ(stepUI_->ViewNow(), nullptr) << "no card row, no step";

    SetBalance(100);
    // Optional, so that no answer yet can be told apart from an answer of false.
    std::optional<bool> answer;
    common->StartCardRedeem(2, [&](bool ok) { answer = ok; });
    PumpFrames(3);
    ASSERT_NE(Step(), nullptr);
    // Stops the test if no request was stored, before it is dereferenced below.
    ASSERT_TRUE(emailModel_->request);
    EXPECT_EQ(emailModel_->request->redeemType, RedeemType::ppRedeem);
    EXPECT_EQ(emailModel_->request->cardType, static_cast<int32_t>(CardType_Common::PayPalCard));
    EXPECT_EQ(D::Text(Step()->m_child5), "$ 50");
    // The picture follows the card: item 1 shows page 1 in the earlier test and item 2 shows page
    // 2 here.
    EXPECT_EQ(D::Page(Step()->m_child4->m_controller0), 2) << "the gold PayPal card's page";
    Fill("payee@example.com", "payee@example.com");
    D::Click(Step()->m_child12);
    ASSERT_TRUE(Settle([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    // 100 less this card's 50 leaves 50.
    EXPECT_FLOAT_EQ(Balance(), 50);
}

}  // namespace
}  // namespace pelorim::test
