/*
 * Runs ChannelMgr against a recording channel: the tests call the manager, play the native side's
 * answers through Post and compare the calls, callbacks, toasts and stored values that result.
 * Answers go into ChannelDispatcher's queue and reach the manager at the next Frame(), while
 * refusals and replaced requests answer inside the call. Toasts and loading overlays come back
 * over AppMsgDispatcher, and an overlay's timeout runs only when a test calls its action. Tests
 * that need server values add a LoginModel first.
 */
#include "framework/net/channel_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_facade.h"
#include "framework/core/dispatchers.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/net/protocol/purchase_records.h"
#include "framework/ui/module_mgr.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/recording_channel.h"
#include "tests/support/scripted_random.h"

namespace pelorim {
namespace {

// A channel with a rewarded video that is loaded or not; it records the advert calls.
class AdChannel : public test::RecordingChannel {
  public:
    bool videoLoaded = true;
    bool isPreLoadVideoAdSuccess(const std::string&) override { return videoLoaded; }
    // Only records the call: videoLoaded stays as it is, so a test decides itself when the preload
    // has succeeded.
    void preLoadVideoAd(const std::string& key) override {
        calls.push_back("preLoadVideoAd(" + key + ")");
    }
    void showVideoAd(const std::string& key, int32_t viewId) override {
        calls.push_back("showVideoAd(" + key + "," + std::to_string(viewId) + ")");
    }
    void showInterstitialAd(const std::string& key) override {
        calls.push_back("showInterstitialAd(" + key + ")");
    }
    void share(const std::string& json) override { calls.push_back("share(" + json + ")"); }
};

class ChannelMgrTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        TimerMgr::Instance()->Init();
        channel_ = std::make_shared<AdChannel>();
        // Set before the manager's Init and StartUp, so that whatever they ask of the channel goes
        // to the recording one.
        Channel::Set(channel_);
        mgr_ = ChannelMgr::Instance();
        mgr_->Init();
        mgr_->StartUp();
        auto* app = AppMsgDispatcher::Instance();
        // any_cast by value throws std::bad_any_cast if the payload is not exactly a std::string,
        // so a changed payload type does not pass unnoticed. The overlay listener below does the
        // same with DelayedAction.
        app->AddListener(AppMsg::ShowChannelToast,
                         Listener<std::any>(this, [this](const std::any& a) {
                             toasts_.push_back(std::any_cast<std::string>(a));
                         }));
        app->AddListener(AppMsg::ShowGameLoadingUIFor,
                         Listener<std::any>(this, [this](const std::any& a) {
                             overlays_.push_back(std::any_cast<DelayedAction>(a));
                         }));
    }

    // Puts the raw id straight on the dispatcher with a std::string payload, bypassing the
    // callback receiver. The default text serves ids whose content the test does not look at.
    void Post(uint32_t id, std::string text = "talvero") {
        ChannelDispatcher::Instance()->Dispatch(id, std::any(std::move(text)));
    }
    // Registers the model and fills its loginData; basic and conf are left for the test to
    // emplace. The returned reference is good for as long as ModuleMgr holds the model.
    LoginModel& AddLoginModel() {
        auto model = std::make_shared<LoginModel>();
        ModuleMgr::Instance()->AddModel(LoginModel::Name, model);
        model->loginData.emplace();
        return *model;
    }

    std::shared_ptr<AdChannel> channel_;
    ChannelMgr* mgr_ = nullptr;
    std::vector<std::string> toasts_;
    std::vector<DelayedAction> overlays_;
};

// Whatever the native side sends after a video started, the caller hears exactly once, and true
// only when the reward arrived before anything ended the request.
TEST_F(ChannelMgrTest, AVideoRequestEndsOnceAndIsTrueOnlyOnTheReward) {
    struct Case {
        const char* name;
        std::vector<uint32_t> callbacks;
        bool result;
    };
    const std::vector<Case> cases = {
        {"rewarded then closed",
         {ChannelRawMsg::OnVideoAdRewarded, ChannelRawMsg::OnVideoAdClosed},
         true},
        {"closed without reward",
         {ChannelRawMsg::OnVideoAdOpen, ChannelRawMsg::OnVideoAdClosed},
         false},
        {"failed to load",
         {ChannelRawMsg::OnVideoAdFaiToLoaded, ChannelRawMsg::OnVideoAdClosed},
         false},
        {"closed, then a late reward",
         {ChannelRawMsg::OnVideoAdClosed, ChannelRawMsg::OnVideoAdRewarded},
         false},
        {"two rewards", {ChannelRawMsg::OnVideoAdRewarded, ChannelRawMsg::OnVideoAdRewarded}, true},
    };
    for (const Case& c : cases) {
        // Declared per case because the callback keeps a reference to it; the Frame() below has to
        // finish the request before it goes out of scope.
        std::vector<bool> heard;
        mgr_->ShowVideoAd([&](bool ok) { heard.push_back(ok); });
        EXPECT_TRUE(heard.empty()) << c.name << ": nothing before the native side answers";
        // Both callbacks are queued before the one drain, so their order alone decides. For
        // "closed, then a late reward" the close answers false and clears the request, and the
        // reward finds nothing left to answer.
        for (uint32_t id : c.callbacks) Post(id);
        Frame();
        EXPECT_EQ(heard, std::vector<bool>{c.result}) << c.name;
        EXPECT_FALSE(mgr_->IsVideoPending()) << c.name;
    }
    EXPECT_TRUE(channel_->Called("showVideoAd(RewardVideo_fs_mediation,0)"));
    EXPECT_TRUE(toasts_.empty());
}

TEST_F(ChannelMgrTest, AVideoThatIsNotLoadedIsRefusedAtOnceWithTheToast) {
    channel_->videoLoaded = false;
    std::vector<bool> heard;
    mgr_->ShowVideoAd([&](bool ok) { heard.push_back(ok); });
    // The answer arrives inside ShowVideoAd, without a frame. The refusal also starts a preload,
    // which gives a later request its chance.
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(toasts_, std::vector<std::string>{ChannelMgr::VideoNotLoadedText});
    EXPECT_TRUE(channel_->Called("preLoadVideoAd(RewardVideo_fs_mediation)"));
    EXPECT_FALSE(channel_->Called("showVideoAd(RewardVideo_fs_mediation,0)"));
    EXPECT_TRUE(overlays_.empty()) << "no overlay for a refused request";
}

TEST_F(ChannelMgrTest, TheOverlaysTimeOutShowsItsToastAndTheRequestWaitsForTheVideo) {
    std::vector<bool> heard;
    mgr_->ShowVideoAd([&](bool ok) { heard.push_back(ok); });
    ASSERT_EQ(overlays_.size(), 1u);
    EXPECT_EQ(overlays_[0].waitTime, ChannelMgr::VideoOverlaySeconds);
    // Plays the clock running out. The timeout only shows the toast; it must not answer the
    // caller, since the video may still open and be rewarded.
    overlays_[0].action();
    EXPECT_EQ(toasts_, std::vector<std::string>{ChannelMgr::VideoFailedText});
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(mgr_->IsVideoPending());
    // The video opens late and is watched to the end.
    Post(ChannelRawMsg::OnVideoAdOpen);
    Post(ChannelRawMsg::OnVideoAdRewarded);
    Post(ChannelRawMsg::OnVideoAdClosed);
    Frame();
    EXPECT_EQ(heard, std::vector<bool>{true}) << "a late video still rewards, once";

    // A request that times out and then fails to load hears false.
    std::vector<bool> second;
    mgr_->ShowVideoAd([&](bool ok) { second.push_back(ok); });
    overlays_.back().action();
    EXPECT_TRUE(second.empty());
    Post(ChannelRawMsg::OnVideoAdFaiToLoaded);
    Frame();
    EXPECT_EQ(second, std::vector<bool>{false});

    // A newer request ends a pending one.
    mgr_->ShowVideoAd([&](bool ok) { second.push_back(ok); });
    std::vector<bool> third;
    mgr_->ShowVideoAd([&](bool ok) { third.push_back(ok); });
    EXPECT_EQ(second, (std::vector<bool>{false, false})) << "replaced by a newer request";
    Post(ChannelRawMsg::OnVideoAdRewarded);
    Frame();
    EXPECT_EQ(third, std::vector<bool>{true});
}

TEST_F(ChannelMgrTest, AWatcherHearsWhenTheVideoBecomesReadyAndTheCheckThenStops) {
    channel_->videoLoaded = false;
    std::vector<bool> heard;
    mgr_->WatchVideoReady([&](bool ready) { heard.push_back(ready); });
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_TRUE(mgr_->IsVideoCheckOn());
    const size_t preloads = std::count(channel_->calls.begin(), channel_->calls.end(),
                                       "preLoadVideoAd(RewardVideo_fs_mediation)");
    EXPECT_EQ(preloads, 1u);
    // 24 frames of 0.25 s make 6 s, long enough for the check to come round and preload again
    // without calling the watcher.
    for (int i = 0; i < 24; ++i) Frame(0.25f);
    EXPECT_EQ(heard.size(), 1u) << "still loading: only preloads";
    EXPECT_GT(std::count(channel_->calls.begin(), channel_->calls.end(),
                         "preLoadVideoAd(RewardVideo_fs_mediation)"),
              1);
    channel_->videoLoaded = true;
    for (int i = 0; i < 24; ++i) Frame(0.25f);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_FALSE(mgr_->IsVideoCheckOn());
    mgr_->UnwatchVideoReady();
    mgr_->WatchVideoReady([&](bool ready) { heard.push_back(ready); });
    EXPECT_EQ(heard, (std::vector<bool>{false, true, true})) << "already ready";
}

TEST_F(ChannelMgrTest, ATimedEventIsSentUpToItsCapAndOnlyOnce) {
    mgr_->StartTimedEvent("at_cap");
    mgr_->StartTimedEvent("over_cap");
    mgr_->StartTimedEvent("cancelled");
    // 0.5 s is measured as 500 ms for all three events, so a cap of 500 still passes and 499
    // refuses. The later caps of 1e9 rule out the cap as the reason why nothing is sent.
    Frame(0.5f);
    mgr_->EndTimedEvent("at_cap", 500, true);
    mgr_->EndTimedEvent("over_cap", 499, true);
    mgr_->CancelTimedEvent("cancelled");
    mgr_->EndTimedEvent("cancelled", 1e9, true);
    mgr_->EndTimedEvent("at_cap", 1e9, true);
    mgr_->EndTimedEvent("never_started", 1e9, true);
    EXPECT_EQ(channel_->calls, std::vector<std::string>{"event(at_cap,500)"});
    EXPECT_FALSE(mgr_->HasTimedEvent("over_cap")) << "a refused end still forgets the start";

    mgr_->StartTimedEvent("instant");
    mgr_->EndTimedEvent("instant", 1e9, true);
    EXPECT_EQ(channel_->calls.size(), 1u) << "no elapsed time, nothing sent";
}

TEST_F(ChannelMgrTest, TheInterstitialDrawFollowsTheServersPercentage) {
    EXPECT_TRUE(mgr_->CanShowInterstitial()) << "without a login model";
    LoginModel& login = AddLoginModel();
    test::ScriptedRandom random;
    // IDP 0 must leave these three in the queue for the IDP 100 round, where even the highest draw
    // of 1.0 passes.
    for (double draw : {0.0, 0.5, 1.0}) random.Push(draw);
    login.loginData->basic.emplace().IDP = 0;
    EXPECT_FALSE(mgr_->CanShowInterstitial());
    EXPECT_EQ(random.requests().size(), 0u) << "IDP 0 never draws";
    login.loginData->basic->IDP = 100;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(mgr_->CanShowInterstitial()) << "IDP 100, draw " << i;
    login.loginData->basic->IDP = 50;
    // The limit is inclusive: at IDP 50 a draw of 0.5 counts as 50 and passes, 0.51 counts as 51
    // and is refused. Both come out next only because the three earlier draws are used up.
    random.Push(0.5);
    random.Push(0.51);
    EXPECT_TRUE(mgr_->CanShowInterstitial());
    EXPECT_FALSE(mgr_->CanShowInterstitial());
}

TEST_F(ChannelMgrTest, AShownInterstitialCallsBackTrueOnceWhenItCloses) {
    std::vector<bool> heard;
    // No login model is present here, so the draw lets the advert through. The second close finds
    // the callback already gone.
    mgr_->TryShowInterstitial(AdPlacementNames::Task, [&](bool ok) { heard.push_back(ok); });
    EXPECT_TRUE(channel_->Called("showInterstitialAd(Interstitial_fs_task)"));
    Post(ChannelRawMsg::OnInterstitialAdClose);
    Post(ChannelRawMsg::OnInterstitialAdClose);
    Frame();
    EXPECT_EQ(heard, std::vector<bool>{true});

    AddLoginModel().loginData->basic.emplace().IDP = 0;
    mgr_->ShowCloseInterstitial([&](bool ok) { heard.push_back(ok); });
    EXPECT_EQ(heard, (std::vector<bool>{true, false})) << "a refused draw answers at once";
}

TEST_F(ChannelMgrTest, TheAttributionChannelIsStoredAndReportedUnlessOrganic) {
    std::vector<std::string> reported;
    mgr_->SetUserStatusReporter([&](const std::string& name, const std::string& value) {
        reported.push_back(name + "=" + value);
    });
    // Organic in any mix of case and the empty text are treated alike: they must leave neither a
    // stored key nor a report.
    for (const char* text : {"OrGaNiC", "organic", ""}) Post(ChannelRawMsg::OnSdkChannel, text);
    Frame();
    EXPECT_FALSE(PrefsUtil::HasKey(ChannelMgr::SdkChannelKey));
    EXPECT_TRUE(reported.empty());
    Post(ChannelRawMsg::OnSdkChannel, "facebook");
    Frame();
    EXPECT_EQ(PrefsUtil::ReadString(ChannelMgr::SdkChannelKey), "facebook");
    EXPECT_EQ(reported, std::vector<std::string>{"sdkChannel=facebook"});
}

TEST_F(ChannelMgrTest, ShareTextsTakeOnlyTheirTwoPlaceholders) {
    EXPECT_EQ(ChannelMgr::FormatShareText("on {0}! code {1}, again {1}", "pel", "AB12"),
              "on pel! code AB12, again AB12");
    // A missing closing brace leaves the text untouched: "{0 {" and the final "{1" are copied as
    // they are, where std::format would reject the pattern.
    EXPECT_EQ(ChannelMgr::FormatShareText("{2} {x} {} {0 { {1", "pel", "AB12"),
              "{2} {x} {} {0 { {1")
        << "other placeholders stay as written and nothing throws";

    LoginModel& login = AddLoginModel();
    login.loginData->conf.emplace().share_links.emplace();
    login.loginData->conf->share_links->whatsapp = "https://w/";
    login.loginData->conf->share_links->more = "https://m/";
    // true picks the first of the three texts. "white {0} {1} {2} " becomes "white pel AB12 {2} ",
    // and each configured link follows with AB12 appended.
    mgr_->SetShareTextSource([] { return ShareTexts{"white {0} {1} {2} ", "black", "trial"}; });
    mgr_->Share("AB12", true);
    EXPECT_TRUE(channel_->Called(
        R"(share({"whatsapp":"white pel AB12 {2} https://w/AB12","more":"white pel AB12 {2} https://m/AB12"}))"));
    EXPECT_TRUE(channel_->Called("event(share)"));
}

TEST_F(ChannelMgrTest, AnAdEventGoesToTheCoreSdkAndAsTypeSdkEvent) {
    mgr_->SendAdEvent("talvero", "video", "", "wheel", "impression", 0);
    EXPECT_TRUE(channel_->Called("event(video_sdk_impression,talvero)"));
    EXPECT_TRUE(log_.Contains("[ChannelMgr]SendAdEvent:video_sdk_impression | talvero"));
}

// A purchase record is re-posted typed; a text that is not one is dropped, and its content (a
// purchase token) never reaches the log.
TEST_F(ChannelMgrTest, PurchaseCallbacksAreRepostedTypedAndBadTextsAreDroppedUnlogged) {
    std::vector<data::IapPurchaseData> heard;
    // Listens on the ChannelMsg id, not the ChannelRawMsg one that Post uses; the manager sits
    // between the two and turns JSON text into a record.
    ChannelDispatcher::Instance()->AddListener(
        ChannelMsg::OnBillingIapPurchased, Listener<std::any>(this, [&](const std::any& a) {
            heard.push_back(std::any_cast<data::IapPurchaseData>(a));
        }));
    Post(ChannelRawMsg::OnBillingIapPurchased,
         R"({"purchaseData":"secret-token","dataSignature":"sig","packageName":"p"})");
    Post(ChannelRawMsg::OnBillingIapPurchased, "not json secret-token-2");
    // One frame hands the raw text to the manager, the next delivers the record it posted while
    // handling it.
    Frame();
    Frame();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].purchaseData, "secret-token");
    EXPECT_FALSE(log_.ContainsSubstring("secret-token-2"));
    EXPECT_TRUE(log_.ContainsSubstring("onBillingIapPurchased: not a record"));
}

}  // namespace
}  // namespace pelorim
