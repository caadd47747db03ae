// The timers and the save-record uploads against the local game server's scripts on the in-memory
// network.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/session.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/basic_preferences_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_local_cache.h"
#include "framework/net/net_timer_ctrl.h"
#include "framework/net/net_timer_model.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "tests/support/ws_net_fixture.h"

namespace pelorim::test {
namespace {

using json::Json;
namespace Script = server::Script;

// SetUp leaves no connection open. Each test picks its own moment for GoOnline, so it can first
// check what the code does while offline.
class OnlineTest : public MemoryWSNetTest {
  protected:
    void SetUp() override {
        MemoryWSNetTest::SetUp();
        auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
        auto* singletons = engine::GameObject::Create(FrameObjectsTable::EngineSingletonName);
        singletons->transform()->SetParent(root->transform(), false);
        FrameObjects().FrameRoot = root;
        FrameObjects().EngineSingleton = singletons;
        TimerMgr::Instance()->Init();
        // BasicPreferencesMgr is a singleton that outlives a test, so a blank record is put in to
        // keep coins and queued fields of an earlier test out of this one.
        BasicPreferencesMgr::Instance()->SetCurrent(BasicPreferences{});
    }

    // Connected over ws:// and logged in.
    void GoOnline() {
        UseBases({server_->WsUrl("")});
        int opened = 0;
        // Connect only starts the attempt. The callback reports the open connection, which needs
        // the pump below before it can arrive. The helper returns void because ASSERT_TRUE leaves
        // a function with a plain return.
        ASSERT_TRUE(Net().Connect([&opened] { ++opened; }));
        ASSERT_TRUE(Pump([&] { return opened > 0; }));
        // The flag is set by hand, as no login message is exchanged in these tests.
        OnlineState().IsLoggedIn = true;
    }

    // The data of every received message of one type, in order.
    std::vector<Json> ReceivedData(const std::string& type) const {
        // Filtering by type keeps the indexes steady: at(1) is the second message of that type
        // even when others arrived in between. The list is rebuilt on each call, so it can be used
        // as a pump condition.
        std::vector<Json> out;
        for (const auto& r : server_->Received())
            if (r.type == type) out.push_back(Json::parse(r.json).at("data"));
        return out;
    }
};

// Follows timers through one whole run: refused offline, synced, added, completed by the server
// and deleted. The replies are fixed scripts, so the counts in the log are the scripted 2 and 1,
// not a tally of what was sent.
TEST_F(OnlineTest, TimersSyncAddCompleteAndDeleteWithTheServer) {
    // The second entry of the list is null on purpose. It is reported as "timers null cnt:1" while
    // srv1 beside it is still taken in.
    server_->On("C2S_timer_sync",
                Script::Reply({{"min_timeout", 60},
                               {"max_count", 30},
                               {"timers", Json::array({{{"id", "srv1"},
                                                        {"timeout", 300},
                                                        {"elapsed", 10},
                                                        {"data", {{"tag", "done"}, {"data", 1}}}},
                                                       nullptr})}}));
    server_->On("C2S_timer_add", Script::Reply({{"timer_cnt", 2}}));
    server_->On("C2S_timer_del", Script::Reply({{"timer_cnt", 1}}));
    auto model = std::make_shared<NetTimerModel>();
    ModuleMgr::Instance()->AddModel(NetTimerModel::Name, model);
    ModuleMgr::Instance()->AddCtrl(NetTimerCtrl::Name, std::make_shared<NetTimerCtrl>());
    ModuleMgr::Instance()->InitModule();
    NetTimerCtrl* ctrl = NetTimerCtrl::Instance();
    std::vector<Json> completed;
    TagMsgDispatcher::Instance()->AddListener(
        "done", TagMsgDispatcher::ListenerType(this, [&](const std::any& arg) {
            completed.push_back(std::any_cast<TimerCallBackData>(arg).data);
        }));

    // A refused send must leave nothing waiting, or its callback entry would stay behind with no
    // answer to clear it.
    EXPECT_FALSE(ctrl->SendTimerSync(nullptr, nullptr)) << "refused before the connection";
    EXPECT_EQ(ctrl->PendingSyncCount(), 0u);
    GoOnline();
    // This notice makes the ctrl send its first sync by itself. That request has null ids, while
    // the one further down names srv1.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::PreferencesReady);
    ASSERT_TRUE(Pump([&] { return ctrl->IsSynced(); }));
    EXPECT_TRUE(log_.Contains("[NetTimerCtrl] pack error,timers null cnt:1"));
    ASSERT_NE(model->FindIn("srv1", false), nullptr);
    EXPECT_EQ(ReceivedData("C2S_timer_sync").at(0), Json::parse(R"({"ids":null})"));

    bool again = false;
    std::vector<std::string> ids{"srv1"};
    ASSERT_TRUE(ctrl->SendTimerSync(&ids, [&] { again = true; }));
    ASSERT_TRUE(Pump([&] { return again; }));
    EXPECT_EQ(ReceivedData("C2S_timer_sync").at(1), Json::parse(R"({"ids":["srv1"]})"));

    // With the synced limits, 120 s is above the minimum of 60 and one held timer is below the
    // maximum of 30, so the timer goes to the server.
    NetTimerPtr timer = ctrl->AddTimer(120, TimerCallBackData{"done", "gift"}, true);
    ASSERT_FALSE(timer->isLocal);
    ASSERT_TRUE(Pump([&] { return log_.Contains("[NetTimeCtrl]time add, Current Time Cnt 2"); }));
    const Json add = ReceivedData("C2S_timer_add").at(0);
    EXPECT_EQ(add.at("id"), timer->id);
    EXPECT_EQ(add.at("timeout"), 120);
    EXPECT_EQ(add.at("data"), (Json{{"tag", "done"}, {"data", "gift"}}));

    Json out{
        {"type", "S2C_timer_out"},
        {"data", {{"id", "srv1"}, {"timeout", 300}, {"data", {{"tag", "done"}, {"data", 1}}}}}};
    // The pushed message both hands the value 1 to the "done" listener and takes srv1 out of the
    // model.
    ASSERT_TRUE(server_->Push(1, out.dump()));
    ASSERT_TRUE(Pump([&] { return completed.size() == 1; }));
    EXPECT_EQ(completed[0], Json(1));
    EXPECT_EQ(model->FindIn("srv1", false), nullptr);

    ctrl->DeleteTimer(timer->id);
    ASSERT_TRUE(Pump([&] { return log_.Contains("[NetTimeCtrl]time del,Current Time Cnt 1"); }));
    EXPECT_EQ(ReceivedData("C2S_timer_del").at(0), (Json{{"ids", {timer->id}}}));
    // Nothing is left, since srv1 went with its completion and the added timer with DeleteTimer.
    EXPECT_EQ(model->TotalCount(), 0u);
}

// The first SendPending runs offline and must keep both fields queued; the second runs online and
// sends them. SetCoin queues data_ver along with coin.
TEST_F(OnlineTest, SwitchedOffTheQueuedFieldsGoUpAndStayQueuedWhileTheSendFails) {
    auto* prefs = BasicPreferencesMgr::Instance();
    prefs->SetCoin(BigInteger("40"));
    prefs->SendPending();
    EXPECT_EQ(prefs->PendingFields(), (std::vector<std::string>{"coin", "data_ver"}));
    GoOnline();
    prefs->SendPending();
    // The queue is already empty when SendPending returns, before the server has been pumped to
    // receive anything.
    EXPECT_TRUE(prefs->PendingFields().empty());
    ASSERT_TRUE(Pump([&] { return !ReceivedData("C2S_preferences").empty(); }));
    EXPECT_EQ(ReceivedData("C2S_preferences").at(0), (Json{{"coin", "40"}, {"data_ver", 2}}));
}

// Both records have data_ver 5 and the local one wins. Against the server's copy, coin differs (99
// and 10), skins differs and goes up whole, and onlyLocal is new; level and data_ver are equal and
// stay out of the upload.
TEST_F(OnlineTest, AnEqualVersionKeepsTheLocalRecordAndSendsOnlyTheDifferingFields) {
    FrameworkAppConfig().IsWeakNetworkEnabled = true;
    LoginLocalCache::CreateCacheDirs();
    ModuleMgr::Instance()->AddCtrl(WeakNetworkCtrl::Name, std::make_shared<WeakNetworkCtrl>());
    ModuleMgr::Instance()->InitModule();
    BasicPreferences local;
    local.data_ver = 5;
    local.coin = "99";
    local.others = {{"level", 2}, {"skins", {1, 2, 3}}, {"onlyLocal", true}};
    // The current record is still blank and MergePreferences is given only the reply, so the coin
    // value 99 can come only from this saved cache.
    LoginLocalCache::SaveLocalPreferencesCache(local);
    GoOnline();

    auto reply = std::make_shared<proto::S2C_reg_login>();
    reply->ReadEnvelope(Json{
        {"type", "S2C_reg_login"},
        {"data",
         {{"preferences", {{"data_ver", 5}, {"coin", "10"}, {"level", 2}, {"skins", {1, 2}}}}}}});
    WeakNetworkCtrl::Instance()->MergePreferences(*reply);
    EXPECT_TRUE(log_.Contains("[WeakNetworkCtrl]使用客户端的Preferences为最新"));
    EXPECT_TRUE(log_.Contains("[WeakNetworkCtrl]更新服务器的Preferences"));
    // The merge writes into the reply itself, so code that reads the reply afterwards sees the
    // local values.
    EXPECT_EQ(reply->data->preferences.at("coin"), "99");
    ASSERT_TRUE(Pump([&] { return !ReceivedData("C2S_preferences").empty(); }));
    EXPECT_EQ(ReceivedData("C2S_preferences").at(0),
              (Json{{"coin", "99"}, {"skins", {1, 2, 3}}, {"onlyLocal", true}}));
    EXPECT_EQ(LoginLocalCache::ReadServerPreferencesCache()->at("coin"), "99");
}

}  // namespace
}  // namespace pelorim::test
