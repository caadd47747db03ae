// Cash-out requests whose replies share one type, interleaved against the local game server: a
// reply reaches the request it answers, a request given up on keeps its place so its late reply is
// booked for its own card and no other, and a given-up request is not sent again before its
// answer, nor a booked card after it, so nothing is booked for the wrong request or paid twice.
#include <gtest/gtest.h>

#include <optional>

#include "framework/net/ws_net_mgr.h"
#include "game/cashout/exchange_day_screens.h"
#include "game/cashout/iap_exchange_screens.h"
#include "game/cashout/redeem_gate.h"
#include "server/paypal_balance_script.h"
#include "tests/game/cashout/held_replies.h"
#include "tests/game/cashout/large_card_fixture.h"

namespace pelorim::test {
namespace {

using St = CardState_large;

class CashOutRepliesTest : public LargeCardTest {
  protected:
    // A local fast card worth what the server card's top-up changes: 5 paid out of 500.
    static constexpr int32_t kTopUpSizedCard = 4;

    CashOutRepliesTest() {
        extraTables_["FastCard"].push_back({{"id", kTopUpSizedCard},
                                            {"isServer", false},
                                            {"OutputCardType", 1},
                                            {"iscode", false},
                                            {"CardType", 1},
                                            {"CardDenomination", 2.5},
                                            {"CardValue", 495},
                                            {"FreeCardValue", 495},
                                            {"Time", {60, 60}},
                                            {"IsReset", false}});
    }
    void SetUp() override {
        LargeCardTest::SetUp();
        confirm_ = AddCtrl<ExchangeConfirm_dayCtrl>();
        EnterLarge();
        prefs_->SetIsIAPExchangeVIP(true);
    }
    void HoldRedeems() {
        server_->On("C2S_redeem_spec_coin", held_.Hold(server::SpecCoinScript::Redeem(spec_)));
    }
    void HoldChanges() {
        server_->On("C2S_update_spec_coin", held_.Hold(server::SpecCoinScript::Update(spec_)));
    }
    // Lets the oldest held answer go and waits until the server holds `next` more.
    void Release(size_t next = 0) {
        ASSERT_TRUE(held_.Release(*server_));
        ASSERT_TRUE(Settle([&] { return held_.Held() == next; }));
        PumpFrames(5);
    }
    size_t Spends() const { return ReceivedOf("C2S_update_spec_coin"); }
    float ServerBalance() const { return spec_->Balance(book_->UidOf(1)); }
    std::function<void(bool)> Into(std::optional<bool>& answer) {
        return [&answer](bool ok) { answer = ok; };
    }

    // Ends the run as a quit would and starts the game again on the same data folder, with the
    // fast-card modules registered but the client tables not parsed yet (the server keeps
    // running, its books as they were).
    void RestartGame() {
        subs_.Clear();
        Restart();
        Boot();
        InstallPlatform();
        StartUI();
        StartManagers();
        StartCashOut();
    }

    HeldReplies held_;
    ExchangeConfirm_dayCtrl* confirm_ = nullptr;
};

TEST_F(CashOutRepliesTest, ALargeCardRedeemGivenUpAt15sIsBookedByItsLateReplyNotTheFastCards) {
    SetBalance(1000);
    HoldRedeems();
    std::optional<bool> large, fast;
    Submit(OpenEmail(kServerCard, Into(large)), "ab@x.com", "ab@x.com");
    ASSERT_TRUE(Settle([&] { return held_.Held() == 1; }));
    Seconds(static_cast<int>(ExchangeEmail_largeUICtrl::AnswerSeconds) + 1);
    ASSERT_EQ(large, std::optional<bool>(false));
    ASSERT_FALSE(RedeemGate::IsBusy());

    // The fast cards' redeem goes out behind it; the large card's late reply comes first.
    ctrl_->Exchange(Card(1), "player@example.com", Into(fast));
    Release(1);
    EXPECT_TRUE(ctrl_->HasPendingExchange()) << "the other request's reply is not this one's";
    EXPECT_EQ(StateOf(1), S(IAPCardState::None));
    Release();
    ASSERT_TRUE(Settle([&] { return fast.has_value(); }));
    EXPECT_EQ(fast, std::optional<bool>(true));
    EXPECT_EQ(StateOf(1), S(IAPCardState::Process));
    EXPECT_EQ(prefs_->GetIapCardRecords().size(), 1u);
    EXPECT_EQ(Record(kServerCard).State(), St::Activation) << "booked by its own late reply";
    EXPECT_EQ(Record(kServerCard).exchangeCount, 1);
    EXPECT_EQ(large, std::optional<bool>(false)) << "its caller heard its answer already";
    EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), 2u);
}

TEST_F(CashOutRepliesTest, TheFastCardsTopUpReplyIsNotTakenForALaterSpendOfTheSameAmount) {
    SetBalance(1000);
    HoldChanges();
    ASSERT_EQ(Exchange(1), std::optional<bool>(true));
    ASSERT_TRUE(Settle([&] { return held_.Held() == 1; })) << "the top-up of -495 is out";
    std::optional<bool> spend;
    ctrl_->Exchange(Card(kTopUpSizedCard), "player@example.com", Into(spend));
    ASSERT_TRUE(ctrl_->HasPendingExchange());
    Release(1);
    EXPECT_TRUE(ctrl_->HasPendingExchange()) << "the top-up's reply is the top-up's";
    EXPECT_EQ(StateOf(kTopUpSizedCard), S(IAPCardState::None));
    Release();
    ASSERT_TRUE(Settle([&] { return StateOf(kTopUpSizedCard) == S(IAPCardState::Process); }));
    EXPECT_EQ(spend, std::optional<bool>(true));
    EXPECT_EQ(Spends(), 2u);
    EXPECT_FLOAT_EQ(ServerBalance(), 5) << "5 paid out, 495 topped up, 495 spent";
    EXPECT_FLOAT_EQ(Balance(), 5);
}

TEST_F(CashOutRepliesTest, AGivenUpSpendIsNotSentAgainBeforeItsAnswerSoNothingIsDebitedTwice) {
    struct Path {
        const char* name;
        float balance;
        std::function<void(std::optional<bool>&)> spend;
        int giveUpSeconds;
        float spent;
        std::function<bool()> booked;
    };
    // The track is opened for its first spend only.
    bool firstSpend = true;
    const std::vector<Path> paths = {
        {"large local card", 100,
         [&](std::optional<bool>& answer) {
             if (!emailLarge_->ViewNow()) OpenEmail(kLocalCard, Into(answer));
             Submit(emailLarge_->ViewNow().get(), "ab@x.com", "ab@x.com");
         },
         static_cast<int>(ExchangeEmail_largeUICtrl::AnswerSeconds) + 1, 5,
         [&] { return Record(kLocalCard).State() != St::None; }},
        {"fast local card", 1000,
         [&](std::optional<bool>& answer) {
             ctrl_->Exchange(Card(2), "player@example.com", Into(answer));
         },
         static_cast<int>(RedeemGate::TimeLimitSeconds) + 1, 100,
         [&] { return StateOf(2) != S(IAPCardState::None); }},
        {"three-day track", 12.5f,
         [&](std::optional<bool>& answer) {
             if (firstSpend) {
                 prefs_->SetIsPathDay(false);
                 prefs_->SetBindAccountDay("pay@example.com");
             }
             confirm_->CashOut(12, Into(answer));
         },
         static_cast<int>(RedeemGate::TimeLimitSeconds) + 1, 12,
         [&] { return prefs_->GetIsPathDay(); }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        SetBalance(path.balance);
        HoldChanges();
        const size_t before = Spends();
        std::optional<bool> first, retry;
        firstSpend = true;
        path.spend(first);
        firstSpend = false;
        ASSERT_TRUE(Settle([&] { return held_.Held() == 1; }));
        Seconds(path.giveUpSeconds);
        ASSERT_EQ(first, std::optional<bool>(false)) << "given up";
        EXPECT_FALSE(RedeemGate::IsBusy());

        path.spend(retry);
        PumpFrames(5);
        EXPECT_EQ(Spends(), before + 1) << "no second spend while the first is unanswered";
        Release();
        EXPECT_TRUE(path.booked()) << "the late acceptance is booked as in time";

        // Answered and booked, the card is not bought a second time.
        SetBalance(path.balance);
        path.spend(retry);
        PumpFrames(5);
        EXPECT_EQ(Spends(), before + 1) << "no second spend of a booked card";
        EXPECT_FLOAT_EQ(ServerBalance(), path.balance) << "nothing more taken";
        if (emailLarge_->ViewNow()) emailLarge_->ViewNow()->RequestClose();
        PumpFrames(3);
    }
}

TEST_F(CashOutRepliesTest, AGivenUpSpendRefusedLateBooksNothingAndLiftsTheHold) {
    SetBalance(12.5f);
    prefs_->SetIsPathDay(false);
    prefs_->SetBindAccountDay("pay@example.com");
    server_->On("C2S_update_spec_coin", held_.Hold([](const server::ReceivedMessage&) {
        return std::vector<server::ServerAction>{server::ServerAction::Send(
            R"({"type":"S2C_update_spec_coin","err":"balance too low","data":null})")};
    }));
    std::optional<bool> first, retry;
    ASSERT_TRUE(confirm_->CashOut(12, Into(first)));
    ASSERT_TRUE(Settle([&] { return held_.Held() == 1; }));
    Seconds(static_cast<int>(RedeemGate::TimeLimitSeconds) + 1);
    ASSERT_EQ(first, std::optional<bool>(false));
    EXPECT_FALSE(confirm_->CashOut(12, Into(retry))) << "held while unanswered";
    Release();
    EXPECT_FALSE(prefs_->GetIsPathDay()) << "a refusal books nothing";
    HoldChanges();
    EXPECT_TRUE(confirm_->CashOut(12, Into(retry))) << "answered, the hold is lifted";
    ASSERT_TRUE(Settle([&] { return held_.Held() == 1; }));
    Release();
    EXPECT_EQ(retry, std::optional<bool>(true));
    EXPECT_TRUE(prefs_->GetIsPathDay());
}

TEST_F(CashOutRepliesTest, ARewardAnsweredFirstIsNotTakenForTheThreeDaySpendAndOnlyItIsABonus) {
    SetBalance(12.5f);
    prefs_->SetIsPathDay(false);
    prefs_->SetBindAccountDay("pay@example.com");
    HoldChanges();
    // Another feature's PayPal-balance change, waited for by nobody.
    ASSERT_TRUE(prefs_->SendSpecCoinChange(0.5f, MoneyConfRow{"Paid", 1}, "cost"));
    std::optional<bool> done;
    ASSERT_TRUE(confirm_->CashOut(12, Into(done)));
    ASSERT_TRUE(Settle([&] { return held_.Held() == 2; }));
    Release(1);
    EXPECT_TRUE(confirm_->IsPending()) << "the reward's reply is not the spend's";
    EXPECT_FALSE(prefs_->GetIsPathDay());
    Release();
    ASSERT_TRUE(Settle([&] { return done.has_value(); }));
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_TRUE(prefs_->GetIsPathDay());
    EXPECT_FLOAT_EQ(ServerBalance(), 1);
    ASSERT_EQ(prefs_->GetIapRewardRecords().size(), 1u) << "the reward only";
    EXPECT_FLOAT_EQ(prefs_->GetIapRewardRecords()[0].value, 0.5f);
    EXPECT_EQ(prefs_->GetIapRewardRecords()[0].desc, IAPExchangeRewardRecordModel::BonusDesc);
}

TEST_F(CashOutRepliesTest, ASpendAcceptedJustBeforeTheLinkDropsIsStillBookedForItsCard) {
    SetBalance(100);
    HoldChanges();
    std::optional<bool> done;
    Submit(OpenEmail(kLocalCard, Into(done)), "ab@x.com", "ab@x.com");
    ASSERT_TRUE(Settle([&] { return held_.Held() == 1; }));
    // The accepting reply and the close reach the client in the same poll.
    ASSERT_TRUE(held_.Release(*server_));
    ASSERT_TRUE(server_->CloseSession(1, 1001, "going away"));
    PumpFrames(3);
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_NE(Record(kLocalCard).State(), St::None) << "the card the server took the price of";
    EXPECT_FLOAT_EQ(ServerBalance(), 95);
    EXPECT_FLOAT_EQ(Balance(), 95);
}

TEST_F(CashOutRepliesTest, AGivenUpServerCardRedeemAcceptedLateIsBookedAndNeverPaidTwice) {
    struct Path {
        const char* name;
        std::function<void(std::optional<bool>&)> redeem;
        int giveUpSeconds;
        std::function<bool()> booked;
        float paid;  // what the balance pays for the card, its top-up included
    };
    auto onScreen = [&](int32_t card) {
        return [&, card](std::optional<bool>& answer) {
            if (!emailLarge_->ViewNow()) OpenEmail(card, Into(answer));
            Submit(emailLarge_->ViewNow().get(), "ab@x.com", "ab@x.com");
        };
    };
    const int screenLimit = static_cast<int>(ExchangeEmail_largeUICtrl::AnswerSeconds) + 1;
    const std::vector<Path> paths = {
        {"large card e-mail screen", onScreen(kServerCard), screenLimit,
         [&] { return Record(kServerCard).State() != St::None; }, 10},
        {"VIP card", onScreen(kVipCard), screenLimit,
         [&] { return Record(kVipCard).exchangeCount == 1; }, 20},
        {"fast server card",
         [&](std::optional<bool>& answer) {
             ctrl_->Exchange(Card(1), "player@example.com", Into(answer));
         },
         static_cast<int>(RedeemGate::TimeLimitSeconds) + 1,
         [&] { return StateOf(1) == S(IAPCardState::Process); }, 500},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        SetBalance(1000);
        HoldRedeems();
        const size_t before = ReceivedOf("C2S_redeem_spec_coin");
        std::optional<bool> first, retry;
        path.redeem(first);
        ASSERT_TRUE(Settle([&] { return held_.Held() == 1; }));
        Seconds(path.giveUpSeconds);
        ASSERT_EQ(first, std::optional<bool>(false)) << "given up";
        ASSERT_FALSE(RedeemGate::IsBusy());

        path.redeem(retry);
        PumpFrames(5);
        EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), before + 1)
            << "no second redeem of the card while the first is unanswered";
        Release();
        ASSERT_TRUE(Settle([&] { return path.booked(); })) << "booked by its late acceptance";
        EXPECT_EQ(toasts_.back(), IAPExchangeCtrl::LateSuccessToast);

        // Booked, the card is not redeemed again: the server paid it out once.
        path.redeem(retry);
        PumpFrames(5);
        EXPECT_EQ(ReceivedOf("C2S_redeem_spec_coin"), before + 1) << "no second redeem";
        ASSERT_TRUE(Settle([&] { return ServerBalance() == 1000 - path.paid; }))
            << "paid " << 1000 - ServerBalance();
        if (emailLarge_->ViewNow()) emailLarge_->ViewNow()->RequestClose();
        PumpFrames(3);
    }
}

// The server card's top-up owed from its redeem's acceptance, until the server took it or said
// nothing is owed: the balance ends at the start less the card's whole value, once.
TEST_F(CashOutRepliesTest, AFastCardsTopUpThatCouldNotGoOutIsSentAfterTheRelogin) {
    SetBalance(1000);
    const std::string uid = book_->UidOf(1);
    HoldRedeems();
    std::optional<bool> done;
    ctrl_->Exchange(Card(1), "player@example.com", Into(done));
    ASSERT_TRUE(Settle([&] { return held_.Held() == 1; }));
    // The redeem's acceptance and the close reach the client in the same poll: the top-up finds
    // the link down.
    ASSERT_TRUE(held_.Release(*server_));
    ASSERT_TRUE(server_->CloseSession(1, 1001, "going away"));
    PumpFrames(3);
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_EQ(StateOf(1), S(IAPCardState::Process));
    EXPECT_EQ(Spends(), 0u);
    EXPECT_FLOAT_EQ(spec_->Balance(uid), 995);

    // The game restarts: a new engine on the same data folder. Its first login comes before the
    // client tables are parsed, so the card's row is not known yet when the top-up goes out.
    RestartGame();
    ASSERT_FALSE(FastCardVOModel::Instance()->HasId(1)) << "no tables yet";
    LogIn();
    ASSERT_TRUE(Settle([&] { return spec_->Balance(uid) == 500; }))
        << "debited by the card's whole value; balance " << spec_->Balance(uid);
    ASSERT_EQ(Spends(), 1u);
    const json::Json topUp = ReceivedData("C2S_update_spec_coin").back();
    EXPECT_EQ(topUp["from"], "FastCard_0_CardValue") << "the card's row, as at the redeem";
    EXPECT_EQ(topUp["conf_pos"], (json::Json::array({"FastCard", 0, "CardValue"})));
    EXPECT_FLOAT_EQ(topUp["change"].get<float>(), -495);
    EXPECT_TRUE(Settle([&] { return model_->OwedTopUps().empty(); })) << "settled by its answer";
    LoadIAPTable(iapRows_);
    StartIAPCtrl();
    LogIn();
    PumpFrames(10);
    EXPECT_EQ(Spends(), 1u) << "settled, it never goes out again";
}

// The first top-up is refused "not saved" (its commit failed), or goes out and the link drops
// before its answer, taken by the server or not. Owed still, it goes out again after the relogin
// and the server takes it once.
TEST_F(CashOutRepliesTest, ATopUpNotSavedOrUnansweredGoesOutAgainAfterTheReloginAndIsTakenOnce) {
    enum class First { NotSaved, LostUntaken, TakenAnswerLost };
    struct Path {
        const char* name;
        First first;
        size_t spends;  // top-ups the server received in all
    };
    const std::vector<Path> paths = {
        {"refused not saved", First::NotSaved, 2},
        {"link dropped, not taken", First::LostUntaken, 2},
        {"link dropped after it was taken", First::TakenAnswerLost, 2},
    };
    const std::string uid = book_->UidOf(1);
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        SetBalance(1000);
        prefs_->GetIapCardDic()[1] = IAPCardData{};
        prefs_->SaveIapCardDic();
        const size_t before = Spends();
        auto session = std::make_shared<int>(0);
        auto used = std::make_shared<bool>(false);
        server::Handler update = server::SpecCoinScript::Update(spec_);
        server_->On("C2S_update_spec_coin", [this, uid, first = path.first, session, used,
                                             update](const server::ReceivedMessage& m) {
            const json::Json data = json::Json::parse(m.json).at("data");
            if (*used || data.at("conf_pos").at(0) != "FastCard") return update(m);
            *used = true;
            *session = m.session;
            std::vector<server::ServerAction> none;
            switch (first) {
                case First::NotSaved:
                    return std::vector<server::ServerAction>{server::ServerAction::Send(json::Json{
                        {"type", "S2C_update_spec_coin"},
                        {"err", server::LedgerStore::kNotSaved},
                        {"data",
                         {{"type", "PP"},
                          {"change", data.at("change")},
                          {"spec_coin", spec_->Balance(uid)},
                          {"switch_open", false}}}}.dump())};
                case First::LostUntaken:
                    return none;
                case First::TakenAnswerLost:
                    update(m);
                    return none;
            }
            return none;
        });
        ASSERT_EQ(Exchange(1), std::optional<bool>(true));
        ASSERT_TRUE(Settle([&] { return *used; }));
        PumpFrames(5);
        if (path.first != First::NotSaved) {
            ASSERT_TRUE(server_->CloseSession(*session, 1001, "going away"));
            PumpFrames(5);
        }
        ASSERT_EQ(model_->OwedTopUps().size(), 1u) << "still owed";
        PumpFrames(10);
        EXPECT_EQ(Spends(), before + 1) << "not again before the next login";

        LogIn();
        ASSERT_TRUE(Settle([&] { return model_->OwedTopUps().empty(); }));
        PumpFrames(5);
        EXPECT_EQ(Spends(), before + path.spends);
        EXPECT_FLOAT_EQ(spec_->Balance(uid), 500) << "the card's whole value, once";
        LogIn();
        PumpFrames(10);
        EXPECT_EQ(Spends(), before + path.spends) << "settled, it never goes out again";
        EXPECT_FLOAT_EQ(spec_->Balance(uid), 500);
    }
}

// The fast card's redeem is given up at the gate's limit, another server card is redeemed, and
// only then does the first redeem's acceptance come: each card's top-up is taken.
TEST_F(CashOutRepliesTest, AServerCardRedeemedBeforeAGivenUpRedeemsLateAcceptanceOwesBothTopUps) {
    SetBalance(3000);
    const std::string uid = book_->UidOf(1);
    HoldRedeems();
    std::optional<bool> first, second;
    ctrl_->Exchange(Card(1), "player@example.com", Into(first));
    ASSERT_TRUE(Settle([&] { return held_.Held() == 1; }));
    Seconds(static_cast<int>(RedeemGate::TimeLimitSeconds) + 1);
    ASSERT_EQ(first, std::optional<bool>(false)) << "given up";
    ctrl_->Exchange(Card(3), "player@example.com", Into(second));
    ASSERT_TRUE(Settle([&] { return held_.Held() == 2; }));
    Release(1);
    ASSERT_TRUE(Settle([&] { return StateOf(1) == S(IAPCardState::Process); }));
    Release();
    ASSERT_TRUE(Settle([&] { return second.has_value(); }));
    EXPECT_EQ(second, std::optional<bool>(true));
    Settle([&] { return model_->OwedTopUps().empty(); });
    EXPECT_TRUE(model_->OwedTopUps().empty());
    EXPECT_FLOAT_EQ(spec_->Balance(uid), 3000 - 500 - 2000) << "both cards' whole values";
}

// Priced at the redeem: a card redeemed in the last minute of the weekly free day and answered
// after it is charged its free value.
TEST_F(CashOutRepliesTest, AFreeDayCardAnsweredAfterTheFreeDayIsChargedItsFreeValue) {
    prefs_->SetIsIAPExchangeVIP(false);
    SetBalance(1000);
    const std::string uid = book_->UidOf(1);
    TestClock::GoTo(5, TestClock::kDay - 60);
    ASSERT_TRUE(ctrl_->IsWeeklyFreeNow());
    HoldRedeems();
    std::optional<bool> done;
    ctrl_->Exchange(Card(1), "player@example.com", Into(done));
    ASSERT_TRUE(Settle([&] { return held_.Held() == 1; }));
    TestClock::Advance(120);
    ASSERT_FALSE(ctrl_->IsWeeklyFreeNow()) << "the free day is over";
    Release();
    ASSERT_TRUE(Settle([&] { return done.has_value(); }));
    EXPECT_EQ(done, std::optional<bool>(true));
    ASSERT_TRUE(Settle([&] { return Spends() == 1 && model_->OwedTopUps().empty(); }));
    EXPECT_FLOAT_EQ(ReceivedData("C2S_update_spec_coin").back()["change"].get<float>(), 5 - 250);
    EXPECT_FLOAT_EQ(spec_->Balance(uid), 1000 - 250) << "charged the free value";
}

// A request whose link dropped before its answer may have been paid: no answer to it comes any
// more, so the same card is not sent again for the rest of the run, after a relogin too. The
// parameter: whether the request was given up at its limit before the drop, or still awaited.
class CashOutDropTest : public CashOutRepliesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CashOutDropTest, ARequestWhoseLinkDroppedBeforeItsAnswerIsNotSentAgainAfterTheRelogin) {
    const bool givenUp = GetParam();
    struct Path {
        const char* name;
        const char* request;
        float balance;
        std::function<void(std::optional<bool>&)> send;
        int giveUpSeconds;
    };
    auto onScreen = [&](int32_t card) {
        return [&, card](std::optional<bool>& answer) {
            if (!emailLarge_->ViewNow()) OpenEmail(card, Into(answer));
            Submit(emailLarge_->ViewNow().get(), "ab@x.com", "ab@x.com");
        };
    };
    const int screenLimit = static_cast<int>(ExchangeEmail_largeUICtrl::AnswerSeconds) + 1;
    const int gateLimit = static_cast<int>(RedeemGate::TimeLimitSeconds) + 1;
    const std::vector<Path> paths = {
        {"large card redeem", "C2S_redeem_spec_coin", 1000, onScreen(kServerCard), screenLimit},
        {"VIP card redeem", "C2S_redeem_spec_coin", 1000, onScreen(kVipCard), screenLimit},
        {"fast server card redeem", "C2S_redeem_spec_coin", 1000,
         [&](std::optional<bool>& answer) {
             ctrl_->Exchange(Card(1), "player@example.com", Into(answer));
         },
         gateLimit},
        {"large local card spend", "C2S_update_spec_coin", 100, onScreen(kLocalCard), screenLimit},
        {"fast local card spend", "C2S_update_spec_coin", 1000,
         [&](std::optional<bool>& answer) {
             ctrl_->Exchange(Card(2), "player@example.com", Into(answer));
         },
         gateLimit},
        {"three-day track spend", "C2S_update_spec_coin", 12.5f,
         [&](std::optional<bool>& answer) {
             prefs_->SetIsPathDay(false);
             prefs_->SetBindAccountDay("pay@example.com");
             confirm_->CashOut(12, Into(answer));
         },
         gateLimit},
    };
    HoldRedeems();
    HoldChanges();
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        SetBalance(path.balance);
        const size_t before = ReceivedOf(path.request);
        const size_t held = held_.Held();
        std::optional<bool> first, retry;
        path.send(first);
        ASSERT_TRUE(Settle([&] { return held_.Held() == held + 1; }));
        if (givenUp) {
            Seconds(path.giveUpSeconds);
            ASSERT_EQ(first, std::optional<bool>(false)) << "given up";
        }
        WSNetMgr::Instance()->Close();
        PumpFrames(3);
        ASSERT_EQ(first, std::optional<bool>(false)) << "ended without an answer";
        ASSERT_FALSE(RedeemGate::IsBusy());
        if (emailLarge_->ViewNow()) emailLarge_->ViewNow()->RequestClose();
        PumpFrames(3);

        LogIn();
        toasts_.clear();
        path.send(retry);
        PumpFrames(5);
        EXPECT_EQ(ReceivedOf(path.request), before + 1)
            << "no second one while the first's outcome is not known";
        EXPECT_NE(retry, std::optional<bool>(true));
        if (emailLarge_->ViewNow()) emailLarge_->ViewNow()->RequestClose();
        PumpFrames(3);
    }
}

INSTANTIATE_TEST_SUITE_P(GivenUpOrAwaited, CashOutDropTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "GivenUpThenDropped" : "DroppedWhileAwaited";
                         });

}  // namespace
}  // namespace pelorim::test
