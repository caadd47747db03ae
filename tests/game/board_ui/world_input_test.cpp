// A blocking dialog over the running board keeps the player's taps from the board world: the UI
// manager counts the open modal views and the camera manager switches the world's raycaster.
#include <gtest/gtest.h>

#include "apps/board_driver/scripted_sources.h"
#include "engine/event_system.h"
#include "framework/components/camera_mgr.h"
#include "game/board/prop_model.h"
#include "game/board_ui/pause_ui.h"
#include "game/board_ui/setting_ui.h"
#include "game/board_world/gp_world.h"
#include "tests/game/board/board_test_util.h"
#include "tests/game/board_ui/board_ui_fixture.h"

namespace pelorim::test {
namespace {

// The fixture runs a live board world beside the pause dialog's modules. A WorldRaycastChanged
// message is written into the notes as "world input on" or "world input off", so a test can count
// the switches.
class WorldInputTest : public BoardUiTest {
  protected:
    void SetUp() override {
        BoardUiTest::SetUp();
        AddModel<PropModel>(PropModel::Name);
        AddModel<SettingModel>("SettingModel");
        AddModel<PauseModel>("PauseModel");
        AddCtrl<PauseCtrl>("PauseCtrl");
        AddUICtrl<PauseUICtrl>("PauseUICtrl");
        StartModules();
        subs_ += AppMsgDispatcher::Instance()->Subscribe(
            AppMsg::WorldRaycastChanged, Listener<std::any>(this, [this](const std::any& on) {
                Note(std::string("world input ") + (std::any_cast<bool>(on) ? "on" : "off"));
            }));
        GpWorldServices s;
        s.config = BoardConfig::FromDocument(TestTables());
        s.draws = &draws_;
        s.player = &gifts_;
        mgr_ = std::make_unique<GpMgr>(s);
        mgr_->Init();
        // The manager's world pointer is read after this dispatch, which asks for its creation.
        // EnterGame then shows the world, and SetData comes last, with slot 0 holding the pair 2
        // and 3 in state 0.
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchCreateWorld, std::any());
        world_ = mgr_->world;
        GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterGame, std::any());
        world_->playSys.SetData(MakeGame(world_->playSys.Config(), {"1...."}, {"23", "4", "5"}));
        Settle();
    }
    void TearDown() override {
        // The world goes first, while the modules and dispatchers that BoardUiTest set up still
        // stand.
        mgr_->DisposeBefore();
        mgr_.reset();
        BoardUiTest::TearDown();
    }
    // A tap on slot 0's piece, as the player's finger gives it.
    void TapSlot0() {
        // The anchor is a world position, and pointer input takes screen coordinates. Press and
        // release each get a frame of their own.
        engine::Vector3 at =
            engine::Camera::main()->WorldToScreenPoint(world_->checkboardEny->GetSlotAnchor(0));
        engine::PointerInput::Press({at.x, at.y});
        Frame();
        engine::PointerInput::Release();
        Frame();
    }
    // The state goes up by one with a tap that gets through: 0, 1, 2 over this test.
    int32_t Slot0State() const { return world_->playSys.Data()->nowPieceState[0]; }

    board_driver::DriverDraws draws_;
    GiftsPlayer gifts_;
    std::unique_ptr<GpMgr> mgr_;
    GpWorld* world_ = nullptr;
};

TEST_F(WorldInputTest, ATapOnAnOpenDialogDoesNotReachTheBoard) {
    ASSERT_NE(world_, nullptr);
    EXPECT_EQ(CameraMgr::Instance()->Raycaster2D(),
              engine::Camera::main()->gameObject()->GetComponent<engine::Physics2DRaycaster>())
        << "the world hands its raycaster to the camera manager";
    TapSlot0();
    ASSERT_EQ(Slot0State(), 1) << "a tap on the board turns the piece";
    // A turn lasts 0.2 s, so after half a second none is running when the dialog opens.
    Run(0.5f);

    // Dropping the earlier notes makes the count below cover this opening alone.
    notes_.clear();
    UiSend(UICtrlMsg::OpenPauseUI);
    Settle();
    ASSERT_TRUE(IsOpen("PauseUI"));
    EXPECT_EQ(CountNote("world input off"), 1u);
    EXPECT_FALSE(CameraMgr::Instance()->IsRaycastEnabled());
    TapSlot0();
    // The state is still 1 from the first tap; a tap that came through would have made it 2.
    EXPECT_EQ(Slot0State(), 1) << "the dialog takes the tap";

    UiSend(UICtrlMsg::ClosePauseUI);
    Run(1.0f);
    ASSERT_FALSE(IsOpen("PauseUI"));
    EXPECT_EQ(CountNote("world input on"), 1u);
    TapSlot0();
    EXPECT_EQ(Slot0State(), 2) << "with the dialog gone the board takes taps again";
}

}  // namespace
}  // namespace pelorim::test
