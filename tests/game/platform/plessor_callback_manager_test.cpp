/*
 * Drives the callback object that turns named native messages with text arguments into calls on
 * listeners and delegate slots. Tests reach it through the api, whose requests the simulated
 * plug-in answers, or by posting a message themselves with Native(). Both kinds of answer wait in
 * a queue until Frame() runs, so expectations on delivery come after it. The slots are shared by
 * the requests and the tests, and a later assignment replaces the delegate an earlier one left.
 * Several tests also read the log, where session tokens and attribution data must not appear.
 */
#include "game/platform/plessor_callback_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/game/platform/plessor_fixture.h"

namespace pelorim {
namespace {

using test::PlessorTest;

// Keeps each event as one "kind:placement" text in arrival order, so a single vector comparison
// checks which events came, for which placement and in what sequence.
struct RecordingVideo : IPlessorRewardedVideoListener {
    std::vector<std::string> got;
    PlessorAdInfo lastInfo;
    void Note(const char* what, const std::string& placement, const PlessorAdInfo& info) {
        got.push_back(std::string(what) + ":" + placement);
        // Holds the ad info of the latest event only. An error event carries none and leaves the
        // previous value in place.
        lastInfo = info;
    }
    void onRewardedVideoStarted(const std::string& p, const PlessorAdInfo& i) override {
        Note("started", p, i);
    }
    void onRewardedVideoPlaybackError(const std::string& p, int32_t code,
                                      const std::string& message) override {
        // Bypasses Note() because there is no ad info to store. Placement "any text", code 1 and
        // message "error" give "error:any text:1:error".
        got.push_back("error:" + p + ":" + std::to_string(code) + ":" + message);
    }
    void onRewardedVideoClicked(const std::string& p, const PlessorAdInfo& i) override {
        Note("clicked", p, i);
    }
    void onRewardedVideoClosed(const std::string& p, const PlessorAdInfo& i) override {
        Note("closed", p, i);
    }
    void onRewardedVideoCompleted(const std::string& p, const PlessorAdInfo& i) override {
        Note("completed", p, i);
    }
};

// Same recording scheme as for videos, but the ad info is ignored, so these tests check only order
// and placement for interstitials.
struct RecordingInterstitial : IPlessorInterstitialListener {
    std::vector<std::string> got;
    void onInterstitialShown(const std::string& p, const PlessorAdInfo&) override {
        got.push_back("shown:" + p);
    }
    void onInterstitialClicked(const std::string& p, const PlessorAdInfo&) override {
        got.push_back("clicked:" + p);
    }
    void onInterstitialDismissed(const std::string& p, const PlessorAdInfo&) override {
        got.push_back("dismissed:" + p);
    }
};

TEST_F(PlessorTest, InitAnswersArriveOnALaterFrameAsSuccessOrTheNativeError) {
    // Called for its side effect: the fixture installs the simulated plug-in on first use, and
    // without it nothing would answer the request below.
    plugin();
    int successes = 0;
    std::optional<PlessorSDKError> failure;
    api().init(
        "1.0", [&](const InitSuccessResult&) { ++successes; },
        [&](const PlessorSDKError& e) { failure = e; });
    EXPECT_EQ(successes, 0) << "never inside the call";
    Frame();
    EXPECT_EQ(successes, 1);

    // The switch must be flipped before the request it is meant to affect. The optional then tells
    // "no failure arrived" from a failure with empty fields, and ASSERT_TRUE guards the
    // dereferences after it.
    plugin().settings().initSucceeds = false;
    api().init(
        "1.0", [&](const InitSuccessResult&) { ++successes; },
        [&](const PlessorSDKError& e) { failure = e; });
    Frame();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->clientMessage, "init refused");
    EXPECT_TRUE(log_.Contains("sdkInitFailed1: init refused"));
    EXPECT_TRUE(log_.Contains("sdkInitFailed3: will callback"));

    // Emptying the slot and posting the message directly, with no request behind it, reaches the
    // branch where there is nobody to call. It must end in a log line, not in a call through an
    // empty function.
    PlessorCallbackManager::Slots().initFailedDelegate = nullptr;
    Native("sdkInitFailed", "{}");
    Frame();
    EXPECT_TRUE(log_.Contains("sdkInitFailed4: callback null"));
}

TEST_F(PlessorTest, LoginCarriesTheLinkedAccountsAndKeepsTheSessionTokenOutOfTheLog) {
    plugin();
    std::vector<LoginSuccessResult> logins;
    int links = 0;
    // Both requests pass nullptr for the failure callback, which is allowed, and both are answered
    // within the one Frame() below.
    api().linkWithGameCenter([&](const auto&) { ++links; }, nullptr);
    api().login([&](const LoginSuccessResult& r) { logins.push_back(r); }, nullptr);
    Frame();
    EXPECT_EQ(links, 1);
    ASSERT_EQ(logins.size(), 1u);
    const auto& token = logins[0].accessToken;
    EXPECT_EQ(token.accountID, "sim-account");
    EXPECT_EQ(token.sessionToken, "sim-session-token");
    ASSERT_EQ(token.linkedAccount.accounts.size(), 2u);
    EXPECT_EQ(token.linkedAccount.accounts[1].accountType, PlessorAccountType::GOOGLE_PLAY_GAME);
    EXPECT_TRUE(log_.Contains("sdkLogin:2 sim-account"));
    // Logged() searches inside lines, so a token embedded in a longer message would be found too.
    EXPECT_FALSE(Logged("sim-session-token"));

    const auto current = api().currentAccessToken();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->accountID, "sim-account");
    // Checked a second time because reading the current token is a separate path from the login
    // answer and could write its own log line.
    EXPECT_FALSE(Logged("sim-session-token"));
}

TEST_F(PlessorTest, VideosAndInterstitialsReachTheirListenersWithGameEntryAndAdInfo) {
    plugin();
    auto video = std::make_shared<RecordingVideo>();
    auto inter = std::make_shared<RecordingInterstitial>();
    api().setRewardedVideoListener(video);
    api().setInterstitialAdListener(inter);
    EXPECT_TRUE(api().hasRewardedVideo("wheel"));
    api().showRewardedVideo("wheel");
    api().showInterstitialAd("wheel");
    Frame();
    // One show call yields the whole sequence within a single frame, and completed comes before
    // closed. Code that grants a reward on completion can rely on that order here.
    EXPECT_EQ(video->got,
              (std::vector<std::string>{"started:wheel", "completed:wheel", "closed:wheel"}));
    EXPECT_EQ(video->lastInfo.networkType, "talvero");
    EXPECT_EQ(video->lastInfo.adUnitId, "sim-unit");
    EXPECT_EQ(video->lastInfo.placementId, "sim-placement");
    EXPECT_EQ(inter->got, (std::vector<std::string>{"shown:wheel", "dismissed:wheel"}));

    // Empties the record so that the next comparison covers the second show alone.
    video->got.clear();
    plugin().settings().videoPlaysToEnd = false;
    api().showRewardedVideo("wheel");
    // A failure argument is not parsed as JSON: the whole text becomes the placement, with code 1
    // and message "error" filled in.
    Native("rewardedVideoDidFailToPlay", "any text");
    // Of these three taps only the first is delivered. It has both keys, so the number 5 becomes
    // an empty placement and a null adInfo is accepted. The second lacks gameEntry and the third
    // lacks adInfo, so both are dropped, which leaves exactly one "clicked:" entry.
    Native("rewardedVideoDidReceiveTap", R"({"gameEntry":5,"adInfo":null})");
    Native("rewardedVideoDidReceiveTap", R"({"adInfo":{}})");
    Native("rewardedVideoDidReceiveTap", R"({"gameEntry":"x"})");
    Frame();
    EXPECT_EQ(video->got, (std::vector<std::string>{"started:wheel", "closed:wheel",
                                                    "error:any text:1:error", "clicked:"}))
        << "a gameEntry that is no text gives an empty placement; a missing key drops the event";
}

TEST_F(PlessorTest, PaymentsAndPurchasedItemsTravelAsArraysOfJsonTexts) {
    auto& settings = plugin().settings();
    PlessorSDKPaymentItemDetails gem;
    gem.itemID = "gem";
    gem.displayName = "Gems";
    // The price is an integer in millionths of the currency unit: 990000 / 1000000 = 0.99,
    // matching the formatted text below.
    gem.price = 990000;
    gem.currency = "USD";
    gem.formattedPrice = "$0.99";
    // The catalogue holds only "gem", which is why the later payment for "unknown" is refused.
    settings.paymentItems = {gem};

    std::vector<PlessorSDKPaymentItemDetails> details;
    std::vector<std::vector<PlessorSDKPurchasedItem>> updates;
    std::vector<PlessorSDKPaymentInfo> processing;
    std::vector<std::pair<PlessorSDKPaymentInfo, PlessorSDKError>> failed;
    // Set before the payment starts, because the bought item does not come through the payment's
    // own callbacks. Those report processing or failure, while the item itself arrives in this
    // list.
    api().setUnconsumedItemUpdatedListener([&](const auto& items) { updates.push_back(items); });
    api().fetchPaymentItemDetails([&](const auto& list) { details = list; }, nullptr);
    api().startPayment(
        {"gem", "637", "inv", "inv", "world", "1"},
        [&](const auto& info) { processing.push_back(info); },
        [&](const auto& info, const auto& e) { failed.emplace_back(info, e); });
    Frame();
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].formattedPrice, "$0.99");
    // The type was never set on gem, so this also shows that the record's default survives the
    // trip through JSON, where it is written as 1.
    EXPECT_EQ(details[0].type, PaymentItemType::PaymentItemTypeConsumable);
    // Compares the exact text, so key order and number formatting are part of the expectation.
    // Adding or reordering a field changes this string.
    EXPECT_EQ(details[0].ToString(),
              R"({"itemID":"gem","displayName":"Gems","price":990000,"currency":"USD",)"
              R"("formattedPrice":"$0.99","type":1})");
    ASSERT_EQ(processing.size(), 1u);
    EXPECT_EQ(processing[0].cpOrderID, "637");
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_EQ(updates[0].size(), 1u);
    EXPECT_EQ(updates[0][0].itemID, "gem");

    // Consuming goes by the store's order id taken from the delivered item, not by the item id.
    // The plug-in has it before any frame runs, since the call outward is direct and only answers
    // are queued.
    api().consumePurchase(updates[0][0].sdkOrderID);
    EXPECT_EQ(plugin().consumed().size(), 1u);
    api().startPayment({"unknown", "638", "inv", "inv", "world", "1"}, nullptr,
                       [&](const auto& info, const auto& e) { failed.emplace_back(info, e); });
    Frame();
    // The count covers both payments, because they share this vector: exactly one entry also
    // proves that the "gem" payment did not fail.
    ASSERT_EQ(failed.size(), 1u) << "the nested payment failure: info first, error second";
    EXPECT_EQ(failed[0].first.itemID, "unknown");
    EXPECT_EQ(failed[0].first.cpOrderID, "638");
    EXPECT_EQ(failed[0].second.clientMessage, "payment refused");
}

TEST_F(PlessorTest, RecordArraysSkipElementsWithoutARecordAndRefuseArraysOfObjects) {
    plugin();
    std::vector<std::vector<PlessorSDKPurchasedItem>> updates;
    api().setUnconsumedItemUpdatedListener([&](const auto& items) { updates.push_back(items); });
    // Each array element is a string that itself holds a JSON object, hence the escaped quotes.
    // The reader parses twice: first the array, then every element.
    Native("unconsumedItemUpdated", R"(["{\"itemID\":\"a\",\"sdkOrderID\":\"o1\"}"])");
    Native("unconsumedItemUpdated", "[]");
    // Here the element is a bare object instead of a string, so the whole message is refused
    // rather than the one element. The text is 16 characters long, which is the number the log
    // line reports.
    Native("unconsumedItemUpdated", R"([{"itemID":"a"}])");
    // Single bad elements are skipped without losing the rest. "not json" does not parse, "5"
    // parses but is no object, so only item b is left.
    Native("unconsumedItemUpdated", R"(["not json", "5", "{\"itemID\":\"b\"}"])");
    Frame();
    ASSERT_EQ(updates.size(), 3u) << "an array of objects is refused";
    ASSERT_EQ(updates[0].size(), 1u);
    EXPECT_EQ(updates[0][0].itemID, "a");
    EXPECT_EQ(updates[0][0].sdkOrderID, "o1");
    // Keys absent from the record take defaults: time 0 and the unconsumed state.
    EXPECT_EQ(updates[0][0].purchaseTimeMS, 0);
    EXPECT_EQ(updates[0][0].consumeState,
              PlessorSDKItemConsumeState::PlessorSDKItemConsumeStateUnconsumed);
    // An empty array still calls the listener, with an empty list. A caller can therefore learn
    // that nothing is left to consume.
    EXPECT_TRUE(updates[1].empty());
    ASSERT_EQ(updates[2].size(), 1u);
    EXPECT_EQ(updates[2][0].itemID, "b");
    EXPECT_TRUE(Logged("unconsumedItemUpdated: malformed argument (16 chars) dropped"));
}

TEST_F(PlessorTest, MalformedAnswersCallTheFailureSlotWithAParseErrorAndLogNoContent) {
    api();  // makes "PlessorManager"
    // One native method with an argument it cannot accept. The cases are posted in order, and the
    // expected failure list below depends on that order.
    struct Case {
        const char* method;
        const char* argument;
    };
    const std::vector<Case> cases{
        {"sdkInitFailed", "garbage"},
        {"sdkLoginSuccess", R"({"accountID":"a","sessionToken":"secret-1"})"},
        {"sdkLoginSuccess", "secret-2 not json"},
        {"sdkLoginFailed", "[1]"},
        {"sdkLoginDeviceSuccess", R"({"sessionToken":"secret-3","linkedAccount":5})"},
        {"fetchPaymentItemDetailsSuccess", R"([{"itemID":"gem"}])"},
        {"paymentProcessing", R"({"itemID":7})"},
        {"paymentFailed", R"({"PlessorSDKError":{},"paymentInfo":"{\"itemID\":\"gem\"}"})"},
    };
    std::vector<std::string> failures;
    // Makes a failure callback that records the name of its slot. The name is captured by value
    // because the parameter is gone once note() returns, while the shared failures vector outlives
    // the callbacks' use and is captured by reference.
    auto note = [&](const char* slot) {
        return [&failures, slot](const PlessorSDKError& e) {
            EXPECT_EQ(e.errorDomain, PlessorSDKError::kParseDomain) << slot;
            failures.push_back(slot);
        };
    };
    // Slots are filled directly, so no request has to be under way. The posted messages alone
    // decide which delegate runs.
    auto& slots = PlessorCallbackManager::Slots();
    slots.initFailedDelegate = note("init");
    slots.loginFailedDelegate = note("login");
    slots.loginDeviceFailedDelegate = note("loginDevice");
    slots.fetchPaymentItemDetailsFailedDelegate = note("details");
    std::vector<std::string> payments;
    // This slot takes two arguments, the payment info and the error, so note() does not fit it and
    // it gets its own list.
    slots.paymentFailedWithPaymentInfoDelegate = [&](const auto& info, const auto& e) {
        EXPECT_EQ(e.errorDomain, PlessorSDKError::kParseDomain);
        payments.push_back(info.itemID);
    };
    // A trap: if a malformed login were taken as a success, this extra text would break the
    // comparison of failures below.
    slots.loginSuccessDelegate = [&](const auto&) { failures.push_back("login succeeded"); };
    int processing = 0;
    slots.paymentProcessingWithPaymentInfoDelegate = [&](const auto&) { ++processing; };
    for (const auto& c : cases) Native(c.method, c.argument);
    Frame();
    // An unreadable processing answer is neither a success nor a failure of the payment: the
    // unconsumed items decide.
    EXPECT_EQ(processing, 0);
    // The dropped text is {"itemID":7}, which is 12 characters. The log gives the length and not
    // the text.
    EXPECT_TRUE(Logged("paymentProcessing: malformed argument (12 chars) dropped"));
    // Accounts for all eight cases: these six entries, the processing answer that was only logged,
    // and the payment failure recorded in the other list. The three "login" entries are two
    // unreadable successes and one unreadable failure, since a bad success answer is routed to the
    // failure slot.
    EXPECT_EQ(failures, (std::vector<std::string>{"init", "login", "login", "login", "loginDevice",
                                                  "details"}));
    EXPECT_EQ(payments, (std::vector<std::string>{"gem"}))
        << "a malformed failure keeps what of the payment info parsed";
    EXPECT_TRUE(log_.Contains("sdkInitFailed2: error null"));
    // The three tokens share the prefix "secret-", so one search covers them all.
    EXPECT_FALSE(Logged("secret-")) << "answers are logged by length only";
}

// Crosses 13 methods with 20 hostile texts, 260 calls in all. The slots are filled first so that a
// text which does parse runs on into a delegate instead of stopping at an empty slot.
TEST_F(PlessorTest, NoAnswerTextMakesAnyMethodThrow) {
    api();
    auto video = std::make_shared<RecordingVideo>();
    auto inter = std::make_shared<RecordingInterstitial>();
    api().setRewardedVideoListener(video);
    api().setInterstitialAdListener(inter);
    auto& slots = PlessorCallbackManager::Slots();
    int calls = 0;
    // A generic lambda, so the same counter fits every slot with one argument whatever its type.
    // The payment failure slot has two and needs its own.
    auto any = [&](const auto&) { ++calls; };
    slots.initSuccessDelegate = any;
    slots.initFailedDelegate = any;
    slots.loginSuccessDelegate = any;
    slots.loginFailedDelegate = any;
    slots.fetchInviteeListSuccessDelegate = any;
    slots.fetchPaymentItemDetailsSuccessDelegate = any;
    slots.unconsumedItemUpdatedListenerDelegate = any;
    slots.subscriptionItemUpdatedDelegate = any;
    slots.paymentProcessingWithPaymentInfoDelegate = any;
    slots.paymentFailedWithPaymentInfoDelegate = [&](const auto&, const auto&) { ++calls; };
    slots.ingameParamsUpdatedListener = any;
    slots.afDataUpdatedListener = any;
    const std::vector<std::string> methods{"sdkInitFailed",
                                           "sdkLoginSuccess",
                                           "sdkLoginFailed",
                                           "fetchInviteeListSuccess",
                                           "rewardedVideoDidAppear",
                                           "interstitialDidDisappear",
                                           "fetchPaymentItemDetailsSuccess",
                                           "unconsumedItemUpdated",
                                           "subscriptionItemUpdated",
                                           "paymentProcessing",
                                           "paymentFailed",
                                           "inGameOnlineParams",
                                           "aFInstallConversionData"};
    // Covers truncated JSON, wrong kinds at the top and nested levels, and numbers out of range:
    // 1e999 exceeds a double and 2147483648 is one more than a 32-bit signed integer holds. The
    // text with an embedded NUL passes its length, 9, explicitly, because construction from a
    // plain C string would stop after the first six characters.
    const std::vector<std::string> texts{"",
                                         " ",
                                         "null",
                                         "[",
                                         "{",
                                         "\"x\"",
                                         "1e999",
                                         "-1",
                                         "[null]",
                                         "[[]]",
                                         "[\"[\"]",
                                         R"(["{\"purchaseTimeMS\":1e400}"])",
                                         R"(["{\"consumeState\":99999999999}"])",
                                         R"({"gameEntry":[],"adInfo":[]})",
                                         R"({"PlessorSDKError":"{","paymentInfo":"}"})",
                                         R"({"linkedAccount":{"accounts":[1]}})",
                                         R"({"domainCode":2147483648})",
                                         std::string("{\"a\":\"\0\"}", 9),
                                         "\xff\xfe",
                                         R"({"a":{"b":{"c":[1,2,{"d":null}]}}})"};
    for (const auto& method : methods)
        for (const auto& text : texts) {
            // Looked up anew for each call, so a message that removed the manager would be caught
            // by the next assertion.
            auto* manager = PlessorCallbackManager::Instance();
            ASSERT_NE(manager, nullptr);
            // Calls the manager directly instead of posting. A posted message is delivered in a
            // later frame, outside this statement, where EXPECT_NO_THROW could not see an
            // exception.
            EXPECT_NO_THROW(manager->ReceiveNativeMessage(method, text)) << method << " " << text;
        }
    // Guards against an empty result: if every text were rejected before a delegate, the loop
    // would pass without testing the calls.
    EXPECT_GT(calls, 0);
}

TEST_F(PlessorTest, ParameterMapsAreKeptCalledAtOnceForLateListenersAndAttributionIsRedacted) {
    auto& settings = plugin().settings();
    settings.afData = {{"media_source", "campaign-42"}, {"af_status", "Non-organic"}};
    std::vector<PlessorParams> ingame, af;

    // Arrives before any listener is set. A non-empty map would be kept and handed over on
    // registration.
    Native("inGameOnlineParams", "{}");
    Frame();
    api().getInGameOnlineParams([&](const PlessorParams& p) { ingame.push_back(p); });
    EXPECT_TRUE(ingame.empty()) << "an empty map is not kept";
    Frame();  // the plug-in answers with its (empty) map: nothing
    EXPECT_TRUE(ingame.empty());

    // The number under "n" costs the whole first map, including its good "gifts" entry. The second
    // message, delivered in the same frame, is the only one that reaches the listener.
    Native("inGameOnlineParams", R"({"gifts":"1","n":2})");
    Native("inGameOnlineParams", R"({"gifts":"1"})");
    Frame();
    ASSERT_EQ(ingame.size(), 1u) << "a value that is no text drops the map";
    EXPECT_EQ(ingame[0], (PlessorParams{{"gifts", "1"}}));
    EXPECT_TRUE(log_.Contains("set ingame params listener"));

    // No Frame() follows this registration: the kept map is passed on inside the call itself,
    // unlike native answers.
    std::vector<PlessorParams> late;
    PlessorCallbackManager::setIngameParamsUpdatedListenerDelegate(
        [&](const PlessorParams& p) { late.push_back(p); });
    ASSERT_EQ(late.size(), 1u) << "a late listener is called at once";
    EXPECT_TRUE(log_.Contains("call as the ingameParams is not null {gifts:1}"));

    api().getAFInstallConversionData([&](const PlessorParams& p) { af.push_back(p); });
    Native("aFInstallConversionData", R"({"is_first":true})");
    Frame();
    // The plug-in's own answer is queued first and the posted message second, which fixes the
    // order of the two entries.
    ASSERT_EQ(af.size(), 2u);
    EXPECT_EQ(af[0].at("media_source"), "campaign-42");
    // More lenient than the in-game map, which rejects anything but text: the boolean is converted
    // and kept.
    EXPECT_EQ(af[1].at("is_first"), "true") << "attribution values of any kind as text";
    std::vector<PlessorParams> lateAf;
    PlessorCallbackManager::setAFDataUpdatedListenerDelegate(
        [&](const PlessorParams& p) { lateAf.push_back(p); });
    EXPECT_EQ(lateAf.size(), 1u);
    // One entry shows that the newer map replaces the kept one. Merging it with the two-entry
    // campaign map would have given three.
    EXPECT_TRUE(log_.Contains("call as the afData is not null [redacted, 1 entries]"));
    EXPECT_TRUE(Logged("aFInstallConversionData: [redacted, "));
    EXPECT_FALSE(Logged("campaign-42"));
    // Keys count as content too, so neither names nor values of the attribution map may be logged.
    EXPECT_FALSE(Logged("is_first"));
}

TEST_F(PlessorTest, ASecondCallbackObjectRemovesItselfAndTheFirstKeepsAnswering) {
    plugin();
    api();
    auto* first = PlessorCallbackManager::Instance();
    ASSERT_NE(first, nullptr);
    // Creates a second manager while the first is alive. The newcomer must be the one to go, since
    // Instance() has to keep pointing at the first.
    PlessorPlatform::InitCallbackManager();
    EXPECT_TRUE(Logged("remove the extra copy of PlessorCallbackManager"));
    EXPECT_EQ(PlessorCallbackManager::Instance(), first);
    int successes = 0;
    api().init([&](const auto&) { ++successes; }, nullptr);
    Frame();
    // The extra frame gives a duplicate answer time to show up before the count is checked.
    Frame();
    EXPECT_EQ(successes, 1);
    // Counts components across all engine objects, because Instance() returns one pointer and
    // would not reveal a leftover copy.
    size_t managers = 0;
    for (auto* object : eng().AllObjects())
        managers += object->GetComponents<PlessorCallbackManager>().size();
    EXPECT_EQ(managers, 1u);

    // Once its object is destroyed and a frame has passed, Instance() must be null and not a
    // dangling pointer.
    engine::Object::Destroy(first->gameObject());
    Frame();
    EXPECT_EQ(PlessorCallbackManager::Instance(), nullptr);
}

}  // namespace
}  // namespace pelorim
