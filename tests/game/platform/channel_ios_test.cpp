/*
 * Exercises the iOS channel and the iOS core SDK against a table of fake native functions. A test
 * scripts answers by function name, calls the C++ method, then reads back the calls recorded in
 * the table and the lines in the captured log. Both sides meet only through the table's singleton,
 * so a name has to be scripted before the method that needs it is called. The cases cover
 * operations that are forwarded, answers that are returned, operations that stay away from the
 * table, and names without a function behind them.
 */
#include "game/platform/channel_ios.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/native/ios_functions.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/channel_callback_api.h"
#include "game/platform/sdk_core.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

using engine::native::IosFunctionTable;
using engine::native::NativeValue;

class iOSChannelTest : public test::FrameworkTest {
  protected:
    // The package name set here is the id that the pg() check expects back when the native answer
    // is com.example.app.dev.
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        FrameworkAppConfig().PackageName = "com.example.app";
    }
    // Hands out the shared table by reference, so an answer scripted here is the one the channel
    // finds without being given a table.
    IosFunctionTable& ios() { return IosFunctionTable::Get(); }
};

// Each row must lead to exactly one native call with the listed arguments, and to one log line or
// none.
TEST_F(iOSChannelTest, MappedOperationsCallTheirNativeFunctions) {
    iOSChannel channel;
    channel.Init(nullptr);
    EXPECT_EQ(channel.ChannelName(), "iOS");
    struct Case {
        // Captures the channel by reference, so a row can be run only while this test body is
        // active.
        std::function<void()> call;
        // May differ from the C++ name: showCenterBannerAd() has to arrive as
        // showCenterBannerAdView.
        const char* function;
        // The arguments as the native side receives them, not as the caller passed them.
        // showVideoAd("k", 5) must arrive as "k" and 0, and onEventValue("k", 3, true) as "k" and
        // 3 without the flag, which shows only in whether a log line is written.
        std::vector<NativeValue> args;
        const char* log;  // the whole log line, or null for none
    } cases[] = {
        {[&] { channel.sendUID("u1"); }, "sendUID", {"u1"}, "[iOSChannel]发送UID: u1"},
        {[&] { channel.directorInitSuccess(); },
         "directorInitSuccess",
         {},
         "[iOSChannel]通知客户端场景已经初始化"},
        {[&] { channel.hideSplashPage(); }, "hideSplashPage", {}, "[iOSChannel]隐藏闪屏"},
        {[&] { channel.feedback("a@b.test"); }, "feedback", {"a@b.test"}, "[iOSChannel]feedback"},
        {[&] { channel.toast("hello"); }, "toast", {"hello"}, "[iOSChannel]toast"},
        {[&] { channel.rate(); }, "rate", {}, "[iOSChannel]跳转商店App界面"},
        {[&] { channel.updateApp("{\"v\":2}"); },
         "updateApp",
         {"{\"v\":2}"},
         "[iOSChannel]updateApp"},
        {[&] { channel.preLoadInterstitialAd("k"); },
         "preLoadInterstitialAd",
         {"k"},
         "[iOSChannel]缓存插屏广告 placementKey:k"},
        {[&] { channel.showInterstitialAd("k"); },
         "showInterstitialAd",
         {"k"},
         "[iOSChannel]显示插屏广告 placementKey:k"},
        {[&] { channel.preLoadVideoAd("k"); },
         "preLoadVideoAd",
         {"k"},
         "[iOSChannel]缓存视频广告 placementKey:k"},
        {[&] { channel.showVideoAd("k", 5); },
         "showVideoAd",
         {"k", int32_t{0}},
         "[iOSChannel]展示视频广告 placementKey:k"},
        {[&] { channel.showBannerAdView(); },
         "showBannerAdView",
         {},
         "[iOSChannel]显示底部横幅广告"},
        {[&] { channel.hideBannerAdView(); },
         "hideBannerAdView",
         {},
         "[iOSChannel]隐藏底部横幅广告"},
        {[&] { channel.showCenterBannerAd(); },
         "showCenterBannerAdView",
         {},
         "[iOSChannel]显示中部横幅广告"},
        {[&] { channel.hideCenterBannerAd(); },
         "hideCenterBannerAdView",
         {},
         "[iOSChannel]隐藏中部横幅广告"},
        {[&] { channel.onEvent("k"); }, "onEvent", {"k"}, "[iOSChannel]友盟不带参数统计 key:k"},
        {[&] { channel.onEventParam("k", "v"); },
         "onEventParam",
         {"k", "v"},
         "[iOSChannel]友盟带参数统计 key:k value:v"},
        {[&] { channel.onEventValue("k", 3, true); },
         "onEventValue",
         {"k", int32_t{3}},
         "[iOSChannel]友盟时长统计 key:k value:3"},
        {[&] { channel.onEventValue("k", 3, false); }, "onEventValue", {"k", int32_t{3}}, nullptr},
        {[&] { channel.onProfileSignIn("INV42"); },
         "onProfileSignIn",
         {"INV42"},
         "[iOSChannel]onProfileSignIn"},
    };
    for (const Case& c : cases) {
        // A null answer is enough to make the function exist. Without it the call would end as an
        // absent function does, with an error in the log.
        ios().Answer(c.function, nullptr);
        // The call record and the log are both emptied before the row runs, because the checks
        // below count everything in them and would otherwise include the previous row.
        ios().ClearCalls();
        log_.Clear();
        c.call();
        const auto calls = ios().calls();
        // An assert, because calls[0] is read next and would be out of range if no call was made.
        ASSERT_EQ(calls.size(), 1u) << c.function;
        EXPECT_EQ(calls[0].function, c.function);
        EXPECT_EQ(calls[0].args, c.args) << c.function;
        if (c.log) {
            // Compares the complete list of lines, so an additional line fails the row just as a
            // wrong text does.
            EXPECT_EQ(log_.texts(), std::vector<std::string>{c.log}) << c.function;
        } else {
            EXPECT_TRUE(log_.texts().empty()) << c.function;
        }
    }
}

TEST_F(iOSChannelTest, ValuesArePassedOnAsTheNativeCodeGivesThem) {
    ios().Answer("lang", "pt-BR");
    ios().Answer("dev_fac", "");
    ios().Answer("sdk_int", int32_t{17});
    ios().Answer("umid", "um-1");
    ios().Answer("debug", false);
    // The native side answers with a plain number; 3 has to come out as BuildType::Release.
    ios().Answer("buildType", int32_t{3});
    ios().Answer("isNetworkAvailable", true);
    ios().Answer("getAppName", "Pelorim");
    ios().Answer("isPreLoadVideoAdSuccess", true);
    iOSChannel channel;
    EXPECT_EQ(channel.lang(), "pt-BR");
    EXPECT_EQ(channel.dev_fac(), "");  // no default replaces an empty answer
    EXPECT_EQ(channel.sdk_int(), 17);
    EXPECT_EQ(channel.umid(), "um-1");
    EXPECT_FALSE(channel.debug());
    EXPECT_EQ(channel.buildType(), BuildType::Release);
    EXPECT_TRUE(channel.isNetworkAvailable());
    EXPECT_EQ(channel.getAppName(), "Pelorim");
    EXPECT_TRUE(log_.Contains("[iOSChannel]getAppName: Pelorim"));
    EXPECT_TRUE(channel.isPreLoadVideoAdSuccess("k"));
    EXPECT_TRUE(log_.Contains("[iOSChannel]视频广告是否缓存成功 placementKey: k True"));

    // The first answer loses its .dev ending, the second has to come back unchanged.
    const std::pair<const char*, const char*> pgs[] = {{"com.example.app.dev", "com.example.app"},
                                                       {"com.other", "com.other"}};
    // The same channel is asked twice with different answers, so a pg() that remembered its first
    // result would fail on the second pair.
    for (auto [answer, expected] : pgs) {
        ios().Answer("pg", answer);
        EXPECT_EQ(channel.pg(), expected) << answer;
    }
}

TEST_F(iOSChannelTest, UnmappedOperationsKeepTheDesktopBehaviour) {
    Channel::Init(std::make_shared<iOSChannel>());
    std::vector<std::pair<uint32_t, std::string>> got;
    // Declared after got and therefore destroyed before it, which matters because the listeners
    // write to got by reference.
    std::vector<Subscription> subs;
    for (uint32_t id : {ChannelRawMsg::ShareSuccess, ChannelRawMsg::OnBillingSubscribePurchased,
                        ChannelRawMsg::OnBillingPurchasesResult})
        subs.push_back(ChannelDispatcher::Instance()->Subscribe(
            id, Listener<std::any>(this, [&got, id](const std::any& a) {
                // Records only whether the payload is a bool; the value itself is not kept.
                got.emplace_back(id, a.type() == typeid(bool) ? "bool" : "other");
            })));
    BaseChannel& channel = Channel::Current();
    // Drops whatever Init caused, so that the empty record checked below speaks only for the four
    // operations that follow.
    ios().ClearCalls();
    EXPECT_EQ(channel.getCountry(), "test");
    channel.share("{}");
    channel.launchBillingFlow("subs_vip");
    channel.setAdConfig("");
    Frame();
    EXPECT_TRUE(ios().calls().empty());
    EXPECT_TRUE(log_.Contains("[BaseChannel]getCountry test"));
    EXPECT_TRUE(log_.Contains("[BaseChannel]设置广告配置 配置为空"));
    // Three ids are subscribed but only two messages are expected. The assert also guards the read
    // of got[0].
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<uint32_t, std::string>{ChannelRawMsg::ShareSuccess, "bool"}));
    EXPECT_EQ(Channel::CallBackApi()->ChannelDefine(), "iOS");
}

// Needs a table that holds no answers for these names at the start, although another test scripts
// lang and sdk_int in it.
TEST_F(iOSChannelTest, AnAbsentFunctionIsLoggedAndAnswersItsDefault) {
    iOSChannel channel;
    EXPECT_EQ(channel.lang(), "");
    EXPECT_EQ(channel.sdk_int(), 0);
    EXPECT_FALSE(channel.isPreLoadIntersititialAd("k"));
    EXPECT_NO_THROW(channel.showVideoAd("k", 1));
    // One error for each of the four calls above, including showVideoAd, which has no result to
    // fall back on.
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 4u);
    EXPECT_TRUE(log_.ContainsSubstring("[iOSChannel]CallApi Exception: "));
}

TEST_F(iOSChannelTest, TheCoreSdkCallsItsNativeFunctions) {
    for (const char* f : {"onLoginSuccess", "logAd", "logUserEvent", "logUserStatus"})
        ios().Answer(f, nullptr);
    iOSCoreSDK sdk;
    sdk.Init(nullptr);
    EXPECT_EQ(sdk.ChannelName(), "iOS");
    sdk.onLoginSuccess("u1", "url");
    sdk.logAd("talvero", "video", "id-1", "place", "click", 0.25);
    sdk.logUserEvent("e", 1);
    sdk.logUserStatus("n", "v");
    const auto calls = ios().calls();
    ASSERT_EQ(calls.size(), 4u);
    // Index 1 is logAd, the second of the four calls. The id "id-1" is passed to the native
    // function but does not appear in the log line checked next.
    EXPECT_EQ(calls[1].args,
              (std::vector<NativeValue>{"talvero", "video", "id-1", "place", "click", 0.25}));
    EXPECT_TRUE(log_.Contains(
        "[iOSCoreSDK]logAd sdk:talvero type:video name:place eventname:click revenue:0.25"));
    // The same call went through a moment ago; with its function gone it must log the failure
    // instead of throwing.
    ios().Remove("logUserEvent");
    EXPECT_NO_THROW(sdk.logUserEvent("e", 1));
    EXPECT_TRUE(log_.ContainsSubstring("[iOSCoreSDK]CallApi Exception: "));
}

}  // namespace
}  // namespace pelorim
