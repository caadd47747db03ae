/*
 * Exercises the bridge between the game's SDK interface and the Java plug-in, from the calls it
 * makes to the callbacks it runs. On the Android fixture a recording Java runtime keeps class,
 * method, arguments and signature of the calls, and plugin() supplies the plug-in class; a test
 * that leaves it out sees the bridge's failure path. The desktop fixture has no Java runtime and
 * also covers the parts that need none: clock rounding, log format and delayed calls. Checks on
 * live handles make sure that Java objects made for a call are released after it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/engine.h"
#include "game/platform/sdk_log.h"
#include "tests/game/platform/plessor_fixture.h"

namespace pelorim {
namespace {

using engine::native::NativeValue;
using engine::native::ValueKind;
using test::PlessorTest;

// The desktop: no Java runtime.
class PlessorDesktopTest : public test::EngineTest {};

// Set-up happens on first access to the interface and must not be repeated on the second, since
// another run would make a second callback object.
TEST_F(PlessorTest, FirstUseLogsTheStaticSetUpAndMakesTheCallbackObjectOnce) {
    PlessorApi& first = api();
    PlessorApi& again = api();
    EXPECT_EQ(&first, &again);
    const std::vector<std::string> order{"static PlessorAndroid", "InitCallbackManager",
                                         "PluginSDK-version-1.0.0",
                                         "static PlessorAndroid success"};
    int at = 0;
    for (const auto& line : order) {
        // The search starts where the previous line was found, so the lines must appear in this
        // order, not merely be present.
        at = log_.IndexOf(line, at);
        EXPECT_GE(at, 0) << line;
    }
    EXPECT_EQ(log_.Count("static PlessorAndroid"), 1u);
    auto* object = engine::GameObject::Find("PlessorManager");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<PlessorCallbackManager>(), PlessorCallbackManager::Instance());
    // Objects in this scene survive scene loads, so callbacks from Java keep their receiver when
    // the game changes scene.
    EXPECT_EQ(object->scene(), "DontDestroyOnLoad");
}

TEST_F(PlessorTest, OperationsCallTheJavaMethodsWithTheirArgumentsAndNullsStayNull) {
    plugin();
    auto& sdk = api();
    // A generic lambda fits the success and failure callbacks alike, whatever their parameter
    // type.
    auto none = [](const auto&) {};
    sdk.init(none, none);
    sdk.init("1.0", none, none);
    sdk.loginWithDevice(none, none);
    sdk.loginWithMobile("0170", "1234", none, none);
    sdk.linkWithGameCenter(none, none);
    sdk.showRewardedVideo("wheel");
    sdk.setSubscriptionItemUpdatedListener(none);
    sdk.startPayment({"gem", "637", "inv", "inv", "world", "1"}, none,
                     [](const auto&, const auto&) {});
    sdk.showBanner(PlessorBannerPosition::topCenter);
    sdk.showNativeAdFixed("home", PlessorNativeAdPosition::bottomCenter, 2.5f);
    sdk.logPlayerInfo("a", "b", 7, "c", "d");
    sdk.addLocalNotification({"t", "c", "2026-12-31", "9", "30"});

    struct Expected {
        const char* method;
        std::vector<NativeValue> args;
    };
    // Java finds a method by its exact name, so the names must stay spelled as they are here, even
    // where they differ from the C++ ones: linkWithGameCenter calls linkGoogle. The two position
    // enums number their values separately: topCenter of a banner is sent as 1, bottomCenter of a
    // native advert as 0. An argument the caller leaves out arrives as a Java null, not as an
    // empty string or the text "null".
    const std::vector<Expected> expected{
        {"init", {nullptr}},
        {"init", {"1.0"}},
        {"loginWithDevice", {nullptr}},
        {"loginWithMobile", {"0170", "1234", nullptr}},
        {"linkGoogle", {}},
        {"showVideoAd", {"wheel"}},
        {"setSubscriptionIntemUpdatedlistener", {}},
        {"startPayment", {"gem", "637", "inv", "inv", "world", "1"}},
        {"showBanner", {1}},
        {"showNativeAdFixed", {"home", 0, 2.5f}},
        {"logPlayerInfo", {"a", "b", 7, "c", "d"}},
        {"addLocalNotification", {"t", "c", "2026-12-31", "9", "30"}},
    };
    // The runtime also records calls on other Java classes, so only those on the plug-in class are
    // compared.
    std::vector<engine::native::JavaCall> calls;
    for (const auto& c : java().calls())
        if (c.className == PlessorAndroid::kJavaClassName) calls.push_back(c);
    // Stops the test on a mismatch, because the loop below indexes calls by the position of the
    // expected entry.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].method, expected[i].method);
        EXPECT_TRUE(calls[i].isStatic);
        EXPECT_EQ(calls[i].args, expected[i].args) << expected[i].method;
    }
    EXPECT_TRUE(log_.Contains("static PlessorAndroid init"));
    EXPECT_TRUE(log_.Contains("static PlessorAndroid init with gameContentVersion"));
    EXPECT_GE(log_.IndexOf("static PlessorAndroid _init -3"), 0);

    // Pages and views outside the game are recorded by the stand-in, never opened.
    EXPECT_FALSE(sdk.openRatingView());
    EXPECT_FALSE(sdk.openJoinChatGroup());
    sdk.launchCustomer();
    EXPECT_EQ(java().CallsTo("openRatingView").size(), 1u);
    EXPECT_TRUE(eng().app().openedUrls.empty());
    EXPECT_EQ(sdk.getRegion(), "US");
    EXPECT_EQ(java().liveHandles(), 0);
}

TEST_F(PlessorTest, CustomEventsSendAJavaMapBuiltEntryByEntryAndNeverANullOne) {
    plugin();
    api().logCustomEvent("start");
    api().logCustomEvent("gifts", PlessorEventParams{{"value", "True"}, {"a", "1"}});
    api().logCustomAFEvent("af", PlessorAFEventParams{{"n", 3}, {"s", "x"}});

    const auto events = java().CallsTo("logCustomEvent");
    // The call without parameters still passes a map: a missing set of parameters becomes an empty
    // HashMap, while the log line tells the two cases apart.
    ASSERT_EQ(events.size(), 2u);
    using Entries = std::vector<std::pair<std::string, std::optional<std::string>>>;
    const auto& empty = events[0].args.at(1);
    ASSERT_EQ(empty.kind(), ValueKind::Object) << "an empty HashMap, not null";
    EXPECT_EQ(empty.AsObject()->className, "java.util.HashMap");
    EXPECT_TRUE(empty.AsObject()->entries.empty());
    EXPECT_EQ(events[1].args.at(0), NativeValue("gifts"));
    EXPECT_EQ(events[1].args.at(1).AsObject()->EntryTexts(),
              (Entries{{"value", "True"}, {"a", "1"}}));
    EXPECT_TRUE(log_.Contains("static logCustomEvent data is null"));
    EXPECT_TRUE(log_.Contains("static logCustomEvent data not null"));

    // Values of this event keep their type: the 3 travels as a boxed number under a String key,
    // where logCustomEvent sends its values as text.
    const auto af = java().CallsTo("logCustomAFEvent").at(0).args.at(1).AsObject();
    ASSERT_EQ(af->entries.size(), 2u);
    EXPECT_EQ(af->entries[0].first.AsObject()->className, "java.lang.String");
    EXPECT_EQ(af->entries[0].second.AsObject()->className, "java.lang.Object");
    EXPECT_EQ(af->entries[0].second.AsObject()->boxed, NativeValue(3));
    EXPECT_TRUE(log_.Contains("static logCustomAFEvent data not null"));

    // JNI looks a method up by name and signature together, so a put with any other signature
    // would not be found on HashMap.
    for (const auto& put : java().CallsTo("put"))
        EXPECT_EQ(put.signature, engine::native::kHashMapPutSignature);
    EXPECT_EQ(java().liveHandles(), 0) << "every temporary Java object is released";
}

TEST_F(PlessorTest, ARepeatedCallReplacesItsCallbacksAndACallbackMayCallAgain) {
    plugin();
    std::vector<std::string> got;
    // Both logins are sent before any frame runs, so two answers are already due when the second
    // call replaces the callbacks of the first.
    api().login([&](const LoginSuccessResult&) { got.push_back("first"); }, nullptr);
    api().login(
        [&](const LoginSuccessResult&) {
            got.push_back("second");
            // Starting the operation again replaces the slot that is running now.
            api().login([&](const LoginSuccessResult&) { got.push_back("third"); }, nullptr);
        },
        nullptr);
    // Both answers arrive in one frame: the first reaches the last callbacks stored, which store
    // new ones, and those get the second answer. The first caller's are never called.
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"second", "third"}));
    // Delivers the answer to the login started inside the callback. The slot still holds that
    // login's callbacks after using them once, so "third" is heard again: three logins give three
    // answers, none of them to "first".
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"second", "third", "third"}));
}

TEST_F(PlessorTest, BridgeErrorsAreLoggedAndReportedAsTheOperationsFailureNeverThrown) {
    // The runtime exists but holds no plug-in class: every call fails in the bridge.
    std::vector<PlessorSDKError> failures;
    auto failed = [&](const PlessorSDKError& e) { failures.push_back(e); };
    PlessorSDKPaymentInfo failedPayment;
    EXPECT_NO_THROW({
        api().init(
            "1.0", [](const auto&) {}, failed);
        api().login([](const auto&) {}, failed);
        api().fetchPaymentItemDetails([](const auto&) {}, failed);
        api().startPayment(
            {"gem", "637", "inv", "inv", "world", "1"}, [](const auto&) {},
            [&](const PlessorSDKPaymentInfo& info, const PlessorSDKError& e) {
                failedPayment = info;
                failures.push_back(e);
            });
        EXPECT_FALSE(api().hasRewardedVideo("wheel"));
        EXPECT_EQ(api().getRegion(), std::nullopt);
        EXPECT_EQ(api().currentAccessToken(), std::nullopt);
        api().logCustomEvent("x");
        api().showRewardedVideo("wheel");
    });
    // One failure each from init, login, fetchPaymentItemDetails and startPayment. No frame has
    // run since the calls, so the bridge reports a failure before the call returns. Calls without
    // a failure callback give false or no value instead, or only write to the log.
    ASSERT_EQ(failures.size(), 4u);
    for (const auto& e : failures) {
        EXPECT_EQ(e.errorDomain, PlessorSDKError::kBridgeDomain);
        EXPECT_NE(e.clientMessage.find("java.lang.ClassNotFoundException"), std::string::npos);
    }
    // A failed payment hands back the details it was started with, so the caller can tell which
    // purchase failed.
    EXPECT_EQ(failedPayment.itemID, "gem");
    EXPECT_TRUE(Logged("static PlessorAndroid init failed: java.lang.ClassNotFoundException"));
    EXPECT_TRUE(Logged("static PlessorAndroid showRewardedVideo failed"));
    // Handles must be released on the failure path too, not only after a successful call.
    EXPECT_EQ(java().liveHandles(), 0);
}

// A caller can use the same failure callback on every platform: without a runtime, init reports an
// error through it instead of throwing.
TEST_F(PlessorDesktopTest, OffAndroidTheBridgeFailsSoftly) {
    std::optional<PlessorSDKError> failure;
    EXPECT_NO_THROW(PlessorApi::Instance().init(
        "1.0", [](const auto&) {}, [&](const PlessorSDKError& e) { failure = e; }));
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->clientMessage.find("no Java runtime"), std::string::npos);
}

TEST_F(PlessorDesktopTest, UnixSecondsRoundToTheNearestWithTiesToEven) {
    // The test clock starts at 1709622489.000 s.
    EXPECT_EQ(PlessorApi::GetUnixSeconds(), 1709622489);
    eng().AdvanceWallClock(500);  // .5 above an odd second: up to the even one
    EXPECT_EQ(PlessorApi::GetUnixSeconds(), 1709622490);
    // The clock now reads 1709622490.5. Rounding halves upwards would give 1709622491 here, so
    // this check is the one that tells the two rules apart.
    eng().AdvanceWallClock(1000);  // .5 above an even second: stays
    EXPECT_EQ(PlessorApi::GetUnixSeconds(), 1709622490);
    // One millisecond past the tie, at 1709622490.501, the nearest second is the next one.
    eng().AdvanceWallClock(1);
    EXPECT_EQ(PlessorApi::GetUnixSeconds(), 1709622491);
}

TEST_F(PlessorDesktopTest, SdkLogLinesGoToTheEngineLogInTheirFormat) {
    eng().SetLogEnabled(false);  // the game's log switch does not silence them
    PlessorSDKError error;
    error.errorDomain = "d";
    error.domainCode = 2;
    error.domainMessage = "dm";
    error.clientCode = 3;
    error.clientMessage = "cm";
    // The exception text is not part of the log format, and the full line expected below has no
    // field for it.
    error.exception = "left out";
    SdkLog::Info("x");
    // A null error or an absent message drops its whole field from the line, rather than printing
    // an empty one.
    SdkLog::Error(nullptr, std::nullopt);
    SdkLog::Error(&error, "m");
    SdkLog::Log(SdkLogLevel::warning, nullptr, std::nullopt);
    EXPECT_TRUE(log_.Contains("TLLog{ lv=info, msg=x }"));
    EXPECT_TRUE(log_.Contains("TLLog{ lv=error }"));
    EXPECT_TRUE(log_.Contains(
        "TLLog{ lv=error, msg=m, error={errorDomain=d,domainCode=2, domainMessage=dm, "
        "clientCode=3, clientMessage=cm} }"));
    EXPECT_TRUE(log_.Contains("TLLog{ lv=warning }"));
}

// An empty component, there only because a routine needs one to run on.
struct Host : engine::Component {};

TEST_F(PlessorDesktopTest, DelayedCallsWaitAFrameScaledSecondsOrRealSeconds) {
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> got;
    const float dt = 0.1f;
    Frame(dt);
    eng().routines().Start(host, SdkLog::DelayedCall(
                                     0.0f, [&] { got.push_back("frame"); }, false));
    eng().routines().Start(host, SdkLog::DelayedCall(
                                     0.25f, [&] { got.push_back("scaled"); }, false));
    eng().routines().Start(host, SdkLog::DelayedCall(
                                     0.25f, [&] { got.push_back("real"); }, true));
    // A null action must be accepted: the wait runs out and nothing is called or added to the
    // list.
    eng().routines().Start(host, SdkLog::DelayedCall(0.0f, nullptr, false));
    // From here a 0.1 s frame counts as 0.05 scaled seconds. After three frames real time stands
    // at 0.3 s, past the 0.25 s delay, but scaled time only at 0.15 s. Three more frames bring it
    // to 0.3 s, and the scaled call has run as well.
    engine::Time::set_timeScale(0.5f);
    Frame(dt);
    EXPECT_EQ(got, (std::vector<std::string>{"frame"}));
    Frame(dt);
    Frame(dt);
    EXPECT_EQ(got, (std::vector<std::string>{"frame", "real"})) << "real time ignores the scale";
    for (int i = 0; i < 3; ++i) Frame(dt);
    EXPECT_EQ(got, (std::vector<std::string>{"frame", "real", "scaled"}));
}

}  // namespace
}  // namespace pelorim
