// The redeem store's e-mail and sign-in step on the real "com_login" layout: the e-mail checks in
// order, the balance checks (the exact cash amount), the sign-in through the simulated native
// side, the result page, and what a second open or an open without an item selects.
#include "game/store/redeem_login_ui.h"

#include <gtest/gtest.h>

#include "framework/net/ws_net_mgr.h"
#include "game/platform/channel_simulated_plugin.h"
#include "tests/game/store/redeem_fixture.h"

namespace pelorim::test {
namespace {

// Drives the e-mail step the way a player does: Open and Close post UI messages, Fill types the
// address twice, Submit taps the button, and Page and View read back what shows. The server's
// received messages are the proof of what was sent, so a test that expects nothing checks for a
// count of zero.
class RedeemLoginUITest : public RedeemStoreTest {
  protected:
    // The type held by the item picks the kind of card: a GiftCardOffer, a table row pointer or a
    // PPRedeemRequest, while an empty any selects nothing. The frames let the layout appear before
    // a caller reads View().
    void Open(std::any item) {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenRedeemLoginUI, std::move(item));
        PumpFrames(3);
    }
    void Close() {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseRedeemLoginUI);
        PumpFrames(3);
    }
    // Null while the step is closed. Fetch it again after each Open instead of keeping the
    // pointer.
    C503_redeem::com_login* View() const {
        return login_->ViewNow() ? login_->ViewNow()->View() : nullptr;
    }
    // A failed ASSERT here returns from Fill only, and the calling test runs on.
    void Fill(const std::string& email, const std::string& confirm) {
        ASSERT_NE(View(), nullptr);
        UiDriver::Type(View()->m_child15, email);
        UiDriver::Type(View()->m_child16, confirm);
    }
    void Submit() {
        UiDriver::Click(View()->m_child9);
        PumpFrames(3);
    }
    int Page() const { return login_->ViewNow()->Page(); }
    ChannelSimulatedPlugin& Native() { return ChannelSimulatedPlugin::Install(); }
    // Sets the server's book and the client's stored credit together, so that the local check and
    // the server's answer work from the same number.
    void SetDiamonds(int32_t diamonds) {
        store_->SetDiamonds(Uid(), diamonds);
        prefs_->SetCredit(diamonds);
    }
    // Creates the basic record only when it is absent, because emplace on an existing one would
    // wipe its other fields. This changes the client's copy alone.
    void SetCash(double usd) {
        auto& basic = Info().infoData.basic;
        if (!basic) basic.emplace();
        basic->USD = usd;
    }
};

TEST_F(RedeemLoginUITest, ASubmitWithTheLinkDownIsToldAndTheFormStaysForARetry) {
    Enter();
    Native().settings().signedIn = true;
    SetDiamonds(1000);
    Open(Offer(11, 500));
    WSNetMgr::Instance()->Close();
    PumpFrames(3);
    // Drops whatever the disconnect itself may have shown, so that the comparison sees just the
    // submit's toast.
    toasts_.clear();
    Fill("a@example.com", "a@example.com");
    Submit();
    EXPECT_EQ(toasts_, std::vector<std::string>{RedeemCtrl::NoAnswerToast});
    EXPECT_EQ(Page(), RedeemLoginUI::FormPage);
    // The busy mark must be gone after the failure, or the retry below would be held back.
    EXPECT_FALSE(redeem_->IsBusy(RedeemCtrl::Kind::Gift));
    EXPECT_EQ(ReceivedOf("C2S_redeem"), 0u);

    // The form is not filled again: the second submit relies on the text typed before the link
    // went down.
    LogIn();
    toasts_.clear();
    Submit();
    ASSERT_TRUE(Received("C2S_redeem", 1)) << "the next tap goes out";
    EXPECT_TRUE(toasts_.empty());
}

TEST_F(RedeemLoginUITest, TheEmailChecksToastInOrderAndTheFormStays) {
    Enter();
    Native().settings().signedIn = true;
    SetDiamonds(1000);
    Open(Offer(11, 500));
    struct Case {
        const char* email;
        const char* confirm;
        const char* toast;
    };
    // The third row differs as well as being malformed, yet gets the format toast, so the format
    // is checked before equality. In the fourth row the second box is well formed and the answer
    // is inequality, so a malformed first box alone does not trigger the format toast. The last
    // row shows that the comparison minds case.
    const Case cases[] = {
        {"", "a@example.com", "EMAIL IS BLANK"},
        {"a@example.com", "", "EMAIL IS BLANK"},
        {"not-an-address", "nor-this", "EMAIL NOT RIGHT"},
        {"not-an-address", "a@example.com", "EMAIL NOT EQUAL"},
        {"a@example.com", "A@example.com", "EMAIL NOT EQUAL"},
    };
    for (const Case& c : cases) {
        toasts_.clear();
        Fill(c.email, c.confirm);
        Submit();
        EXPECT_EQ(toasts_, std::vector<std::string>{c.toast}) << c.email << " / " << c.confirm;
        EXPECT_EQ(Page(), RedeemLoginUI::FormPage);
    }
    // Account and diamonds are both sufficient here, so the e-mail checks alone held the request
    // back.
    EXPECT_EQ(ReceivedOf("C2S_redeem"), 0u);
    toasts_.clear();
    Fill("a@example.com", "a@example.com");
    Submit();
    EXPECT_TRUE(toasts_.empty());
    ASSERT_TRUE(Received("C2S_redeem", 1));
    EXPECT_EQ(ReceivedData("C2S_redeem").at(0)["redeem_email"], "a@example.com");
}

TEST_F(RedeemLoginUITest, TheBalanceChecksCompareTheExactAmounts) {
    // Must be set before Enter, as the login reply copies the configuration at that moment.
    conf_["redeem_cash"]["USD_rate"] = 0.3;
    Enter();
    // Gift card: 500 diamonds buy a card of 500, 499 do not.
    SetDiamonds(500);
    Open(Offer(11, 500));
    EXPECT_TRUE(login_->CheckBalance());
    SetDiamonds(499);
    EXPECT_FALSE(login_->CheckBalance());
    EXPECT_EQ(toasts_.back(), "NOT ENOUGH DIAMONDS");
    EXPECT_EQ(login_->ViewNow()->Kind(), RedeemLoginUI::GiftCardKind);
    Close();

    // PayPal card of 5 at a rate of 0.3 asks 1.5: 1.2 (whose whole part is 1) is not enough.
    Open(Row(1));
    EXPECT_EQ(login_->ViewNow()->Kind(), RedeemLoginUI::PayPalCardKind);
    // Stores 4.0, which the rate turns into 1.2 against an asked 1.5. Compared without the rate,
    // 4.0 would wrongly pass.
    SetCash(1.2 / 0.3);
    toasts_.clear();
    EXPECT_FALSE(login_->CheckBalance());
    EXPECT_EQ(toasts_, std::vector<std::string>{"NOT ENOUGH CASH"});
    // Stores 5.0, which gives exactly the asked 1.5: an equal amount is enough.
    SetCash(1.5 / 0.3);
    EXPECT_TRUE(login_->CheckBalance());
    Close();

    // The PayPal balance: below 1.0 or with the switch closed fail without a toast.
    Open(PPRedeemRequest{});
    EXPECT_EQ(login_->ViewNow()->Kind(), RedeemLoginUI::SpecCoinKind);
    auto& info = Info().infoData;
    info.SPEC_COIN_records.emplace().PP.emplace().switch_open = true;
    info.basic->SPEC_COIN.emplace().PP = 0.99f;
    toasts_.clear();
    EXPECT_FALSE(login_->CheckBalance());
    // The lower bound is inclusive, and 1.0 is exact in a float.
    info.basic->SPEC_COIN->PP = 1.0f;
    EXPECT_TRUE(login_->CheckBalance());
    info.SPEC_COIN_records->PP->switch_open = false;
    EXPECT_FALSE(login_->CheckBalance());
    EXPECT_TRUE(toasts_.empty());
}

TEST_F(RedeemLoginUITest, WithoutASignedInAccountTheSignInPageSendsTheRedeemOnceBound) {
    conf_["redeem_cash"]["USD_rate"] = 0.5;
    store_->SetStartCash(10);
    // Row 1 has amount 5, which at the rate of 0.5 becomes 2.5, the amount the request below must
    // carry.
    store_->SetCashAmounts({2.5});
    Enter();
    Native().settings().signedIn = false;
    Open(Row(1));
    // An account bound while the form shows sends nothing: the checks have not run.
    Fill("", "");
    Post(CtrlMsg::ChannelLoginSucceeded);
    Post(CtrlMsg::MobileBound);
    PumpFrames(3);
    EXPECT_EQ(ReceivedOf("C2S_redeem_cash"), 0u);
    Fill("a@example.com", "a@example.com");
    Submit();
    EXPECT_EQ(Page(), RedeemLoginUI::SignInPage);
    EXPECT_EQ(ReceivedOf("C2S_redeem_cash"), 0u);
    // A failed sign-in binds nothing: the page stays.
    Native().settings().signInSucceeds = false;
    UiDriver::Click(View()->m_child20);
    PumpFrames(5);
    EXPECT_EQ(Page(), RedeemLoginUI::SignInPage);
    EXPECT_EQ(ReceivedOf("C2S_redeem_cash"), 0u);
    // Google signs in: the bound account sends the redeem, and its answer shows on page 2.
    Native().settings().signInSucceeds = true;
    UiDriver::Click(View()->m_child19);
    // Nobody submits again after the sign-in; the request kept from the earlier submit goes out by
    // itself.
    ASSERT_TRUE(Received("C2S_redeem_cash", 1));
    EXPECT_EQ(ReceivedData("C2S_redeem_cash").at(0)["amount"], 2.5);
    EXPECT_EQ(ReceivedData("C2S_redeem_cash").at(0)["redeem_email"], "a@example.com");
    ASSERT_TRUE(Settle([&] { return Page() == RedeemLoginUI::ResultPage; }));
    EXPECT_EQ(UiDriver::Text(View()->m_child22), RedeemCtrl::PayPalCardText);
    EXPECT_TRUE(PlayerFacade::Instance()->IsPlatformLoggedIn());
    // A result after the close is not shown anywhere.
    Close();
    // The payload has to be a std::string, because the fixture's own listener casts it and any
    // other type would throw.
    Post(CtrlMsg::RedeemResult, std::string("late"));
    EXPECT_EQ(login_->ViewNow(), nullptr);
}

TEST_F(RedeemLoginUITest, AnOpenWhileShownKeepsTheShownCardAndItIsWhatIsSubmitted) {
    Enter();
    Native().settings().signedIn = true;
    // Both balances cover their cards, so whichever request reaches the server reveals the card
    // that was really selected.
    SetDiamonds(1000);
    SetCash(100);
    Open(Row(2));
    Open(Offer(11, 500));
    EXPECT_EQ(login_->ViewNow()->Kind(), RedeemLoginUI::PayPalCardKind);
    EXPECT_FALSE(login_->SelectedOffer().has_value());
    EXPECT_EQ(UiDriver::Text(View()->m_child6->m_child1),
              "reach [color=#FFFF00]$10.00[/color] to cash out to paypal");
    Fill("a@example.com", "a@example.com");
    Submit();
    ASSERT_TRUE(Received("C2S_redeem_cash", 1));
    EXPECT_EQ(ReceivedOf("C2S_redeem"), 0u);
}

TEST_F(RedeemLoginUITest, TheChosenCardShowsAsTheStoresOwnCardItem) {
    conf_["redeem_cash"]["USD_rate"] = 0.5;
    Enter();
    // A PayPal card: the amount it takes at the redeem rate, as the store's list shows it.
    Open(Row(2));
    ASSERT_NE(login_->ViewNow()->PayPalItem(), nullptr);
    EXPECT_EQ(UiDriver::Text(View()->m_child6->m_child1),
              "reach [color=#FFFF00]$5.00[/color] to cash out to paypal");
    Close();
    // A gift card: its label, amount and price, with the price button on its provider's page.
    struct Case {
        const char* provider;
        int pricePage;
    };
    // The last provider has no price page of its own and falls back to page 0.
    for (const Case& c : {Case{"Steam Wallet", 2}, Case{"iTunes", 1}, Case{"Xbox Live", 0}}) {
        GiftCardOffer offer = Offer(12, 300);
        offer.provider = c.provider;
        offer.label = "Gift Card";
        offer.amount = 25;
        Open(offer);
        ASSERT_NE(login_->ViewNow()->CardItem(), nullptr);
        C503_redeem::com_card* card = View()->m_child5;
        EXPECT_EQ(UiDriver::Text(card->m_child5), "Gift Card");
        EXPECT_EQ(UiDriver::Text(card->m_child6), "25");
        EXPECT_EQ(UiDriver::Text(card->m_child4->m_child4), "300");
        EXPECT_EQ(card->m_child4->m_controller0->selectedIndex(), c.pricePage) << c.provider;
        // Needed in each round, since an open while the step is shown would keep the previous
        // card.
        Close();
    }
}

TEST_F(RedeemLoginUITest, AfterACloseAnOpenWithoutAnItemSelectsNothing) {
    Enter();
    Native().settings().signedIn = true;
    Open(PPRedeemRequest{});
    EXPECT_TRUE(login_->IsSpecCoinSelected());
    EXPECT_EQ(UiDriver::Text(View()->m_child7->m_child1), "$1");
    // Closes through the view's own button instead of the message, and this path has to clear the
    // selection too.
    UiDriver::Click(View()->m_child1);
    PumpFrames(3);
    EXPECT_EQ(login_->ViewNow(), nullptr);
    EXPECT_FALSE(login_->IsSpecCoinSelected());
    Open(std::any());
    ASSERT_NE(View(), nullptr);
    Fill("a@example.com", "a@example.com");
    toasts_.clear();
    Submit();
    // The addresses are valid and the account is signed in, so the missing selection is what stops
    // the submit, without a toast or a page change.
    EXPECT_TRUE(toasts_.empty());
    EXPECT_EQ(Page(), RedeemLoginUI::FormPage);
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 0u);
}

}  // namespace
}  // namespace pelorim::test
