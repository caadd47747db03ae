// The lobby in the booted game: the start-up opens it and the money bar, its play button starts a
// game on the board world, and the lobby comes back when the board asks for it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/ui_stage.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/board_ui/game_over_ui.h"
#include "game/board_ui/pause_ui.h"
#include "game/board_world/gp_world.h"
#include "game/data/preferences_mgr.h"
#include "game/lobby/main_ui.h"
#include "game/lobby/money_view_ui.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/game/app/game_boot_fixture.h"
#include "tests/game/board/board_test_util.h"

namespace pelorim {
namespace {

class LobbyBoot : public test::GameBootTest {
  protected:
    static MainUICtrl* Lobby() {
        return dynamic_cast<MainUICtrl*>(ModuleMgr::Instance()->GetUICtrl(MainUICtrl::Name));
    }
    static MoneyViewUICtrl* Bar() {
        return dynamic_cast<MoneyViewUICtrl*>(
            ModuleMgr::Instance()->GetUICtrl(MoneyViewUICtrl::Name));
    }
};

TEST_F(LobbyBoot, StartUpOpensTheLobbyAndTheMoneyBarAndPlayStartsAGame) {
    ASSERT_TRUE(BootToLobby());
    ASSERT_TRUE(Pump([] { return UIMgr::Instance()->IsExistUI(MainUI::Name); }));
    ASSERT_TRUE(UIMgr::Instance()->IsExistUI(MoneyViewUI::Name));
    ASSERT_NE(Lobby(), nullptr);
    ASSERT_NE(Bar(), nullptr);
    std::shared_ptr<MoneyViewUI> bar = Bar()->View();
    ASSERT_TRUE(bar && bar->View());
    EXPECT_EQ(bar->LayoutSet(), static_cast<int32_t>(MoneyLayoutStyle::MainUI));
    EXPECT_EQ(bar->View()->m_controller0->selectedIndex(), MoneyViewUI::LobbyPage);
    std::shared_ptr<MainUI> lobby = Lobby()->View();
    ASSERT_TRUE(lobby && lobby->View());
    EXPECT_EQ(lobby->View()->m_child4->text, "0") << "a first run has no best score";

    game_.clear();
    engine::ui::UiStage::inst().Tap(lobby->View()->m_child6);
    PumpFrames(5);
    EXPECT_EQ(game_, (std::vector<uint32_t>{GameMsg::EnterGame}));
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI(MainUI::Name));
    ASSERT_NE(GpWorld::Me(), nullptr);
    EXPECT_TRUE(GpWorld::Me()->playSys.Data()) << "the new game is on the board";
    EXPECT_EQ(bar->LayoutSet() & static_cast<int32_t>(MoneyLayoutStyle::MainUI), 0);

    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterLobby, std::any());
    PumpFrames(5);
    EXPECT_TRUE(UIMgr::Instance()->IsExistUI(MainUI::Name));
    EXPECT_NE(Lobby()->View(), lobby) << "the lobby is built anew";
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

// The main job in one run: the lobby's play button starts a game, the board takes a last
// placement, the game-over sequence opens the game-over dialog, its button starts the next game,
// the pause dialog's home button returns to the lobby, and the new best score reaches the server
// in the uploaded save record.
TEST_F(LobbyBoot, PlaysFromTheLobbyToGameOverAndBackAndTheSaveRecordReachesTheServer) {
    ASSERT_TRUE(BootToLobby());
    ASSERT_TRUE(Pump([] { return UIMgr::Instance()->IsExistUI(MainUI::Name); }));
    engine::ui::UiStage::inst().Tap(Lobby()->View()->View()->m_child6);
    PumpFrames(5);
    GpWorld* world = GpWorld::Me();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->playSys.Data());

    // A board with one hole left; the placement that fills it ends the game.
    ChessData game = test::MakeGame(
        world->playSys.Config(), {"12121", "21212", "12121", "21212", "1.121"}, {"3", "34", "56"});
    game.score = 40;
    world->playSys.SetData(game);
    world->playSys.PushPiece(0, {PieceData{1, 0, DiceType::dice_3}});
    ASSERT_TRUE(world->playSys.IsGameOver());
    ASSERT_TRUE(
        Pump([] { return UIMgr::Instance()->IsExistUI("GameOverUI"); }, std::chrono::seconds(20)));
    EXPECT_GE(PreferencesMgr::Instance()->GetHighScore(), 40);

    auto* over = dynamic_cast<GameOverUI*>(UIMgr::Instance()->GetDynamicUI("GameOverUI").get());
    ASSERT_TRUE(over && over->View());
    engine::ui::UiStage::inst().Tap(over->View()->m_child3);
    ASSERT_TRUE(Pump([] { return !UIMgr::Instance()->IsExistUI("GameOverUI"); }));
    EXPECT_FALSE(world->playSys.IsGameOver()) << "the next game runs";

    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenPauseUI, std::any());
    ASSERT_TRUE(Pump([] { return UIMgr::Instance()->IsExistUI("PauseUI"); }));
    auto* pause = dynamic_cast<PauseUI*>(UIMgr::Instance()->GetDynamicUI("PauseUI").get());
    ASSERT_TRUE(pause && pause->View());
    engine::ui::UiStage::inst().Tap(pause->View()->m_child12);
    ASSERT_TRUE(Pump([] { return UIMgr::Instance()->IsExistUI(MainUI::Name); }));
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI("PauseUI"));

    const int32_t best = PreferencesMgr::Instance()->GetHighScore();
    EXPECT_EQ(Lobby()->View()->View()->m_child4->text, std::to_string(best));
    auto uploadedBest = [this, best] {
        for (const auto& m : server_->Received()) {
            if (m.type != "C2S_preferences") continue;
            const json::Json data = json::Json::parse(m.json, nullptr, false);
            if (data.is_object() && data.contains("data") && data["data"].is_object() &&
                data["data"].value("highScore", -1) == best)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(Pump(uploadedBest, std::chrono::seconds(30)));
}

}  // namespace
}  // namespace pelorim
