/*
 * Works the SDK demo bench against a simulated plugin: pressing a row's button calls an operation,
 * and the answer comes back through callbacks that add to the bench's messages and package. Plugin
 * settings decide what the simulation answers, so they are set before the press that depends on
 * them. Some tests skip the buttons and call the start callbacks directly, to repeat a report with
 * chosen data. The build channel decides whether the bench works at all.
 */
#include "game/devtools/list_demo_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/event_system.h"
#include "engine/gui.h"
#include "tests/game/devtools/build_channel.h"
#include "tests/game/platform/plessor_fixture.h"

namespace pelorim {
namespace {

class ListDemoTest : public test::PlessorTest {
  protected:
    void SetUp() override {
        PlessorTest::SetUp();
        channel_ = std::make_shared<test::BuildChannel>();
        Channel::Set(channel_);
        plugin();
        PlessorPlatform::InitCallbackManager();
    }
    ListDemoManager* MakeBench() {
        bench_ = engine::GameObject::Create("Bench")->AddComponent<ListDemoManager>();
        // The frame lets the bench start and draw its rows, so buttons can be pressed as soon as
        // this returns.
        Frame();
        return bench_;
    }
    // Presses the row's button and lets the simulated SDK answer.
    void Press(const std::string& button) {
        engine::GUI::PressButton(button);
        eng().StepFrames(3, 1.0f / 60);
    }
    // Looks for the part in every message still held, however old. Clear the messages first when a
    // match must come from the latest press.
    bool Shows(const std::string& part) const {
        return std::any_of(bench_->messages.begin(), bench_->messages.end(),
                           [&](const std::string& m) { return m.find(part) != std::string::npos; });
    }
    std::shared_ptr<test::BuildChannel> channel_;
    ListDemoManager* bench_ = nullptr;
};

TEST_F(ListDemoTest, EveryRowCallsItsOperationAndShowsItsMessages) {
    MakeBench();
    EXPECT_TRUE(Shows("App distributor:sim"));
    EXPECT_EQ(bench_->buttonWidth, 540);
    // Integer division: 1920 / 13 gives 147, with the remainder dropped.
    EXPECT_EQ(bench_->buttonHeight, 1920 / 13);
    struct Row {
        std::string button;
        std::vector<std::string> shown;
    };
    // The rows run in this order on one bench and one plugin, so whatever an earlier row such as
    // init or login leaves behind is present for the later ones.
    const std::vector<Row> rows = {
        {"init", {"call init", "init success", "region: US"}},
        {"login", {"call login", "login success"}},
        {"loginWithDevice", {"call loginWithDevice activeCode:", "loginWithDevice success"}},
        {"loginWithWeChat", {"loginWithWeChat success"}},
        {"fetchMobileAuthCode", {"fetchMobileAuthCode success"}},
        {"loginWithMobile", {"loginWithMobile success"}},
        {"verifySessionToken", {"verifySessionToken success"}},
        {"createInviteCode", {"createInviteCode success inviteCode:SIMCODE"}},
        {"fetchInviteeList", {"fetchInviteeList success:受邀者[]"}},
        {"uploadInviteCode", {"uploadInviteCode success gameAccountId:"}},
        {"puid", {"call puid", "sim-puid"}},
        {"showRegion", {"region: US"}},
        {"linkGameCenter", {"call linkgamecenter", "linkGameCenter success"}},
        {"linkFacebook", {"linkFacebook success"}},
        {"linkWeChat", {"linkWeChat success"}},
        {"fetchUnconsumeItems", {"none Unconsumed Purchased Items"}},
        {"fetchAllPurchasedItems", {"none Purchased Items"}},
        {"fetch all purchased subscription items", {"nones Purchased subscription "}},
        {"restore subscription", {"restore success"}},
        {"hasReward", {"call hasRewardedVideo True"}},
        {"hasInterstitial", {"call hasInterstitial True "}},
        {"showInterstitialAd", {"call showInterstitialAd ", "show Interstitial with wheel"}},
        {"show native when loaded", {"call hasNativeAd "}},
        {"close native ad", {"call closeNativeAd "}},
        {"showBannerAd", {"call showBannerAd "}},
        {"dissmisBannerAd", {"call dismissBannerAd "}},
        {"logCustomAFEvent", {"call logCustomAFEvent"}},
        {"testLog", {"call testLog "}},
        {"logStartLevel", {"call logStartLevel "}},
        {"logAdEntrancePresent", {"call logAdEntrancePresent "}},
        {"jump to chat app", {"Jump failed"}},
        {"open rating view", {"open failed"}},
        {"add local notification", {"call addLocalNotification", "add "}},
        {"launch customer system", {"call launchCustomer"}},
    };
    for (const auto& row : rows) {
        // Without this, text left by an earlier row could satisfy the check, as "region: US" is
        // expected from both init and showRegion.
        bench_->messages.clear();
        Press(row.button);
        for (const auto& part : row.shown) EXPECT_TRUE(Shows(part)) << row.button << ": " << part;
    }
    // The login answers show the account without its session token.
    plugin().settings().accessToken.sessionToken = "secret-session";
    Press("login");
    EXPECT_FALSE(Shows("secret-session"));
}

TEST_F(ListDemoTest, TheTokenIsNeverShownAndAMissingTokenIsSaid) {
    plugin().settings().accessToken.sessionToken = "secret-session";
    MakeBench();
    Press("currentToken");
    // The length stands in for the token itself: "secret-session" has 14 characters.
    EXPECT_TRUE(Shows("token: yes, session token length 14"));
    EXPECT_FALSE(Shows("secret-session"));
    plugin().settings().loginSucceeds = false;  // no account: no token
    Press("currentToken");
    EXPECT_TRUE(Shows("token: none"));
    Press("verifySessionToken");
    // The last message is compared whole, so nothing may follow the refusal.
    EXPECT_EQ(bench_->messages.back(), "no token");
}

TEST_F(ListDemoTest, TheNewestThirtyMessagesAreShownNewestFirst) {
    MakeBench();
    // Removes the messages from starting, so that the 31 added below are the only ones counted.
    bench_->messages.clear();
    for (int i = 0; i < 31; ++i) bench_->AddMessage("m" + std::to_string(i));
    Frame();
    ASSERT_EQ(bench_->messages.size(), 30u);
    // The list is kept oldest first: adding m30 as the 31st message pushes out m0 and leaves m1 at
    // the front. Drawing goes through it the other way round.
    EXPECT_EQ(bench_->messages.front(), "m1");
    const auto labels = engine::GUI::drawnLabels();
    ASSERT_FALSE(labels.empty());
    EXPECT_TRUE(labels[0].starts_with("m30\n*************\nm29\n")) << labels[0];
    // The line break keeps the search exact: "m10" and "m20" do not contain "m0" followed by a
    // break.
    EXPECT_EQ(labels[0].find("m0\n"), std::string::npos);
}

TEST_F(ListDemoTest, ThePackageCountsRewardsOrdersAndSubscriptions) {
    MakeBench();
    Press("showRewardVideoAd");
    Press("showRewardVideoAd");
    EXPECT_EQ(bench_->package["reward_item"], 2);
    EXPECT_TRUE(Shows("show reward complete wheel"));
    // The start of the ad is looked for in the log, its completion among the bench's messages.
    EXPECT_TRUE(log_.ContainsSubstring("show reward start wheel"));

    // An unconsumed order reported twice: added once, consumed both times.
    PlessorSDKPurchasedItem bought{"gem", "order-1", 0, 0, {}};
    plugin().settings().unconsumedItems = {bought};
    auto& start = *bench_->startCallbacks();
    start.OnUnconsumedItems({bought});
    // The plugin's list is filled again so that the second report has the same item to consume.
    // The package stays at 1 because order-1 was already added, while the consumed count goes to
    // 2.
    plugin().settings().unconsumedItems = {bought};
    start.OnUnconsumedItems({bought});
    EXPECT_EQ(bench_->package["gem"], 1);
    EXPECT_EQ(plugin().consumed().size(), 2u);

    const int64_t now = eng().UtcNowMs();
    // The period runs from one second before now to one second after, so the subscription is
    // current, and the GRACE state counts as held. Reporting it twice still leaves one in the
    // package.
    PlessorSDKSubscriptionItem vip{"vip", "sub-1", now - 1000, now + 1000,
                                   PlessorSubscriptionState::GRACE};
    start.OnSubscriptionItems({vip});
    start.OnSubscriptionItems({vip});
    EXPECT_EQ(bench_->package["vip"], 1);
    // Ending the period one millisecond ago makes the next report take the item out of the
    // package.
    vip.invalidTimeMS = now - 1;
    start.OnSubscriptionItems({vip});
    // Absence is checked with count, because reading a map entry with [] would create it.
    EXPECT_EQ(bench_->package.count("vip"), 0u);
    bench_->RemoveItem("absent");
    // Removing an item that is not held still adds the message, but must not leave an entry
    // behind.
    EXPECT_EQ(bench_->messages.back(), "remove item from player's package absent");
    EXPECT_EQ(bench_->package.count("absent"), 0u);
}

TEST_F(ListDemoTest, BuyRowsFollowTheFetchedItemDetails) {
    MakeBench();
    auto buyRows = [] {
        int n = 0;
        // Each comparison adds 1 for a matching label and 0 otherwise.
        for (const auto& b : engine::GUI::drawnButtons()) n += b.starts_with("buy itemId:");
        return n;
    };
    EXPECT_EQ(buyRows(), 0);
    PlessorSDKPaymentItemDetails gem;
    gem.itemID = "gem";
    gem.price = 99;
    // The plugin only offers the item here; the buy row appears after fetchItemDetails has brought
    // it to the bench.
    plugin().settings().paymentItems = {gem};
    Press("fetchItemDetails");
    ASSERT_TRUE(bench_->itemDetails.has_value());
    EXPECT_EQ(buyRows(), 1);
    Press("buy itemId:gem");
    // The messages follow the purchase from the call through the submitted payment to the
    // delivery, after which the package holds one gem.
    EXPECT_TRUE(Shows("call startPayment with gem "));
    EXPECT_TRUE(Shows("payment have submit success gem "));
    EXPECT_TRUE(Shows("will add item to player's package, sdkOrderID: sim-order-1"));
    EXPECT_EQ(bench_->package["gem"], 1);
}

TEST_F(ListDemoTest, OffTheFrontOrOutsideADevelopmentBuildNothingIsDrawn) {
    MakeBench();
    // The flag is static and so shared by all benches. It is set back to true below, or the later
    // part of the test would draw nothing for this reason instead of the build type.
    ListDemoManager::set_onFront(false);
    log_.Clear();
    engine::GUI::QueueEvent(engine::EventType::MouseDown);
    Frame();
    EXPECT_EQ(log_.Count("no on front return"), 2u);  // one a GUI event
    EXPECT_TRUE(engine::GUI::drawnElements().empty());
    ListDemoManager::set_onFront(true);

    // The first bench is switched off so that the empty drawing below speaks for the refused one
    // alone. The build type changes before the second bench is made, since the refusal comes as it
    // starts.
    bench_->gameObject()->SetActive(false);
    channel_->type = BuildType::Release;
    auto* refused = engine::GameObject::Create("Refused")->AddComponent<ListDemoManager>();
    Frame();
    EXPECT_TRUE(log_.Contains(
        "[ListDemoManager]Refused outside a development build: the native SDK demo bench"));
    EXPECT_TRUE(engine::GUI::drawnElements().empty());
    EXPECT_TRUE(refused->messages.empty());
}

TEST_F(ListDemoTest, TouchesScrollThePanelBelowOrAboveThreeQuarters) {
    MakeBench();
    const float h = 1920;
    // Three quarters of 1920 is 1440. A touch that begins at y 100 lies below that and scrolls the
    // buttons; moving up by 60 adds 60 to their scroll.
    engine::PointerInput::Press({100, 100});
    Frame();
    engine::PointerInput::Move({100, 160});
    Frame();
    EXPECT_FLOAT_EQ(bench_->buttonScroll.y, 60);
    // Ending the first touch lets the next press choose its panel anew.
    engine::PointerInput::Release();
    Frame();
    engine::PointerInput::Press({100, h - 10});
    Frame();
    // This touch begins at 1910, above 1440, and scrolls the messages. The horizontal direction is
    // reversed and the vertical one is not: a move of +30, -20 gives a scroll of -30, -20.
    engine::PointerInput::Move({130, h - 30});
    Frame();
    EXPECT_FLOAT_EQ(bench_->messageScroll.x, -30);
    EXPECT_FLOAT_EQ(bench_->messageScroll.y, -20);
}

}  // namespace
}  // namespace pelorim
