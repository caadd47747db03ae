/*
 * Runs the Android channel against a simulated plugin that answers in place of the Java side. A
 * test changes the plugin's settings, calls the channel, and checks direct results at once;
 * results that come later are collected by listeners and read after a few frames. The Java runtime
 * records the calls made, which lets the tests check that a method was there to take them. Runtime
 * and plugin are set up before the channel is created, and all tests share that order through the
 * fixture.
 */
#include "game/platform/channel_simulated_plugin.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/native/java_runtime.h"
#include "engine/native/native_messenger.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/json_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/subscription.h"
#include "framework/net/channel.h"
#include "framework/net/channel_callback_api.h"
#include "game/platform/channel_android.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

using engine::native::JavaRuntime;
using Heard = std::vector<std::pair<uint32_t, std::string>>;

// The Android channel on a device without a phone: the simulated channel object answers it, and
// its later answers reach the listeners of the channel callbacks.
class ChannelSimulatedPluginTest : public test::FrameworkTest {
  protected:
    // The runtime is attached and the plugin installed before Channel::Init creates the Android
    // channel, so the channel finds its counterpart from the first call. The log is cleared last,
    // which lets tests expect zero errors without counting lines from the set-up.
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        FrameworkAppConfig().PackageName = "com.example.app";
        CryptoKeys::Set("DevZysiOuiEea174", "DexIcmeRzhNr3739");
        JavaRuntime::Get().SetAttached(true);
        engine::native::NativeMessenger::Get();
        plugin_ = &ChannelSimulatedPlugin::Install();
        Channel::Init(std::make_shared<AndroidChannel>());
        log_.Clear();
    }
    // The cast is unchecked and relies on SetUp having made an AndroidChannel the current one. A
    // test that puts another kind of channel in place must not use this.
    AndroidChannel& channel() { return static_cast<AndroidChannel&>(Channel::Current()); }
    // Returns a reference to the plugin's own settings, so a change counts for the calls made
    // after it, even though the channel already exists.
    ChannelSimulatedPlugin::Settings& settings() { return plugin_->settings(); }

    // Listens to every channel callback id; the payload as text.
    void Listen() {
        // Walks the ids as one unbroken range with both ends included. A callback whose id lies
        // outside it goes unheard, so these two names have to remain the lowest and highest ids of
        // interest.
        for (uint32_t id = ChannelRawMsg::OnSdkChannel; id <= ChannelRawMsg::OnBillingIapPurchased;
             ++id)
            subs_.push_back(ChannelDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(this, [this, id](const std::any& a) {
                    // Stays empty for a payload that is not exactly a std::string, bool or
                    // int32_t. The pointer form of any_cast gives null on a mismatch instead of
                    // throwing, so the three attempts can simply follow one another.
                    std::string text;
                    if (auto* s = std::any_cast<std::string>(&a)) text = *s;
                    if (auto* b = std::any_cast<bool>(&a)) text = *b ? "true" : "false";
                    if (auto* n = std::any_cast<int32_t>(&a)) text = std::to_string(*n);
                    heard_.emplace_back(id, text);
                })));
    }
    // What the listeners hear within a few frames.
    Heard Drain() {
        // Four frames is a fixed allowance, not a wait for completion. A message that took longer
        // would be missing here and turn up in the next Drain().
        for (int frame = 0; frame < 4; ++frame) Frame();
        // Takes the list and leaves an empty one behind, so each result holds only what was heard
        // since the previous call.
        return std::exchange(heard_, {});
    }

    // Points at the object whose reference Install() returns; the fixture does not delete it.
    ChannelSimulatedPlugin* plugin_ = nullptr;
    // Kept as a member so that the subscriptions outlive Listen(), which creates them.
    std::vector<Subscription> subs_;
    Heard heard_;
};

TEST_F(ChannelSimulatedPluginTest, DeviceQueriesAnswerFromTheSettings) {
    auto& s = settings();
    s.lang = "pt-BR";
    // Also decides the sealing check at the end of this test: 31 is above 23, so the device is
    // expected to do the work.
    s.sdkInt = 31;
    s.pg = "com.example.app.dev";
    s.ver = "2.3.4";
    s.verCode = 234;
    s.aid = "A-1";
    s.debug = false;
    s.buildType = 3;
    s.networkAvailable = false;
    s.country = "BR";
    s.adWords = "utm_source=x";
    s.videoReady = false;
    s.billingReady = false;
    // Keyed by product id. A product that is not listed answers with an empty text, as the
    // iap_unknown row expects.
    s.prices = {{"iap_gem", "R$5"}};
    s.originalPrices = {{"iap_gem", "R$9"}};
    // The rows run in order, and that matters for the advert words: they are read once, then
    // cleared and read again as empty. Numbers and flags are compared as text, so false reads "0"
    // and true "1".
    const std::pair<std::function<std::string()>, std::string> cases[] = {
        {[&] { return channel().lang(); }, "pt-BR"},
        {[&] { return channel().dev_fac(); }, "sim"},
        {[&] { return std::to_string(channel().sdk_int()); }, "31"},
        {[&] { return channel().pg(); }, "com.example.app"},  // a development id
        {[&] { return channel().ver(); }, "2.3.4"},
        {[&] { return std::to_string(channel().ver_code()); }, "234"},
        {[&] { return channel().aid(); }, "A-1"},
        {[&] { return channel().umid(); }, "A-1"},
        {[&] { return std::to_string(channel().debug()); }, "0"},
        {[&] { return std::to_string(int(channel().buildType())); }, "3"},
        {[&] { return channel().network(); }, "wifi"},
        {[&] { return std::to_string(channel().isNetworkAvailable()); }, "0"},
        {[&] { return channel().getCountry(); }, "BR"},
        {[&] { return channel().getAppName(); }, "Pelorim"},
        {[&] { return channel().getAdWords(); }, "utm_source=x"},
        {[&] { return (channel().clearAdWords(), channel().getAdWords()); }, ""},
        {[&] { return std::to_string(channel().isPreLoadVideoAdSuccess("k")); }, "0"},
        {[&] { return std::to_string(channel().isPreLoadIntersititialAd("k")); }, "1"},
        {[&] { return std::to_string(channel().isBillingInitSuccess()); }, "0"},
        {[&] { return channel().getBillingProductPrice("iap_gem"); }, "R$5"},
        {[&] { return channel().getBillingProductOriginalPrice("iap_gem"); }, "R$9"},
        {[&] { return channel().getBillingProductPrice("iap_unknown"); }, ""},
    };
    // The row number is printed on failure, since the lambdas have no name to report.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].first(), cases[i].second) << i;
    EXPECT_EQ(Channel::GetChannelType(), ChannelType::LocalDebug);  // decided before the change

    // From sdk 23 the device seals texts itself; what it sealed opens again, garbage does not.
    const std::string sealed = channel().encryptedString("/p/cache", "secret", "k");
    // Proves that the text was sealed by the device and not by the C++ side, which would leave no
    // such call in the record.
    EXPECT_EQ(JavaRuntime::Get().CallsTo("pel_encryptedString").size(), 1u);
    EXPECT_NE(sealed, "secret");
    EXPECT_EQ(channel().decryptedString("/p/cache", sealed, "k"), "secret");
    // Checked before the garbage text is tried, so the count covers only the round trip that has
    // to succeed.
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
    // A failed opening gives no value at all, which keeps it apart from a text that is really
    // empty.
    EXPECT_EQ(channel().decryptedString("/p/cache", "not sealed", "k"), std::nullopt);
}

TEST_F(ChannelSimulatedPluginTest, EveryCallOfTheChannelReachesAMethod) {
    auto& c = channel();
    // An entry belongs here only if it makes exactly one Java call, because the number of recorded
    // calls is compared with the length of this list. The onFBEvent overloads are listed
    // separately for that reason.
    const std::function<void()> calls[] = {
        [&] { c.imsi(); },
        [&] { c.idfa(); },
        [&] { c.hash(); },
        [&] { c.os_ver(); },
        [&] { c.channel(); },
        [&] { c.dev_model(); },
        [&] { c.getFirebaseToken(); },
        [&] { c.firebaseIsLogin(); },
        [&] { c.firebaseSignOut(); },
        [&] { c.accountKitTokenCheck("t"); },
        [&] { c.facebookLogin(); },
        [&] { c.googleLogin(); },
        [&] { c.sendUID("u"); },
        [&] { c.directorInitSuccess(); },
        [&] { c.hideSplashPage(); },
        [&] { c.feedback("m@x.test"); },
        [&] { c.copy("a", "b"); },
        [&] { c.share("{}"); },
        [&] { c.toast("t"); },
        [&] { c.openAppInGooglePlay(); },
        [&] { c.updateApp("{}"); },
        [&] { c.setAdConfig("{}"); },
        [&] { c.setAdLimitConfig("{}"); },
        [&] { c.setIntstitlAdInterval(30); },
        [&] { c.preLoadInterstitialAd("k"); },
        [&] { c.showInterstitialAd("k"); },
        [&] { c.preLoadVideoAd("k"); },
        [&] { c.showVideoAd("k", 0); },
        [&] { c.showBannerAdView(); },
        [&] { c.hideBannerAdView(); },
        [&] { c.showCenterBannerAd(); },
        [&] { c.hideCenterBannerAd(); },
        [&] { c.openFyber(); },
        [&] { c.openIronsource(); },
        [&] { c.openTayjor(); },
        [&] { c.openAppInGooglePlayByPg("p"); },
        [&] { c.openWebPage("https://example.test/"); },
        [&] { c.openApp("p"); },
        [&] { c.onEvent("k"); },
        [&] { c.onEventParam("k", "v"); },
        [&] { c.onEventValue("k", 1, true); },
        [&] { c.onProfileSignIn("i"); },
        [&] { c.setPlayerLevel(2); },
        [&] { c.startLevel("1"); },
        [&] { c.finishLevel("1"); },
        [&] { c.failLevel("1"); },
        [&] { c.onFBEvent("k"); },
        [&] { c.onFBEvent("k", 1.5); },
        [&] { c.onFBEvent("k", std::string("v")); },
        [&] { c.onFBEvent("k", 1.0, "{}"); },
        [&] { c.vibrate(10, 1); },
        [&] { c.virateCancel(); },
        [&] { c.onAppsFlyerEvent("k", "v"); },
        [&] { c.clickInAppBtn("iap_gem"); },
        [&] { c.clickSubscribeBtn("subs_vip"); },
        [&] { c.queryPurchaseHistory(); },
        [&] { c.queryBillingProductDetails(data::ProductDetailsData{}); },
        [&] { c.queryBillingPurchaseHistory(); },
        [&] { c.launchBillingFlow("iap_gem"); },
        [&] { c.reportError("e"); },
    };
    JavaRuntime::Get().ClearCalls();
    for (const auto& call : calls) call();
    const auto made = JavaRuntime::Get().calls();
    EXPECT_EQ(made.size(), std::size(calls));
    // A recorded call counts as reached only if the plugin had a method to take it; the method
    // name is printed for one that did not.
    for (const auto& m : made) EXPECT_TRUE(m.reached) << m.method;
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(ChannelSimulatedPluginTest, AdvertsAreAnsweredOnALaterFrame) {
    using M = ChannelRawMsg;
    // One advert situation: the settings to apply, the call to make, and the callback ids in the
    // order they must arrive.
    struct Case {
        const char* name;
        bool ready;
        bool watched;
        std::function<void()> call;
        std::vector<uint32_t> heard;
    } cases[] = {
        {"video watched",
         true,
         true,
         [&] { channel().showVideoAd("RewardVideo_x", 0); },
         {M::OnVideoAdOpen, M::OnVideoAdRewarded, M::OnVideoAdClosed}},
        {"video skipped",
         true,
         false,
         [&] { channel().showVideoAd("RewardVideo_x", 0); },
         {M::OnVideoAdOpen, M::OnVideoAdClosed}},
        {"no video",
         false,
         true,
         [&] { channel().showVideoAd("RewardVideo_x", 0); },
         {M::OnVideoAdFaiToLoaded, M::OnVideoAdClosed}},
        {"video loaded",
         true,
         true,
         [&] { channel().preLoadVideoAd("RewardVideo_x"); },
         {M::OnVideoAdLoadStart, M::OnVideoAdLoaded}},
        {"interstitial",
         true,
         true,
         [&] { channel().showInterstitialAd("Inter_x"); },
         {M::OnInterstitialAdOpen, M::OnInterstitialAdClose}},
        {"no interstitial",
         false,
         true,
         [&] { channel().showInterstitialAd("Inter_x"); },
         {M::OnInterstitialAdFailedToLoad, M::OnInterstitialAdClose}},
    };
    Listen();
    // The network name is the payload expected with all of these callbacks, so a wrong payload
    // fails a row even when the ids are right.
    settings().adNetwork = "talvero";
    for (const Case& c : cases) {
        // One flag drives both kinds of advert, so a row needs no separate value for
        // interstitials.
        settings().videoReady = settings().interstitialReady = c.ready;
        // Separates the first two rows: a video watched to the end gives open, rewarded, closed; a
        // skipped one gives open and closed without the reward.
        settings().videoWatchedToEnd = c.watched;
        c.call();
        // A caller may still be in the middle of its own work when it asks for an advert, so the
        // answer has to wait for a frame.
        EXPECT_TRUE(heard_.empty()) << c.name;  // never inside the call
        Heard expected;
        for (uint32_t id : c.heard) expected.emplace_back(id, "talvero");
        // Compares ids, payloads and order together. Draining also empties the list, which the
        // check for silence in the next row depends on.
        EXPECT_EQ(Drain(), expected) << c.name;
    }
}

TEST_F(ChannelSimulatedPluginTest, APurchasePostsTheStoreResultThenThePurchase) {
    Listen();
    // The product decides which callback follows the result code: iap_gem_1 leads to
    // OnBillingIapPurchased, subs_vip further down to OnBillingSubscribePurchased.
    channel().launchBillingFlow("iap_gem_1");
    Heard heard = Drain();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0],
              (std::pair<uint32_t, std::string>{ChannelRawMsg::OnBillingPurchasesResult, "0"}));
    EXPECT_EQ(heard[1].first, ChannelRawMsg::OnBillingIapPurchased);
    // A one-off purchase comes in two layers: the outer object names the package, and its
    // purchaseData is a text that holds JSON again and has to be parsed separately.
    const auto iap = JsonUtil::FromJson<data::IapPurchaseData>(heard[1].second);
    EXPECT_EQ(iap.packageName, "com.example.app");
    const auto bought = JsonUtil::FromJson<data::PurchaseData>(iap.purchaseData.value_or(""));
    EXPECT_EQ(bought.productId, "iap_gem_1");
    EXPECT_TRUE(bought.orderId.has_value());

    // A subscription is held afterwards: the purchase history reports it.
    channel().launchBillingFlow("subs_vip");
    heard = Drain();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].first, ChannelRawMsg::OnBillingSubscribePurchased);
    // A subscription has no outer layer; its payload is parsed directly as the purchase.
    const auto sub = JsonUtil::FromJson<data::PurchaseData>(heard[1].second);
    EXPECT_EQ(sub.productId, "subs_vip");
    // The second purchase must get an order id of its own.
    EXPECT_NE(sub.orderId, bought.orderId);
    channel().queryPurchaseHistory();
    // The history has to repeat the same JSON text that the purchase delivered, character for
    // character.
    EXPECT_EQ(Drain(), (Heard{{ChannelRawMsg::OnHandlePurchase, heard[1].second}}));

    // A cancelled purchase: only the result code, so the waiting overlay closes.
    settings().billingResultCode = ChannelSimulatedPlugin::kBillingUserCanceled;
    channel().launchBillingFlow("iap_gem_1");
    // The single entry shows that no purchase message follows. The code arrives as a number, which
    // Listen() turns into the text "1".
    EXPECT_EQ(Drain(), (Heard{{ChannelRawMsg::OnBillingPurchasesResult, "1"}}));
}

TEST_F(ChannelSimulatedPluginTest, SignInPhoneCheckAndShareAnswer) {
    Listen();
    channel().googleLogin();
    Heard heard = Drain();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, ChannelRawMsg::OnLoginBindToken);
    auto info = JsonUtil::FromJson<data::FirebaseUserInfo>(heard[0].second);
    EXPECT_TRUE(info.isSuccess);
    EXPECT_EQ(info.type, "google");
    EXPECT_EQ(info.id, "sim-account");
    // A successful sign-in is remembered by the plugin until firebaseSignOut() ends it.
    EXPECT_TRUE(channel().firebaseIsLogin());
    channel().firebaseSignOut();
    EXPECT_FALSE(channel().firebaseIsLogin());

    settings().signInSucceeds = false;
    channel().facebookLogin();
    // at(0) throws when nothing was heard, so a missing answer fails the test instead of reading
    // past the end.
    info = JsonUtil::FromJson<data::FirebaseUserInfo>(Drain().at(0).second);
    EXPECT_FALSE(info.isSuccess);
    EXPECT_EQ(info.type, "facebook");
    // A failed sign-in still reports which provider was tried, but carries no account id.
    EXPECT_FALSE(info.id.has_value());
    EXPECT_FALSE(channel().firebaseIsLogin());

    settings().shareSucceeds = false;
    // Both requests are made before any frame runs; their answers must come back in the order of
    // the calls.
    channel().accountKitTokenCheck("code");
    channel().share("{}");
    // ShareSuccess is also the message for a share that failed. Only its bool payload tells the
    // two apart, and listeners have to look at it.
    EXPECT_EQ(Drain(), (Heard{{ChannelRawMsg::OnAccountKitMobile, "13800000000"},
                              {ChannelRawMsg::ShareSuccess, "false"}}));
}

TEST_F(ChannelSimulatedPluginTest, LeavingTheGameIsRecordedAndNothingIsOpened) {
    Listen();
    channel().updateApp(R"({"version":"2.0"})");
    channel().openWebPage("https://example.test/help");
    channel().openAppInGooglePlay();
    // Has no entry of its own name: it is expected in the list as openAppInGooglePlayByPg with the
    // game's own package, com.example.app.
    channel().rate();
    channel().openApp("com.other.app");
    channel().feedback("help@example.test");
    using O = ChannelSimulatedPlugin::Opened;
    const std::vector<O> expected = {
        {"updateApp", R"({"version":"2.0"})"}, {"openWebPage", "https://example.test/help"},
        {"openAppInGooglePlay", ""},           {"openAppInGooglePlayByPg", "com.example.app"},
        {"openApp", "com.other.app"},          {"feedback", "help@example.test"},
    };
    EXPECT_EQ(plugin_->opened(), expected);
    // The engine must not have opened an address either, so openWebPage and the store calls stay
    // inside the plugin.
    EXPECT_TRUE(eng().app().openedUrls.empty());
    // These calls produce no callback, even after the frames that Drain() runs.
    EXPECT_TRUE(Drain().empty());
    EXPECT_TRUE(plugin_->sent().empty());
}

}  // namespace
}  // namespace pelorim
