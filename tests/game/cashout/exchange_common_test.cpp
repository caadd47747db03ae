// The exchange counters and the gift-card catalogue against the local game server's counter
// scripts: the poll and its 60 s loop, the change notice, the US fallback of the catalogue, the
// counter raises, and the activity-card queries of the controller.
#include "game/cashout/exchange_common.h"

#include <gtest/gtest.h>

#include "server/counter_script.h"
#include "tests/game/cashout/cashout_fixture.h"

namespace pelorim::test {
namespace {

// Drives the exchange model and controller through real requests to the local server, with session
// 1 as the client. Each test starts from three cards and two diamond rows, sends messages or calls
// the model, lets frames run until the expected traffic has arrived, and then compares the model,
// the server's counters and the recorded requests. Most tests first run one full poll, so later
// request totals build on its eight counter queries. A subscription counts change notices
// throughout.
class ExchangeCommonTest : public CashOutTest {
  protected:
    ExchangeCommonTest() {
        // Filled in the constructor because GoogleTest runs it before SetUp, so the rows are there
        // when the base SetUp starts. Card 1 names mission 9, which has no row, and card 2 lists
        // its missions out of id order.
        extraTables_["ActivityCard"] = json::Json::array({
            {{"id", 1},
             {"isServer", true},
             {"CardType", 2},
             {"CardDenomination", 100},
             {"MissionIDArray", {1, 9}}},
            {{"id", 2},
             {"isServer", true},
             {"CardType", 2},
             {"CardDenomination", 500},
             {"MissionIDArray", {2, 1}}},
            {{"id", 3},
             {"isServer", false},
             {"CardType", 2},
             {"CardDenomination", 1000},
             {"MissionIDArray", json::Json::array()}},
        });
        extraTables_["DiamondRedeem"] = json::Json::array({{{"id", 1}}, {{"id", 2}}});
    }

    void SetUp() override {
        // The base comes first: the lines below use its book_ and server_.
        CashOutTest::SetUp();
        // The clock is fixed, so no daily counter starts again in the middle of a test, even when
        // Seconds moves the client on by a minute.
        counters_ = std::make_shared<server::CounterBook>(book_, [] { return kServerNow; });
        server::CounterScript::Install(*server_, counters_);
        common_ = AddModel<Exchange_CommonModel>();
        commonCtrl_ = AddCtrl<Exchange_CommonCtrl>();
        // Subscribed before Enter, so a notice raised while entering would be counted too.
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::ExchangeCommonChanged,
            Listener<std::any>(this, [this](const std::any&) { ++changed_; }));
        Enter();
    }

    std::vector<std::string> CounterNames() const {
        std::vector<std::string> names;
        for (const json::Json& d : ReceivedData("C2S_get_counter"))
            names.push_back(d.at("name").get<std::string>() + "/" +
                            d.at("type").get<std::string>());
        return names;
    }
    // Counts stored entries, not their values: a counter that came back as 0 still adds one.
    size_t Stored() const {
        return common_->DailyCardCounters().size() + common_->GlobalCardCounters().size() +
               common_->DailyDiamondCounters().size();
    }
    void Poll() {
        AppMsgDispatcher::Instance()->Dispatch(AppMsg::ClientConfigParsed);
        // Three cards with a daily and a global counter each, plus two daily diamond counters,
        // make 8. Card 3 is polled as well, although its isServer is false. The wait only proves
        // something on the first poll, since the entries stay afterwards.
        ASSERT_TRUE(Settle([&] { return Stored() == 8; }));
    }
    void Push(const json::Json& reply) {
        // Sends a reply nobody asked for, so a test can choose its exact name, count and error.
        ASSERT_TRUE(server_->Push(1, reply.dump()));
        PumpFrames(5);
    }
    static json::Json GiftGroup(const std::string& provider, int32_t id, int32_t credit,
                                double amount) {
        return {{"provider", provider},
                {"gifts",
                 {{{"id", id},
                   {"currency", "USD"},
                   {"type", "card"},
                   {"credit", credit},
                   {"amount", amount},
                   {"expire", 30}}}}};
    }

    std::shared_ptr<server::CounterBook> counters_;
    Exchange_CommonModel* common_ = nullptr;
    Exchange_CommonCtrl* commonCtrl_ = nullptr;
    int changed_ = 0;
};

TEST_F(ExchangeCommonTest, OnePollAsksEightCountersInTableOrderAndAgainEverySixtySeconds) {
    Poll();
    const std::vector<std::string> expected = {
        "PayPalCard_Daily1/daily", "PayPalCard_Global1/permanent",
        "PayPalCard_Daily2/daily", "PayPalCard_Global2/permanent",
        "PayPalCard_Daily3/daily", "PayPalCard_Global3/permanent",
        "Diamond_Daily1/daily",    "Diamond_Daily2/daily"};
    EXPECT_EQ(CounterNames(), expected);
    EXPECT_TRUE(common_->IsPolling());
    // 59 seconds must bring nothing new, and 2 more, 61 in all, must bring the second round of 8.
    Seconds(59);
    EXPECT_EQ(ReceivedOf("C2S_get_counter"), 8u);
    Seconds(2);
    EXPECT_TRUE(Settle([&] { return ReceivedOf("C2S_get_counter") == 16u; }));
    EXPECT_EQ(changed_, 0) << "the same counts came back";
}

TEST_F(ExchangeCommonTest, OnlyAChangedCountRaisesTheNoticeOnce) {
    Poll();
    EXPECT_EQ(common_->DailyCardCounters().at(2).cnt, 0);
    // Raises the count in the server's book directly, so the client can learn of it only by
    // asking.
    counters_->Add(1, {{"name", "PayPalCard_Daily2"}, {"cnt", 3}, {"type", "daily"}});
    common_->RequestCounters();
    ASSERT_TRUE(Settle([&] { return common_->DailyCardCounters().at(2).cnt == 3; }));
    PumpFrames(5);
    EXPECT_EQ(changed_, 1);
    common_->RequestCounters();
    // Three rounds of 8 make 24. Waiting for the total is needed because the count is already 3
    // and would not show that the last round had arrived.
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_get_counter") == 24u; }));
    PumpFrames(5);
    EXPECT_EQ(changed_, 1);
}

TEST_F(ExchangeCommonTest, ASecondStartReplacesTheRunningPoll) {
    Poll();
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::ClientConfigParsed);
    // The restart asks at once, taking the total from 8 to 16. After 61 seconds a single loop adds
    // 8 and gives 24, where two loops would give 32.
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_get_counter") == 16u; }));
    Seconds(61);
    PumpFrames(5);
    EXPECT_EQ(ReceivedOf("C2S_get_counter"), 24u) << "one loop, not two";
}

TEST_F(ExchangeCommonTest, CounterNamesWithoutARowIdAreIgnoredWithALogLine) {
    struct Case {
        const char* name;
        bool stored;
    } cases[] = {{"PayPalCard_Daily", false},
                 {"PayPalCard_Dailyx7", false},
                 {"Diamond_Daily7 ", false},
                 {"Other_Daily7", false},
                 {"PayPalCard_Global7", true}};
    for (const Case& c : cases) {
        // Cleared for each case, or a line logged for an earlier name would satisfy a later check.
        log_.Clear();
        Push({{"type", "S2C_get_counter"}, {"err", ""}, {"data", {{"name", c.name}, {"cnt", 4}}}});
        // Only names with a known prefix are logged when the id is bad; Other_Daily7 is dropped
        // silently.
        const bool prefixed = std::string(c.name).find("Other") == std::string::npos;
        EXPECT_EQ(log_.ContainsSubstring("counter name without a row id"), prefixed && !c.stored)
            << c.name;
    }
    // This test never polls, so the one entry is the pushed PayPalCard_Global7.
    EXPECT_EQ(Stored(), 1u);
    EXPECT_EQ(common_->GlobalCardCounters().at(7).cnt, 4) << "a row id without a table row";
    Push({{"type", "S2C_get_counter"},
          {"err", "busy"},
          {"data", {{"name", "PayPalCard_Global7"}, {"cnt", 9}}}});
    // The reply with an err carried 9, but the stored 4 stays.
    EXPECT_EQ(common_->GlobalCardCounters().at(7).cnt, 4);
    // Storing a count for the first time, here 4, raises no notice either.
    EXPECT_EQ(changed_, 0);
}

TEST_F(ExchangeCommonTest, RaisingACounterTellsTheServerAndCountsAtOnce) {
    Poll();
    Exchange_CommonModel::Counter* daily = &common_->DailyCardCounters().at(1);
    // Four calls that must send nothing: a zero raise on a zero daily count, the same on a global
    // one, a card id without an entry, and a null counter.
    common_->AddDailyCounter(daily, 0);
    common_->AddGlobalCounter(1, 0);
    common_->AddGlobalCounter(99, 5);
    common_->AddDailyCounter(nullptr, 5);
    PumpFrames(5);
    EXPECT_EQ(ReceivedOf("C2S_add_counter"), 0u) << "nothing to add to a zero count, no row";
    common_->AddDailyCounter(daily, 2);
    common_->AddGlobalCounter(1, 1);
    // Checked without running frames: the local count rises in the call itself, before the server
    // has seen the request.
    EXPECT_EQ(daily->cnt, 2);
    EXPECT_EQ(common_->GlobalCardCounters().at(1).cnt, 1);
    common_->AddDailyCounter(daily, 0);  // a positive stored count: sent with cnt 0
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_add_counter") == 3u; }));
    const auto sent = ReceivedData("C2S_add_counter");
    EXPECT_EQ(sent[0], json::Json({{"name", "PayPalCard_Daily1"}, {"cnt", 2}, {"type", "daily"}}));
    EXPECT_EQ(sent[1],
              json::Json({{"name", "PayPalCard_Global1"}, {"cnt", 1}, {"type", "permanent"}}));
    EXPECT_EQ(sent[2]["cnt"], 0);
    // The server keeps counts by account, so the uid behind session 1 is needed to read them.
    const std::string uid = book_->UidOf(1);
    // The raise of 2 and the later one of 0 leave 2 on the server, equal to the client's own
    // count.
    EXPECT_EQ(counters_->Count(uid, "PayPalCard_Daily1", "daily"), 2);
    EXPECT_EQ(counters_->Count(uid, "PayPalCard_Global1", "permanent"), 1);
    common_->RequestCounters();
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_get_counter") == 16u; }));
    PumpFrames(5);
    EXPECT_EQ(changed_, 0) << "the server agrees with the raised counts";
}

TEST_F(ExchangeCommonTest, AnEmptyCatalogueAsksForTheUSOnceAndTheRateNeedsAPositiveCredit) {
    counters_->SetGiftList("BR", json::Json::array());
    counters_->SetGiftList("US", {GiftGroup("Amazon", 11, 200, 1.0), GiftGroup("Steam", 12, 0, 5)});
    common_->RequestGiftList("BR");
    // Two entries can only come from the US list, so this also waits out the second request.
    ASSERT_TRUE(Settle([&] { return common_->GiftCards().size() == 2; }));
    std::vector<std::string> asked;
    for (const json::Json& d : ReceivedData("C2S_gift_list")) asked.push_back(d.at("country"));
    EXPECT_EQ(asked, (std::vector<std::string>{"BR", "US"}));
    EXPECT_EQ(common_->GiftCountry(), "US");
    EXPECT_EQ(common_->GiftCards()[1].provider, "Steam");
    EXPECT_EQ(common_->GiftCards()[0].expire, 30);
    // The rate is amount over credit of the first entry: 1.0 / 200 = 0.005. Steam's zero credit in
    // second place does not matter.
    EXPECT_FLOAT_EQ(common_->GetGiftRate(), 0.005f);

    // A first entry without a positive credit has no rate; an empty US list empties the catalogue.
    counters_->SetGiftList("US", json::Json::array({GiftGroup("Steam", 12, 0, 5)}));
    common_->RequestGiftList("US");
    ASSERT_TRUE(Settle([&] { return common_->GiftCards().size() == 1; }));
    EXPECT_EQ(common_->GetGiftRate(), 0.0f);
    counters_->SetGiftList("US", json::Json::array());
    common_->RequestGiftList("US");
    ASSERT_TRUE(Settle([&] { return common_->GiftCards().empty(); }));
    PumpFrames(5);
    // BR, its fallback to US, and the two direct US requests make 4; a fallback after the empty US
    // list would make 5.
    EXPECT_EQ(ReceivedOf("C2S_gift_list"), 4u) << "no fallback from the US itself";
    EXPECT_EQ(common_->GetGiftRate(), 0.0f);
}

TEST_F(ExchangeCommonTest, TheControllerAnswersForCardsWithAndWithoutRows) {
    ASSERT_EQ(Exchange_CommonCtrl::Instance(), commonCtrl_);
    const auto conditions = commonCtrl_->GetCardConditions(2);
    ASSERT_EQ(conditions.size(), 2u);
    // Conditions follow the order of the card's MissionIDArray, {2, 1}: mission 2 needs 5 and
    // comes before mission 1, which needs 10.
    EXPECT_EQ(conditions[0].needValue, 5);
    EXPECT_EQ(conditions[0].type, static_cast<CardMissionType>(2));
    EXPECT_EQ(conditions[1].needValue, 10);
    EXPECT_EQ(commonCtrl_->GetCardConditions(1).size(), 1u) << "mission 9 has no row";
    EXPECT_TRUE(commonCtrl_->GetCardConditions(42).empty());
    EXPECT_EQ(commonCtrl_->GetCardState(42), CardState_Common::Condition_Invalid);
    EXPECT_EQ(commonCtrl_->GetCardDenomination(2), 500.0f);
    EXPECT_EQ(commonCtrl_->GetCardDenomination(42), 0.0f);
}

TEST_F(ExchangeCommonTest, EachCountedExchangeRaisesTheCardsSavedCount) {
    for (int i = 0; i < 2; ++i)
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ExchangeCommonRequest, int32_t{3});
    // The payload must hold an int32_t. The text "3" is not converted, so the saved count stays at
    // 2.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ExchangeCommonRequest, std::string("3"));
    EXPECT_EQ(prefs_->GetExchangeCountDic().at(3), 2);
}

}  // namespace
}  // namespace pelorim::test
