// Endpoint racing and the learned weights: the score book without sockets, then races and
// one-after-another tries against local endpoints that accept, refuse or stall.
#include "framework/net/ws_net_proxy_mgr.h"

#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "framework/core/msg_ids.gen.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/ws_net_fixture.h"

namespace pelorim {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUrl = "wss://a.example/8006/";

class WSNetProxyMgrTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        proxy = WSNetProxyMgr::Instance();
    }
    WSNetProxyMgr* proxy = nullptr;
};

TEST_F(WSNetProxyMgrTest, KeepsTheLastTenScoresOfAUrl) {
    for (int i = 1; i <= 11; ++i) proxy->AddScore(kUrl, i);
    const ConnectionData& data = proxy->Weights()->at(kUrl);
    // idx counts the scores that have fallen off the front: eleven were added and ten are kept, so
    // one is gone and sort now starts with the second, 2.
    EXPECT_EQ(data.idx, 1);
    EXPECT_EQ(*data.sort, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // The weight is the plain sum of the kept scores, 2 + 3 + ... + 11 = 65; the dropped 1 would
    // have made it 66.
    EXPECT_EQ(data.GetWeight(), 65);
    // Adding keeps the book in memory only.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(WSNetProxyMgr::WeightsKey));
}

TEST_F(WSNetProxyMgrTest, SetScoreChangesOnlyKnownUrlsAndKeptSlots) {
    proxy->AddScore(kUrl, 0);
    // An index of -1 asks for a new score to be appended, but only to a URL the book already
    // knows; an unknown one is ignored, neither added nor saved.
    proxy->SetScore(-1, "wss://unknown.example/8006/", 3);
    EXPECT_EQ(proxy->Weights()->count("wss://unknown.example/8006/"), 0u);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(WSNetProxyMgr::WeightsKey));

    proxy->SetScore(1, kUrl, 0);  // unchanged: nothing saved
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(WSNetProxyMgr::WeightsKey));

    // Slots are counted from 1, so slot 5 becomes list index 4, which is what the log shows, while
    // the list holds index 0 alone.
    proxy->SetScore(5, kUrl, 3);  // a slot never given: logged, the book is still saved
    EXPECT_TRUE(log_.Contains("[WSNetProxyMgr]设置分值竟然不在范围内 idx:4"));
    // The text is compared whole, so the names and order of the stored fields are fixed by this
    // check, and the 0 shows that the bad slot changed nothing.
    EXPECT_EQ(engine::PlayerPrefs::GetString(WSNetProxyMgr::WeightsKey),
              R"({"wss://a.example/8006/":{"url":"wss://a.example/8006/","idx":0,"sort":[0]}})");

    proxy->SetScore(1, kUrl, 3);
    proxy->SetScore(-1, kUrl, 5);
    EXPECT_EQ(test::StoredScores(kUrl), (std::vector<int>{3, 5}));
}

TEST_F(WSNetProxyMgrTest, OneAfterAnotherOrderIsBestFirstAndKeepsTiesInPlace) {
    struct Case {
        std::vector<int> weights;
        std::vector<std::string> order;
    };
    // The rows cover a tie at the front, a full reversal, all equal, and a negative weight, which
    // ranks below the tied pair so that a moves from first to last.
    const Case cases[] = {
        {{5, 5, 0}, {"a", "b", "c"}},
        {{0, 5, 9}, {"c", "b", "a"}},
        {{0, 0, 0}, {"a", "b", "c"}},
        {{-3, 2, 2}, {"b", "c", "a"}},
    };
    for (const auto& c : cases) {
        std::vector<ProxyEndpoint> endpoints{
            {"a", c.weights[0]}, {"b", c.weights[1]}, {"c", c.weights[2]}};
        EXPECT_EQ(SequentialConnector::SortByWeight(endpoints), c.order)
            << ::testing::PrintToString(c.weights);
        EXPECT_EQ(endpoints[0].Url, c.order[0]);
    }
}

TEST_F(WSNetProxyMgrTest, UnreadableStoredBookIsLoggedAndStartsEmpty) {
    engine::PlayerPrefs::SetString(WSNetProxyMgr::WeightsKey, "{not json");
    std::vector<bool> results;
    // The book is read on connecting, so this call triggers the parse. With an empty list the
    // callback runs inside the call, which is why the results can be checked without pumping.
    proxy->Connect({}, [&results](SocketPtr s) { results.push_back(s != nullptr); });
    EXPECT_TRUE(log_.ContainsSubstring("加载连接数据出错:"));
    ASSERT_TRUE(proxy->Weights().has_value());
    EXPECT_TRUE(proxy->Weights()->empty());
    // No endpoint at all: the failure is reported at once.
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(WSNetProxyMgrTest, StoredEntriesWithoutUrlOrScoresAreDropped) {
    // Only a is usable: b is null, c has neither URL nor scores, and d has null scores. The idx
    // values 4 and 5 would show up below if c or d were kept.
    engine::PlayerPrefs::SetString(
        WSNetProxyMgr::WeightsKey,
        R"({"a":{"url":"a","idx":2,"sort":[1,2]},"b":null,"c":{"url":"","idx":4,"sort":[]},)"
        R"("d":{"url":"d","idx":5,"sort":null}})");
    // The first connect races, which gives every endpoint a 0: the dropped ones start afresh.
    proxy->Connect({"a", "b", "c", "d"}, [](SocketPtr) {});
    ASSERT_EQ(proxy->Weights()->size(), 4u);
    EXPECT_EQ(proxy->Weights()->at("a").idx, 2);
    for (const char* fresh : {"b", "c", "d"}) {
        const ConnectionData& data = proxy->Weights()->at(fresh);
        EXPECT_EQ(data.url, fresh);
        EXPECT_EQ(data.idx, 0) << fresh;
        EXPECT_EQ(*data.sort, std::vector<int>{0}) << fresh;
    }
    proxy->DumpWeights();
    EXPECT_TRUE(log_.Contains("[WSNetProxyMgr]Url:a StartIdx:2 Count:3"));
    EXPECT_TRUE(log_.Contains("[WSNetProxyMgr]SortValue: 1 2 0"));
}

// ---- against the local game server's scripts on the in-memory network ----

class WSNetRaceTest : public test::MemoryWSNetTest {
  protected:
    // Connects through the manager and waits until the selection has ended.
    void ConnectAndWait() {
        // Connecting also ends when every endpoint fails, so callers must check IsConnected or the
        // state themselves. A failed assertion here leaves only this helper, not the test.
        ASSERT_TRUE(Net().Connect([] {}));
        ASSERT_TRUE(Pump([&] { return !Net().IsConnecting(); }));
    }
    // Scores are stored under the full address, so a bare base would not be found in the book.
    std::string Url(const std::string& base) { return base + "/8056/"; }
    WSNetProxyMgr& Proxy() { return *WSNetProxyMgr::Instance(); }
};

TEST_F(WSNetRaceTest, FreshInstallRaceScoresTheOnlyEndpointThatOpens) {
    const std::string refusing = RefusingBase();
    const std::string accepting = server_->WsUrl("");
    const std::string stalling = ExtraServerBase(60s);
    UseBases({refusing, accepting, stalling});
    ConnectAndWait();
    ASSERT_TRUE(Net().IsConnected());
    EXPECT_EQ(Net().CurrentUrl(), Url(accepting));
    // The cast tells which strategy ran: it yields null unless the connector is a
    // ConcurrentConnector.
    EXPECT_NE(std::dynamic_pointer_cast<ConcurrentConnector>(Proxy().Connector()), nullptr);
    EXPECT_EQ(test::StoredScores(Url(refusing)), std::vector<int>{0});
    // Each racer starts with a 0 and the winner's is replaced, not added to, so its list is 3 and
    // not 0, 3. The stalling server waits 60 seconds and has not opened by now, so it keeps its 0
    // like the refusing one.
    EXPECT_EQ(test::StoredScores(Url(accepting)), std::vector<int>{3});
    EXPECT_EQ(test::StoredScores(Url(stalling)), std::vector<int>{0});
    EXPECT_TRUE(log_.ContainsSubstring("[WSNetProxyMgr]并发连接 url:" + Url(stalling)));
}

// A local server on a new port every run: the stored table keeps the configured endpoints only.
TEST_F(WSNetRaceTest, StoredScoresOfEndpointsNoLongerConfiguredAreDropped) {
    const std::string accepting = server_->WsUrl("");
    const std::string gone = "ws://127.0.0.1:1/8056/";
    engine::PlayerPrefs::SetString(
        WSNetProxyMgr::WeightsKey,
        json::Json{{gone, {{"url", gone}, {"idx", 0}, {"sort", {3}}}},
                   {Url(accepting), {{"url", Url(accepting)}, {"idx", 0}, {"sort", {2}}}}}
            .dump());
    UseBases({accepting});
    ConnectAndWait();
    ASSERT_TRUE(Net().IsConnected());
    EXPECT_EQ(test::StoredScores(Url(accepting)), (std::vector<int>{2, 3}));
    const json::Json stored =
        json::Json::parse(engine::PlayerPrefs::GetString(WSNetProxyMgr::WeightsKey));
    EXPECT_FALSE(stored.contains(gone)) << stored.dump();
    EXPECT_EQ(stored.size(), 1u);
}

TEST_F(WSNetRaceTest, SecondSocketToOpenScoresOneTheWinnerTwoAndTheRestIsClosed) {
    const std::string late = ExtraServerBase(300ms);
    const std::string accepting = server_->WsUrl("");
    const std::string stalling = ExtraServerBase(60s);
    UseBases({late, accepting, stalling});
    ConnectAndWait();
    ASSERT_EQ(Net().CurrentUrl(), Url(accepting));
    // The selection ends with the first open socket while the race goes on, so the late result has
    // to be pumped for separately.
    ASSERT_TRUE(Pump([&] { return test::StoredScores(Url(late)) == std::vector<int>{1}; }));
    // A sole opener keeps 3; once a second one opens, the winner stands at 2 and the second at 1.
    EXPECT_EQ(test::StoredScores(Url(accepting)), std::vector<int>{2});
    EXPECT_EQ(test::StoredScores(Url(stalling)), std::vector<int>{0});
    auto race = std::dynamic_pointer_cast<ConcurrentConnector>(Proxy().Connector());
    ASSERT_NE(race, nullptr);
    // Nothing is pending although the stalling server has not answered: the second success ends
    // the race and drops the rest.
    EXPECT_EQ(race->PendingCount(), 0u);
    EXPECT_EQ(race->SuccessCount(), 2);
    // The late socket was closed by the race, not handed over.
    EXPECT_EQ(Net().CurrentUrl(), Url(accepting));
}

TEST_F(WSNetRaceTest, EveryEndpointFailingInARaceReportsNoSocket) {
    UseBases({RefusingBase(), RefusingBase()});
    ConnectAndWait();
    EXPECT_EQ(Net().State(), NetState::Exception);
    EXPECT_TRUE(events_.Saw(AppMsg::NetException));
    EXPECT_TRUE(log_.Contains("[WSNetProxyMgr]全部连接失败!"));
    EXPECT_TRUE(log_.Contains("触发连接失败的事件!"));
}

// One drop: how many seconds of engine time after the race the connection is lost, and whether the
// next connect should race.
struct DropCase {
    float secondsAfterRace;
    bool races;
};

class RaceAfterDrop : public WSNetRaceTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(RaceAfterDrop, RacesAgainOnlyWhenTheLastRaceIsOlderThanFiveMinutes) {
    UseBases({server_->WsUrl("")});
    ConnectAndWait();
    ASSERT_TRUE(Net().IsConnected());
    eng().StepSeconds(GetParam().secondsAfterRace, 1.0f);
    ASSERT_TRUE(server_->CloseSession(1, 1001, "gone"));
    ASSERT_TRUE(Pump([&] { return Net().State() == NetState::Closed; }));
    ASSERT_TRUE(Proxy().IsChosenDropped());
    ConnectAndWait();
    EXPECT_TRUE(Net().IsConnected());
    const bool raced =
        std::dynamic_pointer_cast<ConcurrentConnector>(Proxy().Connector()) != nullptr;
    EXPECT_EQ(raced, GetParam().races);
    EXPECT_FALSE(Proxy().IsChosenDropped());
}

// The limit is 300 seconds: at 100 the learned order is used, at 400 a new race is run.
INSTANTIATE_TEST_SUITE_P(WSNetRace, RaceAfterDrop,
                         ::testing::Values(DropCase{100, false}, DropCase{400, true}));

TEST_F(WSNetRaceTest, OneAfterAnotherTriesBestFirstAndScoresTheThirdTriedFive) {
    const std::string first = RefusingBase();
    const std::string second = RefusingBase();
    const std::string third = server_->WsUrl("");
    engine::PlayerPrefs::SetString(
        WSNetProxyMgr::WeightsKey,
        json::Json{{Url(first), {{"url", Url(first)}, {"idx", 0}, {"sort", {9}}}},
                   {Url(second), {{"url", Url(second)}, {"idx", 0}, {"sort", {5}}}},
                   {Url(third), {{"url", Url(third)}, {"idx", 0}, {"sort", {0}}}}}
            .dump());
    UseBases({third, second, first});
    ConnectAndWait();  // the first connect of a run races: 9 0, 5 0, 0 3
    ASSERT_EQ(test::StoredScores(Url(third)), (std::vector<int>{0, 3}));
    // Closing by hand and connecting again brings the one-after-another strategy, which works from
    // the sums left by the race: 9, 5 and 3.
    Net().Close();

    ConnectAndWait();
    ASSERT_TRUE(Net().IsConnected());
    auto oneByOne = std::dynamic_pointer_cast<SequentialConnector>(Proxy().Connector());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_EQ(oneByOne->OrderedUrls(),
              (std::vector<std::string>{Url(first), Url(second), Url(third)}));
    // The failed tries add nothing, as first's list shows; third opens on the third try and gets 5
    // appended, moving its sum from 3 to 8.
    EXPECT_EQ(test::StoredScores(Url(third)), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(test::StoredScores(Url(first)), (std::vector<int>{9, 0}));
}

TEST_F(WSNetRaceTest, OneAfterAnotherGivesTheFirstTriedNoScoreWhenItOpens) {
    const std::string accepting = server_->WsUrl("");
    UseBases({RefusingBase(), accepting});
    ConnectAndWait();
    Net().Close();
    ConnectAndWait();
    // After the race the sums are 0 and 3, so accepting is tried first although it is configured
    // second. It opens at once, which confirms the order, so the stored 3 stands alone.
    ASSERT_NE(std::dynamic_pointer_cast<SequentialConnector>(Proxy().Connector()), nullptr);
    EXPECT_EQ(Net().CurrentUrl(), Url(accepting));
    EXPECT_EQ(test::StoredScores(Url(accepting)), std::vector<int>{3});
}

TEST_F(WSNetRaceTest, OneAfterAnotherReportsNoSocketWhenEveryTryFails) {
    const std::string accepting = ExtraServerBase();
    UseBases({accepting, RefusingBase()});
    ConnectAndWait();
    Net().Close();
    // The server accepts during the race and stops before the second connect, so the endpoint with
    // the best score fails as well.
    ExtraServer(0).Stop();
    events_.ids.clear();
    ConnectAndWait();
    EXPECT_EQ(Net().State(), NetState::Exception);
    EXPECT_TRUE(events_.Saw(AppMsg::NetException));
    EXPECT_TRUE(log_.Contains("[WSNetProxyMgr]轮询连接错误: 全部连接失败!"));
    auto oneByOne = std::dynamic_pointer_cast<SequentialConnector>(Proxy().Connector());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_EQ(oneByOne->OrderedUrls().size(), 2u);
}

TEST_F(WSNetRaceTest, ReplacedSelectionIsStoppedAndItsLateResultIgnored) {
    const std::string stalling = ExtraServerBase(60s);
    const std::string accepting = ExtraServerBase(200ms);
    UseBases({stalling, accepting});
    ASSERT_TRUE(Net().Connect([] {}));
    // This extra reference keeps the first race alive after the manager has moved on, so its state
    // can still be read.
    auto firstRace = Proxy().Connector();
    Net().Close();  // leaves the selection running
    ConnectAndWait();
    EXPECT_TRUE(Net().IsConnected());
    EXPECT_NE(Proxy().Connector(), firstRace);
    EXPECT_EQ(Net().CurrentUrl(), Url(accepting));
    EXPECT_EQ(firstRace.use_count(), 1);  // dropped by the racer
    // The first connect of a run races, so the static cast is valid here.
    EXPECT_TRUE(std::static_pointer_cast<ConcurrentConnector>(firstRace)->IsStopped());
}

}  // namespace
}  // namespace pelorim
