// The fast-card dialogs and records: binding the account and the e-mail (each reward once), the
// confirm dialog, and the two histories with their lists.
#include <gtest/gtest.h>

#include "game/cashout/iap_card_rules.h"
#include "game/cashout/iap_exchange_views.h"
#include "game/data/reward_records.h"
#include "tests/game/cashout/cashout_fixture.h"

namespace pelorim::test {
namespace {

using D = UiDriver;

// Types into the fast-card dialogs and taps their buttons, then checks the saved values, the
// toasts, the messages sent and the rows of the two histories. The base fixture opens the dialogs
// and runs the game, and this class logs the messages for a saved account, a saved e-mail and an
// offered reward. The binding tests share one helper that tries empty, wrong and right input in
// turn. The record tests let time pass or change the balance first and open a list only
// afterwards, because records have to grow with no list open.
class IAPExchangeDialogsTest : public CashOutTest {
  protected:
    // Listening starts after the base has set up, so the log is empty when a test begins, as the
    // helper below relies on.
    void SetUp() override {
        CashOutTest::SetUp();
        for (uint32_t id : {UICtrlMsg::OpenResReceiveUI, UICtrlMsg::IAPExchangeAccountSaved,
                            UICtrlMsg::IAPExchangeEmailSaved})
            subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(
                        this, [this, id](const std::any& arg) { sent_.emplace_back(id, arg); }));
    }
    // Confirms the dialog empty, with `bad`, then with `good`; nothing is sent before `good`.
    void ConfirmEach(engine::ui::UiObject* confirm, engine::ui::UiTextInput* input,
                     const std::string& bad, const std::string& good) {
        // The input has to be empty at this point, so the helper fits only a dialog whose value is
        // not bound yet. The two failed tries each leave a toast for the caller to check.
        D::Click(confirm);
        D::Type(input, bad);
        D::Click(confirm);
        EXPECT_TRUE(sent_.empty());
        D::Type(input, good);
        D::Click(confirm);
        // Gives the dialog time to close, which the callers check afterwards.
        PumpFrames(3);
    }
    // Message ids with copies of their arguments, in the order they were sent.
    std::vector<std::pair<uint32_t, std::any>> sent_;
};

TEST_F(IAPExchangeDialogsTest, BindingTheAccountToastsBadInputThenStoresItAndOffersTheRewardOnce) {
    Enter();
    Open(UICtrlMsg::OpenIAPExchangeAccountUI);
    ASSERT_TRUE(accountUI_->ViewNow());
    iap_ui::com_paypalAccount* view = accountUI_->ViewNow()->AccountView();
    ASSERT_NE(view, nullptr);
    // The amount is wrapped in size and colour tags, so the test looks for the marked-up text,
    // line break included.
    EXPECT_NE(D::Text(view->m_child4)
                  .find("[size=25][color=#ff6bfa]$5[/color][/size]  after\n"
                        "verifying the Paypal Account"),
              std::string::npos);
    ConfirmEach(view->m_child3, view->m_child6, "player@example", "player@example.com");
    // Exactly two toasts: the accepted address adds none.
    EXPECT_EQ(toasts_, (std::vector<std::string>{"ACCOUNT IS BLANK", "ACCOUNT NOT RIGHT"}));
    EXPECT_EQ(prefs_->GetIapAccount(), "player@example.com");
    // The saved message comes before the reward offer, so listeners hear of the binding before the
    // reward opens.
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(sent_[0].first, UICtrlMsg::IAPExchangeAccountSaved);
    EXPECT_EQ(sent_[1].first, UICtrlMsg::OpenResReceiveUI);
    // Refers into the log without a copy, so it must not be used once further messages have been
    // added.
    const auto& request = std::any_cast<const ResReceiveRequest&>(sent_[1].second);
    EXPECT_EQ(request.rewardKind, RewardKind::PPCard);
    EXPECT_FLOAT_EQ(request.amount, 5);
    EXPECT_EQ(request.tag, "staticValue");
    EXPECT_FALSE(request.isVideo);
    EXPECT_EQ(accountUI_->ViewNow(), nullptr) << "the dialog closed";
    EXPECT_FALSE(log_.ContainsSubstring("player@example.com")) << "no address in a log line";

    // The hub's account button opens nothing once the account is bound.
    Open(UICtrlMsg::OpenIAPExchangeMainUI);
    // The two buttons lie side by side in this check: the account is bound, so its button stays
    // silent, while the e-mail button still opens its dialog.
    ASSERT_TRUE(mainUI_->ViewNow());
    D::Click(mainUI_->ViewNow()->View()->m_child9);
    PumpFrames(3);
    EXPECT_EQ(accountUI_->ViewNow(), nullptr);
    D::Click(mainUI_->ViewNow()->View()->m_child10);
    PumpFrames(3);
    EXPECT_TRUE(emailUI_->ViewNow()) << "the e-mail is still missing";
}

TEST_F(IAPExchangeDialogsTest, BindingTheEmailHasItsOwnTextsMessageAndReward) {
    Enter();
    Open(UICtrlMsg::OpenIAPExchangeEmailUI);
    ASSERT_TRUE(emailUI_->ViewNow());
    iap_ui::com_verifyMailbox* view = emailUI_->ViewNow()->EmailView();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(D::Text(view->m_child4).find("after\nverifying the mailbox"), std::string::npos);
    // Nothing follows the at sign, a different mistake from the account test, where the domain
    // lacks its ending.
    ConfirmEach(view->m_child3, view->m_child6, "mail@", "mail@example.com");
    EXPECT_EQ(toasts_, (std::vector<std::string>{"EMAIL IS BLANK", "EMAIL NOT RIGHT"}));
    EXPECT_EQ(prefs_->GetIapEmail(), "mail@example.com");
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(sent_[0].first, UICtrlMsg::IAPExchangeEmailSaved);
    const auto& request = std::any_cast<const ResReceiveRequest&>(sent_[1].second);
    // The cast below is not checked at run time, so a missing row has to be caught here first.
    ASSERT_NE(request.row, nullptr);
    EXPECT_EQ(std::static_pointer_cast<const ExchangeCommonVO>(request.row)->staticKey,
              "BindEmall");
}

TEST_F(IAPExchangeDialogsTest, TheUnlockOfferClosesOnceTheUnlockIsBought) {
    Enter();
    Open(UICtrlMsg::OpenIAPExchangeVIPTipsUI);
    ASSERT_TRUE(vipTipsUI_->ViewNow());
    // The tap starts a purchase that is delivered later. The dialog has to react to the delivery
    // by itself, as nothing here closes it.
    D::Click(vipTipsUI_->ViewNow()->View()->m_child6);
    ASSERT_TRUE(Settle([&] { return prefs_->GetIsIAPExchangeVIP(); }));
    PumpFrames(3);
    EXPECT_EQ(vipTipsUI_->ViewNow(), nullptr);
}

TEST_F(IAPExchangeDialogsTest, TheConfirmDialogCashesOutAndStaysOpenOnARefusal) {
    Enter();
    prefs_->SetIsIAPExchangeVIP(true);
    prefs_->SetIapAccount("bound@example.com");
    Open(UICtrlMsg::OpenIAPExchangeConfirmUI);
    ASSERT_TRUE(confirmUI_->ViewNow());
    // Without a card even the account check is skipped, or an empty input would have left a toast.
    D::Click(confirmUI_->ViewNow()->View()->m_child2);
    EXPECT_TRUE(toasts_.empty()) << "no card: nothing";
    confirmUI_->ViewNow()->RequestClose();
    PumpFrames(3);

    Open(UICtrlMsg::OpenIAPExchangeConfirmUI, std::any(Card(1)));
    iap_ui::com_cardPaypal* view = confirmUI_->ViewNow()->View();
    // The bound account is filled in as a suggestion, and the player can replace it for this one
    // cash-out.
    EXPECT_EQ(D::Text(view->m_child4), "bound@example.com");
    EXPECT_EQ(D::Text(view->m_child7), "$5");
    D::Type(view->m_child4, "");
    D::Click(view->m_child2);
    D::Type(view->m_child4, "typed@example");
    D::Click(view->m_child2);
    EXPECT_EQ(toasts_, (std::vector<std::string>{"ACCOUNT IS BLANK", "ACCOUNT NOT RIGHT"}));
    // The dialog opened while the balance was enough. It has to check again on the tap, because 10
    // no longer covers the 500 of card 1.
    SetBalance(10);
    D::Type(view->m_child4, "typed@example.com");
    D::Click(view->m_child2);
    PumpFrames(3);
    EXPECT_TRUE(confirmUI_->ViewNow()) << "the balance no longer covers the card";
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 0u);
    SetBalance(1000);
    // The typed address is still in the input, so a second tap is all a retry takes. The view goes
    // away with the dialog and must not be used after the wait below.
    D::Click(view->m_child2);
    ASSERT_TRUE(Settle([&] { return confirmUI_->ViewNow() == nullptr; }));
    EXPECT_EQ(CardData(1).account, "typed@example.com");
    EXPECT_EQ(prefs_->GetIapAccount(), "bound@example.com") << "the typed account is not bound";
}

TEST_F(IAPExchangeDialogsTest, CardRecordsAdvanceWithEveryListClosedAndShowTheirDate) {
    // Gives both stages 60 seconds, so the record can be followed to its end in about two minutes.
    TestClock::SetBuildType(1);
    Enter();
    prefs_->SetIsIAPExchangeVIP(true);
    ASSERT_TRUE(cardRecords_->TimerRunning()) << "from the game's start";
    ASSERT_EQ(Exchange(2), std::optional<bool>(true));
    // A reference to the saved list itself, so the checks below see each change without fetching
    // it again.
    auto& records = prefs_->GetIapCardRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].State, S(IAPCardState::Process));
    EXPECT_FLOAT_EQ(records[0].value, 2.5f);
    // 61 seconds pass the first stage of 60, and 60 more make 121, past the 120 of both. No list
    // is open, so the timer from the game's start does the work.
    Seconds(61);
    EXPECT_EQ(records[0].State, S(IAPCardState::Pending));
    Seconds(60);
    EXPECT_EQ(records[0].State, S(IAPCardState::Success));
    EXPECT_TRUE(prefs_->GetIsIAPNewCardRecord());

    // Set only after the record is finished, so it cannot affect the stages. The value is noon
    // UTC, half a day from either midnight, which keeps the day shown below steady in ordinary
    // time zones.
    records[0].exchangeTime = 1625400000;
    Open(UICtrlMsg::OpenIAPExchangeCardRecordUI);
    ASSERT_TRUE(cardRecordUI_->ViewNow());
    EXPECT_FALSE(prefs_->GetIsIAPNewCardRecord()) << "opening the list clears its badge";
    auto* list = cardRecordUI_->ViewNow()->View()->m_child4;
    ASSERT_EQ(D::Count(list), 1);
    auto* item = cardRecordUI_->ViewNow()->ItemOf(list->GetChildAt(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(D::Text(item->View()->m_child2), "7/4/2021");
    EXPECT_EQ(D::Text(item->View()->m_child3), "$2.5");
    // Page 2 belongs to the finished state.
    EXPECT_EQ(D::Page(item->View()->m_controller0), 2);
}

TEST_F(IAPExchangeDialogsTest, APositiveChangeAddsAGameBonusAndASpendNothing) {
    Enter();
    prefs_->SetIsIAPExchangeVIP(true);
    ASSERT_EQ(Exchange(2), std::optional<bool>(true));
    EXPECT_TRUE(prefs_->GetIapRewardRecords().empty()) << "a spend is no reward";
    ASSERT_TRUE(prefs_->SendSpecCoinChange(0.5f, MoneyConfRow{"Paid", 1}, "cost"));
    // The call above only reports that the change was sent. The record is written once the server
    // has accepted it, hence the wait.
    ASSERT_TRUE(Settle([&] { return !prefs_->GetIapRewardRecords().empty(); }));
    server_->On("C2S_update_spec_coin", server::Script::Refuse("err"));
    // Sending still succeeds although the server will refuse, so the result cannot tell the two
    // apart. The frames below let the refusal arrive before the records are counted.
    ASSERT_TRUE(prefs_->SendSpecCoinChange(0.5f, MoneyConfRow{"Paid", 1}, "cost"));
    PumpFrames(10);
    ASSERT_EQ(prefs_->GetIapRewardRecords().size(), 1u) << "a refused change writes nothing";
    EXPECT_TRUE(prefs_->GetIsIAPNewRewardRecord());

    Open(UICtrlMsg::OpenIAPExchangeRewardRecordUI);
    ASSERT_TRUE(rewardRecordUI_->ViewNow());
    EXPECT_FALSE(prefs_->GetIsIAPNewRewardRecord());
    auto* list = rewardRecordUI_->ViewNow()->View()->m_child4;
    EXPECT_TRUE(list->isVirtual()) << "the reward list recycles its rows";
    ASSERT_EQ(D::Count(list), 1);
    auto* item = rewardRecordUI_->ViewNow()->ItemOf(list->GetChildAt(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(D::Text(item->View()->m_child2), "Game bonus");
    // A bonus has a plus sign and two decimals, while a card value in the other list is shown as
    // the shorter $2.5.
    EXPECT_EQ(D::Text(item->View()->m_child3), "+$0.50");
}

TEST_F(IAPExchangeDialogsTest, ARecordOfACardWithOneStageTimeCountsTheMissingOneAsZero) {
    Enter();
    // Written straight into the list, as no cash-out of card 3 is needed to test how its record
    // advances.
    prefs_->GetIapCardRecords().push_back(
        {3, 20, S(IAPCardState::Process), IAPCardRules::GetNowSeconds(), std::nullopt});
    // The only stage ends after 60 seconds. The record still passes through Pending instead of
    // skipping it, and with a second stage of 0 it is finished by 63 seconds.
    Seconds(61);
    EXPECT_EQ(prefs_->GetIapCardRecords()[0].State, S(IAPCardState::Pending));
    Seconds(2);
    EXPECT_EQ(prefs_->GetIapCardRecords()[0].State, S(IAPCardState::Success));
}

}  // namespace
}  // namespace pelorim::test
