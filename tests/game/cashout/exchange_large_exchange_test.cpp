// The large-card exchange on the e-mail screen against the local game server: the input checks,
// a server card's redeem and a local card's spend, one request in flight through the shared
// redeem gate, the waiting-time and success screens, the VIP card and the agreement link.
#include <gtest/gtest.h>

#include "game/cashout/redeem_gate.h"
#include "game/cashout/redeem_request.h"
#include "tests/game/cashout/large_card_fixture.h"
#include "tests/support/log_capture.h"

namespace pelorim::test {
namespace {

using D = UiDriver;
using St = CardState_large;

// The accepted redeem reply, pushed by hand where the scripted server only records requests. It
// names no card and no request, so whose reply it is must be decided from what the client itself
// remembers; the tests that push it check that decision.
constexpr const char* kAccepted = R"({"type":"S2C_redeem_spec_coin","err":"","data":{}})";

class ExchangeLargeExchangeTest : public LargeCardTest {
  protected:
    void SetUp() override {
        LargeCardTest::SetUp();
        EnterLarge();
        // The balances asserted later start from this 100: 90 after the server card's 10 and 95
        // after the local card's 5.
        SetBalance(100);
    }
    // The close is only requested here, and the frames let it finish before the caller looks. A
    // failed ASSERT returns from this helper alone, so the calling test still runs on.
    void CloseEmail() {
        ASSERT_TRUE(emailLarge_->ViewNow());
        emailLarge_->ViewNow()->RequestClose();
        PumpFrames(3);
    }
    // A submit button that takes no taps is drawn grey, and only then.
    bool SubmitEnabled() const {
        // A closed screen reads as not enabled, so a false result alone does not prove that a grey
        // button is on show.
        if (!emailLarge_->ViewNow()) return false;
        const engine::ui::UiButton* submit = emailLarge_->ViewNow()->View()->m_child12;
        // EXPECT rather than ASSERT, because the fatal macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(submit->grayed, !submit->touchable());
        return submit->touchable();
    }
};

TEST_F(ExchangeLargeExchangeTest, TheInputsAreCheckedBlankThenRightThenEqual) {
    ExchangeEmail_largeUI* email = OpenEmail(kServerCard);
    ASSERT_NE(email, nullptr);
    struct Case {
        const char* first;
        const char* second;
        const char* toast;
    };
    for (const Case& c : std::vector<Case>{
             {"", "ab@x.com", "EMAIL IS BLANK"},
             {"ab@x.com", "", "EMAIL IS BLANK"},
             {"abc", "abc", "EMAIL NOT RIGHT"},
             {"abc", "ab@x.com", "EMAIL NOT EQUAL"},
             {"ab@x.com", "Ab@x.com", "EMAIL NOT EQUAL"},
         }) {
        // Cleared for each row, so the whole-vector comparison below also proves that a submit
        // raises exactly one toast.
        toasts_.clear();
        Submit(email, c.first, c.second);
        EXPECT_EQ(toasts_, (std::vector<std::string>{c.toast})) << c.first << " / " << c.second;
        EXPECT_TRUE(D::Visible(email->View()->m_child9)) << "the hint shows";
    }
    // Counted after all five rejected submits: none of them reached the server or stored an
    // address on the card.
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 0u);
    EXPECT_EQ(Record(kServerCard).email.value_or(""), "");
    // The last rejected row left the hint showing; typing alone must hide it, before any new
    // submit.
    D::Type(email->View()->m_child10, "ab@x.com");
    D::Type(email->View()->m_child11, "ab@x.com");
    EXPECT_FALSE(D::Visible(email->View()->m_child9));
    D::Click(email->View()->m_child12);
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_redeem_spec_coin") == 1u; }));
}

TEST_F(ExchangeLargeExchangeTest, AServerCardRedeemsThenEntersActivationAndShowsTheWait) {
    // Created before the screen opens, so the check at the end of the test covers the log of the
    // whole flow.
    LogCapture log;
    // Empty means the callback has not run, which differs from an answer of false. Settle can
    // therefore wait for either outcome and the value is checked afterwards.
    std::optional<bool> done;
    ExchangeEmail_largeUI* email = OpenEmail(kServerCard, [&](bool ok) { done = ok; });
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(D::Text(email->View()->m_child5), "$10");
    EXPECT_EQ(D::Page(email->View()->m_child4->m_controller0), 0);
    Submit(email, "ab@x.com", "ab@x.com");
    EXPECT_EQ(overlayFor_, 1);
    // Read before Settle lets the answer in; once it has, the request is no longer in flight and
    // the screen is closed.
    EXPECT_TRUE(emailLarge_->IsInFlight());
    EXPECT_FALSE(SubmitEnabled()) << "no second submit while the request is out";
    ASSERT_TRUE(Settle([&] { return done.has_value(); }));
    EXPECT_EQ(done, std::optional<bool>(true));

    const auto redeems = ReceivedData("C2S_redeem_spec_coin");
    ASSERT_EQ(redeems.size(), 1u);
    EXPECT_EQ(redeems[0]["amount"], 10.0);
    EXPECT_EQ(redeems[0]["redeem_email"], "ab@x.com");
    EXPECT_EQ(redeems[0]["type"], "PP");
    // The expected value comes from the same helper for the same row, so this checks that the
    // request carries the helper's result, not which value that is.
    EXPECT_EQ(redeems[0]["redeem_type"], CardHelper::GetOutputKind(*Row(kServerCard)));
    EXPECT_EQ(redeems[0]["item_id"], kServerCard);
    EXPECT_EQ(redeems[0]["limit_cnt"], 99999);
    EXPECT_EQ(redeems[0]["country"], "US");
    EXPECT_FLOAT_EQ(spec_->Balance(book_->UidOf(1)), 90);

    const CardData_large_Ref& card = Record(kServerCard);
    EXPECT_EQ(card.State(), St::Activation);
    EXPECT_EQ(card.exchangeTime, Now());
    EXPECT_EQ(card.exchangeCount, 1);
    EXPECT_EQ(card.email.value_or(""), "ab@x.com");
    EXPECT_FALSE(emailLarge_->ViewNow()) << "the e-mail screen closed";
    EXPECT_FALSE(emailLarge_->Pending());
    // The gate is shared with other features, so a finished request that kept it would block their
    // redeems too.
    EXPECT_FALSE(RedeemGate::IsBusy());
    EXPECT_EQ(Seen(UICtrlMsg::LargeExchangeDone), 1u);
    EXPECT_EQ(Seen(UICtrlMsg::ExchangeRecordRequest2), 0u) << "a plain card is no record yet";

    PumpFrames(3);
    ASSERT_TRUE(timeTips_->ViewNow());
    large_ui::com_congratulations* tips = timeTips_->ViewNow()->View();
    EXPECT_EQ(D::Text(tips->m_child6), "$10");
    EXPECT_EQ(D::Text(tips->m_child7), "01:00:00");
    D::Click(tips->m_child8);
    PumpFrames(3);
    EXPECT_EQ(Seen(UICtrlMsg::OpenIAPExchangeMainUI), 1u)
        << "the fast cards follow the first cash-out";
    EXPECT_FALSE(log.ContainsSubstring("ab@x.com")) << "the e-mail reaches no log line";
}

TEST_F(ExchangeLargeExchangeTest, ARefusedOrUnansweredRedeemBooksNothingInTimeAndSubmitWorksAgain) {
    server_->On("C2S_redeem_spec_coin", server::Script::Refuse("limit reached"));
    // A list instead of a single value, so that a second answer to the same request would show up
    // as an extra entry.
    std::vector<bool> answers;
    ExchangeEmail_largeUI* email = OpenEmail(kServerCard, [&](bool ok) { answers.push_back(ok); });
    Submit(email, "ab@x.com", "ab@x.com");
    ASSERT_TRUE(Settle([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
    // The toast is the server's own refusal text, passed on unchanged.
    EXPECT_EQ(toasts_, std::vector<std::string>{"limit reached"});
    EXPECT_EQ(Record(kServerCard).State(), St::None);
    EXPECT_EQ(Record(kServerCard).exchangeCount, 0);
    ASSERT_TRUE(emailLarge_->ViewNow()) << "the screen stays with its card";
    EXPECT_TRUE(SubmitEnabled());
    EXPECT_FALSE(RedeemGate::IsBusy());

    server_->On("C2S_redeem_spec_coin", server::PurchaseScript::Record());  // no answer
    // Nothing is retyped: the inputs kept their addresses through the refusal, so one tap sends
    // the second request.
    D::Click(email->View()->m_child12);
    // The count runs over the whole test, so 2 is the refused request plus this one.
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_redeem_spec_coin") == 2u; }));
    // The two waits bracket the limit: two seconds before it the request is still out, and three
    // more seconds end one second past it.
    Seconds(static_cast<int>(ExchangeEmail_largeUICtrl::AnswerSeconds) - 2);
    EXPECT_TRUE(emailLarge_->IsInFlight());
    Seconds(3);
    EXPECT_FALSE(emailLarge_->IsInFlight());
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(toasts_.back(), ExchangeEmail_largeUICtrl::NoAnswerToast);
    EXPECT_TRUE(SubmitEnabled());
    EXPECT_FALSE(RedeemGate::IsBusy());
    // By now nothing is in flight and the gate is free, yet this acceptance must still find its
    // card. Giving up on a request therefore may not forget which card it was for, or a payout the
    // server accepted would go unbooked.
    server_->Push(1, kAccepted);
    PumpFrames(10);
    EXPECT_EQ(Record(kServerCard).State(), St::Activation)
        << "the late acceptance is the given-up request's: its card is booked";
    EXPECT_EQ(answers, (std::vector<bool>{false, false})) << "its caller heard its answer already";
    EXPECT_EQ(toasts_.back(), ExchangeEmail_largeUICtrl::LateSuccessToast);
    EXPECT_FALSE(emailLarge_->ViewNow()) << "the screen offering the booked card closes";
}

TEST_F(ExchangeLargeExchangeTest, OnlyThisScreensRequestInFlightTakesAReply) {
    ExchangeEmail_largeUI* email = OpenEmail(kServerCard);
    ASSERT_NE(email, nullptr);
    // Another feature's reply while the screen only shows.
    server_->Push(1, kAccepted);
    // Frames are pumped so that the pushed reply has time to be handled; otherwise the unchanged
    // state would prove nothing.
    PumpFrames(10);
    EXPECT_EQ(Record(kServerCard).State(), St::None);
    ASSERT_TRUE(emailLarge_->ViewNow());

    // A reopen while open keeps the card.
    Open(UICtrlMsg::OpenExchangeEmail_largeUI,
         std::any(ExchangeData_large{Row(kLocalCard), nullptr}));
    ASSERT_TRUE(emailLarge_->Pending());
    // The second open named the local card, but the pending exchange is still the server card's.
    EXPECT_EQ(emailLarge_->Pending()->vo->id, kServerCard);

    // Another feature's request holds the gate: nothing goes out.
    int other = 0;
    // Only the address of the variable matters: it is the owner token, and the release below
    // passes the same one.
    ASSERT_TRUE(RedeemGate::TryAcquire(&other, nullptr));
    Submit(email, "ab@x.com", "ab@x.com");
    EXPECT_FALSE(emailLarge_->IsInFlight());
    // The screen has no request of its own out, so the button stays usable for another try once
    // the gate is free.
    EXPECT_TRUE(SubmitEnabled());
    EXPECT_EQ(toasts_.size(), 1u);
    // Without this release the tap further down could not put a request in flight.
    RedeemGate::Release(&other);
    PumpFrames(3);
    // Checked some frames after the release: the blocked submit was dropped with its toast, not
    // queued to go out later.
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 0u);

    // The screen closes while its request is out: its reply, when it comes, is still its card's.
    server_->On("C2S_redeem_spec_coin", server::PurchaseScript::Record());
    D::Click(email->View()->m_child12);
    ASSERT_TRUE(emailLarge_->IsInFlight());
    CloseEmail();
    EXPECT_FALSE(emailLarge_->IsInFlight());
    // Closing frees the gate at once, though the server has not answered, so other features need
    // not wait for the reply.
    EXPECT_FALSE(RedeemGate::IsBusy());
    // Waits until the request has arrived, so that the reply pushed next really follows it.
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_redeem_spec_coin") == 1u; }));
    server_->Push(1, kAccepted);
    PumpFrames(10);
    EXPECT_EQ(Record(kServerCard).State(), St::Activation);
    // A count of 1 shows that only the reply to the real request was booked; the unrequested one
    // at the start added nothing.
    EXPECT_EQ(Record(kServerCard).exchangeCount, 1);
}

TEST_F(ExchangeLargeExchangeTest, ALocalCardCompletesOnlyOnceItsSpendWasAccepted) {
    std::optional<bool> done;
    ExchangeEmail_largeUI* email = OpenEmail(kLocalCard, [&](bool ok) { done = ok; });
    Submit(email, "ab@x.com", "ab@x.com");
    // Read straight after the submit, before Settle gives the answer a chance to arrive.
    EXPECT_EQ(Record(kLocalCard).State(), St::None) << "not before the server took the spend";
    ASSERT_TRUE(Settle([&] { return done.has_value(); }));
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 0u);
    const auto spends = ReceivedData("C2S_update_spec_coin");
    ASSERT_EQ(spends.size(), 1u);
    // A spend travels as a negative change of the balance: 100 - 5 leaves the 95 checked below.
    EXPECT_EQ(spends[0]["change"], -5.0);
    EXPECT_EQ(spends[0]["conf_pos"][0], "ExchangeCommon");
    EXPECT_EQ(spends[0]["conf_pos"][1], spendRowIndex_);
    EXPECT_FLOAT_EQ(spec_->Balance(book_->UidOf(1)), 95);
    EXPECT_EQ(Record(kLocalCard).State(), St::Activation);
    EXPECT_EQ(Record(kLocalCard).exchangeCount, 1);
    EXPECT_FALSE(emailLarge_->ViewNow());
    PumpFrames(3);
    EXPECT_TRUE(timeTips_->ViewNow());

    // A refused spend leaves the card as it was.
    timeTips_->ViewNow()->RequestClose();
    PumpFrames(3);
    server_->On("C2S_update_spec_coin", server::Script::Refuse("err"));
    // Without the reset the next Settle would return at once on the first card's answer.
    done.reset();
    // A second card is used because the first is already in Activation with a count of 1, where an
    // unchanged record would be harder to tell.
    email = OpenEmail(kNoStatesCard, [&](bool ok) { done = ok; });
    Submit(email, "ab@x.com", "ab@x.com");
    ASSERT_TRUE(Settle([&] { return done.has_value(); }));
    EXPECT_EQ(done, std::optional<bool>(false));
    EXPECT_EQ(Record(kNoStatesCard).State(), St::None);
    EXPECT_EQ(Record(kNoStatesCard).exchangeCount, 0);
    EXPECT_TRUE(emailLarge_->ViewNow());
}

TEST_F(ExchangeLargeExchangeTest, TheVipCardAndACardOfType3OpenTheSuccessScreenAndAreRecorded) {
    // Set before the main screen opens, since the VIP cell is expected among its four cells from
    // the start.
    vipDays_ = 8;
    ExchangeMain_largeUI* main = OpenMain();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(D::Count(main->View()->m_child5), 4);
    ASSERT_NE(main->VipItem(), nullptr);
    // Taps the cell's own button instead of calling OpenEmail, so the way from the list to the
    // e-mail screen is covered too.
    D::Click(main->VipItem()->View()->m_child2);
    PumpFrames(3);
    ASSERT_TRUE(emailLarge_->ViewNow());
    ExchangeEmail_largeUI* email = emailLarge_->ViewNow().get();
    EXPECT_EQ(D::Page(email->View()->m_child4->m_controller0), 2);
    Submit(email, "ab@x.com", "ab@x.com");
    // Seen counts from the start of the test, hence 1 here and 2 for the second card below.
    ASSERT_TRUE(Settle([&] { return Seen(UICtrlMsg::OpenExchangeSuccess_largeUI) == 1u; }));

    const auto* request = LastArg<RedeemRequest>(UICtrlMsg::ExchangeRecordRequest2);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->redeemType, RedeemType::ppRedeem);
    EXPECT_EQ(request->cardType, static_cast<int32_t>(CardType_Common::PayPalCard));
    EXPECT_EQ(request->itemId, kVipCard);
    EXPECT_FLOAT_EQ(request->amount, 20);
    EXPECT_EQ(request->email, "ab@x.com");
    EXPECT_EQ(Record(kVipCard).exchangeCount, 1);
    EXPECT_EQ(Record(kVipCard).State(), St::None) << "the VIP card has no order life";
    // The main screen was open all along, so its list must refresh itself when the card is booked:
    // four cells become three.
    EXPECT_EQ(D::Count(main->View()->m_child5), 3) << "the VIP cell is gone";
    EXPECT_EQ(main->VipItem(), nullptr);

    PumpFrames(3);
    ASSERT_TRUE(success_->ViewNow());
    NewMakeup_makeupProcedure::com_rewardsSucc* view = success_->ViewNow()->View();
    EXPECT_EQ(D::Text(view->m_child5), "$20");
    EXPECT_EQ(D::Page(view->m_child4->m_controller0), 2);
    D::Click(view->m_child3);
    PumpFrames(3);
    EXPECT_EQ(Seen(UICtrlMsg::OpenIAPExchangeMainUI), 1u);

    // The pointer is taken anew because the earlier e-mail screen belonged to the VIP card's
    // exchange.
    email = OpenEmail(kType3Card);
    Submit(email, "cd@x.com", "cd@x.com");
    ASSERT_TRUE(Settle([&] { return Seen(UICtrlMsg::OpenExchangeSuccess_largeUI) == 2u; }));
    EXPECT_EQ(LastArg<RedeemRequest>(UICtrlMsg::ExchangeRecordRequest2)->itemId, kType3Card);
    // Like the VIP card, this one is booked as a record at once and never enters Activation.
    EXPECT_EQ(Record(kType3Card).State(), St::None);
}

// Records the addresses instead of opening them, so the test can see exactly what would reach the
// platform.
class LinkChannel : public RecordingChannel {
  public:
    void openWebPage(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

TEST_F(ExchangeLargeExchangeTest, TheAgreementOpensOnlyAWebAddress) {
    ExchangeEmail_largeUI* email = OpenEmail(kServerCard);
    ASSERT_NE(email, nullptr);
    auto channel = std::make_shared<LinkChannel>();
    Channel::Set(channel);
    // A reference into the shared settings object, so each assignment in the loop changes the
    // address that the next tap uses.
    std::string& link = AppCommonVOStatic::Instance()->ServiceAgreement;
    for (const char* address : {"javascript:alert(1)", "file:///data/x", "http://a.example/terms",
                                "https://a.example/terms"}) {
        link = address;
        D::Click(email->View()->m_child14);
    }
    // Four taps but two entries: the javascript and file addresses are dropped before the channel,
    // and the other two arrive unchanged and in order.
    EXPECT_EQ(channel->opened,
              (std::vector<std::string>{"http://a.example/terms", "https://a.example/terms"}));
    // The channel is set globally, so the fixture's own one is put back before the test ends.
    Channel::Set(channel_);
}

}  // namespace
}  // namespace pelorim::test
