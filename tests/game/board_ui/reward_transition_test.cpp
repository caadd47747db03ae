// The reward fly-in views: where the icons land, what counts up and how, and when the request's
// callback runs.
#include <gtest/gtest.h>

#include "engine/ui/ui_package.h"
#include "framework/core/number_format_util.h"
#include "game/board_ui/reward_transition_ui.h"
#include "game/shell/ui_globals.h"
#include "tests/game/board_ui/board_ui_fixture.h"

namespace pelorim::test {
namespace {

using engine::ui::UiTextField;

class FlyInTest : public BoardUiTest {
  protected:
    void SetUp() override {
        BoardUiTest::SetUp();
        ctrl_ = AddUICtrl<RewardTransitionUICtrl>("RewardTransitionUICtrl");
        StartModules();
        Run(0.5f);
    }
    static std::shared_ptr<UiTextField> Text() { return std::make_shared<UiTextField>(); }
    RewardFlyRequest Request(CurrencyKind kind, double from, double to,
                             std::shared_ptr<UiTextField> text = nullptr) {
        RewardFlyRequest r;
        r.kind = kind;
        r.from = from;
        r.to = to;
        if (text) r.textObject = text;
        return r;
    }
    RewardTransitionUI* Fly(RewardFlyRequest request) {
        UiSend(UICtrlMsg::OpenRewardTransitionUI, std::any(std::move(request)));
        return ctrl_->OpenViews().empty() ? nullptr : ctrl_->OpenViews().back().get();
    }
    std::shared_ptr<RewardTransitionUICtrl> ctrl_;
};

// The second count-up on the same text kills the first when its own count starts; from then on
// only the second writes, and the text ends at its value.
TEST_F(FlyInTest, ASecondCountUpOnTheSameTextKillsTheFirst) {
    auto text = Text();
    // A long first count and a short second one: a first count left running would write its
    // larger numbers after the second has ended.
    MoneyBarDefaults::Get().countUpSeconds = 2;
    ASSERT_NE(Fly(Request(CurrencyKind::Diamond, 0, 1000, text)), nullptr);
    Run(0.3f);
    EXPECT_GT(std::stod(text->text), 0);
    MoneyBarDefaults::Get().countUpSeconds = 0.3f;
    ASSERT_NE(Fly(Request(CurrencyKind::Diamond, 10, 20, text)), nullptr);
    EXPECT_EQ(text->text, "10") << "the new count shows its start at once";
    Run(0.15f);  // past the second's start label
    for (int i = 0; i < 150; ++i) {
        Frame();
        ASSERT_LE(std::stod(text->text), 20) << "the first count wrote at frame " << i;
    }
    EXPECT_EQ(text->text, "20");
    EXPECT_TRUE(ctrl_->OpenViews().empty()) << "both views closed at their ends";
}

TEST_F(FlyInTest, EachViewClosesAtItsEndRunningItsCallbackOnceAndTheFlagFollowsTheViews) {
    int calls = 0;
    RewardFlyRequest a = Request(CurrencyKind::Coin, 0, 5, Text());
    a.callback = [&] { ++calls; };
    RewardTransitionUI* first = Fly(a);
    ASSERT_NE(first, nullptr);
    Settle();
    ASSERT_NE(first->View(), nullptr);
    EXPECT_EQ(first->LayerValue(), static_cast<int32_t>(UILayer::Animation));
    EXPECT_TRUE(UIGlobals::UIAnimationPlaying());
    Run(0.2f);
    ASSERT_NE(Fly(Request(CurrencyKind::Coin, 0, 5, Text())), nullptr);
    EXPECT_EQ(ctrl_->OpenViews().size(), 2u) << "several fly-ins at once";
    Run(0.35f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ctrl_->OpenViews().size(), 1u);
    EXPECT_TRUE(UIGlobals::UIAnimationPlaying());
    Run(0.5f);
    EXPECT_TRUE(ctrl_->OpenViews().empty());
    EXPECT_FALSE(UIGlobals::UIAnimationPlaying());
    EXPECT_EQ(calls, 1);
}

// A request without its own landing point lands where the strip reported its balance; the
// number formats of the kinds.
TEST_F(FlyInTest, DefaultsComeFromTheReportedLayout) {
    auto diamonds = Text();
    MoneyBarLayout layout;
    layout.diamondPosition = {120, 40};
    layout.diamondText = diamonds;
    layout.cashFormat = [](double v) { return "$" + std::to_string(static_cast<int>(v)); };
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::ApplyMoneyBarLayout, std::any(layout));
    EXPECT_EQ(MoneyBarDefaults::Get().diamondIcon, "img_rewardDiamond") << "empty icons kept";

    RewardTransitionUI* view = Fly(Request(CurrencyKind::Diamond, 3, 9));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->View(), nullptr);
    EXPECT_EQ(view->View()->m_transition0->GetValue("endMove1"), (std::vector<float>{120, 40}));
    EXPECT_EQ(view->View()->m_transition0->GetValue("endMove7"), (std::vector<float>{120, 40}));
    EXPECT_EQ(diamonds->text, "3");
    EXPECT_EQ(view->View()->m_child0->url(),
              engine::ui::UiPackage::GetItemURL("A000_common", "img_rewardDiamond"));
    Run(1);
    EXPECT_EQ(diamonds->text, "9");

    auto cash = Text();
    ASSERT_NE(Fly(Request(CurrencyKind::Cash, 1, 4, cash)), nullptr);
    EXPECT_EQ(cash->text, "$1");
    auto coin = Text();
    ASSERT_NE(Fly(Request(CurrencyKind::Coin, 1500, 1500, coin)), nullptr);
    EXPECT_EQ(coin->text, NumberFormatUtil::ToUnitString(1500, 2));
}

// The count runs in double: large diamond counts and cash amounts end on their exact value.
TEST_F(FlyInTest, TheCountEndsOnTheExactTargetOfLargeValues) {
    auto diamonds = Text();
    auto cash = Text();
    ASSERT_NE(Fly(Request(CurrencyKind::Diamond, 123456000, 123456789, diamonds)), nullptr);
    ASSERT_NE(Fly(Request(CurrencyKind::Cash, 1234000.5, 1234567.89, cash)), nullptr);
    Run(1.5f);
    EXPECT_EQ(diamonds->text, "123456789");
    EXPECT_EQ(cash->text, "1234567.89");
}

TEST_F(FlyInTest, AnOtherKindCountsOnItsTargetAndWithoutOneNothingCounts) {
    auto text = Text();
    RewardFlyTarget target;
    target.position = {7, 8};
    target.iconName = "ui://icon";
    target.textObject = text;
    target.format = [](double v) { return "<" + std::to_string(static_cast<int>(v)) + ">"; };
    RewardFlyRequest request = Request(CurrencyKind::Other, 1, 3);
    request.target = target;
    RewardTransitionUI* view = Fly(request);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(text->text, "<1>");
    EXPECT_EQ(view->View()->m_child6->url(), "ui://icon");
    EXPECT_EQ(view->View()->m_transition0->GetValue("endMove3"), (std::vector<float>{7, 8}));
    Run(1);
    EXPECT_EQ(text->text, "<3>");

    RewardTransitionUI* bare = Fly(Request(CurrencyKind::Other, 1, 3));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->View()->m_child0->url(), "");
    Run(1);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

// A lifted component goes into the top layer for the flight and back to its place after.
TEST_F(FlyInTest, ALiftedComponentReturnsToItsParent) {
    RewardTransitionUI* probe = Fly(Request(CurrencyKind::Coin, 0, 1, Text()));
    ASSERT_NE(probe, nullptr);
    Run(1);
    auto parent = std::make_shared<engine::ui::UiComponent>();
    auto item = std::make_shared<engine::ui::UiComponent>();
    parent->AddChild(item);
    RewardFlyRequest request = Request(CurrencyKind::Coin, 0, 1, Text());
    request.component = std::static_pointer_cast<engine::ui::UiObject>(item);
    ASSERT_NE(Fly(request), nullptr);
    EXPECT_NE(item->parent(), parent.get());
    EXPECT_EQ(item->parent(), ui_->GetLayerWindow(UILayer::System));
    Run(1);
    EXPECT_EQ(item->parent(), parent.get());
}

}  // namespace
}  // namespace pelorim::test
