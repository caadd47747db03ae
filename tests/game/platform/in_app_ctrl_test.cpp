/*
 * Checks that the controller asks the server to consume one-time items once the lobby is entered,
 * and that a purchase through the channel starts a timed poll of the purchase history. Server
 * replies are put straight into the dispatchers, and the requests that result are read back from
 * the server's list of received messages. The poll is observed through a channel that notes the
 * time of its queries, while the tests step game time by hand.
 */
#include "game/platform/in_app_ctrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/timer_mgr.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/net/ws_net_mgr.h"
#include "tests/game/data/player_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim::test {
namespace {

// Answers no history query, so nothing coming back from this channel can end a poll; only the
// controller's own timing or a consume reply does.
class BillingChannel : public RecordingChannel {
  public:
    std::vector<float> queries;
    void clickInAppBtn(const std::string& skuId) override {
        calls.push_back("click(" + skuId + ")");
    }
    void queryPurchaseHistory() override { queries.push_back(engine::Time::unscaledTime()); }
};

class InAppCtrlTest : public PlayerDataTest {
  protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        TimerMgr::Instance()->Init();
        channel_ = std::make_shared<BillingChannel>();
        Channel::Set(channel_);
        ctrl_ = std::make_shared<InAppCtrl>();
        ctrl_->Construct();
        ctrl_->Init();
    }
    // The controller is disposed first, while the base fixture it was set up on is still standing.
    void TearDown() override {
        ctrl_->Dispose();
        PlayerDataTest::TearDown();
    }
    static data::IAPItem Item(std::string id, int32_t count) {
        data::IAPItem item;
        item.id = std::move(id);
        // Read from item.id because the parameter has already been moved from.
        item.order_id = "order-" + *item.id;
        item.count = count;
        return item;
    }
    static json::Json InfoReply(const std::string& id, int32_t count, const std::string& err = "") {
        return {
            {"type", "S2C_info"},
            {"err", err},
            {"data",
             {{"basic", {{"IAP_items", json::Json::array({{{"id", id}, {"count", count}}})}}}}}};
    }
    std::vector<json::Json> Consumes() { return ReceivedData("C2S_consume_IAP_item"); }
    // Ten frames give a request time to reach the server's list, which matters most where a test
    // expects that none was sent.
    void Settle() {
        for (int i = 0; i < 10; ++i) Frame();
    }

    std::shared_ptr<BillingChannel> channel_;
    std::shared_ptr<InAppCtrl> ctrl_;
};

TEST_F(InAppCtrlTest, OnlyPositiveOneTimeItemsAreAskedForFromTheLobbyOn) {
    LogIn();
    WSNetDispatcher::Instance()->Dispatch(ServerMessage(InfoReply("iap_early", 1)));
    Settle();
    EXPECT_TRUE(Consumes().empty()) << "replies before the lobby are ignored";

    // Only iap_gems passes: 0 and -1 are not positive, and subs_vip is left out in spite of its
    // count of 2.
    Basic().IAP_items = {Item("iap_gems", 3), Item("iap_none", 0), Item("subs_vip", 2),
                         Item("iap_neg", -1)};
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby);
    Settle();
    std::vector<json::Json> sent = Consumes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("productId"), "iap_gems");
    EXPECT_EQ(sent[0].at("count"), 3);
    EXPECT_TRUE(!sent[0].contains("order_id") || sent[0].at("order_id").is_null());

    WSNetDispatcher::Instance()->Dispatch(ServerMessage(InfoReply("iap_coins", 2)));
    WSNetDispatcher::Instance()->Dispatch(ServerMessage(InfoReply("iap_bad", 2, "some error")));
    Settle();
    // The list is cumulative, so the request for iap_gems is still its first entry.
    sent = Consumes();
    ASSERT_EQ(sent.size(), 2u) << "one more for the good reply, none for the failed one";
    EXPECT_EQ(sent[1].at("productId"), "iap_coins");
}

TEST_F(InAppCtrlTest, ThePurchasePollAsksFiveTimesTwoSecondsApart) {
    const float start = engine::Time::unscaledTime();
    ctrl_->BuyThroughChannel("iap_gems");
    EXPECT_TRUE(channel_->Called("click(iap_gems)"));
    // Queries are due at 2, 4, 6, 8 and 10 s; running on to 13 s shows that no sixth follows. The
    // tolerance of 0.06 s is just over one 0.05 s frame.
    StepSeconds(13, 0.05f);
    ASSERT_EQ(channel_->queries.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(channel_->queries[i] - start, 2.0f * (i + 1), 0.06f) << i;
    EXPECT_FALSE(ctrl_->IsPolling()) << "the poll ends at 12 s";
}

TEST_F(InAppCtrlTest, ARestartOrAConsumeEndsTheRunningPoll) {
    ctrl_->BuyThroughChannel("iap_gems");
    StepSeconds(3, 0.05f);
    ASSERT_EQ(channel_->queries.size(), 1u);
    ctrl_->BuyThroughChannel("iap_gems");
    EXPECT_EQ(ctrl_->PollCount(), 0);
    // This is 4.5 s after the first purchase, so a surviving first poll would have asked again at
    // 4 s. The new one is due 2 s after the restart, within the next step.
    StepSeconds(1.5f, 0.05f);
    EXPECT_EQ(channel_->queries.size(), 1u) << "the 2-second rhythm starts again";
    StepSeconds(1, 0.05f);
    EXPECT_EQ(channel_->queries.size(), 2u);

    // The lobby's own consume is out (the server here answers none): its answer comes next.
    LogIn();
    Basic().IAP_items = {Item("iap_gems", 1)};
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby);
    ASSERT_TRUE(ctrl_->IsPolling());
    WSNetDispatcher::Instance()->Dispatch(
        ServerMessage({{"type", "S2C_consume_IAP_item"}, {"err", ""}, {"data", {{"status", 1}}}}));
    Settle();
    EXPECT_FALSE(ctrl_->IsPolling()) << "a consume reply stops the poll, whatever its status";

    ctrl_->BuyThroughChannel("iap_gems");
    WSNetMgr::Instance()->DispatchLocal(
        ServerMessage({{"type", "S2C_consume_IAP_item"},
                       {"err", ""},
                       {"data", {{"productId", "iap_gems"}, {"count", 1}, {"status", 0}}}}));
    Settle();
    EXPECT_FALSE(ctrl_->IsPolling()) << "so does a publisher item confirmed on the device";
}

}  // namespace
}  // namespace pelorim::test
