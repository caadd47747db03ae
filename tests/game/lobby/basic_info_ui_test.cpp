// The basic-info strip on the real "com_basicInfo" package: off as shipped; with its switch on it
// opens with the scene, binds its parts from "com_propertyInfo", drops balance redraws while a
// reward animation plays, and its buttons lead where they should.
#include <gtest/gtest.h>

#include "framework/core/dispatchers.h"
#include "framework/core/time_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_model.h"
#include "framework/ui/ui_mgr.h"
#include "game/board_ui/reward_transition_ui.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/lobby/basic_info_ui_ctrl.h"
#include "game/shell/feature_switches.h"
#include "game/shell/ui_globals.h"
#include "tests/game/lobby/windows_fixture.h"

namespace pelorim::test {
namespace {

// The Google Play card's model as the money bar finds it by name; its answers are set by hand.
class FakeGPCardModel final : public GPCardExchangeModelBase {
  public:
    bool IsFeatureOpen() const override { return open; }
    float GetTotalReward() const override { return total; }
    bool open = false;
    float total = 0;

  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

class BasicInfoUITest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        login = StartModel<LoginModel>();
        info = StartModel<InfoModel>();
        login->loginData.emplace();
        info->infoData.basic.emplace();
        PreferencesMgr::Instance()->LoadFromLogin();
        PlayerFacade::Instance()->Init();
        WatchUI({UICtrlMsg::OpenRedeemUI, UICtrlMsg::OpenInviteUI});
        WatchCtrl({CtrlMsg::ApplyMoneyBarLayout});
    }
    void ShowScene() {
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchShowScene);
        Frame();
    }
    void Diamonds(int32_t n) {
        PreferencesMgr::Instance()->SetCredit(n);
        ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::DiamondsChanged);
    }

    std::shared_ptr<LoginModel> login;
    std::shared_ptr<InfoModel> info;
};

TEST_F(BasicInfoUITest, OffAsShippedItNeverOpens) {
    ASSERT_FALSE(FeatureSwitches().BasicInfoOn);
    auto ctrl = Start<BasicInfoUICtrl>();
    ShowScene();
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenBasicInfoUI);
    Frame();
    EXPECT_EQ(ctrl->View(), nullptr);
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI(BasicInfoUI::Name));
}

TEST_F(BasicInfoUITest, SwitchedOnItOpensWithTheSceneAndHoldsBalancesBackDuringAnimations) {
    FeatureSwitches().BasicInfoOn = true;
    auto ctrl = Start<BasicInfoUICtrl>();
    Diamonds(12);
    ShowScene();
    ASSERT_NE(ctrl->View(), nullptr);
    BasicInfoUI& view = *ctrl->View();
    ASSERT_NE(view.diamondText, nullptr);
    ASSERT_NE(view.cashButton, nullptr);
    ASSERT_NE(view.redeemButton, nullptr);
    EXPECT_EQ(view.coinText, nullptr);  // not bound by this strip
    EXPECT_EQ(view.diamondText->text, "12");
    EXPECT_EQ(CtrlCount(CtrlMsg::ApplyMoneyBarLayout), 1u);

    UIGlobals::SetUIAnimationPlaying(true);
    Diamonds(20);
    EXPECT_EQ(view.diamondText->text, "12");
    UIGlobals::SetUIAnimationPlaying(false);  // redraws the switches and targets, not balances
    EXPECT_EQ(CtrlCount(CtrlMsg::ApplyMoneyBarLayout), 2u);
    EXPECT_EQ(view.diamondText->text, "12");
    Diamonds(21);
    EXPECT_EQ(view.diamondText->text, "21");

    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseBasicInfoUI);
    Frame();
    EXPECT_EQ(ctrl->View(), nullptr);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenBasicInfoUI);
    Frame();
    EXPECT_NE(ctrl->View(), nullptr);
}

// The fly-in takes the strip's places as the defaults of a request without its own, and once the
// strip has closed it finds no text of it.
TEST_F(BasicInfoUITest, TheFlyInLandsOnTheStripsBalancesUntilTheStripCloses) {
    FeatureSwitches().BasicInfoOn = true;
    Start<RewardTransitionUICtrl>();
    auto ctrl = Start<BasicInfoUICtrl>();
    ShowScene();
    ASSERT_NE(ctrl->View(), nullptr);
    BasicInfoUI& view = *ctrl->View();
    ASSERT_NE(view.diamondIcon, nullptr);
    RewardFlyRequest diamonds, cash, coins;
    diamonds.kind = CurrencyKind::Diamond;
    cash.kind = CurrencyKind::Cash;
    coins.kind = CurrencyKind::Coin;
    EXPECT_EQ(GetTargetText(diamonds), view.diamondText);
    EXPECT_EQ(GetTargetText(cash), view.cashText);
    EXPECT_EQ(GetTargetText(coins), nullptr);  // not bound by this strip
    const engine::Vector2 at = view.diamondIcon->LocalToRoot({0, 0});
    EXPECT_EQ(GetTargetPosition(diamonds).x, at.x);
    EXPECT_EQ(GetTargetPosition(diamonds).y, at.y);
    EXPECT_EQ(MoneyBarDefaults::Get().uiName, BasicInfoUI::Name);

    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseBasicInfoUI);
    Frame();
    ASSERT_EQ(ctrl->View(), nullptr);
    EXPECT_EQ(GetTargetText(diamonds), nullptr);
    EXPECT_EQ(GetTargetText(cash), nullptr);
}

TEST_F(BasicInfoUITest, TheButtonsFollowTheGiftsSwitchAndTheCashEventNameKeepsItsS) {
    FeatureSwitches().BasicInfoOn = true;
    auto ctrl = Start<BasicInfoUICtrl>();
    ShowScene();
    BasicInfoUI& view = *ctrl->View();

    // Gifts off: the diamond button invites, the redeem shortcut does nothing and stores nothing.
    Tap(view.diamondButton);
    EXPECT_EQ(UICount(UICtrlMsg::OpenInviteUI), 1u);
    EXPECT_TRUE(channel_->Called("event(basicInfo_diamond_btn_click)"));
    Tap(view.redeemButton);
    EXPECT_EQ(UICount(UICtrlMsg::OpenRedeemUI), 0u);
    EXPECT_EQ(PreferencesMgr::Instance()->GetLastRedeemTitleTime(), 0);

    Tap(view.cashButton);
    EXPECT_EQ(UICount(UICtrlMsg::OpenRedeemUI), 1u);
    EXPECT_TRUE(channel_->Called("event(sbasicInfo_cash_btn_click)"));

    // Gifts on: the diamond button and the shortcut (cash page) open the redeem store.
    info->infoData.basic->gifts_switch = true;
    Tap(view.diamondButton);
    Tap(view.redeemButton);
    EXPECT_EQ(UICount(UICtrlMsg::OpenRedeemUI), 3u);
    EXPECT_EQ(std::any_cast<int32_t>(ui_.back().second), 2);
    EXPECT_EQ(PreferencesMgr::Instance()->GetLastRedeemTitleTime(),
              TimeMgr::Instance()->GetLocalUnixSeconds());
}

TEST_F(BasicInfoUITest, TheGooglePlayPageAndRewardAreWhatTheCardsModelAnswers) {
    FeatureSwitches().BasicInfoOn = true;
    auto ctrl = Start<BasicInfoUICtrl>();
    ShowScene();
    BasicInfoUI& view = *ctrl->View();
    // This strip has no Google Play parts: the test gives it some.
    engine::ui::UiTextField reward;
    engine::ui::UiController page("googlePlay", 2);
    view.googlePlayText = &reward;
    view.googlePlayPage = &page;
    info->infoData.basic->gifts_switch = true;
    PreferencesMgr::Instance()->SetTotalGooglePlayCardReward(7.0f);

    view.RefreshGooglePlay();
    EXPECT_EQ(page.selectedIndex(), 0) << "no model registered: closed";
    EXPECT_EQ(reward.text, "$ 0.00");

    // The model alone decides, whatever the switches and the save record say.
    auto model = StartModel<FakeGPCardModel>();
    FeatureSwitches().GPCardOn = false;
    model->open = true;
    model->total = 1.5f;
    view.RefreshGooglePlay();
    EXPECT_EQ(page.selectedIndex(), 1);
    EXPECT_EQ(reward.text, "$ 1.50");
    EXPECT_EQ(PlayerFacade::Instance()->GetGooglePlayCardRewardText(), "$ 1.50");
    FeatureSwitches().GPCardOn = true;
    model->open = false;
    view.RefreshGooglePlay();
    EXPECT_EQ(page.selectedIndex(), 0);
    view.googlePlayText = nullptr;
    view.googlePlayPage = nullptr;
}

}  // namespace
}  // namespace pelorim::test
