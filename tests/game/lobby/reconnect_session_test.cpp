// The reconnect window over real logins to the local game server's scripts: a link lost during
// play opens it (closing any waiting overlay), and the new login, the reconnect controller's or
// the retry button's, closes it.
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
#include "game/ui/bindings/ui_bindings.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

class ReconnectSessionTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (!FrameObjects().FrameRoot) {
            auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
            FrameObjects().FrameRoot = root;
        }
        auto* es = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
        es->AddComponent<EngineEventSystem>();
        es->transform()->SetParent(FrameObjects().FrameRoot->transform(), false);
        UIPackageDescriptors::Install(eng().resources());
        UIPackageSetup::BindAll();
        UIMgr* mgr = UIMgr::Instance();
        mgr->RegisterCommonPackages({"A000_common"});
        mgr->Init();
        mgr->StartUp();
        for (uint32_t id : {UICtrlMsg::CloseGameLoadingUI, UICtrlMsg::OpenGameLoadingUI})
            UICtrlMsgDispatcher::Instance()->AddListener(
                id, Listener<std::any>(this, [this, id](const std::any&) { ui_.push_back(id); }));
        window = std::make_shared<ReconnectUICtrl>();
        ModuleMgr::Instance()->AddUICtrl(ReconnectUICtrl::Name, window);
        window->Construct();
        window->Init();
    }
    void TearDown() override {
        window->Dispose();
        SessionTest::TearDown();
    }
    void LogIn() {
        ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
        ASSERT_TRUE(Pump([&] { return OnlineState().IsLoggedIn && ctrl_.size() >= 2; }));
    }
    void LoseTheLink() {
        Net().Close();
        ASSERT_TRUE(Pump([&] { return events_.Saw(AppMsg::NetClosed); }));
        Frame();
    }
    bool IsOpen() { return UIMgr::Instance()->IsExistUI(ReconnectUI::Name); }
    size_t UICount(uint32_t id) const {
        return static_cast<size_t>(std::count(ui_.begin(), ui_.end(), id));
    }

    std::shared_ptr<ReconnectUICtrl> window;
    std::vector<uint32_t> ui_;
};

TEST_F(ReconnectSessionTest, ALostLinkOpensItAndTheAutomaticReloginClosesIt) {
    LogIn();
    EXPECT_FALSE(IsOpen());
    LoseTheLink();
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(UICount(UICtrlMsg::CloseGameLoadingUI), 1u);
    EXPECT_EQ(window->View()->View()->m_child5->text, "Status: Closed");

    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::ReloginSucceeded) == 1; }));
    Frame();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(UICount(UICtrlMsg::CloseGameLoadingUI), 2u);
}

TEST_F(ReconnectSessionTest, TheRetryButtonLogsInAgain) {
    LogIn();
    LoseTheLink();
    ASSERT_TRUE(IsOpen());
    const size_t logins = ReceivedOf("C2S_reg_login");
    engine::ui::UiStage::inst().Tap(window->View()->View()->m_child4->m_child1);
    EXPECT_EQ(UICount(UICtrlMsg::OpenGameLoadingUI), 1u);
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::ReloginSucceeded) == 1; }));
    Frame();
    EXPECT_EQ(ReceivedOf("C2S_reg_login"), logins + 1);
    EXPECT_FALSE(IsOpen());
}

}  // namespace
}  // namespace pelorim::test
