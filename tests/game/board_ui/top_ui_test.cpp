// The in-game top bar over a real board world: it opens when the board is shown, plays the reward
// steps the rules queue and opens the gift pop-ups, rolls the score and lays out the markers.
#include "game/board_ui/top_ui.h"

#include <gtest/gtest.h>

#include <cmath>

#include "apps/board_driver/scripted_sources.h"
#include "game/board/prop_model.h"
#include "game/board_ui/choose_item_ui.h"
#include "game/board_ui/res_receive_ui.h"
#include "game/board_world/gp_world.h"
#include "tests/game/board/board_test_util.h"
#include "tests/game/board_ui/board_ui_fixture.h"

namespace pelorim::test {
namespace {

// Joins the UI modules to a board world made by GpMgr. The modules are started first, so they are
// listening when the world is created and the game messages go out. Tests drive the bar in two
// ways: by putting steps into the play system's gift queue themselves, or by adding points and
// letting the rules queue them.
class TopBarTest : public BoardUiTest {
  protected:
    void SetUp() override {
        BoardUiTest::SetUp();
        AddModel<PropModel>(PropModel::Name);
        AddModel<ResReceiveModel>("ResReceiveModel");
        AddModel<TopModel>("TopModel");
        AddModel<ChooseItemModel>("ChooseItemModel");
        AddUICtrl<ChooseItemUICtrl>("ChooseItemUICtrl");
        AddCtrl<TopCtrl>("TopCtrl");
        AddUICtrl<TopUICtrl>("TopUICtrl");
        StartModules();
        // The basic block is optional and has to be filled before the switch in it can be set. The
        // switch is on by default here; the PayPal group test turns it off before the bar opens.
        info_->infoData.basic.emplace();
        info_->infoData.basic->gifts_switch = true;
        GpWorldServices s;
        s.config = BoardConfig::FromDocument(TestTables());
        s.draws = &draws_;
        s.player = &gifts_;
        mgr_ = std::make_unique<GpMgr>(s);
        mgr_->Init();
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchCreateWorld, std::any());
        // Read only after the launch message, which is what creates the world.
        world_ = mgr_->world;
        Frame();
    }
    void TearDown() override {
        // Leaving for the lobby closes the top bar while its world still exists. After that the
        // manager is disposed and destroyed, and the UI fixture goes last.
        GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterLobby, std::any());
        Frame();
        mgr_->DisposeBefore();
        mgr_.reset();
        BoardUiTest::TearDown();
    }
    // Shows the board with a game in which nothing clears; the top bar opens.
    TopUI* Play() {
        GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterGame, std::any());
        world_->playSys.SetData(MakeGame(world_->playSys.Config(), {"1...."}, {"2", "3", "4"}));
        Settle();
        return Open<TopUI>("TopUI");
    }
    // Appends a step to the gift queue without going through the rules. It sends no message, so
    // the caller must send RewardProgressChanged to start the bar. The progress is a share of the
    // whole bar: 0.4 ends at 40.
    void Queue(float progress, GiftType type, bool isZero = false) {
        // Steps come from a pool, so all three fields are set each time and a reused object
        // carries no old value in them.
        GiftPkgDataPtr step = GiftPkgDataPool::Get();
        step->isZero = isZero;
        step->progress = progress;
        step->giftType = type;
        world_->playSys.MutableGiftQueue().push_back(std::move(step));
    }
    double Bar(TopUI* top) { return top->View()->m_child5->value(); }

    // The draws and the gifts player are declared before mgr_, which is given their addresses, so
    // they are destroyed after it.
    board_driver::DriverDraws draws_;
    GiftsPlayer gifts_;
    std::unique_ptr<GpMgr> mgr_;
    GpWorld* world_ = nullptr;
};

TEST_F(TopBarTest, OpensWithTheBoardOnItsLayerAndItsPauseButtonOpensThePause) {
    ASSERT_NE(world_, nullptr);
    TopUI* top = Play();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->View(), nullptr);
    EXPECT_EQ(top->LayerValue(), static_cast<int32_t>(UILayer::Normal));
    EXPECT_FALSE(top->View()->m_child7->visible()) << "the blocker";
    EXPECT_TRUE(top->View()->m_child4->visible());
    EXPECT_EQ(top->View()->m_child4->m_child2->text, "$0.00");
    top->View()->m_child0->FireClick();
    EXPECT_EQ(CountNote(Ui(UICtrlMsg::OpenPauseUI)), 1u);
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterLobby, std::any());
    Settle();
    EXPECT_FALSE(IsOpen("TopUI"));
}

// Three steps queued at once play one after another; the plain step goes on by itself, the prop
// marker opens the choose-item pop-up and waits; the next play reaches the diamond marker, which
// opens the receipt dialog.
TEST_F(TopBarTest, QueuedStepsPlayInOrderAndGiftStepsOpenTheirPopUps) {
    TopUI* top = Play();
    ASSERT_NE(top, nullptr);
    Queue(0.2f, GiftType::None);
    Queue(0.4f, GiftType::Prop);
    Queue(0.6f, GiftType::Diamond);
    notes_.clear();
    UiSend(UICtrlMsg::RewardProgressChanged);
    UiSend(UICtrlMsg::RewardProgressChanged);  // a step is playing: nothing more starts
    EXPECT_TRUE(top->IsPlaying());
    // Three steps were queued and one was taken, so the second message took nothing.
    EXPECT_EQ(world_->playSys.GiftQueue().size(), 2u);
    Run(0.2f);
    // At 50 points per second, 0.2 s brings the bar to about 10; the wide limits leave room for a
    // frame more or less.
    EXPECT_GT(Bar(top), 5.0);
    EXPECT_LT(Bar(top), 20.0);
    Run(0.25f);  // 20 points at 50 per second: 0.4 s
    EXPECT_EQ(world_->playSys.GiftQueue().size(), 1u) << "the plain step played the next one";
    EXPECT_EQ(notes_, (std::vector<std::string>{Ui(UICtrlMsg::AdvanceRewardProgress)}));
    // The prop step goes from 20 to 40 and needs another 0.4 s. It began about 0.4 s after the
    // first message and so ends near 0.8 s, while this run reaches 0.95 s.
    Run(0.5f);
    EXPECT_NEAR(Bar(top), 40.0, 1e-4);
    EXPECT_FALSE(top->IsPlaying());
    // The plain step moved the points on after starting the next step.
    EXPECT_EQ(notes_, (std::vector<std::string>{Ui(UICtrlMsg::AdvanceRewardProgress),
                                                Ui(UICtrlMsg::OpenChooseItemUI)}));
    // A gift step does not start the next one by itself, so the diamond step stays queued until
    // the message below.
    EXPECT_EQ(world_->playSys.GiftQueue().size(), 1u) << "the diamond step waits";
    notes_.clear();
    UiSend(UICtrlMsg::RewardProgressChanged);
    Run(0.5f);
    EXPECT_NEAR(Bar(top), 60.0, 1e-4);
    EXPECT_EQ(notes_, (std::vector<std::string>{Ui(UICtrlMsg::OpenResReceiveUI)}));
}

TEST_F(TopBarTest, AStepAtTheBarsValueCompletesAtOnceAndAPlainOneMovesThePointsOn) {
    TopUI* top = Play();
    ASSERT_NE(top, nullptr);
    // The bar is put where the step ends, so there is no distance to animate and the step
    // completes inside the message. No frame is run in this test after the bar has opened.
    top->View()->m_child5->set_value(40);
    Queue(0.4f, GiftType::Prop);
    notes_.clear();
    UiSend(UICtrlMsg::RewardProgressChanged);
    EXPECT_EQ(notes_, (std::vector<std::string>{Ui(UICtrlMsg::OpenChooseItemUI)}));
    EXPECT_FALSE(top->IsPlaying());
    Queue(0.4f, GiftType::None);
    notes_.clear();
    UiSend(UICtrlMsg::RewardProgressChanged);
    EXPECT_EQ(notes_, (std::vector<std::string>{Ui(UICtrlMsg::AdvanceRewardProgress)}));
}

// With the rules: points past the prop marker stop at it while the pop-up is open; taking the
// props closes it, and only then does the bar go on to the diamond marker.
TEST_F(TopBarTest, TheRulesResumeTheBarOnlyAfterTheChooseItemPopUpCloses) {
    TopUI* top = Play();
    ASSERT_NE(top, nullptr);
    notes_.clear();
    // The game has three markers, at thirds of the bar. The 120 points reach beyond the first, yet
    // the bar stops there, at 33.3. That takes about 0.67 s at 50 points per second, well within
    // the run.
    world_->playSys.AddRewardScore(120);
    Run(1.5f);
    EXPECT_NEAR(Bar(top), 100.0 / 3, 1e-3);
    ASSERT_TRUE(IsOpen("ChooseItemUI"));
    Run(2);
    EXPECT_NEAR(Bar(top), 100.0 / 3, 1e-3) << "waits for the pop-up";
    EXPECT_EQ(CountNote(Ui(UICtrlMsg::OpenResReceiveUI)), 0u);
    auto* popUp = Open<ChooseItemUI>("ChooseItemUI");
    ASSERT_NE(popUp, nullptr);
    // Taking the props closes the pop-up, and that lets the bar go on to the second marker at
    // 66.7.
    popUp->View()->m_child2->FireClick();
    Run(1.5f);
    EXPECT_FALSE(IsOpen("ChooseItemUI"));
    EXPECT_NEAR(Bar(top), 200.0 / 3, 1e-3);
    EXPECT_EQ(CountNote(Ui(UICtrlMsg::OpenResReceiveUI)), 1u) << "the diamond marker's dialog";
}

// A new game during a step's animation stops it unfinished, so the new game's first step plays.
TEST_F(TopBarTest, ARestartDuringAStepLetsTheNewGamesFirstStepPlay) {
    TopUI* top = Play();
    ASSERT_NE(top, nullptr);
    // From zero to 80 takes 1.6 s, so the new game, 0.2 s in, surely catches this step halfway.
    Queue(0.8f, GiftType::Prop);
    UiSend(UICtrlMsg::RewardProgressChanged);
    Run(0.2f);
    ASSERT_TRUE(top->IsPlaying());
    notes_.clear();
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::NewGame, std::any());
    EXPECT_FALSE(top->IsPlaying());
    // Longer than the 1.6 s the whole step would have needed, so a step that was still running
    // would have opened its pop-up by now.
    Run(2);
    EXPECT_EQ(CountNote(Ui(UICtrlMsg::OpenChooseItemUI)), 0u) << "the stopped step never ends";
    // Emptied by hand, so the step queued next is the first one the bar takes.
    world_->playSys.MutableGiftQueue().clear();
    Queue(0.2f, GiftType::None, true);
    UiSend(UICtrlMsg::RewardProgressChanged);
    EXPECT_TRUE(top->IsPlaying());
    Run(1);
    EXPECT_NEAR(Bar(top), 20.0, 1e-4);
}

// The first roll jumps to its end; the second rolls from the value shown before that jump.
TEST_F(TopBarTest, ASecondScoreMessageMakesTheFirstRollJumpToItsEnd) {
    TopUI* top = Play();
    ASSERT_NE(top, nullptr);
    engine::ui::UiTextField* score = top->View()->m_child1->m_child0;
    // The payload type is spelled out because std::any gives a value back only under the exact
    // type it was stored with.
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::ScoreNotice, std::any(int32_t{100}));
    Run(0.1f);
    const int shown = std::stoi(score->text);
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 100);
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::ScoreNotice, std::any(int32_t{200}));
    // The jump happens inside the second message, before a frame is run.
    EXPECT_EQ(score->text, "100");
    Frame();
    // The text drops back for the second roll. If 40 was shown when the message came, it reads 100
    // at once, then a little over 40 on the next frame, and ends at 200.
    EXPECT_LT(std::stoi(score->text), 100) << "rolling from " << shown;
    EXPECT_GE(std::stoi(score->text), shown);
    Run(0.4f);
    EXPECT_EQ(score->text, "200");
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::ScoreNotice, std::any(int32_t{50}));
    EXPECT_EQ(score->text, "50") << "a lower score is written at once";
}

TEST_F(TopBarTest, MarkerKSitsAtItsShareOfTheBarAndSpareMarkersHide) {
    TopUI* top = Play();
    ASSERT_NE(top, nullptr);
    const engine::ui::UiProgressBar* bar = top->View()->m_child5;
    ASSERT_EQ(top->Markers().size(), 3u);
    // A copy of the game's record, so the edits below change the layout only and not the running
    // game.
    ChessData record = *world_->playSys.Data();
    record.rewardIds = std::vector<int32_t>{1, 2, 3, 4};
    record.rewardType = std::vector<int32_t>{1, 2, 3, 0};
    top->LayoutMarkers(record);
    ASSERT_EQ(top->Markers().size(), 4u);
    const float w = bar->width();
    for (size_t k = 1; k <= 4; ++k) {
        const auto& marker = top->Markers()[k - 1];
        ASSERT_NE(marker, nullptr);
        // The bar's x is its middle, so its left end lies half a width before it. With x 300 and
        // width 400 the four markers stand at 200, 300, 400 and 500.
        EXPECT_FLOAT_EQ(marker->obj->x(), bar->x() - w / 2 + w * static_cast<float>(k) / 4);
        EXPECT_FLOAT_EQ(marker->obj->y(), bar->y());
        EXPECT_TRUE(marker->obj->visible());
    }
    EXPECT_FLOAT_EQ(top->Markers()[3]->obj->x(), bar->x() + w / 2) << "the last at the end";
    // Only the ids are shortened and the types still hold four entries, so the number of markers
    // shown follows the ids.
    record.rewardIds = std::vector<int32_t>{1, 2};
    top->LayoutMarkers(record);
    EXPECT_EQ(top->Markers().size(), 4u) << "kept for reuse";
    EXPECT_TRUE(top->Markers()[1]->obj->visible());
    EXPECT_FALSE(top->Markers()[2]->obj->visible());
    EXPECT_FALSE(top->Markers()[3]->obj->visible());
}

TEST_F(TopBarTest, ThePayPalGroupFollowsTheGiftsSwitchAlsoAfterABalanceChange) {
    // Switched off before the bar opens, so the first check covers the opening and the second the
    // refresh after a balance change.
    info_->infoData.basic->gifts_switch = false;
    TopUI* top = Play();
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->View()->m_child4->visible());
    PlayerFacade::Instance()->SetPayPalBalance(2.5f);
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged, std::any());
    EXPECT_FALSE(top->View()->m_child4->visible());
    info_->infoData.basic->gifts_switch = true;
    // The data is changed first and the message sent second, so the bar finds the new value when
    // it looks.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GiftsSwitchChanged, std::any());
    EXPECT_TRUE(top->View()->m_child4->visible());
    // The balance that was set while the group was hidden is there once it shows.
    EXPECT_EQ(top->View()->m_child4->m_child2->text, "$2.50");
}

TEST_F(TopBarTest, TheBlockerCoversTheBoardDuringTheGameOverAnimation) {
    TopUI* top = Play();
    ASSERT_NE(top, nullptr);
    UiSend(UICtrlMsg::GameOverStart);
    // Both checks follow their message with no frame between, so the blocker has to change within
    // the message itself.
    EXPECT_TRUE(top->View()->m_child7->visible());
    UiSend(UICtrlMsg::GameOverShow);
    EXPECT_FALSE(top->View()->m_child7->visible());
}

}  // namespace
}  // namespace pelorim::test
