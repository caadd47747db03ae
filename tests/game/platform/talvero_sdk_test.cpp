/*
 * Drives the publisher SDK wrapper, its channel and its controller against a simulated native
 * plugin, and checks what comes out: the Java calls made, the analytics events the channel
 * records, the toasts and the consume confirmations. Native answers arrive on later frames, so a
 * test makes a call, steps Frame() and only then looks at the result. Consuming a purchase also
 * needs the login state that GoOnline sets. The second fixture adds the info model and a
 * controller that each test starts by hand, so that the channel can be chosen first.
 */
#include "game/platform/talvero_sdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/format.h"
#include "framework/app/app_facade.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/net_const.h"
#include "framework/core/session.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/module_mgr.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/platform/talvero_channel.h"
#include "game/platform/talvero_sdk_ctrl.h"
#include "tests/game/platform/plessor_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim::test {
namespace {

// The publisher channel over the simulated native SDK, with the channel's analytics recorded.
class RecordingTalveroChannel : public TalveroChannel {
  public:
    std::vector<std::string> events;
    // Does not forward to the base class: an event ends here as "key,value", in call order. Tests
    // that compare the whole vector therefore also catch an extra or repeated event.
    void onEventParam(const std::string& key, const std::string& value) override {
        events.push_back(key + "," + value);
    }
};

class TalveroSDKTest : public PlessorTest {
  protected:
    void SetUp() override {
        PlessorTest::SetUp();
        auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
        auto* singletons = engine::GameObject::Create(FrameObjectsTable::EngineSingletonName);
        singletons->transform()->SetParent(root->transform(), false);
        FrameObjects().FrameRoot = root;
        FrameObjects().EngineSingleton = singletons;
        plugin();
        channel_ = std::make_shared<RecordingTalveroChannel>();
        channel_->InitName();
        Channel::Set(channel_);
        ChannelMgr::Instance()->Init();
        // Toast text has to travel as std::string. any_cast throws std::bad_any_cast when the
        // payload holds another type, a string literal's const char* included.
        AppMsgDispatcher::Instance()->AddListener(
            AppMsg::ShowChannelToast, Listener<std::any>(this, [this](const std::any& a) {
                toasts_.push_back(std::any_cast<std::string>(a));
            }));
        // The consume confirmations as the purchase controllers hear them.
        WSNetDispatcher::Instance()->AddListener(
            std::string(proto::S2C_consume_IAP_item::TypeName),
            WSNetDispatcher::Handler(this, [this](const NetMessage& m) {
                // A cast to a reference throws std::bad_cast if another message type is dispatched
                // under this name, so a mismatch cannot pass unnoticed.
                const auto& reply = dynamic_cast<const proto::S2C_consume_IAP_item&>(*m);
                // The suffix depends on IsMadeOnDevice(), which tells a confirmation composed
                // locally from one the server sent. A missing product id shows as an empty string.
                consumed_.push_back(engine::Format(
                    "{0} x{1} status {2}{3}", reply.data->productId.value_or(""), reply.data->count,
                    reply.data->status, m->IsMadeOnDevice() ? ", made on the device" : ""));
            }));
    }
    // Only the login flag follows the argument; the socket and the network answer yes in both
    // cases. GoOnline(false) thus means "logged out on a working connection", and the tests that
    // log in end with it so as not to leave the flag on.
    void GoOnline(bool on) {
        OnlineState().IsLoggedIn = on;
        OnlineState().IsSocketConnected = [] { return true; };
        NetConst().NetAvailableAnswer = [] { return true; };
    }
    // Fills in just the two ids; the other fields keep their defaults.
    static PlessorSDKPurchasedItem Item(std::string id, std::string order) {
        PlessorSDKPurchasedItem item;
        item.itemID = std::move(id);
        item.sdkOrderID = std::move(order);
        return item;
    }
    // A running total, not the calls since the last look. Where earlier steps may have made the
    // same call, take a baseline first.
    size_t JavaCalls(const std::string& method) { return java().CallsTo(method).size(); }

    std::shared_ptr<RecordingTalveroChannel> channel_;
    std::vector<std::string> toasts_;
    std::vector<std::string> consumed_;  // "<productId> x<count> status <status>"
};

TEST_F(TalveroSDKTest, InitSetsTheFlagFromTheNativeAnswer) {
    TalveroSDK::InitSDK();
    EXPECT_FALSE(TalveroSDK::IsInitialized()) << "the answer comes on a later frame";
    Frame();
    EXPECT_TRUE(TalveroSDK::IsInitialized());
    EXPECT_TRUE(Logged("[TalveroSDK]InitSDK"));

    // The flag is true at this point, so the second round shows that a failed answer clears it and
    // does not merely leave it unset.
    plugin().settings().initSucceeds = false;
    TalveroSDK::Init();
    Frame();
    EXPECT_FALSE(TalveroSDK::IsInitialized());
    EXPECT_TRUE(Logged("[TalveroSDK]init failed: "));
}

// Neither InitSDK nor Login runs here, so no item list has been fetched. The SDK and the channel
// are both tried as entry points, and each refusal must leave one IAP_err event and one toast.
TEST_F(TalveroSDKTest, AnUnknownItemIdFailsWithoutANativeCall) {
    TalveroSDK::StartPayment("iap_unknown");
    channel_->clickInAppBtn("iap_other");
    EXPECT_EQ(JavaCalls("startPayment"), 0u);
    EXPECT_EQ(channel_->events,
              (std::vector<std::string>{"IAP_err,iap_unknown", "IAP_err,iap_other"}));
    EXPECT_EQ(toasts_, (std::vector<std::string>{"Payment Failed", "Payment Failed"}));
    EXPECT_TRUE(Logged("[TalveroSDK]StartPayment: I don't have that id iap_unknown"));
}

// After a login the item list is known; a payment goes out with an order id of its own, and the
// bought item comes back through the unconsumed-items report and is consumed once online.
TEST_F(TalveroSDKTest, APaymentAfterLoginIsConsumedAndConfirmedLocallyAsTheServerWould) {
    PlessorSDKPaymentItemDetails details;
    details.itemID = "iap_gems";
    // Set before Login, so that the simulated SDK already has the item when the list is fetched.
    plugin().settings().paymentItems = {details};
    TalveroSDK::InitSDK();
    TalveroSDK::Login();
    Frame();
    Frame();
    // An assertion, because with an empty list the payment below would be refused as an unknown id
    // and the later checks would mislead.
    ASSERT_EQ(TalveroSDK::PaymentItemDetails().size(), 1u);

    // Has to precede the payment: the bought item is consumed as soon as it is reported, and
    // consuming is refused while logged out.
    GoOnline(true);
    channel_->clickInAppBtn("iap_gems");
    ASSERT_EQ(JavaCalls("startPayment"), 1u);
    // Frames for the chain of purchase, unconsumed-items report and consumption to finish.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(plugin().consumed().size(), 1u);
    // One entry with count 1 and status 0, marked as made on the device: the purchase listeners
    // get the same message type a server reply would use.
    EXPECT_EQ(consumed_, std::vector<std::string>{"iap_gems x1 status 0, made on the device"});
    EXPECT_EQ(channel_->events, std::vector<std::string>{"IAP_succeed,iap_gems"});
    EXPECT_TRUE(toasts_.empty());
    GoOnline(false);
}

TEST_F(TalveroSDKTest, TwoItemsOfOneIdAreBothConsumedAndOfflineNothingIs) {
    // Same item id, different order ids. Treating the item id as the key of a purchase would
    // consume one of the two and lose the other.
    const std::vector<PlessorSDKPurchasedItem> items = {Item("iap_gems", "o1"),
                                                        Item("iap_gems", "o2")};
    GoOnline(false);
    TalveroSDK::BatchConsumePurchase(items);
    EXPECT_EQ(JavaCalls("consumePurchase"), 0u);
    EXPECT_TRUE(Logged("[TalveroSDK]BatchConsumePurchase Fail: AppGlobal.IsLoginSucceed is False"));

    GoOnline(true);
    // The very same list is offered again: the refused attempt must not have marked the items as
    // handled, so the count goes from 0 to 2.
    TalveroSDK::BatchConsumePurchase(items);
    EXPECT_EQ(JavaCalls("consumePurchase"), 2u);
    Frame();
    EXPECT_EQ(consumed_, (std::vector<std::string>{"iap_gems x1 status 0, made on the device",
                                                   "iap_gems x1 status 0, made on the device"}));
    EXPECT_EQ(channel_->events,
              (std::vector<std::string>{"IAP_succeed,iap_gems", "IAP_succeed,iap_gems"}));
    GoOnline(false);
}

TEST_F(TalveroSDKTest, OrderIdsDifferWithinOneTick) {
    std::set<std::string> ids;
    // No Frame() runs between the calls, so the engine clock stands still and an id built from it
    // alone would repeat. The set drops duplicates; a size of 5 means all five differ.
    for (int i = 0; i < 5; ++i) ids.insert(TalveroSDK::NextOrderId());
    EXPECT_EQ(ids.size(), 5u);
}

TEST_F(TalveroSDKTest, TheChannelsAdvertCallsReachThePublisherSdk) {
    TalveroSDK::InitSDK();
    Frame();
    plugin().settings().hasInterstitial = false;
    EXPECT_TRUE(channel_->isPreLoadIntersititialAd("Interstitial_fs_close"))
        << "true whatever the publisher answers";
    // As the return value is true either way, the log line is what proves that the native side was
    // really asked and answered False.
    EXPECT_TRUE(Logged("[TalveroSDK]HasInterstitial: call hasInterstitial False"));
    plugin().settings().hasRewardedVideo = false;
    // Unlike the interstitial query, this one passes the native answer on, so both answers are
    // tried.
    EXPECT_FALSE(channel_->isPreLoadVideoAdSuccess("RewardVideo_fs_mediation"));
    plugin().settings().hasRewardedVideo = true;
    EXPECT_TRUE(channel_->isPreLoadVideoAdSuccess("RewardVideo_fs_mediation"));
    EXPECT_TRUE(Logged("[TalveroSDK]HasRewardedVideo: call hasRewardedVideo True"));
}

// The whole road of a rewarded video on the publisher channel: the ad facade asks, the simulated
// native SDK plays it, its listener answers through the channel's callbacks, and the caller hears
// once: true when watched to the end, false when skipped.
TEST_F(TalveroSDKTest, ARewardedVideoWatchedGrantsOnceAndASkippedOneNothing) {
    TalveroSDK::InitSDK();
    Frame();
    for (bool toEnd : {true, false}) {
        plugin().settings().videoPlaysToEnd = toEnd;
        std::vector<bool> heard;
        ChannelMgr::Instance()->ShowVideoAd([&](bool ok) { heard.push_back(ok); });
        for (int i = 0; i < 4; ++i) Frame();
        // Comparing with a one-element vector checks the value and the number of calls together.
        // For a skipped video the caller must still hear false once; an empty vector would fail.
        EXPECT_EQ(heard, std::vector<bool>{toEnd}) << "played to the end: " << toEnd;
    }
    // Counted over both passes of the loop: the impression is reported once per video shown,
    // whether it was watched or skipped.
    EXPECT_EQ(std::count(channel_->events.begin(), channel_->events.end(),
                         "video_sdk_impression,talvero"),
              2);
}

class TalveroSDKCtrlTest : public TalveroSDKTest {
  protected:
    void SetUp() override {
        TalveroSDKTest::SetUp();
        info_ = std::make_shared<InfoModel>();
        // Registered before any controller starts; the test keeps its own pointer to change the
        // model's data later.
        ModuleMgr::Instance()->AddModel(InfoModel::Name, info_);
    }
    // Makes a fresh controller on each call. Dispose() the previous one before calling again, as
    // the channel test does, so that two controllers do not answer the same message.
    void StartCtrl() {
        ctrl_ = std::make_shared<TalveroSDKCtrl>();
        ctrl_->Construct();
        ctrl_->Init();
    }
    size_t Count(const std::string& name) {
        size_t n = 0;
        // The checks on the arguments come first because args[0] may only be read when there is
        // one, and as text only when it is text.
        for (const auto& call : java().CallsTo("logCustomEvent"))
            if (!call.args.empty() && call.args[0].IsText() && call.args[0].AsText() == name) ++n;
        return n;
    }

    std::shared_ptr<InfoModel> info_;
    std::shared_ptr<TalveroSDKCtrl> ctrl_;
};

TEST_F(TalveroSDKCtrlTest, TheLaunchStageStartsTheSdkOnlyOnThePublisherChannel) {
    auto other = std::make_shared<RecordingChannel>();
    other->InitName();
    Channel::Set(other);
    StartCtrl();
    // Stage 0 is the one that starts the SDK on the publisher channel, so it is used here to show
    // that another channel ignores it. The payload is an int32_t, as in the dispatches below.
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::StageSwitched, std::any(int32_t{0}));
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby);
    EXPECT_FALSE(Logged("[TalveroSDK]InitSDK"));
    EXPECT_EQ(JavaCalls("logCustomEvent"), 0u);
    ctrl_->Dispose();

    Channel::Set(channel_);
    StartCtrl();
    // Stages 1 and 2 must not start the SDK even on the right channel; only the switch to 0 below
    // does.
    for (int32_t stage : {1, 2})
        AppMsgDispatcher::Instance()->Dispatch(AppMsg::StageSwitched, std::any(stage));
    EXPECT_FALSE(Logged("[TalveroSDK]InitSDK"));
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::StageSwitched, std::any(int32_t{0}));
    EXPECT_TRUE(Logged("[TalveroSDK]InitSDK"));
    Frame();
    ASSERT_TRUE(TalveroSDK::IsInitialized());

    // Baseline: initialization may already have fetched, so the re-login is checked as exactly one
    // call more.
    const size_t fetches = JavaCalls("fetchUnconsumedPurchasedItems");
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::ReloginSucceeded);
    EXPECT_EQ(JavaCalls("fetchUnconsumedPurchasedItems"), fetches + 1)
        << "fetched after a re-login";
    ctrl_->Dispose();
}

TEST_F(TalveroSDKCtrlTest, TheGiftsSwitchIsReportedOnEnteringTheLobbyAndOnEachChange) {
    StartCtrl();
    // The test has put nothing into the info model yet, and the switch is then reported as False,
    // without an open duration.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby);
    EXPECT_EQ(Count("gifts_switch"), 1u);
    EXPECT_EQ(Count("gifts_switch_open_duration"), 0u);
    EXPECT_TRUE(
        Logged("[TalveroSDK]SendCustomEvent: call logCustomEvent key: gifts_switch value: False"));

    // The model changes before the message goes out, since the message carries no value and the
    // controller has to read the new one from the model. With the switch on, the open duration is
    // reported as well, so its count goes from 0 to 1.
    info_->infoData.basic.emplace().gifts_switch = true;
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GiftsSwitchChanged);
    EXPECT_EQ(Count("gifts_switch"), 2u);
    EXPECT_EQ(Count("gifts_switch_open_duration"), 1u);
    EXPECT_TRUE(
        Logged("[TalveroSDK]SendCustomEvent: call logCustomEvent key: gifts_switch value: True"));
    // The expected text stops before the number, so the check does not depend on the duration
    // itself.
    EXPECT_TRUE(Logged("[TalveroSDKCtrl]TalveroRedeemEvent: gifts_switch_open_duration "));
    ctrl_->Dispose();
}

}  // namespace
}  // namespace pelorim::test
