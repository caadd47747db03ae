// The lobby in the booted game: the start-up opens it and the money bar, its play button starts a
// game on the board world, and the lobby comes back when the board asks for it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/ui_stage.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/board_world/gp_world.h"
#include "game/lobby/main_ui.h"
#include "game/lobby/money_view_ui.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/game/app/game_boot_fixture.h"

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

}  // namespace
}  // namespace pelorim
