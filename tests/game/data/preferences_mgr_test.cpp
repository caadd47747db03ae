/*
 * Follows a change to the player's record from its setter to the upload message. A setter that
 * really changes a value fires its events and queues the key; a timer or a flush drains the queue
 * into UploadData and raises the version. The manager runs offline here, so each send fails and
 * the message stays readable afterwards. Most tests therefore log in with a record, make changes,
 * let time pass or flush, and compare the whole message.
 */
#include "game/data/preferences_mgr.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_model.h"
#include "framework/net/preferences_store.h"
#include "framework/ui/module_mgr.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

using json::Json;

// The manager made, initialised and started as the manager list does, offline, with a login
// reply that the test fills.
class PreferencesMgrTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        FrameworkAppConfig().IsWeakNetworkEnabled = false;
        // The timers must be ready before the manager starts, as its periodic uploads run on them.
        TimerMgr::Instance()->Init();
        auto* modules = ModuleMgr::Instance();
        auto login = std::make_shared<LoginModel>();
        // The module manager shares ownership of the model; this raw pointer only lets tests fill
        // the reply.
        login_ = login.get();
        modules->AddModel(LoginModel::Name, login);
        modules->AddModel(InfoModel::Name, std::make_shared<InfoModel>());
        // Both models are added before the modules are initialised, and the manager comes after
        // them because it loads from the login model.
        modules->InitModule();
        mgr_ = PreferencesMgr::Instance();
        mgr_->Init();
        mgr_->StartUp();
    }

    void Login(const Json& preferences) {
        // Starts from a fresh reply, so balances set by an earlier login are gone as well.
        login_->loginData.emplace();
        login_->loginData->preferences = preferences;
        mgr_->LoadFromLogin();
    }

    // Steps the game clock past the slow period.
    void PastSlowTick() {
        // 25 frames of 0.1 s make 2.5 s, past the slow interval of 2 s.
        for (int i = 0; i < 25; ++i) Frame(0.1f);
    }

    LoginModel* login_ = nullptr;
    PreferencesMgr* mgr_ = nullptr;
};

TEST_F(PreferencesMgrTest, TheLoginRecordIsTakenWithoutUploadAndAnnounced) {
    int ready = 0;
    CtrlMsgDispatcher::Instance()->AddListener(
        CtrlMsg::PreferencesReady, Listener<std::any>(this, [&](const std::any&) { ++ready; }));
    // Filled by hand because Login() sets only the preferences. The reply has no record, so coin
    // 500 and level 1 are the defaults, while the balances come from the basic section.
    login_->loginData.emplace();
    login_->loginData->basic.emplace();
    login_->loginData->basic->USD = 12.5;
    login_->loginData->basic->credit = 300;
    mgr_->LoadFromLogin();
    EXPECT_EQ(ready, 1);
    ASSERT_NE(mgr_->GetPreferences(), nullptr);
    EXPECT_EQ(mgr_->GetCoin(), 500.0);
    EXPECT_EQ(mgr_->GetLevel(), 1);
    EXPECT_EQ(mgr_->GetBigCoin(), BigInteger("0"));
    EXPECT_EQ(mgr_->GetUsd(), 12.5);
    EXPECT_EQ(mgr_->GetCredit(), 300);
    EXPECT_EQ(mgr_->GetAccCredit(), 0) << "the login balance is no rise";

    // The coin text is larger than 64 bits can hold and has to survive unchanged. The explicit
    // null for date replaces its default empty text.
    Login(Json{{"level", 4}, {"_coin", "98765432109876543210"}, {"date", nullptr}});
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(mgr_->GetLevel(), 4);
    EXPECT_EQ(mgr_->GetBigCoin().ToString(), "98765432109876543210");
    EXPECT_FALSE(mgr_->GetDate().has_value());
    PastSlowTick();
    EXPECT_TRUE(mgr_->UploadData().empty()) << "nothing is uploaded for a loaded record";
    EXPECT_EQ(mgr_->GetDataVer(), 0);

    Login(Json::array({1, 2}));
    EXPECT_EQ(mgr_->GetLevel(), 1) << "a reply whose record is not an object gives the defaults";
    EXPECT_TRUE(log_.ContainsSubstring("[PreferencesMgr]LoadFromLogin: "));
}

TEST_F(PreferencesMgrTest, ARealChangeFiresTheTypedEventThenThePlainOneOnce) {
    Login(Json::object());
    std::vector<std::string> order;
    std::vector<std::pair<int32_t, int32_t>> values;
    TypedDataChangeDispatcher<int32_t>::Instance()->AddListener(
        PreferencesKeys::highScore,
        TypedDataChangeDispatcher<int32_t>::ListenerType(this, [&](ValueChange<int32_t>* c) {
            // Old and new value are copied out during the call, so the test does not rely on the
            // change object afterwards.
            order.push_back("typed");
            values.emplace_back(c->OldValue, c->NewValue);
        }));
    DataChangeDispatcher::Instance()->AddListener(
        PreferencesKeys::highScore, DataChangeDispatcher::ListenerType(
                                        this, [&](const std::any&) { order.push_back("plain"); }));

    // 0 is already the default high score, so this is no change.
    mgr_->SetHighScore(0);
    EXPECT_TRUE(order.empty()) << "the present value fires nothing";
    EXPECT_EQ(mgr_->SlowListCount(), 0u) << "and queues nothing";

    mgr_->SetHighScore(120);
    EXPECT_EQ(order, (std::vector<std::string>{"typed", "plain"}));
    EXPECT_EQ(values, (std::vector<std::pair<int32_t, int32_t>>{{0, 120}}));
    EXPECT_EQ(mgr_->GetHighScore(), 120);
    EXPECT_EQ(mgr_->GetPreferences()->highScore, 120);
    EXPECT_EQ(mgr_->SlowListCount(), 1u);
}

TEST_F(PreferencesMgrTest, EqualValuesOfEveryKindChangeNothing) {
    // Each value below equals the stored one in its own way: 007 and 7 are the same number, 0.1
    // reads back as the same float, and iapEmail, isPath_day and coin are set to their defaults.
    Login(Json{{"bindEmail_day", "a@b.c"}, {"_coin", "007"}, {"gpCash", 0.1}});
    int events = 0;
    auto count = [&](const char* key) {
        DataChangeDispatcher::Instance()->AddListener(
            key, DataChangeDispatcher::ListenerType(this, [&](const std::any&) { ++events; }));
    };
    for (const char* key :
         {PreferencesKeys::bindEmail_day, PreferencesKeys::iapEmail, PreferencesKeys::_coin,
          PreferencesKeys::gpCash, PreferencesKeys::isPath_day, PreferencesKeys::coin})
        count(key);
    mgr_->SetBindEmailDay(std::string("a@b.c"));
    mgr_->SetIapEmail(std::nullopt);
    mgr_->SetBigCoin(BigInteger("7"));
    mgr_->SetGpCash(0.1f);
    mgr_->SetIsPathDay(true);
    mgr_->SetCoin(500.0);
    EXPECT_EQ(events, 0);
    mgr_->SetIapEmail(std::string(""));
    mgr_->SetBigCoin(BigInteger("8"));
    EXPECT_EQ(events, 2) << "an empty text is not null; 8 is not 7";
    EXPECT_EQ(mgr_->GetPreferences()->_coin, "8");
}

TEST_F(PreferencesMgrTest, SetsBetweenTicksUploadOneKeyWithTheLastValue) {
    Login(Json::object());
    // The three sets leave one key in the message, holding the last value, 4.
    mgr_->SetLevel(2);
    mgr_->SetLevel(3);
    mgr_->SetLevel(4);
    mgr_->SetBigAccCoin(BigInteger("55"));
    PastSlowTick();
    // Offline, so the data stays in the message after the attempt, with the raised version (raised
    // again by every fast tick after the slow one, as each attempt fails).
    EXPECT_EQ(mgr_->UploadData(),
              (Json{{"level", 4}, {"_acc_coin", "55"}, {"data_ver", mgr_->GetDataVer()}}));
    // Only a lower bound, since the number of failed attempts after the slow tick depends on
    // timing.
    EXPECT_GE(mgr_->GetDataVer(), 1);
    EXPECT_EQ(mgr_->SlowListCount(), 0u);
}

TEST_F(PreferencesMgrTest, ACollectionSavedTwiceGoesUpOnceWithItsContentAtDrain) {
    Login(Json::object());
    // A reference to the live list: pushing to it queues nothing until the save call.
    auto& list = mgr_->GetCardMakeUpList();
    list.push_back(4);
    mgr_->SaveCardMakeUpList();
    list.push_back(9);
    mgr_->SaveCardMakeUpList();
    // Added after the last save and still uploaded, because the queue holds the key and reads the
    // list when it is drained.
    list.push_back(11);
    mgr_->GetProps()[PropType::Skip] = 3;
    mgr_->SaveProps();
    mgr_->FlushAll();
    EXPECT_EQ(mgr_->UploadData(),
              (Json{{"cardMakeUpList", {4, 9, 11}}, {"props", {{"Skip", 3}}}, {"data_ver", 1}}));
}

TEST_F(PreferencesMgrTest, WithNothingQueuedNothingIsSentAndTheVersionStays) {
    Login(Json{{"data_ver", 6}});
    // A slow tick, a flush and a direct send all find nothing to upload. Raising the version for
    // an empty message would break the expected 6.
    PastSlowTick();
    mgr_->FlushAll();
    mgr_->SendPending();
    EXPECT_TRUE(mgr_->UploadData().empty());
    EXPECT_EQ(mgr_->GetDataVer(), 6);
}

TEST_F(PreferencesMgrTest, WhileSendsFailTheVersionRisesAtEveryTickAndTheDataStays) {
    Login(Json{{"data_ver", 6}});
    mgr_->SetExp(10);
    mgr_->FlushAll();
    EXPECT_EQ(mgr_->GetDataVer(), 7);
    EXPECT_EQ(mgr_->UploadData(), (Json{{"exp", 10}, {"data_ver", 7}}));
    // The size is that of the compact text {"exp":10,"data_ver":7}, which has 23 characters.
    EXPECT_TRUE(
        log_.Contains("[PreferencesMgr]Kept C2S_preferences keys: exp,data_ver | 23 bytes"));
    // Nothing new is queued, but the kept message is tried again, and each attempt takes a new
    // version: 6 to 7, then 8.
    mgr_->FlushAll();
    EXPECT_EQ(mgr_->GetDataVer(), 8);
    EXPECT_EQ(mgr_->UploadData().at("data_ver"), 8);
    EXPECT_EQ(mgr_->GetPreferences()->data_ver, 8);
}

TEST_F(PreferencesMgrTest, FlushAllDrainsTheFastListFirstSoTheSlowValueWins) {
    Login(Json::object());
    // The slow list is filled first on purpose, so the result depends on drain order and not on
    // call order. The fast list writes level 9, then the slow list overwrites it with 5.
    mgr_->QueueChange("level", 5);
    mgr_->QueueUrgentChange("level", 9);
    mgr_->QueueUrgentChange("exp", 1);
    mgr_->FlushAll();
    EXPECT_EQ(mgr_->UploadData(), (Json{{"level", 5}, {"exp", 1}, {"data_ver", 1}}));
}

TEST_F(PreferencesMgrTest, TheFastTimerDrainsOnlyItsOwnList) {
    Login(Json::object());
    EXPECT_FLOAT_EQ(mgr_->SyncIntervals().slow, 2.0f);
    EXPECT_FLOAT_EQ(mgr_->SyncIntervals().fast, AppConst().FrameInterval() + 0.1f);
    mgr_->QueueUrgentChange("exp", 3);
    mgr_->SetLevel(2);
    // 0.3 s is enough for the fast interval but far short of the slow 2 s. Version 1 shows that a
    // single send was attempted.
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_EQ(mgr_->UploadData(), (Json{{"exp", 3}, {"data_ver", 1}}));
    EXPECT_EQ(mgr_->SlowListCount(), 1u);
}

TEST_F(PreferencesMgrTest, GoingToTheBackgroundFlushesAtOnce) {
    Login(Json::object());
    mgr_->SetVipUIOpen(1);
    // No frame is stepped afterwards, so the flush has to happen inside the dispatch; a paused app
    // may get no further tick.
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::ApplicationPause, true);
    EXPECT_EQ(mgr_->SlowListCount(), 0u);
    EXPECT_EQ(mgr_->UploadData(), (Json{{"vipUIOpen", 1}, {"data_ver", 1}}));
}

TEST_F(PreferencesMgrTest, TheFrameworkWorksOnThisRecordOnceTheManagerExists) {
    ASSERT_EQ(PreferencesStore::Get(), mgr_);
    // The store is reachable as soon as the manager exists, but it has no record until a login has
    // been loaded.
    EXPECT_FALSE(PreferencesStore::Get()->HasRecord());
    Login(Json{{"offline_timestamp", 40}, {"level", 3}});
    PreferencesStore* store = PreferencesStore::Get();
    EXPECT_EQ(store->GetOfflineTimestamp(), 40);
    // Store and manager work on the same record, so a write through one is read through the other.
    store->SetOfflineTimestamp(90);
    EXPECT_EQ(mgr_->GetOfflineTimestamp(), 90);
    store->GetNetTimers().Put("t", std::make_shared<NetTimerData>());
    // Put changes only the map; this call queues it for upload.
    store->SaveNetTimers();
    store->FlushAll();
    EXPECT_TRUE(mgr_->UploadData().at("netTimers").contains("t"));
    EXPECT_EQ(store->RecordJson().at("level"), 3);
    // Normalising fills missing keys with their defaults, here coin 500, and gives nothing for a
    // value that is not an object.
    EXPECT_EQ(store->NormalizeRecord(Json{{"level", 2}})->at("coin"), 500.0);
    EXPECT_FALSE(store->NormalizeRecord(Json(5)).has_value());

    mgr_->DisposeBefore();
    mgr_->Dispose();
    EXPECT_NE(PreferencesStore::Get(), mgr_) << "a disposed manager is no longer the record";
}

}  // namespace
}  // namespace pelorim::test
