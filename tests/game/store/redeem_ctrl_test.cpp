// The redeem store's controller and models against the local game server's scripts: the
// first-open requests, the gift-card catalogue with its US fall-back, the PayPal cards with the
// trial card, the result texts, the record refresh, the busy flags with their time-out and the
// shared redeem gate, and the shipped switches.
#include "game/store/redeem_ctrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/net/ws_net_mgr.h"
#include "game/cashout/exchange_common.h"
#include "game/cashout/redeem_gate.h"
#include "server/payout_script.h"
#include "tests/game/cashout/held_replies.h"
#include "tests/game/store/redeem_fixture.h"

namespace pelorim::test {
namespace {

// Three groups: a gift card, the PayPal group (cashed out on the PayPal tab) and a group whose
// provider is the same word in lower case.
json::Json GiftGroups() {
    // The cards differ in id and type alone; each costs 500 credits, is worth 5.0 USD and has an
    // expire of 30.
    auto gift = [](int id, const char* type) {
        return json::Json{{"id", id},      {"type", type},  {"currency", "USD"},
                          {"credit", 500}, {"amount", 5.0}, {"expire", 30}};
    };
    return json::Json::array({{{"provider", "Amazon"}, {"gifts", {gift(11, "Amazon Gift Card")}}},
                              {{"provider", "PayPal"}, {"gifts", {gift(12, "PayPal Card")}}},
                              {{"provider", "paypal"}, {"gifts", {gift(13, "paypal card")}}}});
}

class RedeemCtrlTest : public RedeemStoreTest {
  protected:
    // The field list of every C2S_info in the order the server got them, so the last entry belongs
    // to the newest request.
    std::vector<json::Json> InfoFields() const {
        std::vector<json::Json> fields;
        for (const json::Json& data : ReceivedData("C2S_info")) fields.push_back(data["fields"]);
        return fields;
    }
    // Posts the message that loads the records and runs five frames, which gives the requests time
    // to go out. Tests that need an answer wait for it themselves.
    void Open() {
        Post(CtrlMsg::RedeemLoadRecords);
        PumpFrames(5);
    }
    // Repeated calls with the default id name the same card, 11. The tests of held redeems rely on
    // that, since they check what happens when one card is redeemed again before its answer.
    void RedeemGift(int32_t id = 11) {
        Post(CtrlMsg::RedeemGiftCard, GiftCardRedeemRequest{"player@example.com", Offer(id, 500)});
    }
};

TEST_F(RedeemCtrlTest, TheFirstOpenWithGiftsOnAsksForTheRecordsAndTheCatalogueOnce) {
    Enter(false);
    // A baseline is taken after the login and later counts are compared with it, so C2S_info
    // requests sent before this point do not matter.
    const size_t infos = ReceivedOf("C2S_info");
    Open();
    EXPECT_EQ(ReceivedOf("C2S_info"), infos) << "gifts switch off";
    EXPECT_EQ(ReceivedOf("C2S_gift_list"), 0u);
    // An open that asked nothing must not count as the first one, or the open after the switch
    // comes on would ask nothing either.
    EXPECT_FALSE(redeem_->IsRecordsRequested());
    SetGifts(true);
    Open();
    ASSERT_TRUE(Received("C2S_gift_list", 1));
    ASSERT_TRUE(Received("C2S_redeem_history", 2));
    EXPECT_EQ(ReceivedOf("C2S_info"), infos + 2);
    const std::vector<json::Json> fields = InfoFields();
    // The gift records are asked for before the cash records, each with a request of its own, and
    // the two C2S_redeem_history requests make up the pairs.
    EXPECT_EQ(fields[fields.size() - 2], json::Json::array({"gifts"}));
    EXPECT_EQ(fields.back(), json::Json::array({"redeem_cashes"}));
    EXPECT_EQ(ReceivedData("C2S_redeem_history").back()["type"], "PP");
    Open();
    // The extra second would reveal a request that leaves late; the counts below must stay where
    // they were.
    Seconds(1);
    EXPECT_EQ(ReceivedOf("C2S_info"), infos + 2);
    EXPECT_EQ(ReceivedOf("C2S_redeem_history"), 2u);
    EXPECT_EQ(ReceivedOf("C2S_gift_list"), 1u);
}

TEST_F(RedeemCtrlTest, AnEmptyCatalogueAsksForTheUSOneOnceAndOffersSkipOnlyTheExactPayPal) {
    // The home country is BR but a list exists for US alone, so the first answer is empty and a
    // second request has to follow.
    conf_["redeem_cash"]["country"] = "BR";
    counters_->SetGiftList("US", GiftGroups());
    Enter();
    Open();
    // One catalogue is posted for two requests: the empty BR answer leads to the US request and is
    // not shown itself.
    ASSERT_TRUE(Settle([&] { return catalogues_.size() == 1; }));
    const auto asked = ReceivedData("C2S_gift_list");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0]["country"], "BR");
    EXPECT_EQ(asked[1]["country"], "US");
    EXPECT_EQ(giftCards_->Country(), "US");
    EXPECT_EQ(catalogues_[0].size(), 3u);
    const std::vector<GiftCardOffer>& offers = giftCards_->GetOffers();
    // The catalogue keeps all three groups while the offers have two. Card 12 is dropped when the
    // offers are built, not when the answer is stored.
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].id, 11);
    EXPECT_EQ(offers[0].label, "Amazon Gift Card");
    EXPECT_EQ(offers[0].provider, "Amazon");
    EXPECT_EQ(offers[0].credit, 500);
    EXPECT_DOUBLE_EQ(offers[0].amount, 5.0);
    EXPECT_EQ(offers[0].expire, 30);
    // The provider is compared with its case, so "paypal" is not taken for the PayPal group and
    // card 13 stays on offer.
    EXPECT_EQ(offers[1].provider, "paypal");
    // A catalogue is kept: no further request, also after the asked flag.
    redeem_->RequestGiftList();
    PumpFrames(5);
    EXPECT_EQ(ReceivedOf("C2S_gift_list"), 2u);
}

TEST_F(RedeemCtrlTest, AnEmptyUSCatalogueIsShownEmptyAndAnErrorLeavesTheCatalogue) {
    Enter();
    Open();
    ASSERT_TRUE(Settle([&] { return catalogues_.size() == 1; }));
    EXPECT_TRUE(catalogues_[0].empty());
    EXPECT_EQ(ReceivedOf("C2S_gift_list"), 1u) << "US asks nothing more";
    // The list is present but empty. That separates an answer without cards from no answer at all.
    ASSERT_TRUE(giftCards_->GiftList().has_value());
    // The pushed reply has an error and an empty list. Were it handled as a catalogue, a second
    // one would be posted and the count below would be 2.
    server_->Push(1, R"({"type":"S2C_gift_list","err":"busy","data":{"gift_list":[]}})");
    PumpFrames(5);
    EXPECT_EQ(catalogues_.size(), 1u);
}

TEST_F(RedeemCtrlTest, APayPalCardAsksTheRateTimesItsAmountAndOnlyTheTrialCardIsATrial) {
    // With a rate of 0.5 the sum asked for differs from the amount on the card, so the test
    // notices if the multiplication is left out.
    conf_["redeem_cash"]["USD_rate"] = 0.5;
    store_->SetStartCash(10);
    store_->SetCashAmounts({2.5});
    Enter();
    ASSERT_EQ(payPalCards_->GetCards().size(), 2u);
    Post(CtrlMsg::RedeemPayPalCard, PayPalCardRedeemRequest{"player@example.com", Row(1)});
    ASSERT_TRUE(Settle([&] { return results_.size() == 1; }));
    const json::Json sent = ReceivedData("C2S_redeem_cash").at(0);
    // The card's 5 times the rate of 0.5 gives 2.5, the one amount the server accepts here. The
    // start cash of 10 then drops to 7.5.
    EXPECT_EQ(sent["amount"], 2.5);
    EXPECT_EQ(sent["paypal_trial"], false);
    EXPECT_EQ(sent["USD"], true);
    EXPECT_EQ(sent["country"], "US");
    EXPECT_EQ(sent["redeem_email"], "player@example.com");
    EXPECT_EQ(results_[0], RedeemCtrl::PayPalCardText);
    EXPECT_DOUBLE_EQ(store_->Cash(Uid()), 7.5);

    // While the trial offers its first cash-out, its card comes first.
    PayPalCardModel::SetTrialOffer([] { return std::optional<double>(3.7); });
    const auto cards = payPalCards_->GetCards();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0]->id, PayPalCardModel::TrialRowId);
    // The offer of 3.7 is cut to its whole part, 3. At the rate of 0.5 the trial card therefore
    // asks for 1.5.
    EXPECT_EQ(cards[0]->amount, 3);
    EXPECT_EQ(cards[0]->unit, "$");
    EXPECT_EQ(cards[1], Row(1));
    Post(CtrlMsg::RedeemPayPalCard, PayPalCardRedeemRequest{"player@example.com", cards[0]});
    ASSERT_TRUE(Settle([&] { return results_.size() == 2; }));
    EXPECT_EQ(ReceivedData("C2S_redeem_cash").at(1)["paypal_trial"], true);
    // 1.5 is not an amount the server offers: its error is the result text, unchanged.
    EXPECT_EQ(results_[1], server::RedeemBook::kNotOffered);
    // The offer is set on the class and not on this test's model, so it is taken back here;
    // otherwise it would outlive the test and add a card to the lists of later ones.
    PayPalCardModel::SetTrialOffer({});
    EXPECT_EQ(payPalCards_->GetCards().size(), 2u);
}

TEST_F(RedeemCtrlTest, EveryRedeemReplyPostsItsTextAndTheServersErrorUnchanged) {
    Enter();
    RedeemGift();
    ASSERT_TRUE(Settle([&] { return results_.size() == 1; }));
    EXPECT_EQ(results_[0], RedeemCtrl::GiftCardText);
    const json::Json sent = ReceivedData("C2S_redeem").at(0);
    EXPECT_EQ(sent["id"], 11);
    EXPECT_EQ(sent["redeem_email"], "player@example.com");
    // From here on the server answers this request type with a refusal. The same card may be
    // redeemed again because its first request has been answered.
    server_->On("C2S_redeem", server::Script::Refuse("Out of stock"));
    RedeemGift();
    ASSERT_TRUE(Settle([&] { return results_.size() == 2; }));
    EXPECT_EQ(results_[1], "Out of stock");
    // The PayPal balance goes out as a different request from the cash card but posts the same
    // success text.
    Post(CtrlMsg::RedeemSpecCoin, SpecCoinRedeemRequest{"player@example.com", 1.0f});
    ASSERT_TRUE(Settle([&] { return results_.size() == 3; }));
    EXPECT_EQ(results_[2], RedeemCtrl::PayPalCardText);
    const json::Json coins = ReceivedData("C2S_redeem_spec_coin").at(0);
    EXPECT_EQ(coins["type"], "PP");
    EXPECT_EQ(coins["amount"], 1.0);
    EXPECT_EQ(coins["country"], "US");
    // Acceptances and a refusal have passed by now, and each has to give the gate back.
    EXPECT_FALSE(RedeemGate::IsBusy());
}

TEST_F(RedeemCtrlTest, AReplyAsksTheRecordsFiveTimesTwoSecondsApartAndTheWalletOnceAtOnce) {
    Enter();
    RedeemGift();
    ASSERT_TRUE(Settle([&] { return results_.size() == 1; }));
    // The baselines are taken once the result is posted, so they leave out what was sent before
    // the refresh began.
    const size_t infos = ReceivedOf("C2S_info");
    const size_t histories = ReceivedOf("C2S_redeem_history");
    // The first refresh comes two seconds after the reply, so after one second nothing may have
    // been sent.
    Seconds(1);
    EXPECT_EQ(ReceivedOf("C2S_info"), infos);
    // Eleven seconds have now passed, which covers the refreshes at 2, 4, 6, 8 and 10 seconds.
    // Each one asks for the info and the history together.
    Seconds(10);
    EXPECT_EQ(ReceivedOf("C2S_info"), infos + 5);
    EXPECT_EQ(ReceivedOf("C2S_redeem_history"), histories + 5);
    EXPECT_EQ(InfoFields().back(), json::Json::array({"gifts"}));
    // Four more seconds are enough for a sixth and a seventh refresh, were the series not to end
    // at five.
    Seconds(4);
    EXPECT_EQ(ReceivedOf("C2S_info"), infos + 5);
    // This message names the section it wants. It is asked for at once and a single time, without
    // the two-second series that follows a redeem.
    Post(CtrlMsg::RedeemRequestInfo, std::string("redeem_cashes"));
    ASSERT_TRUE(Received("C2S_info", infos + 6));
    EXPECT_EQ(InfoFields().back(), json::Json::array({"redeem_cashes"}));
    Seconds(5);
    EXPECT_EQ(ReceivedOf("C2S_info"), infos + 6);
}

TEST_F(RedeemCtrlTest, ABusyFlagRisesOnlyWhenSentAndFallsAfterFifteenSecondsWithoutAReply) {
    // Sent before the login on purpose: a flag raised without a request would have no reply to
    // clear it.
    RedeemGift();
    PumpFrames(3);
    EXPECT_FALSE(redeem_->IsBusy(RedeemCtrl::Kind::Gift)) << "not logged in: nothing went out";
    EXPECT_FALSE(RedeemGate::IsBusy());
    Enter();
    // This script takes the request and sends no answer, so the time limit is what ends the wait.
    server_->On("C2S_redeem", server::PurchaseScript::Record());
    RedeemGift();
    RedeemGift();
    ASSERT_TRUE(Received("C2S_redeem", 1));
    EXPECT_TRUE(redeem_->IsBusy(RedeemCtrl::Kind::Gift));
    // The kinds are independent.
    Post(CtrlMsg::RedeemPayPalCard, PayPalCardRedeemRequest{"player@example.com", Row(1)});
    ASSERT_TRUE(Received("C2S_redeem_cash", 1));
    // The limit of 15 seconds is checked from both sides: after 13 the flag is still up, and after
    // 3 more, at 16, it is down.
    Seconds(13);
    EXPECT_EQ(ReceivedOf("C2S_redeem"), 1u) << "the second one was ignored";
    EXPECT_TRUE(redeem_->IsBusy(RedeemCtrl::Kind::Gift));
    Seconds(3);
    EXPECT_FALSE(redeem_->IsBusy(RedeemCtrl::Kind::Gift));
    // Giving up on the reply also frees the shared gate, which would otherwise keep blocking the
    // other cash-outs.
    EXPECT_FALSE(RedeemGate::IsBusy());
    // Only the PayPal card's answer came (its amount is not one the server offers).
    EXPECT_EQ(results_, std::vector<std::string>{server::RedeemBook::kNotOffered});
    // The flag and the hold are separate. The flag fell with the time-out, but the same card is
    // kept back until its first request is answered.
    RedeemGift();
    PumpFrames(3);
    EXPECT_EQ(ReceivedOf("C2S_redeem"), 1u) << "the card's given-up redeem is still unanswered";
    EXPECT_FALSE(redeem_->IsBusy(RedeemCtrl::Kind::Gift));
}

TEST_F(RedeemCtrlTest, EveryKindThatCannotGoOutForTheLinkIsToldWithTheNetworkToast) {
    Enter();
    // The link is closed after a complete login, so the missing connection is the one reason left
    // for a request not to go out.
    WSNetMgr::Instance()->Close();
    PumpFrames(3);
    // Each kind is paired with the message that starts it, so all four pass through the same
    // checks.
    const std::vector<std::pair<RedeemCtrl::Kind, std::function<void()>>> kinds = {
        {RedeemCtrl::Kind::Gift, [&] { RedeemGift(); }},
        {RedeemCtrl::Kind::Cash,
         [&] {
             Post(CtrlMsg::RedeemPayPalCard, PayPalCardRedeemRequest{"player@example.com", Row(1)});
         }},
        {RedeemCtrl::Kind::SpecCoin,
         [&] {
             Post(CtrlMsg::RedeemSpecCoin, SpecCoinRedeemRequest{"player@example.com", 1.0f});
         }},
        {RedeemCtrl::Kind::Convert, [&] { Post(CtrlMsg::ConvertCreditToUsd); }},
    };
    for (const auto& [kind, send] : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Cleared for each kind so that the comparison with the whole list demands exactly one
        // toast per attempt.
        toasts_.clear();
        send();
        PumpFrames(3);
        EXPECT_EQ(toasts_, std::vector<std::string>{RedeemCtrl::NoAnswerToast});
        EXPECT_FALSE(redeem_->IsBusy(kind));
    }
    // The gift card and the PayPal balance use the gate, and a failed send must not leave it
    // taken.
    EXPECT_FALSE(RedeemGate::IsBusy());
}

TEST_F(RedeemCtrlTest, OnlyTheStoresOwnRequestTakesARedeemReply) {
    Enter();
    // Another feature's cash-out is in flight: the store's gated kinds wait, its cash kind not.
    int other = 0;
    // A holder is known by its address, so a local variable is enough to stand for another
    // feature.
    ASSERT_TRUE(RedeemGate::TryAcquire(&other, nullptr));
    RedeemGift();
    Post(CtrlMsg::RedeemSpecCoin, SpecCoinRedeemRequest{"player@example.com", 1.0f});
    PumpFrames(5);
    // Both gated kinds were posted, yet neither request left and the SpecCoin flag did not rise.
    EXPECT_EQ(ReceivedOf("C2S_redeem"), 0u);
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 0u);
    EXPECT_FALSE(redeem_->IsBusy(RedeemCtrl::Kind::SpecCoin));
    // Its reply is not the store's.
    server_->Push(1, R"({"type":"S2C_redeem_spec_coin","err":"","data":{}})");
    server_->Push(1, R"({"type":"S2C_redeem","err":"","data":{}})");
    server_->Push(1, R"({"type":"S2C_redeem_cash","err":"","data":{}})");
    PumpFrames(5);
    // The three pushed replies report success, but the store has no request in flight and so posts
    // no text for them.
    EXPECT_TRUE(results_.empty());
    // The foreign replies must not open the gate either, because it still belongs to the other
    // feature.
    EXPECT_TRUE(RedeemGate::IsHeldBy(&other));
    RedeemGate::Release(&other);
    // A reply of another kind than the one in flight is not taken either.
    server_->On("C2S_redeem", server::PurchaseScript::Record());
    RedeemGift();
    ASSERT_TRUE(Received("C2S_redeem", 1));
    server_->Push(1, R"({"type":"S2C_redeem_spec_coin","err":"","data":{}})");
    // With a gift redeem in flight, the PayPal balance's reply posts nothing and leaves the gift
    // flag up. The reply's type has to match the kind that is waiting.
    PumpFrames(5);
    EXPECT_TRUE(results_.empty());
    EXPECT_TRUE(redeem_->IsBusy(RedeemCtrl::Kind::Gift));
}

TEST_F(RedeemCtrlTest, ARedeemGivenUpAfter15sIsHeldUntilItsLateRefusalWhichBooksNothing) {
    Enter();
    // The count is shared through a pointer because the handler is stored and may be copied. The
    // first call refuses and later ones accept, so the two answers can be told apart by their
    // text.
    auto calls = std::make_shared<int>(0);
    HeldReplies held;
    server_->On("C2S_redeem", held.Hold([calls](const server::ReceivedMessage& m) {
        return ++*calls == 1 ? server::Script::Refuse("Out of stock")(m)
                             : server::Script::Reply(json::Json::object())(m);
    }));
    RedeemGift();
    // The request has reached the server and its answer is kept back, which lets the test choose
    // the moment it arrives.
    ASSERT_TRUE(Settle([&] { return held.Held() == 1; }));
    // One second past the limit, so the wait has certainly ended when the flag is read.
    Seconds(static_cast<int>(RedeemCtrl::ReplyTimeoutSeconds) + 1);
    ASSERT_FALSE(redeem_->IsBusy(RedeemCtrl::Kind::Gift));
    RedeemGift();
    PumpFrames(3);
    EXPECT_FALSE(redeem_->IsBusy(RedeemCtrl::Kind::Gift))
        << "no second redeem of the card before the first one's answer";
    EXPECT_FALSE(RedeemGate::IsBusy());
    // The player is told why nothing happens: the second attempt is answered with the busy toast
    // instead of being dropped silently.
    EXPECT_EQ(toasts_.back(), RedeemCtrl::BusyToast);
    // The late refusal posts no text, but it does settle the first request, and that lifts the
    // hold on the card.
    ASSERT_TRUE(held.Release(*server_));
    PumpFrames(5);
    EXPECT_TRUE(results_.empty()) << "the given-up request's refusal books nothing";
    RedeemGift();
    ASSERT_TRUE(redeem_->IsBusy(RedeemCtrl::Kind::Gift)) << "answered, the retry goes out";
    ASSERT_TRUE(Settle([&] { return held.Held() == 1; }));
    ASSERT_TRUE(held.Release(*server_));
    ASSERT_TRUE(Settle([&] { return !results_.empty(); }));
    EXPECT_EQ(results_, std::vector<std::string>{RedeemCtrl::GiftCardText});
    // The card was redeemed three times and two requests arrived; the middle one was held back.
    EXPECT_EQ(ReceivedOf("C2S_redeem"), 2u);
    EXPECT_FALSE(RedeemGate::IsBusy());
}

TEST_F(RedeemCtrlTest, EveryKindGivenUpIsHeldUntilItsLateAnswerWhichIsBookedOnce) {
    // The start values fix the end values checked below: cash 10 - 5 = 5, then 5 + 1 = 6 after the
    // conversion, diamonds 1000 - 100 = 900, and a PayPal balance of 100 - 1 = 99.
    store_->SetStartCash(10);
    store_->SetCashAmounts({5});
    store_->SetStartDiamonds(1000);
    store_->SetGiftExchangeRate(100);
    auto payouts = std::make_shared<server::PayoutBook>(book_);
    Enter();
    SetBalance(100);
    struct Case {
        const char* name;
        RedeemCtrl::Kind kind;
        std::string request;
        server::Handler handler;
        std::function<void()> send;
        std::vector<std::string> results;  // what its acceptance posts
        // Reads the server's own books instead of the client's view, so a payment booked twice
        // would show up as a wrong balance.
        std::function<bool()> paidOnce;
    };
    // The order matters: the cash card has to come before the conversion, whose check for 6 counts
    // on the 5 that the card leaves.
    const std::vector<Case> cases = {
        {"gift card",
         RedeemCtrl::Kind::Gift,
         "C2S_redeem",
         server::PayoutScript::Gift(payouts),
         [&] { RedeemGift(); },
         {RedeemCtrl::GiftCardText},
         [&] { return payouts->IsPaid(Uid(), server::PayoutBook::Kind::Gift, 11); }},
        {"paypal cash card",
         RedeemCtrl::Kind::Cash,
         "C2S_redeem_cash",
         server::RedeemScript::RedeemCash(store_),
         [&] {
             Post(CtrlMsg::RedeemPayPalCard, PayPalCardRedeemRequest{"player@example.com", Row(1)});
         },
         {RedeemCtrl::PayPalCardText},
         [&] { return store_->Cash(Uid()) == 5; }},
        {"paypal balance",
         RedeemCtrl::Kind::SpecCoin,
         "C2S_redeem_spec_coin",
         server::SpecCoinScript::Redeem(spec_),
         [&] {
             Post(CtrlMsg::RedeemSpecCoin, SpecCoinRedeemRequest{"player@example.com", 1.0f});
         },
         {RedeemCtrl::PayPalCardText},
         [&] { return spec_->Balance(Uid()) == 99; }},
        // One lot of 100 diamonds for one dollar, on top of the cash the card above left.
        {"diamond conversion",
         RedeemCtrl::Kind::Convert,
         "C2S_credit2USD",
         server::RedeemScript::Credit2Usd(store_),
         [&] { Post(CtrlMsg::ConvertCreditToUsd); },
         {},
         [&] { return store_->Diamonds(Uid()) == 900 && store_->Cash(Uid()) == 6; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldReplies held;
        // The kind's real handler sits behind the hold, so the released answer is a true
        // acceptance with its payment behind it.
        server_->On(c.request, held.Hold(c.handler));
        results_.clear();
        toasts_.clear();
        c.send();
        ASSERT_TRUE(Settle([&] { return held.Held() == 1; }));
        Seconds(static_cast<int>(RedeemCtrl::ReplyTimeoutSeconds) + 1);
        ASSERT_FALSE(redeem_->IsBusy(c.kind));
        EXPECT_EQ(toasts_, std::vector<std::string>{RedeemCtrl::NoAnswerToast})
            << "the limit passing is told";

        // The same request is repeated after the flag has fallen, so it is the hold on the
        // unanswered one that must stop it.
        c.send();
        PumpFrames(5);
        EXPECT_EQ(ReceivedOf(c.request), 1u) << "held while the first is unanswered";
        EXPECT_EQ(toasts_.back(), RedeemCtrl::BusyToast) << "the hold is told";

        ASSERT_TRUE(held.Release(*server_));
        PumpFrames(5);
        // The conversion expects an empty list here, since its acceptance posts no text.
        EXPECT_EQ(results_, c.results) << "the late acceptance is booked as in time";
        EXPECT_TRUE(c.paidOnce());
        EXPECT_EQ(ReceivedOf(c.request), 1u);
        // An accepted redeem starts five refreshes two seconds apart. Eleven seconds let them run
        // out before the next case begins.
        Seconds(11);
    }
}

// A request whose link dropped before its answer may have been paid, and no answer to it comes
// any more: the same one is not sent again for the run, after the relogin too. The parameter:
// whether it was given up at its limit before the drop, or still awaited.
class RedeemCtrlDropTest : public RedeemCtrlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RedeemCtrlDropTest, EveryKindWhoseLinkDroppedBeforeItsAnswerIsNotSentAgainAfterTheRelogin) {
    // Both variants must end the same way. If the request was given up, the time limit has already
    // lowered the flag before the link closes; if not, the closing link has to lower it.
    const bool givenUp = GetParam();
    store_->SetStartCash(10);
    store_->SetCashAmounts({5});
    Enter();
    SetBalance(100);
    struct Case {
        const char* name;
        RedeemCtrl::Kind kind;
        std::string request;
        std::function<void()> send;
    };
    const std::vector<Case> cases = {
        {"gift card", RedeemCtrl::Kind::Gift, "C2S_redeem", [&] { RedeemGift(); }},
        {"paypal cash card", RedeemCtrl::Kind::Cash, "C2S_redeem_cash",
         [&] {
             Post(CtrlMsg::RedeemPayPalCard, PayPalCardRedeemRequest{"player@example.com", Row(1)});
         }},
        {"paypal balance", RedeemCtrl::Kind::SpecCoin, "C2S_redeem_spec_coin",
         [&] {
             Post(CtrlMsg::RedeemSpecCoin, SpecCoinRedeemRequest{"player@example.com", 1.0f});
         }},
        {"diamond conversion", RedeemCtrl::Kind::Convert, "C2S_credit2USD",
         [&] { Post(CtrlMsg::ConvertCreditToUsd); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request arrives but is left without an answer, so the client cannot know whether it
        // was paid.
        server_->On(c.request, server::Script::Stall());
        c.send();
        ASSERT_TRUE(Settle([&] { return ReceivedOf(c.request) == 1; }));
        ASSERT_TRUE(redeem_->IsBusy(c.kind));
        if (givenUp) {
            Seconds(static_cast<int>(RedeemCtrl::ReplyTimeoutSeconds) + 1);
            ASSERT_FALSE(redeem_->IsBusy(c.kind));
        }
        WSNetMgr::Instance()->Close();
        PumpFrames(3);
        ASSERT_FALSE(redeem_->IsBusy(c.kind)) << "ended with its link";

        // Logging in again rules out the missing link as the reason for holding the request. The
        // toast proves it too: it is the busy one, not the one for no answer.
        LogIn();
        toasts_.clear();
        c.send();
        PumpFrames(5);
        // Sending again could pay twice if the first request had gone through, so the count has to
        // stay at one.
        EXPECT_EQ(ReceivedOf(c.request), 1u) << "held: the first one's outcome is not known";
        EXPECT_EQ(toasts_, std::vector<std::string>{RedeemCtrl::BusyToast}) << "the hold is told";
        Seconds(11);
    }
}

// Bool() runs the test with false and with true, and the function below gives each run a readable
// name instead of a number.
INSTANTIATE_TEST_SUITE_P(GivenUpOrAwaited, RedeemCtrlDropTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "GivenUpThenDropped" : "DroppedWhileAwaited";
                         });

TEST_F(RedeemCtrlTest, TheStoreAndTheCountersEachFallBackOnlyOnTheirOwnCatalogueAnswers) {
    conf_["redeem_cash"]["country"] = "BR";
    counters_->SetGiftList("US", GiftGroups());
    Enter();
    // A second model asks for the same list through the same request type, so the replies alone do
    // not show whom they are for.
    Exchange_CommonModel* common = AddModel<Exchange_CommonModel>();
    PumpFrames(3);
    // Both ask for the home country's list, which is empty; each answer reaches its asker.
    common->RequestGiftList("BR");
    Open();
    ASSERT_TRUE(Settle([&] { return catalogues_.size() == 1 && common->GiftCards().size() == 3; }));
    // Ten more frames give a stray answer time to arrive before the single catalogue is checked.
    PumpFrames(10);
    ASSERT_EQ(catalogues_.size(), 1u) << "no empty catalogue from the other side's answer";
    EXPECT_EQ(catalogues_[0].size(), 3u);
    EXPECT_EQ(giftCards_->Country(), "US");
    EXPECT_EQ(common->GiftCards().size(), 3u);
    std::vector<std::string> asked;
    for (const json::Json& data : ReceivedData("C2S_gift_list")) asked.push_back(data["country"]);
    // Each side sends BR and then US. If a side also took the other's empty BR answer as its own,
    // further US requests would appear in this list.
    EXPECT_EQ(asked, (std::vector<std::string>{"BR", "BR", "US", "US"})) << "one fall-back each";
}

TEST_F(RedeemCtrlTest, AConversionReplyClearsOnlyItsFlagAndPostsNothing) {
    store_->SetStartDiamonds(1000);
    store_->SetGiftExchangeRate(100);
    Enter();
    // The gift redeem stays unanswered so that its flag is up while the conversion runs. That
    // shows the conversion's reply clears no flag but its own.
    server_->On("C2S_redeem", server::PurchaseScript::Record());
    RedeemGift();
    ASSERT_TRUE(Received("C2S_redeem", 1));
    const size_t infos = ReceivedOf("C2S_info");
    Post(CtrlMsg::ConvertCreditToUsd);
    ASSERT_TRUE(Received("C2S_credit2USD", 1));
    const int32_t credit = ReceivedData("C2S_credit2USD").at(0)["credit"];
    // The amount sent has to be the cost the player is shown; both come to 100 diamonds here.
    EXPECT_EQ(credit, static_cast<int32_t>(PlayerFacade::Instance()->GetGiftExchangeCost()));
    EXPECT_EQ(credit, 100) << "a lot of one unit at the login's rate of 100";
    // In the conf's currency.
    const double shown = PlayerFacade::Instance()->GetGiftExchangeCashValue();
    const double usdRate = PlayerFacade::Instance()->GetUsdRate();
    ASSERT_TRUE(Settle([&] { return !redeem_->IsBusy(RedeemCtrl::Kind::Convert); }));
    const std::string uid = book_->UidOf(1);
    // The server keeps dollars while the shown value is in the conf's currency, so the cash is
    // multiplied by the rate before the two are compared.
    EXPECT_DOUBLE_EQ(store_->Cash(uid) * usdRate, shown)
        << "the lot's diamonds credit the lot's dollars";
    EXPECT_EQ(store_->Diamonds(uid), 900);
    EXPECT_TRUE(redeem_->IsBusy(RedeemCtrl::Kind::Gift));
    // Three seconds go past the point where the first refresh would come after a redeem, so a
    // refresh started by the conversion would be counted.
    Seconds(3);
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(ReceivedOf("C2S_info"), infos) << "no record refresh";
}

// The switch is cleared in the constructor because GoogleTest runs it before SetUp, so the fixture
// already sees it off when it sets the store up.
class StoreShippedSwitchesTest : public RedeemStoreTest {
  protected:
    StoreShippedSwitchesTest() { switchesOn_ = false; }
};

TEST_F(StoreShippedSwitchesTest, NothingOfTheStoreRegistersAndTheGooglePlayCardStaysClosed) {
    Enter();
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    for (uint32_t id :
         {UICtrlMsg::OpenRedeemUI, UICtrlMsg::OpenInviteUI, UICtrlMsg::OpenReferralCodeUI,
          UICtrlMsg::OpenPayPalTrialUI, UICtrlMsg::OpenRedeemLoginUI}) {
        EXPECT_FALSE(ui->HasListener(id)) << id;
        // The message is sent even though nobody listens, to show that opening a closed feature
        // does nothing.
        ui->Dispatch(id, std::any(Offer(11, 1)));
    }
    for (uint32_t id :
         {CtrlMsg::RedeemLoadRecords, CtrlMsg::RedeemGiftCard, CtrlMsg::RedeemPayPalCard,
          CtrlMsg::RedeemSpecCoin, CtrlMsg::ConvertCreditToUsd, CtrlMsg::RedeemRequestInfo})
        EXPECT_FALSE(CtrlMsgDispatcher::Instance()->HasListener(id)) << id;
    // The controller's messages are posted as well, so the counts below cover what is really sent
    // and not just the missing listeners.
    Post(CtrlMsg::RedeemLoadRecords);
    Post(CtrlMsg::RedeemGiftCard, GiftCardRedeemRequest{"player@example.com", Offer(11, 1)});
    PumpFrames(5);
    EXPECT_EQ(ReceivedOf("C2S_gift_list"), 0u);
    EXPECT_EQ(ReceivedOf("C2S_redeem"), 0u);
    // Neither the login controller nor the UI manager may hold a login view after the open
    // messages above.
    EXPECT_EQ(login_->ViewNow(), nullptr);
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI(RedeemLoginUI::ViewName));
    EXPECT_TRUE(payPalCards_->GetCards().empty());
    EXPECT_FALSE(gpCard_->IsFeatureOpen()) << "gifts on, build switch off";
}

}  // namespace
}  // namespace pelorim::test
