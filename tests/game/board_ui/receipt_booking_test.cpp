// The reward receipt dialog in a logged-in session: a claimed PayPal card flies into the money
// bar, and only when the fly-in ends is it booked, by the money request to the game server; the
// balance shown is never raised by the client before the server answers.
#include <gtest/gtest.h>

#include "framework/core/frame_objects.h"
#include "framework/core/session.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/net_state.h"
#include "game/board_ui/res_receive_ui.h"
#include "game/board_ui/reward_transition_ui.h"
#include "game/data/game_data_mgr.h"
#include "tests/game/board_ui/board_ui_fixture.h"
#include "tests/support/no_view_ctrl.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

// The lobby's money bar as the fly-ins find it: an open "MoneyViewUI" on the main package's top
// bar.
class MoneyBarStandIn final : public BaseUI {
  public:
    MoneyBarStandIn() : BaseUI("MoneyViewUI") {}

  protected:
    void OnConfig(UIConfig& config) override {
        config.PackageName = "G001_main";
        config.AssetName = "com_top";
        config.Layer = UILayer::Normal;
    }
};

// The controllers are fixture members, so SetUp and TearDown drive their Construct, Init and
// Dispose by hand. Only the model is handed to ModuleMgr, under its own name.
class ReceiptBookingTest : public SessionTest {
  protected:
    void SetUp() override {
        controllers_.reconnect = false;
        SessionTest::SetUp();
        // The root and its child are built only when the table holds no root yet, so one that
        // already stands is reused and not doubled.
        if (!FrameObjects().FrameRoot) {
            auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
            auto* singletons = engine::GameObject::Create(FrameObjectsTable::EngineSingletonName);
            singletons->transform()->SetParent(root->transform(), false);
            FrameObjects().FrameRoot = root;
            FrameObjects().EngineSingleton = singletons;
        }
        StartDialogUi(eng());
        // Both managers get Init before either gets StartUp.
        GameDataMgr::Instance()->Init();
        PreferencesMgr::Instance()->Init();
        GameDataMgr::Instance()->StartUp();
        PreferencesMgr::Instance()->StartUp();
        PlayerFacade::Instance()->Init();
        ModuleMgr* mm = ModuleMgr::Instance();
        // The model is in ModuleMgr before the two controllers are constructed, so a lookup by
        // name from their Construct or Init can find it.
        model_ = std::make_shared<ResReceiveModel>();
        mm->AddModel(ResReceiveModel::Name, model_);
        model_->Construct();
        model_->Init();
        for (auto ctrl :
             {std::shared_ptr<BaseUICtrl>(receipt_), std::shared_ptr<BaseUICtrl>(fly_)}) {
            ctrl->Construct();
            ctrl->Init();
        }
        DialogServices services;
        // The interstitial hook does nothing here, so a dialog that asks for one goes straight on.
        services.showInterstitial = [] {};
        DialogServices::Install(std::move(services));
    }
    void TearDown() override {
        // A test that stops before opening the bar leaves bar_ null, hence the first check; the
        // second keeps a bar that is already closed from being closed twice.
        if (bar_ && !bar_->IsClose()) bar_->Close();
        bar_.reset();
        receipt_->Dispose();
        fly_->Dispose();
        model_->Dispose();
        // These frames run after the disposals but before the session is torn down, so work left
        // for a later frame still finds the session.
        PumpFrames(2);
        SessionTest::TearDown();
    }
    // Returns once the login has been reported and the state is online. An ASSERT in here leaves
    // only this helper: a failed login marks the test as failed, but the calling test body runs
    // on.
    void LogIn() {
        ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
        ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::LoginSucceeded) > 0; }));
        ASSERT_TRUE(OnlineState().IsOnline());
    }

    std::shared_ptr<ResReceiveModel> model_;
    std::shared_ptr<ResReceiveUICtrl> receipt_ = std::make_shared<ResReceiveUICtrl>();
    std::shared_ptr<RewardTransitionUICtrl> fly_ = std::make_shared<RewardTransitionUICtrl>();
    // Declared before bar_ because the bar is given this object's address: members are destroyed
    // in reverse order, so the bar goes first.
    NoViewCtrl barCtrl_;
    std::shared_ptr<MoneyBarStandIn> bar_;
};

TEST_F(ReceiptBookingTest, APayPalCardIsBookedByTheServerRequestWhenTheFlyInEnds) {
    LogIn();
    bar_ = BaseUI::Make<MoneyBarStandIn>(&barCtrl_);
    bar_->Open();
    PumpFrames(3);
    const float balance = PlayerFacade::Instance()->GetPayPalBalance();

    ResReceiveRequest request;
    request.rewardKind = RewardKind::PPCard;
    request.amount = 0.5f;
    // An optional tells "the callback has not run" apart from "it ran and the balance was zero".
    std::optional<float> balanceAtBooking;
    request.callback = [&] { balanceAtBooking = PlayerFacade::Instance()->GetPayPalBalance(); };
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenResReceiveUI, std::any(request));
    PumpFrames(3);
    // This raw pointer is good only while the dialog is open, so nothing reads it after the claim
    // click below.
    auto* view = dynamic_cast<ResReceiveUI*>(UIMgr::Instance()->GetDynamicUI("ResReceiveUI").get());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->View(), nullptr);
    EXPECT_EQ(view->View()->m_child5->text, "$0.50");
    view->View()->m_child3->FireClick();
    PumpFrames(2);
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI("ResReceiveUI")) << "closed at the claim";
    ASSERT_EQ(fly_->OpenViews().size(), 1u) << "the PayPal fly-in to the money bar";
    EXPECT_FALSE(balanceAtBooking.has_value()) << "nothing is booked during the fly-in";
    EXPECT_EQ(ReceivedOf("C2S_update_spec_coin"), 0u);

    // Pumping stops as soon as the server has the request, and the callback must have run by then.
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_update_spec_coin") > 0; }));
    ASSERT_TRUE(balanceAtBooking.has_value());
    EXPECT_FLOAT_EQ(*balanceAtBooking, balance) << "no local credit before the server's answer";
    const auto sent = ReceivedList("C2S_update_spec_coin");
    ASSERT_EQ(sent.size(), 1u);
    // The request carries the amount itself, 0.5, and not the "$0.50" that the dialog shows.
    const json::Json data = json::Json::parse(sent[0].json).at("data");
    EXPECT_EQ(data.at("type"), "PP");
    EXPECT_FLOAT_EQ(data.at("change").get<float>(), 0.5f);
    EXPECT_TRUE(fly_->OpenViews().empty());
}

// Diamonds the same way: the dialog closes at the claim, the credit request goes out when the
// fly-in ends, and the diamonds shown change only with the server's answer.
TEST_F(ReceiptBookingTest, DiamondsAreBookedByTheCreditRequestWhenTheFlyInEnds) {
    LogIn();
    bar_ = BaseUI::Make<MoneyBarStandIn>(&barCtrl_);
    bar_->Open();
    PumpFrames(3);
    const int64_t credit = PreferencesMgr::Instance()->GetCredit();
    ResReceiveRequest request;
    request.rewardKind = RewardKind::Diamond;
    // The fraction is dropped, not rounded: 12.9 is shown as "12" and requested as 12, where
    // rounding would give 13 in both places.
    request.amount = 12.9f;
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenResReceiveUI, std::any(request));
    PumpFrames(3);
    auto* view = dynamic_cast<ResReceiveUI*>(UIMgr::Instance()->GetDynamicUI("ResReceiveUI").get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->View()->m_child5->text, "12");
    view->View()->m_child3->FireClick();
    PumpFrames(2);
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI("ResReceiveUI"));
    ASSERT_EQ(fly_->OpenViews().size(), 1u);
    EXPECT_EQ(ReceivedOf("C2S_update_credit"), 0u);
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_update_credit") > 0; }));
    const auto sent = ReceivedList("C2S_update_credit");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::Json::parse(sent[0].json).at("data").at("change").get<int>(), 12);
    // Read with no frame pumped since the request was seen, and compared with the value from
    // before the dialog opened.
    EXPECT_EQ(PreferencesMgr::Instance()->GetCredit(), credit) << "not before the answer";
}

}  // namespace
}  // namespace pelorim::test
