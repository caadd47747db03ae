/*
 * Runs the Android channel and the core SDK bridge against a simulated Java runtime, which answers
 * by method name and records the name, target and arguments of each call. The device fixture
 * defines an activity and places it in the engine player's static field; a channel picks it up in
 * Init, so that field has to be set before Make. Tests then script answers, call the C++ method
 * and compare the result, the recorded Java call and the log. The way back is covered too, from a
 * native thread's message to listeners on a later frame. A second fixture leaves the runtime
 * unattached to show the defaults.
 */
#include "game/platform/channel_android.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/native/java_runtime.h"
#include "engine/native/native_messenger.h"
#include "framework/core/app_const.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/json_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/subscription.h"
#include "framework/net/json_encrypt_util.h"
#include "game/platform/sdk_core.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

using engine::native::JavaCall;
using engine::native::JavaRuntime;
using engine::native::NativeValue;

// The class name given to the simulated activity; CalledMethods also uses it to tell the
// activity's calls from those to other classes.
constexpr const char* kActivity = "com.pelorim.engine.TestActivity";

// An Android device: the engine's player class whose current activity answers the channel.
class AndroidChannelTest : public test::FrameworkTest {
  protected:
    // Attaching the runtime is what makes the process count as a device. The keys serve the local
    // encryption, and the activity must sit in the static field before any channel is initialised.
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        FrameworkAppConfig().PackageName = "com.example.app";
        java().SetAttached(true);
        CryptoKeys::Set("DevZysiOuiEea174", "DexIcmeRzhNr3739");
        java().DefineClass(kActivity);
        activity_ = java().MakeObject(kActivity);
        java()
            .DefineClass(AndroidChannel::kEnginePlayerClass)
            .StaticField(AndroidChannel::kCurrentActivityField, activity_);
    }
    JavaRuntime& java() { return JavaRuntime::Get(); }
    // Asking for the class by name again reaches the definition made in SetUp, so answers can be
    // added or replaced at any point in a test.
    engine::native::JavaClassDef& Activity() { return java().DefineClass(kActivity); }
    // Settings that Init reads, such as the player class, must be changed before this is called.
    // The channel is not made the current one; a test that needs that uses Channel::Init.
    std::shared_ptr<AndroidChannel> Make() {
        auto channel = std::make_shared<AndroidChannel>();
        channel->Init(nullptr);
        return channel;
    }
    // Keeps the order of the calls and repeats a method that was called twice.
    std::vector<std::string> CalledMethods() {
        std::vector<std::string> out;
        for (const JavaCall& c : java().calls())
            if (c.className == kActivity) out.push_back(c.method);
        return out;
    }
    std::shared_ptr<engine::native::JavaObjectData> activity_;
};

TEST_F(AndroidChannelTest, CallsArePrefixedInstanceMethodsOfTheCurrentActivity) {
    Activity().Answer("pel_lang", "en-US");
    auto channel = Make();
    ASSERT_TRUE(channel->HasJavaObject());
    EXPECT_EQ(channel->ChannelName(), "Android");
    EXPECT_EQ(channel->GetLanguageCode(), "en");
    // The second request is answered from the stored code "en", cut from "en-US", so it adds no
    // Java call.
    EXPECT_EQ(channel->GetLanguageCode(), "en");
    EXPECT_EQ(channel->lang(), "en-US");
    const auto calls = java().CallsTo("pel_lang");
    ASSERT_EQ(calls.size(), 2u);  // the language code asked once, lang() once more
    EXPECT_FALSE(calls[0].isStatic);
    EXPECT_EQ(calls[0].objectId, activity_->id);
    // The table maps a plain name to its prefixed form and gets an entry when a method is first
    // called; two calls to lang still leave one.
    EXPECT_EQ(channel->MethodNames(), (std::map<std::string, std::string>{{"lang", "pel_lang"}}));

    // The code becomes the prefix, so ver now looks for "abc_ver". A new channel is made for it,
    // as the first one has already worked with the old prefix.
    FrameworkAppConfig().SecondProductCode = "abc";
    Activity().Answer("abc_ver", "2.0");
    EXPECT_EQ(Make()->ver(), "2.0");  // the prefix is the app configuration's
}

TEST_F(AndroidChannelTest, ADevelopmentPackageIdGivesTheConfiguredOne) {
    // An id ending in ".dev" gives the configured package name, and so does an empty answer.
    // "com.dev.app" has the word in the middle and comes back unchanged, as does an unrelated id.
    const std::pair<const char*, const char*> cases[] = {
        {"com.example.app.dev", "com.example.app"},
        {"com.other.app", "com.other.app"},
        {"com.dev.app", "com.dev.app"},
        {"", "com.example.app"},
    };
    // One channel serves all four answers, so pg has to follow the current answer and not keep the
    // first.
    auto channel = Make();
    for (auto [answer, expected] : cases) {
        Activity().Answer("pel_pg", answer);
        EXPECT_EQ(channel->pg(), expected) << answer;
    }
}

TEST_F(AndroidChannelTest, TheBuildTypeIsReleaseWithoutACallWhenTheQuerySwitchIsOff) {
    Activity().Answer("pel_buildType", int32_t{1});
    auto channel = Make();
    EXPECT_EQ(channel->buildType(), BuildType::Debug);
    FrameworkAppConfig().QueryBuildType = false;
    // The first query was recorded as well; without clearing, the check for no calls would fail on
    // it.
    java().ClearCalls();
    EXPECT_EQ(channel->buildType(), BuildType::Release);
    EXPECT_TRUE(java().CallsTo("pel_buildType").empty());
}

TEST_F(AndroidChannelTest, NativeEncryptionOnlyFromSdk23) {
    Activity()
        .Answer("pel_encryptedString", "native-cipher")
        .Answer("pel_decryptedString", "native-plain");
    auto channel = Make();

    // 22 is the last level below the limit: both directions stay in C++, and the text has to
    // survive the round trip without a Java call.
    Activity().Answer("pel_sdk_int", int32_t{22});
    const std::string local = channel->encryptedString("/p/file", "hello", "x");
    EXPECT_TRUE(java().CallsTo("pel_encryptedString").empty());
    EXPECT_EQ(channel->decryptedString("/p/file", local, "x"), "hello");
    EXPECT_TRUE(java().CallsTo("pel_decryptedString").empty());

    // The same channel now sees 23 and changes to the native methods, so the level is not fixed
    // when the channel is created.
    Activity().Answer("pel_sdk_int", int32_t{23});
    EXPECT_EQ(channel->encryptedString("/p/file", "hello", "x"), "native-cipher");
    EXPECT_EQ(channel->decryptedString("/p/file", "c", "x"), "native-plain");
    const auto call = java().CallsTo("pel_encryptedString").at(0);
    EXPECT_EQ(call.args, (std::vector<NativeValue>{"/p/file", "hello", "x"}));
    // An empty answer from the native side is turned into no value, so a caller can tell a failed
    // read from a text.
    Activity().Answer("pel_decryptedString", "");
    EXPECT_EQ(channel->decryptedString("/p/file", "c", "x"), std::nullopt);  // a failed read
}

TEST_F(AndroidChannelTest, ArgumentsPassAsTheirJavaCounterparts) {
    auto channel = Make();
    data::ProductDetailsData details;
    details.iap_list = {"gem_1"};
    // The expected arguments carry exact types, so a 32-bit and a 64-bit integer differ: vibrate
    // sends its duration as 64 bits and its second argument as 32. Some C++ arguments stay behind:
    // the 7 of showVideoAd and the false of onEventValue are absent from the Java call. Product
    // details travel as their JSON text.
    struct Case {
        std::function<void()> call;
        const char* method;
        std::vector<NativeValue> args;
    } cases[] = {
        {[&] { channel->showVideoAd("RewardVideo_fs_mediation", 7); },
         "pel_showVideoAd",
         {"RewardVideo_fs_mediation"}},
        {[&] { channel->onEventValue("k", 5, false); }, "pel_onEventValue", {"k", int32_t{5}}},
        {[&] { channel->vibrate(int64_t{40}, 3); }, "pel_vibrate", {int64_t{40}, int32_t{3}}},
        {[&] { channel->onFBEvent("k"); }, "pel_onFBEvent", {"k"}},
        {[&] { channel->onFBEvent("k", 1.5); }, "pel_onFBEvent", {"k", 1.5}},
        {[&] { channel->onFBEvent("k", std::string("v")); }, "pel_onFBEvent", {"k", "v"}},
        {[&] { channel->onFBEvent("k", 2.0, "{}"); }, "pel_onFBEvent", {"k", 2.0, "{}"}},
        {[&] { channel->copy("c", "h"); }, "pel_copy", {"c", "h"}},
        {[&] { channel->setIntstitlAdInterval(30); }, "pel_setIntstitlAdInterval", {int32_t{30}}},
        {[&] { channel->queryBillingProductDetails(details); },
         "pel_queryBillingProductDetails",
         {JsonUtil::ToJson(details)}},
        {[&] { channel->launchBillingFlow("subs_vip"); }, "pel_launchBillingFlow", {"subs_vip"}},
        {[&] { channel->openWebPage("https://example.test/"); },
         "pel_openWebPage",
         {"https://example.test/"}},
    };
    for (const Case& c : cases) {
        // A null answer defines the method, so that the call finds something to run although it
        // returns nothing.
        Activity().Answer(c.method, nullptr);
        // Several cases share pel_onFBEvent, so the record is emptied each time; otherwise the
        // count of one would fail at the second of them.
        java().ClearCalls();
        c.call();
        const auto calls = java().CallsTo(c.method);
        ASSERT_EQ(calls.size(), 1u) << c.method;
        EXPECT_EQ(calls[0].args, c.args) << c.method;
    }
}

TEST_F(AndroidChannelTest, EmptyAdConfigsAndUnsafeAddressesMakeNoCall) {
    auto channel = Make();
    // Removes whatever Init called, so that an empty list speaks for the three calls below alone.
    java().ClearCalls();
    channel->setAdConfig("");
    channel->setAdLimitConfig("");
    // The intent scheme is turned away before the Java side is reached, and the refusal is logged.
    channel->openWebPage("intent://scan/#Intent;end");
    EXPECT_TRUE(CalledMethods().empty());
    EXPECT_TRUE(log_.Contains("[AndroidChannel]设置广告配置 配置为空"));
    EXPECT_TRUE(log_.Contains("[AndroidChannel]设置广告限制配置 配置为空"));
    EXPECT_TRUE(log_.ContainsSubstring("openWebPage refused"));
}

TEST_F(AndroidChannelTest, AJavaExceptionIsLoggedAndTheQueryAnswersItsDefault) {
    // One method returns a value and the other returns nothing, because the two kinds go through
    // different call paths, each with its own heading in the log.
    Activity()
        .Throws("pel_isPreLoadVideoAdSuccess", "java.lang.IllegalStateException", "no sdk")
        .Throws("pel_toast", "java.lang.RuntimeException", "ui");
    auto channel = Make();
    EXPECT_FALSE(channel->isPreLoadVideoAdSuccess("k"));
    EXPECT_NO_THROW(channel->toast("hi"));
    EXPECT_TRUE(log_.ContainsSubstring(
        "[AndroidChannel]CallReturnApi Exception: java.lang.IllegalStateException: no sdk"));
    EXPECT_TRUE(log_.ContainsSubstring(
        "[AndroidChannel]CallVoidApi Exception: java.lang.RuntimeException: ui"));
    // The query carries on after the exception: it writes its usual result line with the default,
    // False.
    EXPECT_TRUE(log_.Contains("[AndroidChannel]视频广告是否缓存成功 placementKey:k False"));
}

TEST_F(AndroidChannelTest, AnotherClassGivesItsInstanceWhichIsInitialisedUnprefixed) {
    // With a class other than the engine's player, the object comes from a static field named
    // "Instance". It may be of another class, here BridgeImpl, and calls go to that object's
    // class.
    AppConst().AndroidPlayerClass = "com.example.Bridge";
    java().DefineClass("com.example.BridgeImpl").Answer("init", nullptr).Answer("pel_ver", "3");
    auto bridge = java().MakeObject("com.example.BridgeImpl");
    java().DefineClass("com.example.Bridge").StaticField("Instance", bridge);
    auto channel = Make();
    // init is called by its plain name, while ver on the same object still gets the prefix.
    EXPECT_EQ(java().CallsTo("init").size(), 1u);
    EXPECT_EQ(channel->ver(), "3");

    AppConst().AndroidPlayerClass = "com.example.Missing";
    // The failed lookup is caught and logged inside Init, so the channel exists and just reports
    // that it has no Java object.
    auto missing = Make();  // the start-up goes on without a Java object
    EXPECT_FALSE(missing->HasJavaObject());
    EXPECT_TRUE(log_.ContainsSubstring("[AndroidChannel]InitJavaBridge Exception"));
}

TEST_F(AndroidChannelTest, TheNativeSidesAnswerReachesListenersThroughTheChannelObject) {
    // The simulated native side answers a shown video from its own thread, by a message to
    // "[Channel]", as a phone does.
    Activity().Method("pel_showVideoAd", [](engine::native::JavaInvocation& call) {
        std::string key = call.Arg(0).AsText();
        // The thread is joined before the Java method returns, so both messages are already posted
        // when showVideoAd comes back. That makes the empty check further down meaningful:
        // delivery waits for a frame, not for the thread.
        std::thread([key] {
            engine::native::NativeMessenger::Post("[Channel]", "onVideoAdRewarded", key);
            engine::native::NativeMessenger::Post("[Channel]", "onVideoAdClosed", key);
        }).join();
        return NativeValue();
    });
    // Fetched on the test's own thread first, so the messenger exists before another thread posts
    // to it.
    engine::native::NativeMessenger::Get();
    // Init makes this the current channel and provides the "[Channel]" object that the messages
    // are addressed to, which Make would not do.
    Channel::Init(std::make_shared<AndroidChannel>());
    std::vector<std::pair<uint32_t, std::string>> got;
    // The subscriptions are held here so that they last until the end of the test.
    std::vector<Subscription> subs;
    for (uint32_t id : {ChannelRawMsg::OnVideoAdRewarded, ChannelRawMsg::OnVideoAdClosed})
        subs.push_back(ChannelDispatcher::Instance()->Subscribe(
            id, Listener<std::any>(this, [&got, id](const std::any& a) {
                got.emplace_back(id, std::any_cast<std::string>(a));
            })));
    Channel::Current().showVideoAd("RewardVideo_fs_mediation", 0);
    // Nothing may arrive during the call itself, even though both messages are waiting; listeners
    // are reached from the main thread's frame.
    EXPECT_TRUE(got.empty());
    // Stops as soon as both messages are in and gives up after five frames, so a lost message
    // fails the comparison instead of hanging the test.
    for (int frame = 0; frame < 5 && got.size() < 2; ++frame) Frame();
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {ChannelRawMsg::OnVideoAdRewarded, "RewardVideo_fs_mediation"},
        {ChannelRawMsg::OnVideoAdClosed, "RewardVideo_fs_mediation"}};
    // The order counts as well: the reward was posted before the close and has to be heard first.
    EXPECT_EQ(got, expected);
}

// Off Android there is no Java object: every call writes one error line and answers its default.
class DesktopAndroidChannelTest : public test::FrameworkTest {};

TEST_F(DesktopAndroidChannelTest, EveryCallWritesOneErrorLineAndAnswersItsDefault) {
    FrameworkAppConfig().PackageName = "com.example.app";
    CryptoKeys::Set("DevZysiOuiEea174", "DexIcmeRzhNr3739");
    AndroidChannel channel;
    channel.Init(nullptr);
    ASSERT_FALSE(channel.HasJavaObject());
    const std::string kVoid = "[AndroidChannel]CallVoidApi Exception: ";
    const std::string kReturn = "[AndroidChannel]CallReturnApi Exception: ";
    // Results are compared as text: numbers, flags and the build type go through std::to_string,
    // so false reads "0". A call that returns nothing is followed by an empty string through the
    // comma operator. The pointer selects the heading expected in the log, which differs between
    // calls with and without a result.
    struct Case {
        const char* name;
        std::function<std::string()> call;
        std::string result;
        const std::string* line;
    } cases[] = {
        {"lang", [&] { return channel.lang(); }, "", &kReturn},
        {"sdk_int", [&] { return std::to_string(channel.sdk_int()); }, "0", &kReturn},
        {"ver_code", [&] { return std::to_string(channel.ver_code()); }, "0", &kReturn},
        {"aid", [&] { return channel.aid(); }, "", &kReturn},
        {"debug", [&] { return std::to_string(channel.debug()); }, "0", &kReturn},
        {"buildType", [&] { return std::to_string(int(channel.buildType())); }, "0", &kReturn},
        {"isNetworkAvailable", [&] { return std::to_string(channel.isNetworkAvailable()); }, "0",
         &kReturn},
        {"getCountry", [&] { return channel.getCountry(); }, "", &kReturn},
        {"firebaseIsLogin", [&] { return std::to_string(channel.firebaseIsLogin()); }, "0",
         &kReturn},
        {"isBillingInitSuccess", [&] { return std::to_string(channel.isBillingInitSuccess()); },
         "0", &kReturn},
        {"getBillingProductPrice", [&] { return channel.getBillingProductPrice("p"); }, "",
         &kReturn},
        {"facebookLogin", [&] { return (channel.facebookLogin(), std::string()); }, "", &kVoid},
        {"showVideoAd", [&] { return (channel.showVideoAd("k", 0), std::string()); }, "", &kVoid},
        {"launchBillingFlow", [&] { return (channel.launchBillingFlow("subs_x"), std::string()); },
         "", &kVoid},
        {"vibrate", [&] { return (channel.vibrate(10, 1), std::string()); }, "", &kVoid},
        {"reportError", [&] { return (channel.reportError("e"), std::string()); }, "", &kVoid},
    };
    for (const Case& c : cases) {
        // Cleared before each call, since the checks below count the lines of a single one.
        log_.Clear();
        EXPECT_EQ(c.call(), c.result) << c.name;
        EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1u) << c.name;
        size_t matching = 0;
        // The heading is sought at the start of each logged text. Together with the error count of
        // 1, this ties the error to the right call path.
        for (const std::string& t : log_.texts()) matching += t.starts_with(*c.line) ? 1 : 0;
        EXPECT_EQ(matching, 1u) << c.name;
    }
    log_.Clear();
    // pg falls back to the configured package name, and here it does so without an error line,
    // unlike the calls in the table.
    EXPECT_EQ(channel.pg(), "com.example.app");
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
    // sdk_int answers 0, so the local encryption is used; its query is the one error line.
    const std::string cipher = channel.encryptedString("", "secret", "");
    EXPECT_EQ(channel.decryptedString("", cipher, ""), "secret");
}

// Shares the simulated device, although the SDK bridge talks to a class of its own and not to the
// activity.
class AndroidCoreSdkTest : public AndroidChannelTest {};

TEST_F(AndroidCoreSdkTest, CallsAreUnprefixedStaticMethodsOfTheAttributionClass) {
    // Answers are registered as static ones, because the bridge has no instance to call on. The
    // class has to be defined before Init, which calls its init method.
    java()
        .DefineClass(AndroidCoreSDK::kJavaClassName)
        .StaticAnswer("init", nullptr)
        .StaticAnswer("onLoginSuccess", nullptr)
        .StaticAnswer("logAd", nullptr)
        .StaticAnswer("logUserEvent", nullptr)
        .StaticAnswer("logUserStatus", nullptr);
    AndroidCoreSDK sdk;
    sdk.Init(nullptr);
    EXPECT_EQ(sdk.ChannelName(), "Android");
    EXPECT_EQ(java().CallsTo("init").size(), 1u);
    sdk.onLoginSuccess("u1", "wss://a.test/8006/");
    sdk.logAd("talvero", "video", "", "place", "impression", 0.0);
    sdk.logUserEvent("e", 1);
    sdk.logUserStatus("sdkChannel", "organic");
    // Names are expected without a prefix, and the arguments in the order in which they were
    // passed, including the empty text and the 0.0 of logAd.
    const std::vector<std::pair<const char*, std::vector<NativeValue>>> expected = {
        {"onLoginSuccess", {"u1", "wss://a.test/8006/"}},
        {"logAd", {"talvero", "video", "", "place", "impression", 0.0}},
        {"logUserEvent", {"e", int32_t{1}}},
        {"logUserStatus", {"sdkChannel", "organic"}},
    };
    for (const auto& [method, args] : expected) {
        const auto calls = java().CallsTo(method);
        // The check must hold before the first call is read; on failure the message names the
        // method.
        ASSERT_EQ(calls.size(), 1u) << method;
        EXPECT_TRUE(calls[0].isStatic);
        EXPECT_EQ(calls[0].className, AndroidCoreSDK::kJavaClassName);
        EXPECT_EQ(calls[0].args, args) << method;
    }
    EXPECT_TRUE(log_.Contains("[AndroidCoreSDK]logUserEvent e:e times:1"));
    // No error line means that each call found its static method with an answer.
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(AndroidCoreSdkTest, WithoutItsClassEveryCallIsLoggedAndTheStartUpGoesOn) {
    AndroidCoreSDK sdk;
    sdk.Init(nullptr);  // the class is not defined
    EXPECT_FALSE(sdk.HasJavaClass());
    // Init has already logged the absent class; clearing leaves the lines of the next call alone.
    log_.Clear();
    sdk.onLoginSuccess("u1", "url");
    EXPECT_TRUE(log_.ContainsSubstring("[AndroidCoreSDK]CallVoidStaticApi Exception: "));
    // The method's own line appears beside the exception line, so a failed Java call does not cut
    // the method short.
    EXPECT_TRUE(log_.Contains("[AndroidCoreSDK]onLoginSuccess"));
}

}  // namespace
}  // namespace pelorim
