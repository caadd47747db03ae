// The reward helpers: the reward bands and amounts from the tables, the offer through the
// reward-receipt pop-up, the fly-ins onto the money bar, the grants and their counters, and the
// first-invitation reward.
#include "game/data/reward_helper.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/ui_package.h"
#include "engine/ui/ui_widgets.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/channel_mgr.h"
#include "tests/game/data/player_fixture.h"
#include "tests/support/scripted_random.h"

namespace pelorim::test {
namespace {

using json::Json;

class FakeResReceiveModel final : public ResReceiveModelBase {
  public:
    bool received = false;
    bool IsReceived() const override { return received; }

  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

// A channel whose rewarded video ends at once, watched to the end or skipped.
class VideoChannel : public RecordingChannel {
  public:
    bool watched = true;
    bool isPreLoadVideoAdSuccess(const std::string&) override { return true; }
    void showVideoAd(const std::string& key, int32_t) override {
        calls.push_back("showVideoAd");
        if (watched)
            ChannelDispatcher::Instance()->Dispatch(ChannelRawMsg::OnVideoAdRewarded,
                                                    std::any(key));
        ChannelDispatcher::Instance()->Dispatch(ChannelRawMsg::OnVideoAdClosed, std::any(key));
    }
};

class RewardHelperTest : public PlayerDataTest {
  protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        LoadTables(
            {{"PayPalCard", Json::array({{{"id", 1},
                                          {"currencyRange", 100},
                                          {"rewardRange", {1, 3}},
                                          {"isVideo", false},
                                          {"PassOverReward", {0.5, 1}}},
                                         {{"id", 2},
                                          {"currencyRange", 500},
                                          {"rewardRange", {0.1, 0.5}},
                                          {"isVideo", true},
                                          {"PassOverReward", {0.2}}},
                                         {{"id", 3},
                                          {"currencyRange", 1000},
                                          {"rewardRange", {0.01}},
                                          {"isVideo", true},
                                          {"PassOverReward", {0.01, 0.02}}}})},
             {"DiamondOutput",
              Json::array({{{"id", 1}, {"DiamondInterval", 100}, {"DiamondValue", {5, 10}}},
                           {{"id", 2}, {"DiamondInterval", 500}, {"DiamondValue", {5}}},
                           {{"id", 3}, {"DiamondInterval", 2000}, {"DiamondValue", {1, 4}}}})}});
        model_ = std::make_shared<FakeResReceiveModel>();
        ModuleMgr::Instance()->AddModel("ResReceiveModel", model_);
    }
    void TearDown() override {
        RewardHelper::SetMoneyBarFinder({});
        PlayerDataTest::TearDown();
    }
    // A money bar open under `openName`; with the top-bar layout it has both balance items.
    static void OpenMoneyBar(const std::string& openName, bool topLayout) {
        RewardHelper::SetMoneyBarFinder(
            [openName, topLayout](const std::string& name) -> std::optional<MoneyBarView> {
                if (name != openName) return std::nullopt;
                MoneyBarView view{name, std::nullopt, std::nullopt};
                if (topLayout) {
                    view.paypal =
                        MoneyBarItem{std::string("com_paypal"), std::string("pp text"), {10, 20}};
                    view.diamonds = MoneyBarItem{
                        std::string("com_diamonds"), std::string("diamond text"), {30, 40}};
                }
                return view;
            });
    }
    std::vector<RewardFlyRequest> Flights() const {
        return Sent<RewardFlyRequest>(UICtrlMsg::OpenRewardTransitionUI);
    }

    std::shared_ptr<FakeResReceiveModel> model_;
};

TEST_F(RewardHelperTest, ABalanceOnABoundFallsInTheNextBandAndOneAboveEveryBoundInTheLast) {
    for (auto [balance, id] : std::vector<std::pair<float, int32_t>>{
             {0, 1}, {99.5f, 1}, {100, 2}, {499, 2}, {500, 3}, {1000, 3}, {5000, 3}}) {
        SetPayPal(balance);
        ASSERT_TRUE(RewardHelper::GetPayPalCardRow()) << balance;
        EXPECT_EQ(RewardHelper::GetPayPalCardRow()->id, id) << balance;
    }
    prefs_->SetDiamondGetValue(120);
    prefs_->SetCredit(300);
    EXPECT_EQ(RewardHelper::GetDiamondOutputRow()->id, 2) << "the larger of the two, 300";
    prefs_->SetCredit(20);
    EXPECT_EQ(RewardHelper::GetDiamondOutputRow()->id, 2) << "120";
    prefs_->SetDiamondGetValue(0);
    EXPECT_EQ(RewardHelper::GetDiamondOutputRow()->id, 1);
}

TEST_F(RewardHelperTest, AmountsAreDrawnFromTwoValueRangesAndAreZeroOtherwise) {
    ScriptedRandom random({9, 0.5});
    prefs_->SetCredit(50);  // diamond band 1: [5, 10]
    EXPECT_EQ(RewardHelper::GetDiamondAmount(DiamondRewardSituation::Universal), 9);
    SetPayPal(200);  // band 2: rewardRange [0.1, 0.5], PassOverReward [0.2]
    EXPECT_FLOAT_EQ(RewardHelper::GetPayPalCardAmount(PpRewardSituation::Normal), 0.5f);
    ASSERT_EQ(random.requests().size(), 2u);
    EXPECT_TRUE(random.requests()[0].integer) << "whole diamonds, the second value excluded";
    EXPECT_EQ(random.requests()[0].min, 5);
    EXPECT_EQ(random.requests()[0].max, 10);
    EXPECT_FALSE(random.requests()[1].integer) << "a float range includes both ends";
    EXPECT_FLOAT_EQ(static_cast<float>(random.requests()[1].min), 0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(random.requests()[1].max), 0.5f);

    EXPECT_EQ(RewardHelper::GetPayPalCardAmount(PpRewardSituation::GameOver), 0.0f);
    prefs_->SetCredit(300);  // band 2: [5]
    EXPECT_EQ(RewardHelper::GetDiamondAmount(DiamondRewardSituation::Universal), 0);
    EXPECT_EQ(random.requests().size(), 2u) << "no draw for a one-value range";

    EXPECT_EQ(RewardHelper::GetPayPalCardTag(PpRewardSituation::Normal), "rewardRange");
    EXPECT_EQ(RewardHelper::GetPayPalCardTag(PpRewardSituation::GameOver), "PassOverReward");
    EXPECT_EQ(RewardHelper::GetDiamondTag(DiamondRewardSituation::Universal), "DiamondValue");
}

TEST_F(RewardHelperTest, ARewardIsOfferedOnlyWhenThePopUpsReceivedFlagEqualsTheCallers) {
    ScriptedRandom random({7, 2.0});
    model_->received = true;
    RewardHelper::ReceiveDiamond(false, DiamondRewardSituation::Universal);
    EXPECT_TRUE(Sent<ResReceiveRequest>(UICtrlMsg::OpenResReceiveUI).empty());

    model_->received = false;
    RewardHelper::ReceiveDiamond(false, DiamondRewardSituation::Universal);
    RewardHelper::ReceivePpCard(false, PpRewardSituation::Normal);
    std::vector<ResReceiveRequest> offers = Sent<ResReceiveRequest>(UICtrlMsg::OpenResReceiveUI);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].rewardKind, RewardKind::Diamond);
    EXPECT_EQ(offers[0].amount, 7);
    EXPECT_EQ(offers[0].tag, "DiamondValue");
    EXPECT_TRUE(offers[0].isVideo);
    ASSERT_TRUE(offers[0].row);
    EXPECT_EQ(offers[0].row->id, 1);
    EXPECT_EQ(offers[1].rewardKind, RewardKind::PPCard);
    EXPECT_EQ(offers[1].amount, 2.0f);
    EXPECT_EQ(offers[1].tag, "rewardRange");
    EXPECT_FALSE(offers[1].isVideo) << "band 1 offers it without a video";
}

TEST_F(RewardHelperTest, WithoutATopLayoutMoneyBarAFlyInOnlyRunsItsCallback) {
    int ran = 0;
    RewardHelper::ShowDiamondAnim([&] { ++ran; }, 5);
    OpenMoneyBar("MoneyViewUI", false);
    RewardHelper::ShowPPAnim([&] { ++ran; }, 5);
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(Flights().empty());

    engine::ui::UiPackage* common = engine::ui::UiPackage::AddPackage("A000_common", "c0");
    common->AddItem("icon_money", [] { return std::make_shared<engine::ui::UiImage>(); });
    common->AddItem("icon_paypal", [] { return std::make_shared<engine::ui::UiImage>(); });
    OpenMoneyBar("TopUI", true);
    prefs_->SetCredit(40);
    RewardHelper::ShowDiamondAnim([&] { ++ran; }, 5);
    SetPayPal(1.5f);
    RewardHelper::ShowPPAnim([&] { ++ran; }, 0.25);
    std::vector<RewardFlyRequest> flights = Flights();
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_EQ(flights[0].kind, CurrencyKind::Other);
    EXPECT_EQ(flights[0].from, 40);
    EXPECT_EQ(flights[0].to, 45);
    EXPECT_EQ(flights[0].position.x, 30);
    EXPECT_EQ(std::any_cast<std::string>(flights[0].component), "com_diamonds");
    ASSERT_TRUE(flights[0].target);
    EXPECT_EQ(flights[0].target->format(45), "45");
    EXPECT_EQ(flights[0].target->iconName,
              engine::ui::UiPackage::GetItemURL("A000_common", "icon_money"));
    EXPECT_FALSE(flights[0].target->iconName.empty());
    EXPECT_EQ(flights[1].target->iconName,
              engine::ui::UiPackage::GetItemURL("A000_common", "icon_paypal"));
    EXPECT_EQ(flights[1].to, 1.75);
    EXPECT_EQ(flights[1].target->format(1.75), "$1.75");
    EXPECT_EQ(std::any_cast<std::string>(flights[1].target->textObject), "pp text");
    EXPECT_EQ(ran, 2) << "the fly-in view runs them";
    flights[0].callback();
    EXPECT_EQ(ran, 3);
}

TEST_F(RewardHelperTest, AClaimRunsVideoThenFlyInThenGrantRequestThenCounters) {
    auto channel = std::make_shared<VideoChannel>();
    Channel::Set(channel);
    ChannelMgr::Instance()->Init();
    LogIn();
    OpenMoneyBar("MoneyViewUI", true);
    ResReceiveRequest request;
    request.rewardKind = RewardKind::Diamond;
    request.amount = 8.7f;
    request.row = DiamondOutputVOModel::Instance()->GetVO(1);
    request.tag = "DiamondValue";

    // The video's answer comes in a frame: let the login's own replies land first.
    for (int i = 0; i < 5; ++i) Frame();
    RewardHelper::WatchVideoSucceed(
        [&] { RewardHelper::ShowDiamondAnim([&] { RewardHelper::ReceiveDiamond(request); }, 8); });
    Frame();
    EXPECT_EQ(prefs_->GetWatchAdCount(), 1);
    std::vector<RewardFlyRequest> flights = Flights();
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(prefs_->GetDiamondGetValue(), 0) << "nothing granted before the fly-in ends";
    flights[0].callback();
    EXPECT_EQ(prefs_->GetTodayDiamondGetValue(), 8);
    EXPECT_EQ(prefs_->GetDiamondGetValue(), 8);
    StepSeconds(0.5f);
    std::vector<Json> sent = ReceivedData("C2S_update_credit");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("change"), 8);
    EXPECT_EQ(sent[0].at("conf_pos"), Json::array({"DiamondOutput", 0, "DiamondValue"}));

    channel->watched = false;
    bool acted = false;
    RewardHelper::WatchVideoSucceed([&] { acted = true; });
    Frame();
    EXPECT_FALSE(acted);
    EXPECT_EQ(prefs_->GetWatchAdCount(), 1);

    request.amount = 0.4f;
    EXPECT_TRUE(RewardHelper::ReceiveDiamond(request)) << "an amount below 1 still asks for 0";
    EXPECT_EQ(prefs_->GetDiamondGetValue(), 8);
}

TEST_F(RewardHelperTest, ADiamondGrantTheConnectionRefusesRaisesNoCounter) {
    ResReceiveRequest request;
    request.amount = 6;
    request.row = DiamondOutputVOModel::Instance()->GetVO(1);
    request.tag = "DiamondValue";
    EXPECT_FALSE(RewardHelper::ReceiveDiamond(request)) << "offline";
    EXPECT_EQ(prefs_->GetTodayDiamondGetValue(), 0);
    EXPECT_EQ(prefs_->GetDiamondGetValue(), 0);
}

TEST_F(RewardHelperTest, TheFirstInvitationRewardFollowsTheEnteredCode) {
    LogIn();
    EXPECT_FALSE(RewardHelper::ReceiveFirstInviteReward("PELORIM"));
    EXPECT_TRUE(log_.ContainsSubstring("黑名单，无法得到首次邀请奖励"));

    Basic().gifts_switch = true;
    EXPECT_TRUE(RewardHelper::ReceiveFirstInviteReward("WELCOME10")) << "the row's code is trimmed";
    EXPECT_TRUE(RewardHelper::ReceiveFirstInviteReward("nobody"));
    StepSeconds(0.5f);
    std::vector<Json> sent = ReceivedData("C2S_update_spec_coin");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].at("change"), 10);
    EXPECT_EQ(sent[0].at("conf_pos"), Json::array({"SpecialInviteReward", 1, "reward"}));
    EXPECT_EQ(sent[1].at("change"), 2);
    EXPECT_EQ(sent[1].at("conf_pos"), Json::array({"AppCommon", 1, "staticValue"}));
}

}  // namespace
}  // namespace pelorim::test
