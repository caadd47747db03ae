/*
 * Drives the timer ctrl and model with no connection: server answers are built as messages and
 * passed straight to the ctrl's handlers, and the clock is stepped by hand. A first sync sets the
 * limits by which AddTimer keeps a timer local or gives it to the server, and seconds are counted
 * only once OnPreferencesReady has run. Local timers complete from that count and server timers
 * from a timer-out message, both through the tag dispatcher. Results are read from the model, the
 * save record, the listener's list and the log, where attempted sends show up.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/debug.h"
#include "framework/core/dispatchers.h"
#include "framework/core/time_mgr.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/basic_preferences_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/net_timer_ctrl.h"
#include "framework/net/net_timer_model.h"
#include "framework/ui/module_mgr.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

using json::Json;

// A server message of class M read from its envelope, as the connection would deliver it.
template <class M>
NetMessage Message(const std::string& dataJson, const std::string& err = "") {
    auto message = std::make_shared<M>();
    // The envelope's type is taken from M, so type and class always agree. A test for a wrong
    // message therefore passes a different M to the handler. The data text must be valid JSON, as
    // it is parsed here.
    message->ReadEnvelope(
        Json{{"type", std::string(M::TypeName)}, {"err", err}, {"data", Json::parse(dataJson)}});
    return message;
}

// A sync answer holding `count` server-held 300 s timers "S0", "S1", ...
NetMessage SyncWith(int count, int minTimeout = 60, int maxCount = 30) {
    // Starting from an array makes a count of 0 give an empty list and not null. The tag "srv"
    // differs from the fixture's "done", so these timers never add to completed_.
    Json timers = Json::array();
    for (int i = 0; i < count; ++i)
        timers.push_back({{"id", "S" + std::to_string(i)},
                          {"timeout", 300},
                          {"elapsed", 0},
                          {"data", {{"tag", "srv"}, {"data", i}}}});
    Json data{{"min_timeout", minTimeout}, {"max_count", maxCount}, {"timers", timers}};
    return Message<proto::S2C_timer_sync>(data.dump());
}

// Without a value the data is JSON null, which still counts as callback data; a timer with no
// callback data at all is a different case.
TimerCallBackData Tagged(const std::string& tag, Json value = nullptr) {
    TimerCallBackData data;
    data.tag = tag;
    data.data = std::move(value);
    return data;
}

// The two modules registered and initialised as start-up does, over a fresh save record; the
// sends find no connection and are refused.
class NetTimerTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        TimerMgr::Instance()->Init();
        Register();
    }

    // A fresh save record and fresh modules (also between the cases of one test).
    void Register() {
        // The old modules go before new ones are added under the same names, and the dispatcher is
        // cleared so that listeners of an earlier case do not see this one's completions.
        ModuleMgr::Instance()->DisposeAllModule();
        TagMsgDispatcher::Instance()->Clear();
        completed_.clear();
        BasicPreferencesMgr::Instance()->SetCurrent(BasicPreferences{});
        auto model = std::make_shared<NetTimerModel>();
        auto ctrl = std::make_shared<NetTimerCtrl>();
        // The raw pointers are usable because ModuleMgr keeps the shared ones. They are replaced
        // on each Register, so a test must not hold on to a copy from before it.
        model_ = model.get();
        ctrl_ = ctrl.get();
        ModuleMgr::Instance()->AddModel(NetTimerModel::Name, model);
        ModuleMgr::Instance()->AddCtrl(NetTimerCtrl::Name, ctrl);
        ModuleMgr::Instance()->InitModule();
        TagMsgDispatcher::Instance()->AddListener(
            "done", TagMsgDispatcher::ListenerType(this, [this](const std::any& arg) {
                completed_.push_back(std::any_cast<TimerCallBackData>(arg));
            }));
    }

    // One second of the shared scaled clock.
    void Second() { eng().StepSeconds(1.0f, 0.25f); }

    NetTimerModel* model_ = nullptr;
    NetTimerCtrl* ctrl_ = nullptr;
    std::vector<TimerCallBackData> completed_;
};

// A timer goes to the server only when it is an outlineRun timer, lasts at least the minimum and
// finds room. The edges are inclusive for time and exclusive for count: 60 s passes a minimum of
// 60, and 29 held timers leave room under 30, but 30 do not.
TEST_F(NetTimerTest, OnlyLongOutlineTimersGoToTheServerWhileItHasRoom) {
    struct Case {
        const char* name;
        int serverHeld;
        int32_t timeout;
        bool outlineRun;
        bool expectLocal;
    };
    const Case cases[] = {
        {"server full", 30, 120, true, true},
        {"below min timeout", 0, 30, true, true},
        {"at min timeout with room", 29, 60, true, false},
        {"not outlineRun", 0, 120, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh modules are needed for each case, because only the first sync fills in server
        // timers. A second sync on the same ctrl would update known ones and leave the count as it
        // was.
        Register();
        ctrl_->OnTimerSync(SyncWith(c.serverHeld));
        ASSERT_TRUE(ctrl_->IsSynced());
        NetTimerPtr timer = ctrl_->AddTimer(c.timeout, Tagged("done"), c.outlineRun);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->isLocal, c.expectLocal);
        // FindIn looks in one of the two groups only, so this also shows that the timer was filed
        // on the side its flag names.
        EXPECT_EQ(model_->FindIn(timer->id, c.expectLocal), timer);
        EXPECT_EQ(log_.Contains("[NetTimerCtrl]SendProto_TimerAdd"), !c.expectLocal);
        // A persisted local timer is also in the save record.
        EXPECT_EQ(BasicPreferencesMgr::Instance()->GetNetTimers().Contains(timer->id),
                  c.expectLocal);
        // The log outlives Register. Without clearing it, the add sent in the third case would
        // still be found in the fourth, which expects none.
        log_.Clear();
    }
}

// A 600 s outlineRun timer would suit the server under the limits used elsewhere here, so the
// missing sync alone keeps it local.
TEST_F(NetTimerTest, BeforeTheFirstSyncEveryTimerIsLocal) {
    NetTimerPtr timer = ctrl_->AddTimer(600, Tagged("done"), true);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isLocal);
    EXPECT_TRUE(log_.Contains("[NetTimerCtrl] Timer Add " + timer->ToString()));
    // rfind with position 0 can match only at the start, so this checks that the generated id
    // begins with "NetTimer".
    EXPECT_EQ(timer->id.rfind("NetTimer", 0), 0u);
}

// 120 - 70 leaves 50 s, under the minimum of 60. The same timer object changes sides, so pointers
// held by callers stay good, and the server is told to delete its copy.
TEST_F(NetTimerTest, ShorteningAServerTimerBelowTheMinimumBringsItBack) {
    ctrl_->OnTimerSync(SyncWith(0));
    NetTimerPtr timer = ctrl_->AddTimer(120, Tagged("done"), true);
    ASSERT_FALSE(timer->isLocal);
    // The add above logged its own send, which would break the check below that shortening sends
    // no new add.
    log_.Clear();

    EXPECT_TRUE(ctrl_->ExtendTimer(timer->id, -70));
    EXPECT_EQ(timer->timeout, 50);
    EXPECT_TRUE(timer->isLocal);
    EXPECT_EQ(model_->FindIn(timer->id, true), timer);
    EXPECT_EQ(model_->FindIn(timer->id, false), nullptr);
    EXPECT_TRUE(log_.Contains("[NetTimerCtrl]SendProto_TimeDel"));
    EXPECT_FALSE(log_.Contains("[NetTimerCtrl]SendProto_TimerAdd"));
}

TEST_F(NetTimerTest, ExtendingChecksTheTimerAndKeepsAtLeastOneSecond) {
    ctrl_->OnTimerSync(SyncWith(0));
    NetTimerPtr server = ctrl_->AddTimer(120, Tagged("done"), true);
    NetTimerPtr local = ctrl_->AddTimer(10, Tagged("done"), false);

    // An extension by zero succeeds without the id being known; with any other amount, here 5, an
    // unknown id fails.
    EXPECT_TRUE(ctrl_->ExtendTimer("nobody", 0));
    EXPECT_FALSE(ctrl_->ExtendTimer("nobody", 5));
    // 120 + 60 gives 180 s, still above the minimum, so the timer stays with the server.
    EXPECT_TRUE(ctrl_->ExtendTimer(server->id, 60));
    EXPECT_EQ(server->timeout, 180);
    EXPECT_FALSE(server->isLocal);
    EXPECT_TRUE(log_.Contains("[NetTimerCtrl]SendProto_TimerAdd"));

    // 10 - 100 would be -90, so the timeout is raised to 1 and the timer ends on its next counted
    // second.
    EXPECT_TRUE(ctrl_->ExtendTimer(local->id, -100));
    EXPECT_EQ(local->timeout, 1);
    // A local timer made by AddTimer is kept in the save record, so netTimers must be among the
    // fields waiting to be sent.
    EXPECT_NE(std::find(BasicPreferencesMgr::Instance()->PendingFields().begin(),
                        BasicPreferencesMgr::Instance()->PendingFields().end(), "netTimers"),
              BasicPreferencesMgr::Instance()->PendingFields().end());

    Second();
    ASSERT_EQ(completed_.size(), 0u) << "no tick before the save record was ready";
    // Counting starts here. The second stepped before this call is not made up for, and the 1 s
    // timer needs the next one to finish.
    ctrl_->OnPreferencesReady({});
    Second();
    EXPECT_EQ(completed_.size(), 1u);
    EXPECT_FALSE(ctrl_->ExtendTimer(local->id, 5)) << "a finished timer cannot be extended";
}

// Deleting a local timer clears it from the save record and sends nothing, while deleting a server
// timer also sends a delete. The local one lasts 120 s too, so only its false outlineRun keeps it
// off the server.
TEST_F(NetTimerTest, DeletingAServerTimerAlsoDeletesItOnTheServer) {
    ctrl_->OnTimerSync(SyncWith(0));
    NetTimerPtr server = ctrl_->AddTimer(120, Tagged("done"), true);
    NetTimerPtr local = ctrl_->AddTimer(120, Tagged("done"), false);
    log_.Clear();

    ctrl_->DeleteTimer(local->id);
    EXPECT_FALSE(log_.Contains("[NetTimerCtrl]SendProto_TimeDel"));
    EXPECT_FALSE(BasicPreferencesMgr::Instance()->GetNetTimers().Contains(local->id));
    ctrl_->DeleteTimer(server->id);
    EXPECT_TRUE(log_.Contains("[NetTimerCtrl]SendProto_TimeDel"));
    EXPECT_EQ(ctrl_->FindTimer(server->id), nullptr);
    EXPECT_EQ(model_->TotalCount(), 0u);
}

TEST_F(NetTimerTest, LocalTimersCompleteOnTheTagDispatcherAfterTheirSeconds) {
    // The second call must neither ask for another sync nor count twice. Double counting would
    // finish the 3 s timers within the two seconds stepped below, where completed_ is still
    // checked to be empty.
    ctrl_->OnPreferencesReady({});
    ctrl_->OnPreferencesReady({});
    EXPECT_EQ(log_.Count("[NetTimerCtrl]OnSyncTimer"), 1u) << "the sync is asked once a run";
    ctrl_->AddLocalTimer(3, Tagged("done", 7));
    // A timer without callback data runs its time and is removed like the other, but has no tag to
    // dispatch to. It ends in a log line, so two timers finish and completed_ gets one entry.
    ctrl_->AddLocalTimer(3, std::nullopt);
    EXPECT_TRUE(BasicPreferencesMgr::Instance()->GetNetTimers().empty())
        << "AddLocalTimer does not persist";

    Second();
    Second();
    EXPECT_TRUE(completed_.empty());
    Second();
    ASSERT_EQ(completed_.size(), 1u);
    EXPECT_EQ(completed_[0].data, Json(7));
    EXPECT_EQ(model_->LocalCount(), 0u);
    EXPECT_TRUE(log_.ContainsSubstring("[NetTimeCtrl] TimerComplete id=NetTimer"));
    EXPECT_TRUE(log_.Contains("[NetTimeCtrl] TimeData is not TimeCallBackData, data:"));
}

// The time since startTimeStamp is added to the saved elapsed. At 1050 that is 10 + 50 = 60, short
// of the 100 s timeout. At 1200 it would be 210 but is held at 101, one past the timeout, and the
// timer completes on the first tick.
TEST_F(NetTimerTest, OutlineTimersAreCreditedWithTheTimeTheGameWasClosed) {
    struct Case {
        int64_t syncedAt;
        int32_t expectElapsed;
        size_t completedAtFirstTick;
    };
    for (const Case& c : {Case{1050, 60, 0}, Case{1200, 101, 1}}) {
        SCOPED_TRACE(c.syncedAt);
        Register();
        auto saved = std::make_shared<NetTimerData>();
        saved->id = "saved";
        saved->outlineRun = true;
        saved->startTimeStamp = 1000;
        saved->timeout = 100;
        saved->elapsed = 10;
        saved->data = Tagged("done");
        // The timer is put straight into the save record, as if an earlier run had left it there.
        // This and the server time must be set before OnPreferencesReady.
        BasicPreferencesMgr::Instance()->GetNetTimers().Put("saved", saved);
        TimeMgr::Instance()->SetServerTime(c.syncedAt);

        ctrl_->OnPreferencesReady({});
        ctrl_->OnTimerSync(SyncWith(0));
        NetTimerPtr loaded = model_->FindIn("saved", true);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->elapsed, c.expectElapsed);
        Second();
        EXPECT_EQ(completed_.size(), c.completedAtFirstTick);
    }
}

// Server time runs on with the wall clock. The clock is moved in milliseconds and the stamp is in
// seconds, so 1000 plus one hour gives 4600.
TEST_F(NetTimerTest, ANewTimerStartsAtThePresentServerTime) {
    TimeMgr::Instance()->SetServerTime(1000);
    eng().AdvanceWallClock(3600 * 1000);
    NetTimerPtr timer = ctrl_->AddTimer(600, Tagged("done"), true);
    EXPECT_EQ(timer->startTimeStamp, 4600);
}

// Entry b has null data and is counted as broken but still kept; the null entry is counted and
// dropped. That gives 2 errors and 3 server timers out of 4 entries.
TEST_F(NetTimerTest, SyncAnswersFillServerTimersAndReportBrokenEntries) {
    const char* answer = R"({"min_timeout": 90, "max_count": 5, "timers": [
        {"id": "a", "timeout": 300, "elapsed": 20, "data": {"tag": "done", "data": 1}},
        {"id": "b", "timeout": 300, "elapsed": 0, "data": null},
        null,
        {"id": "d", "timeout": 400, "elapsed": 5, "data": {"tag": "done", "data": 4}}]})";
    int synced = 0;
    CtrlMsgDispatcher::Instance()->AddListener(
        CtrlMsg::NetTimerNotice,
        CtrlMsgDispatcher::ListenerType(this, [&](const std::any&) { ++synced; }));
    ctrl_->OnTimerSync(Message<proto::S2C_timer_sync>(answer));

    EXPECT_TRUE(log_.Contains("[NetTimerCtrl] pack error,timers null cnt:2"));
    EXPECT_EQ(ctrl_->MinTimeout(), 90);
    EXPECT_EQ(ctrl_->MaxCount(), 5);
    EXPECT_EQ(model_->ServerCount(), 3u);
    EXPECT_EQ(model_->FindIn("a", false)->elapsed, 20);
    // NetTimerNotice goes out for the first sync only. The later answer leaves the count at 1.
    EXPECT_EQ(synced, 1);
    EXPECT_TRUE(log_.Contains("[NetTimeCtrl]NetTimer Sync"));

    // Later answers only update known server timers.
    ctrl_->OnTimerSync(Message<proto::S2C_timer_sync>(
        R"({"min_timeout": 90, "max_count": 5, "timers": [
            {"id": "a", "timeout": 300, "elapsed": 200}, {"id": "new", "timeout": 300}]})"));
    EXPECT_EQ(model_->FindIn("a", false)->elapsed, 200);
    EXPECT_EQ(model_->FindIn("new", false), nullptr);
    EXPECT_EQ(synced, 1);

    // An answer with an error has its text logged.
    ctrl_->OnTimerSync(Message<proto::S2C_timer_sync>("{}", "busy"));
    EXPECT_TRUE(log_.Contains("[NetTimeCtrl] Sync Err:busy"));
}

TEST_F(NetTimerTest, TheServerCompletesItsTimersUnderTheirTag) {
    ctrl_->OnTimerSync(SyncWith(0));
    NetTimerPtr timer = ctrl_->AddTimer(120, Tagged("done", "gift"), true);
    // Without this call no seconds are counted, and elapsed would stay at 0.
    ctrl_->OnPreferencesReady({});
    for (int i = 0; i < 3; ++i) Second();
    EXPECT_EQ(timer->elapsed, 3) << "server timers are counted for display";
    EXPECT_TRUE(completed_.empty());

    Json out{{"id", timer->id}, {"timeout", 120}, {"data", {{"tag", "done"}, {"data", "gift"}}}};
    // Only this message ends the server timer. Its local count stands at 3 of 120 and plays no
    // part in the completion.
    ctrl_->OnTimerOut(Message<proto::S2C_timer_out>(out.dump()));
    ASSERT_EQ(completed_.size(), 1u);
    EXPECT_EQ(completed_[0].data, Json("gift"));
    // The model has let go of the timer, but the pointer held by the test keeps it alive, so its
    // id can still be read below.
    EXPECT_EQ(model_->FindIn(timer->id, false), nullptr);
    EXPECT_TRUE(log_.Contains("[NetTimeCtrl] TimerComplete id=" + timer->id + " timeout=120"));
}

TEST_F(NetTimerTest, CountRepliesAreLoggedAndWrongMessagesRefused) {
    ctrl_->OnTimerAdd(Message<proto::S2C_timer_add>(R"({"timer_cnt": 4})"));
    // An error does not hide the count: both the number 3 and the error text are logged.
    ctrl_->OnTimerDel(Message<proto::S2C_timer_del>(R"({"timer_cnt": 3})", "no such timer"));
    EXPECT_TRUE(log_.Contains("[NetTimeCtrl]time add, Current Time Cnt 4"));
    EXPECT_TRUE(log_.Contains("[NetTimeCtrl]time del,Current Time Cnt 3"));
    EXPECT_TRUE(log_.Contains("[NetTimeCtrl] del err:no such timer"));

    // Each handler is given a message of another class. It must log its own refusal and change
    // nothing, which is why the ctrl is still not synced at the end.
    NetMessage other = Message<proto::S2C_timer_add>("{}");
    ctrl_->OnTimerDel(other);
    ctrl_->OnTimerSync(other);
    ctrl_->OnTimerOut(other);
    ctrl_->OnTimerAdd(Message<proto::S2C_timer_del>("{}"));
    for (const char* line :
         {"[NetTimeCtrl]pack is not SC2_timer_add", "[NetTimeCtrl]pack is not S2C_timer_del",
          "[NetTimeCtrl]pack is not S2C_timer_sync", "[NetTimeCtrl]pack data is not S2C_timer_out"})
        EXPECT_TRUE(log_.Contains(line)) << line;
    EXPECT_FALSE(ctrl_->IsSynced());
}

TEST_F(NetTimerTest, TheModelRefusesNullAndRepeatedTimers) {
    EXPECT_FALSE(model_->Add(nullptr, true));
    EXPECT_TRUE(log_.Contains("[NetTimerModel] AddTimer NetTimerData is null"));
    auto timer = std::make_shared<NetTimerData>();
    timer->id = "x";
    EXPECT_TRUE(model_->Add(timer, true));
    EXPECT_TRUE(log_.Contains("添加定时器:x"));
    // The refused repeat leaves the first entry in place, as the Remove below still returns that
    // same timer.
    EXPECT_FALSE(model_->Add(timer, true));
    EXPECT_EQ(model_->Find(""), nullptr);
    EXPECT_FALSE(model_->MoveToLocal("x")) << "only server timers move";
    EXPECT_EQ(model_->Remove("x"), timer);
    EXPECT_FALSE(BasicPreferencesMgr::Instance()->GetNetTimers().Contains("x"));
}

// Both timers are due on the same tick, and the listener of the first deletes the second while
// that tick is being handled. A timer must still be in the model when its turn comes, or its
// completion is dropped. The order matters too: had the second gone first, completed_ would hold
// one entry.
TEST_F(NetTimerTest, ATimerDeletedByAnEarlierCompletionDoesNotFire) {
    ctrl_->OnPreferencesReady({});
    NetTimerPtr first = ctrl_->AddLocalTimer(1, Tagged("first"));
    NetTimerPtr second = ctrl_->AddLocalTimer(1, Tagged("done"));
    TagMsgDispatcher::Instance()->AddListener(
        "first", TagMsgDispatcher::ListenerType(
                     this, [&](const std::any&) { ctrl_->DeleteTimer(second->id); }));
    Second();
    EXPECT_TRUE(completed_.empty());
    EXPECT_EQ(model_->LocalCount(), 0u);
}

// Needs no fixture, as it works on plain data. A new timer is local, not outlineRun and has no
// callback data, which ToString prints as null.
TEST(NetTimerDataTest, TextAndJsonRoundTrip) {
    NetTimerData timer;
    timer.id = "t1";
    timer.startTimeStamp = 5;
    timer.timeout = 60;
    EXPECT_EQ(timer.ToString(),
              "id:t1 islocal:True outlineRun:False startTimeStamp:5 timeout:60 elapsed:0 "
              "data:null");
    timer.data = Tagged("done", 3);
    EXPECT_EQ(timer.ToString(),
              "id:t1 islocal:True outlineRun:False startTimeStamp:5 timeout:60 elapsed:0 "
              R"(data:{"tag":"done","data":3})");

    BasicPreferences record;
    // netTimers is optional and empty until emplace, which returns the new container so that Put
    // can follow directly. The record holds its own copy of the timer.
    record.netTimers.emplace().Put("t1", std::make_shared<NetTimerData>(timer));
    Json j = record;
    BasicPreferences back = j.get<BasicPreferences>();
    ASSERT_TRUE(back.netTimers);
    ASSERT_NE(back.netTimers->Find("t1"), nullptr);
    // Comparing the texts checks every value that ToString prints at once, the callback data
    // included.
    EXPECT_EQ(back.netTimers->Find("t1")->ToString(), timer.ToString());
}

}  // namespace
}  // namespace pelorim::test
