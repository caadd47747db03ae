// The raffle: buying tickets against the diamond balance, the free video ticket, the claim, the
// refresh with its pending flags, the entry sequence, and the odds and eligibility rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "framework/core/time_mgr.h"
#include "framework/net/ws_net_mgr.h"
#include "game/board/prop_model.h"
#include "game/data/reward_records.h"
#include "game/data/vo_tables.gen.h"
#include "game/shell/feature_switches.h"
#include "game/store/shop_ui.h"
#include "tests/game/cashout/held_replies.h"
#include "tests/game/store/phone_raffle_fixture.h"

namespace pelorim::test {
namespace {

// Runs the raffle from control messages through RaffleCtrl to the local server and back, then
// compares four places: the requests received, the server's balance and tickets, the client's
// model, and the messages announced to the UI. A successful buy, and any claim, is followed by a
// request for the extra info, so tests often wait for that reply as the end of the round trip. The
// controller keeps a pending flag for each kind of request, and these decide whether a repeated
// message sends anything. Later tests fill the model directly to check odds and waiting times.
class RaffleTest : public PhoneRaffleTest {
  protected:
    // The event carries the tier's ticket count, not its index: "1" stands for index 0 and "5" for
    // index 1. The whole line has to match.
    size_t BuyClicks(const std::string& tickets) const {
        const std::string line = "event(raffle_buy_ticket_btn_click," + tickets + ")";
        return static_cast<size_t>(
            std::count(channel_->calls.begin(), channel_->calls.end(), line));
    }
    std::vector<int32_t> Announced() const {
        std::vector<int32_t> out;
        for (const auto& arg : UISent(UICtrlMsg::RaffleResult))
            out.push_back(std::any_cast<int32_t>(arg));
        return out;
    }
    // The payload has to be an int32_t exactly, since std::any does not convert between number
    // types.
    void Buy(int32_t index) { Ctrl(CtrlMsg::RaffleBuyTicket, std::any(index)); }
    // Waits until the server answered `count` requests of that type and the client read them.
    void AwaitReplies(const std::string& type, size_t count) {
        // The count rises when the server gets the request, which is before the client has the
        // answer; the extra frames close that gap. A failed ASSERT leaves this helper but not the
        // calling test.
        ASSERT_TRUE(Settle([&] { return ReceivedOf(type) >= count; }));
        PumpFrames(5);
    }
    // Hides the Info() without arguments that the phone tests use, so inside this class the name
    // means the raffle's extra info. The odds are fixed at 0.2, 0.1 and 0.05.
    static proto::S2C_common_raffle_extra_info_data Info(int64_t reveal, int32_t adLefts,
                                                         int64_t lastAd) {
        proto::S2C_common_raffle_extra_info_data info;
        info.reveal_time = reveal;
        info.ad_lefts = adLefts;
        info.last_ad_buy_time = lastAd;
        info.probability = proto::Probability{0.2f, 0.1f, 0.05f};
        return info;
    }
};

TEST_F(RaffleTest, ABuyGoesOutWhenTheBalanceCoversThePriceAndIsCountedEitherWay) {
    // Set before Enter(), because the login reply carries the balance to the client. 100 pays for
    // exactly one ticket of the first tier, so the second try must fail.
    credits_->SetStartBalance(100);
    Enter();
    Buy(0);
    AwaitReplies("C2S_common_raffle_pool_buy_ticket", 1);
    EXPECT_EQ(BuyClicks("1"), 1u);
    EXPECT_EQ(credits_->Balance(Uid()), 0) << "the server charged the price";
    ASSERT_TRUE(Settle([&] { return PlayerFacade::Instance()->GetDiamonds() == 0; }))
        << "and the balance came back to the client";
    Buy(0);
    PumpFrames(3);
    EXPECT_EQ(BuyClicks("1"), 2u) << "the refused attempt is counted before the balance test";
    EXPECT_EQ(toasts_, std::vector<std::string>{"NOT ENOUGH DIAMONDS"});
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_pool_buy_ticket"), 1u);
}

TEST_F(RaffleTest, APriceIndexOutsideTheTiersDoesNothing) {
    Enter();
    // The tiers have the indexes 0 and 1, so 2 is the first one past the end.
    for (int32_t index : {2, -1, 7}) Buy(index);
    Ctrl(CtrlMsg::RaffleBuyTicket);  // no index at all
    PumpFrames(5);
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_pool_buy_ticket"), 0u);
    EXPECT_EQ(BuyClicks("1") + BuyClicks("5"), 0u);
    EXPECT_TRUE(toasts_.empty());
}

TEST_F(RaffleTest, ASuccessfulBuyAnnouncesTheTiersTicketsAndAsksForTheExtraInfo) {
    Enter();
    Buy(1);
    AwaitReplies("C2S_common_raffle_pool_buy_ticket", 1);
    ASSERT_TRUE(Settle([&] { return CtrlSeen(CtrlMsg::RaffleExtraInfoReceived) == 1; }));
    EXPECT_EQ(Announced(), std::vector<int32_t>{5});
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_extra_info"), 1u);
    // The second tier costs 300 and gives 5 tickets: 1000 - 300 leaves 700. The purchase itself
    // counts once, whatever the number of tickets.
    EXPECT_EQ(raffle_->Tickets(Uid()), 5);
    ASSERT_TRUE(raffleModel_->extraInfo);
    EXPECT_EQ(raffleModel_->extraInfo->ticket, 5);
    EXPECT_EQ(raffleModel_->extraInfo->cur_buy_cnt1, 1);
    EXPECT_EQ(credits_->Balance(Uid()), 700);
}

TEST_F(RaffleTest, OneBuyFreeTicketAndClaimAtATimeAndAnErrorFreesTheKind) {
    Enter();
    server_->On("C2S_common_raffle_pool_buy_ticket", server::Script::Refuse("draw closed"));
    // No frame runs between these calls, so the first message of each kind is still pending when
    // the second arrives, and the second is dropped.
    Buy(0);
    Buy(1);
    Ctrl(CtrlMsg::RaffleFreeTicket, std::any(true));
    Ctrl(CtrlMsg::RaffleFreeTicket, std::any(true));
    Ctrl(CtrlMsg::RaffleGetReward);
    Ctrl(CtrlMsg::RaffleGetReward);
    EXPECT_EQ(raffleCtrl_->SelectedPriceIndex(), 0) << "the ignored buy keeps the first's tier";
    AwaitReplies("C2S_common_raffle_pool_buy_ticket", 1);
    // A refused answer has to clear its flag just as a good one does, or that kind of request
    // would stay blocked.
    ASSERT_TRUE(Settle([&] {
        return !raffleCtrl_->BuyPending() && !raffleCtrl_->FreeTicketPending() &&
               !raffleCtrl_->RewardPending();
    }));
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_pool_buy_ticket"), 1u);
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_pool_free_ticket"), 1u);
    EXPECT_EQ(ReceivedOf("C2S_get_common_raffle_reward"), 1u);
    EXPECT_EQ(Announced(), std::vector<int32_t>{RaffleModel::freeTicketCount})
        << "the refused buy announces nothing, the free ticket one";
    EXPECT_TRUE(toasts_.empty()) << "a raffle error is not shown";
    // The refused buy no longer blocks the next one.
    Buy(0);
    AwaitReplies("C2S_common_raffle_pool_buy_ticket", 2);
}

TEST_F(RaffleTest, ABuyWhoseLinkDroppedBeforeItsAnswerHoldsItsTierForTheRun) {
    Enter();
    // The server charges the ticket; its answer is lost with the link.
    HeldReplies held;
    // The real buy handler runs inside the hold, so the diamonds are taken while the reply is kept
    // back.
    server_->On("C2S_common_raffle_pool_buy_ticket", held.Hold(server::RaffleScript::Buy(raffle_)));
    Buy(0);
    ASSERT_TRUE(Settle([&] { return held.Held() == 1; }));
    EXPECT_EQ(credits_->Balance(Uid()), 900);
    WSNetMgr::Instance()->Close();
    LogIn();
    // The new link clears the pending flag, but the tier stays marked as unanswered. Without that
    // mark the next click could charge the player twice for one ticket.
    ASSERT_FALSE(raffleCtrl_->BuyPending()) << "no answer comes on the new link";
    EXPECT_TRUE(raffleCtrl_->IsTierUnanswered(0));

    Buy(0);
    PumpFrames(5);
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_pool_buy_ticket"), 1u)
        << "the first buy's outcome is unknown: no second one";
    EXPECT_EQ(credits_->Balance(Uid()), 900) << "the ticket was paid once";
    EXPECT_EQ(raffle_->Tickets(Uid()), 1);
    EXPECT_TRUE(Announced().empty());

    // Another tier is its own purchase.
    server::RaffleScript::Install(*server_, raffle_);
    // Puts nothing in the way of a tier that has no open question: 900 - 300 leaves 600, and the 5
    // tickets are announced.
    Buy(1);
    AwaitReplies("C2S_common_raffle_pool_buy_ticket", 2);
    EXPECT_EQ(Announced(), std::vector<int32_t>{5});
    EXPECT_EQ(credits_->Balance(Uid()), 600);
    // The successful buy of the other tier does not lift the mark on this one.
    Buy(0);
    PumpFrames(5);
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_pool_buy_ticket"), 2u) << "held for the run";
    EXPECT_EQ(credits_->Balance(Uid()), 600);
}

TEST_F(RaffleTest, RefreshAsksOnlyForWhatIsNotPendingAndAnErrorAllowsAskingAgain) {
    Enter();
    // Only the extra info is refused, so one refresh shows both outcomes: a failed request that
    // stores nothing and a history that arrives.
    server_->On("C2S_common_raffle_extra_info", server::Script::Refuse("busy"));
    Ctrl(CtrlMsg::RaffleRefresh);
    // Both requests of the first refresh are still open, so this one sends nothing.
    Ctrl(CtrlMsg::RaffleRefresh);
    EXPECT_TRUE(raffleCtrl_->ExtraInfoPending());
    EXPECT_TRUE(raffleCtrl_->HistoryPending());
    AwaitReplies("C2S_common_raffle_history", 1);
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_extra_info"), 1u);
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_history"), 1u);
    EXPECT_FALSE(raffleModel_->extraInfo) << "an error stores nothing";
    EXPECT_TRUE(raffleModel_->raffleHistory);
    EXPECT_EQ(CtrlSeen(CtrlMsg::RaffleExtraInfoReceived), 0u);
    EXPECT_EQ(CtrlSeen(CtrlMsg::RaffleHistoryReceived), 1u);
    ASSERT_FALSE(raffleCtrl_->ExtraInfoPending());
    // The direct requests never look at the flags.
    Ctrl(CtrlMsg::RaffleRefresh);
    Ctrl(CtrlMsg::RaffleRequestHistory);
    // Three history requests add up from the first refresh, the refresh after the answers and the
    // direct request, which goes out although one is already pending. The extra info stands at
    // two, one for each refresh that sent.
    AwaitReplies("C2S_common_raffle_history", 3);
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_extra_info"), 2u);
}

TEST_F(RaffleTest, AClaimFliesTheHeldCreditInOnceAndAlwaysAsksForTheExtraInfo) {
    Enter();
    raffle_->SetWonCredit(Uid(), 40);
    // The model has to learn of the 40 held diamonds before the claim, because the test expects
    // the fly-in to show that amount.
    Ctrl(CtrlMsg::RaffleRequestExtraInfo);
    ASSERT_TRUE(Settle([&] { return CtrlSeen(CtrlMsg::RaffleExtraInfoReceived) == 1; }));
    Ctrl(CtrlMsg::RaffleGetReward);
    // The first extra info reply came from the direct request; the second shows that the claim
    // asked again by itself.
    ASSERT_TRUE(Settle([&] { return CtrlSeen(CtrlMsg::RaffleExtraInfoReceived) == 2; }));
    auto flights = UISent(UICtrlMsg::OpenRewardTransitionUI);
    ASSERT_EQ(flights.size(), 1u);
    const auto& fly = std::any_cast<const RewardFlyRequest&>(flights[0]);
    EXPECT_EQ(fly.kind, CurrencyKind::Diamond);
    EXPECT_DOUBLE_EQ(fly.to - fly.from, 40);
    EXPECT_EQ(credits_->Balance(Uid()), 1040) << "the server paid the win";
    EXPECT_EQ(raffleModel_->extraInfo->credit, 0);
    // Nothing held: no fly-in, and the extra info all the same.
    Ctrl(CtrlMsg::RaffleGetReward);
    ASSERT_TRUE(Settle([&] { return CtrlSeen(CtrlMsg::RaffleExtraInfoReceived) == 3; }));
    EXPECT_EQ(UISent(UICtrlMsg::OpenRewardTransitionUI).size(), 1u);
    EXPECT_EQ(credits_->Balance(Uid()), 1040) << "paid once";
}

TEST_F(RaffleTest, TheEntrySequenceAnnouncesItsStepsAndRefreshesInTheSecond) {
    Enter();
    // Start announces the first step and sends no request yet. The first Stop moves on to the
    // second step, which refreshes, and further Stops change nothing.
    Ctrl(CtrlMsg::RaffleStart);
    EXPECT_EQ(CtrlSeen(CtrlMsg::RaffleSequenceBegin), 1u);
    EXPECT_EQ(CtrlSeen(CtrlMsg::RaffleSequenceDone), 0u);
    EXPECT_FALSE(raffleCtrl_->ExtraInfoPending());
    Ctrl(CtrlMsg::RaffleStop);
    EXPECT_EQ(CtrlSeen(CtrlMsg::RaffleSequenceDone), 1u);
    EXPECT_TRUE(raffleCtrl_->ExtraInfoPending());
    EXPECT_TRUE(raffleCtrl_->HistoryPending());
    Ctrl(CtrlMsg::RaffleStop);
    Ctrl(CtrlMsg::RaffleStop);
    EXPECT_EQ(CtrlSeen(CtrlMsg::RaffleSequenceBegin), 1u);
    EXPECT_EQ(CtrlSeen(CtrlMsg::RaffleSequenceDone), 1u);
}

TEST_F(RaffleTest, TheOddsFollowTheRevealAndTheTier) {
    Enter();
    EXPECT_EQ(raffleModel_->GetTierProbability(0), 0) << "no extra info";
    EXPECT_FALSE(raffleModel_->IsRevealed());
    raffleModel_->extraInfo = Info(0, 0, 0);
    // The odds are stored as float, and 0.05f widened to double is not the double 0.05, so the
    // expected value has to take the same way.
    EXPECT_DOUBLE_EQ(raffleModel_->GetTierProbability(0), static_cast<double>(0.05f));
    EXPECT_DOUBLE_EQ(raffleModel_->GetTierProbability(2), static_cast<double>(0.27f));
    EXPECT_EQ(raffleModel_->GetTierProbability(3), 0);
    // A reveal time that has been reached changes the odds: the first tier now gives 0.2 * 2 and
    // the second 0.1 * 2. With the reveal time 0 above, the draw counted as not revealed.
    raffleModel_->extraInfo = Info(kServerNow, 0, 0);
    EXPECT_TRUE(raffleModel_->IsRevealed());
    EXPECT_DOUBLE_EQ(raffleModel_->GetTierProbability(0), static_cast<double>(0.2f * 2));
    EXPECT_DOUBLE_EQ(raffleModel_->GetTierProbability(1), static_cast<double>(0.1f * 2));
    EXPECT_EQ(raffleModel_->GetTierProbability(3), 0);
    EXPECT_EQ(raffleModel_->GetTierProbability(-1), 0);
}

TEST_F(RaffleTest, AFreeTicketWaitsTheConfiguredMinutesSummedIn64Bits) {
    Enter();
    TimeMgr* time = TimeMgr::Instance();
    EXPECT_FALSE(raffleModel_->CanGetFreeTicket(0)) << "no extra info";
    raffleModel_->extraInfo = Info(0, 5, 1000000);
    struct Case {
        int32_t tier;
        int64_t now;
        bool can;
    };
    // The wait is 30 * 60 = 1800 seconds from 1000000, so 1001799 is one second early and 1001800
    // is just enough. The other tiers get no free ticket even when the time is right.
    for (const Case& c : {Case{0, 1001799, false}, Case{0, 1001800, true}, Case{0, 1001801, true},
                          Case{1, 1001800, false}, Case{3, 1001800, false}}) {
        time->SetServerTime(c.now);
        EXPECT_EQ(raffleModel_->CanGetFreeTicket(c.tier), c.can) << c.tier << " at " << c.now;
    }
    // The wait is still over here, so the missing video allowance alone must refuse.
    raffleModel_->extraInfo->ad_lefts = 0;
    EXPECT_FALSE(raffleModel_->CanGetFreeTicket(0));
    // Past the 32-bit range the wait still holds.
    const int64_t last = std::numeric_limits<int32_t>::max() - 1000;
    // This time lies 1000 below the int32_t maximum, so adding 1800 goes 800 past it. A 32-bit sum
    // would wrap to a negative time and the wait would seem to be over at once.
    raffleModel_->extraInfo = Info(0, 5, last);
    time->SetServerTime(last + 1799);
    EXPECT_FALSE(raffleModel_->CanGetFreeTicket(0));
    time->SetServerTime(last + 1800);
    EXPECT_TRUE(raffleModel_->CanGetFreeTicket(0));
}

TEST_F(RaffleTest, TheServerGivesAVideoTicketOnlyAfterTheWait) {
    Enter();
    Ctrl(CtrlMsg::RaffleFreeTicket);  // no video watched
    AwaitReplies("C2S_common_raffle_pool_free_ticket", 1);
    // The default is true, so a request that lacks the field fails the check as well.
    EXPECT_FALSE(ReceivedData("C2S_common_raffle_pool_free_ticket")[0].value("ad", true));
    Ctrl(CtrlMsg::RaffleFreeTicket, std::any(true));
    AwaitReplies("C2S_common_raffle_pool_free_ticket", 2);
    // Comes well inside the 30 minutes after the ticket before, so the server has to refuse it.
    Ctrl(CtrlMsg::RaffleFreeTicket, std::any(true));
    AwaitReplies("C2S_common_raffle_pool_free_ticket", 3);
    EXPECT_EQ(raffle_->Tickets(Uid()), 1) << "one ticket: none without a video, none too early";
    EXPECT_EQ(Announced(), std::vector<int32_t>{1});
}

TEST_F(RaffleTest, SwitchedOffTheControllerListensForNothing) {
    Enter();
    // The controller made by the fixture has to go first, or it would answer the messages and hide
    // what the new one does.
    raffleCtrl_->Dispose();
    // The switch has to be off before Init(), and it is shared state, so the test turns it on
    // again at the end.
    FeatureSwitches().RaffleOn = false;
    auto off = std::make_shared<RaffleCtrl>();
    off->Construct();
    off->Init();
    Ctrl(CtrlMsg::RaffleRefresh);
    Ctrl(CtrlMsg::RaffleBuyTicket, std::any(int32_t{0}));
    PumpFrames(5);
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_extra_info"), 0u);
    EXPECT_EQ(ReceivedOf("C2S_common_raffle_pool_buy_ticket"), 0u);
    EXPECT_EQ(off->Model(), nullptr) << "the model is never looked up";
    off->Dispose();
    FeatureSwitches().RaffleOn = true;
}

// The raffle beside the shop's diamond purchase of a row priced 100 (three Universal props).
class RaffleShopTest : public RaffleTest {
  protected:
    RaffleShopTest() {
        // Filled in the constructor, which runs before SetUp(), so the rows are there when the
        // fixture starts. Row 4 costs 100 diamonds, and its param names the Prop row with a
        // quantity of 3.
        extraTables_["Paid"] = json::Json::array({{{"id", 4},
                                                   {"type", 3},
                                                   {"PropName", "Universal x3"},
                                                   {"PropTips", ""},
                                                   {"param", {4}},
                                                   {"cost", 0},
                                                   {"diamondsCost", 100}}});
        extraTables_["Prop"] = json::Json::array({{{"id", 4}, {"PropType", 1}, {"Quantity", 3}}});
    }
    void SetUp() override {
        RaffleTest::SetUp();
        props_ = AddModel<PropModel>();
        shop_ = AddModel<ShopModel>();
    }
    int32_t Universal() const { return props_->GetPropCount(PropType::Universal); }

    PropModel* props_ = nullptr;
    ShopModel* shop_ = nullptr;
};

TEST_F(RaffleShopTest, ATicketBoughtJustBeforeADiamondPurchaseLeavesTheShopItsOwnAnswer) {
    // 150 covers the ticket or the props but not both, so the order in which the server answers
    // decides which one is paid.
    credits_->SetStartBalance(150);
    Enter();
    props_->EnsureAllProps();
    // Taken after EnsureAllProps(), so the later comparisons see only what the purchases add.
    const int32_t universal = Universal();
    // Both go out in one frame: the raffle's answer comes first.
    Buy(0);
    // The client still holds 150 at this point and lets the purchase go out. The server has taken
    // 100 for the ticket by then and refuses the spend with 50 left.
    ASSERT_EQ(shop_->BuyWithDiamonds(PaidVOModel::Instance()->GetVO(4)),
              ShopModel::DiamondBuy::Sent);
    ASSERT_TRUE(Settle([&] { return !shop_->IsDiamondPurchasePending(); }));
    AwaitReplies("C2S_common_raffle_extra_info", 1);
    EXPECT_EQ(credits_->Balance(Uid()), 50) << "the ticket was paid, the props were not";
    EXPECT_EQ(Universal(), universal) << "no props for a refused spend";
    EXPECT_EQ(PlayerFacade::Instance()->GetDiamonds(), 50) << "the ticket's price, booked once";
    EXPECT_EQ(Announced(), std::vector<int32_t>{1});

    // A claim names the new balance in its reply; the fly-in starts at the balance before it.
    raffle_->SetWonCredit(Uid(), 60);
    Ctrl(CtrlMsg::RaffleRequestExtraInfo);
    ASSERT_TRUE(Settle([&] { return CtrlSeen(CtrlMsg::RaffleExtraInfoReceived) == 2; }));
    Ctrl(CtrlMsg::RaffleGetReward);
    ASSERT_TRUE(Settle([&] { return CtrlSeen(CtrlMsg::RaffleExtraInfoReceived) == 3; }));
    auto flights = UISent(UICtrlMsg::OpenRewardTransitionUI);
    ASSERT_EQ(flights.size(), 1u);
    const auto& fly = std::any_cast<const RewardFlyRequest&>(flights[0]);
    // The claim pays 60 on top of 50, which makes 110. If the fly-in read the balance after the
    // reply had been booked, it would start at 110 instead.
    EXPECT_DOUBLE_EQ(fly.from, 50);
    EXPECT_DOUBLE_EQ(fly.to, 110);
    EXPECT_EQ(PlayerFacade::Instance()->GetDiamonds(), 110);

    // The next spend is answered by its own reply.
    ASSERT_EQ(shop_->BuyWithDiamonds(PaidVOModel::Instance()->GetVO(4)),
              ShopModel::DiamondBuy::Sent);
    // 110 now covers the price of 100: three props arrive and 10 diamonds stay, the same on the
    // server and the client.
    ASSERT_TRUE(Settle([&] { return !shop_->IsDiamondPurchasePending(); }));
    EXPECT_EQ(Universal(), universal + 3);
    EXPECT_EQ(credits_->Balance(Uid()), 10);
    EXPECT_EQ(PlayerFacade::Instance()->GetDiamonds(), 10);
}

}  // namespace
}  // namespace pelorim::test
