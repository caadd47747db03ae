// The reconnect window and the update prompt over real logins to the local game server's
// scripts: a link lost during play opens the window (closing any waiting overlay), and the new
// login, the reconnect controller's or the retry button's, closes it; the login reply's update
// record opens the prompt, whose skip lets the login go on and whose forced form stops it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/ui_stage.h"
#include "framework/components/engine_event_system.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/lobby/reconnect_ui_ctrl.h"
#include "game/lobby/update_ui_ctrl.h"
#include "game/shell/ui_globals.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

// The fixture builds enough of the UI on top of a real session for both windows to open: frame
// root, event system, packages and UI manager, then the two controllers. The tests drive it from
// the network side, by closing the link or scripting the login reply, and from the player's side,
// by tapping buttons. Network work finishes over several frames, so each step pumps until a
// message or count is seen before checking the windows. The loading overlay is followed only
// through its recorded open and close ids.
class ReconnectSessionTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The root is created only when none exists, since the event system below needs it as its
        // parent.
        if (!FrameObjects().FrameRoot) {
            auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
            FrameObjects().FrameRoot = root;
        }
        auto* es = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
        es->AddComponent<EngineEventSystem>();
        es->transform()->SetParent(FrameObjects().FrameRoot->transform(), false);
        // Descriptors and bindings come before the manager starts, so that the packages can be
        // found and their components created as the bound types the tests reach into.
        UIPackageDescriptors::Install(eng().resources());
        UIPackageSetup::BindAll();
        UIMgr* mgr = UIMgr::Instance();
        mgr->RegisterCommonPackages({"A000_common"});
        mgr->Init();
        mgr->StartUp();
        // Each listener captures its id by value; the loop variable is gone by the time a message
        // arrives.
        for (uint32_t id : {UICtrlMsg::CloseGameLoadingUI, UICtrlMsg::OpenGameLoadingUI})
            UICtrlMsgDispatcher::Instance()->AddListener(
                id, Listener<std::any>(this, [this, id](const std::any&) { ui_.push_back(id); }));
        window = std::make_shared<ReconnectUICtrl>();
        ModuleMgr::Instance()->AddUICtrl(ReconnectUICtrl::Name, window);
        window->Construct();
        window->Init();
        prompt = std::make_shared<UpdataUICtrl>();
        ModuleMgr::Instance()->AddUICtrl(UpdataUICtrl::Name, prompt);
        prompt->Construct();
        prompt->Init();
    }
    void TearDown() override {
        // The controllers are disposed in reverse order of creation and before the base fixture
        // takes down the session they work with.
        prompt->Dispose();
        window->Dispose();
        SessionTest::TearDown();
    }
    void LogIn() {
        ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
        ASSERT_TRUE(Pump([&] { return OnlineState().IsLoggedIn && ctrl_.size() >= 2; }));
    }
    // Waits for the closed message and then steps one more frame, so that the window has had its
    // chance to open when this returns.
    void LoseTheLink() {
        Net().Close();
        ASSERT_TRUE(Pump([&] { return events_.Saw(AppMsg::NetClosed); }));
        Frame();
    }
    bool IsOpen() { return UIMgr::Instance()->IsExistUI(ReconnectUI::Name); }
    size_t UICount(uint32_t id) const {
        return static_cast<size_t>(std::count(ui_.begin(), ui_.end(), id));
    }

    // Must be called before ConnectLogin, because it replaces the server's answer to the login
    // request. The flag chooses between the optional prompt (false) and the forced one (true).
    void ReplyWithUpdate(bool must) {
        server_->On("C2S_reg_login", server::LoginScript::Accept(
                                         book_,
                                         {{"update",
                                           {{"must", must},
                                            {"ver", "2.1.0"},
                                            {"url", "https://downloads.example.invalid/game.apk"},
                                            {"md5", "d41d8cd98f00b204e9800998ecf8427e"}}}},
                                         [] { return kServerNow; }));
    }
    // Null until the prompt's view exists, which lets the tests use it as the condition to pump
    // on.
    CS603_gameWindows::com_buttomStatus* Buttons() {
        return prompt->View() ? prompt->View()->View()->m_child5 : nullptr;
    }

    std::shared_ptr<ReconnectUICtrl> window;
    std::shared_ptr<UpdataUICtrl> prompt;
    std::vector<uint32_t> ui_;
};

TEST_F(ReconnectSessionTest, ALostLinkOpensItAndTheAutomaticReloginClosesIt) {
    LogIn();
    EXPECT_FALSE(IsOpen());
    LoseTheLink();
    ASSERT_TRUE(IsOpen());
    // The overlay's close id is sent once when the window opens and once more when it closes,
    // which is why the count is 2 at the end.
    EXPECT_EQ(UICount(UICtrlMsg::CloseGameLoadingUI), 1u);
    EXPECT_EQ(window->View()->View()->m_child5->text, "Status: Closed");

    // Nothing is tapped here, so the new login has to come from the reconnect controller.
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::ReloginSucceeded) == 1; }));
    Frame();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(UICount(UICtrlMsg::CloseGameLoadingUI), 2u);
}

TEST_F(ReconnectSessionTest, TheRetryButtonLogsInAgain) {
    LogIn();
    LoseTheLink();
    ASSERT_TRUE(IsOpen());
    // Counted after the link is lost and before the tap. Exactly one more request must follow, so
    // the button and the automatic login must not both log in.
    const size_t logins = ReceivedOf("C2S_reg_login");
    engine::ui::UiStage::inst().Tap(window->View()->View()->m_child4->m_child1);
    EXPECT_EQ(UICount(UICtrlMsg::OpenGameLoadingUI), 1u);
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::ReloginSucceeded) == 1; }));
    Frame();
    EXPECT_EQ(ReceivedOf("C2S_reg_login"), logins + 1);
    EXPECT_FALSE(IsOpen());
}

TEST_F(ReconnectSessionTest, SkippingTheOptionalUpdateLetsTheLoginGoOn) {
    ReplyWithUpdate(false);
    // LogIn() would not do here: it pumps until the session is logged in, while this login is held
    // until the prompt is answered.
    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([&] { return Buttons() != nullptr; }));
    Frame();
    EXPECT_EQ(Buttons()->m_controller0->selectedIndex(), UpdataUI::kOptionalPage);
    EXPECT_TRUE(UIGlobals::UpdatePanelShown());

    // The update button only hands the record to the native side.
    channel_->calls.clear();
    engine::ui::UiStage::inst().Tap(Buttons()->m_child0);
    ASSERT_EQ(channel_->calls.size(), 1u);
    // rfind with position 0 can only match at the start, so this checks that the call begins with
    // this text.
    EXPECT_EQ(channel_->calls[0].rfind("updateApp({", 0), 0u);
    EXPECT_NE(channel_->calls[0].find("https://downloads.example.invalid/game.apk"),
              std::string::npos);
    // Ten more frames show that the update button did not release the login; the tap on m_child1
    // further down does that.
    PumpFrames(10);
    EXPECT_EQ(CtrlCount(CtrlMsg::LoginSucceeded), 0u) << "the login waits for the prompt";

    engine::ui::UiStage::inst().Tap(Buttons()->m_child1);
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::LoginSucceeded) == 1; }));
    Frame();
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI(UpdataUI::Name));
    EXPECT_FALSE(UIGlobals::UpdatePanelShown());
    EXPECT_FALSE(IsOpen());
}

TEST_F(ReconnectSessionTest, TheForcedUpdateStopsTheLoginAndKeepsTheReconnectWindowAway) {
    ReplyWithUpdate(true);
    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([&] { return Buttons() != nullptr; }));
    Frame();
    EXPECT_EQ(Buttons()->m_controller0->selectedIndex(), UpdataUI::kForcedPage);
    Net().Close();
    ASSERT_TRUE(Pump([&] { return events_.Saw(AppMsg::NetClosed); }));
    // The window's absence can only be shown by giving it time, so 30 frames pass after the closed
    // message, where one was enough for the window to open in the lost-link tests.
    PumpFrames(30);
    EXPECT_EQ(CtrlCount(CtrlMsg::LoginSucceeded), 0u);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(UIMgr::Instance()->IsExistUI(UpdataUI::Name));
}

}  // namespace
}  // namespace pelorim::test
