// The watermark on the real "com_waterMask" package: opened by the lobby's entry and kept, the
// mark by build kind, and the connection light under the weak-network switch.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/lobby/water_mask_ui_ctrl.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/game/lobby/windows_fixture.h"

namespace pelorim::test {
namespace {

// Enters the lobby by message and examines the watermark it opens: the text, which depends on the
// channel's debug answer, and the light, which depends on the network state. A recording channel
// with a settable debug answer replaces the one installed by the base fixture, and a login model
// supplies the invite code. The answer and the weak-network switch have to be set before the
// controller is started and the lobby entered. Later state changes go through WSNetMgr, and the
// light is read straight after each of them.
class DebugAnswer : public RecordingChannel {
  public:
    bool isDebug = true;
    bool debug() override { return isDebug; }
};

class WaterMaskUITest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        // This takes the place of the channel that WindowsTest::SetUp installed, so calls from
        // here on are recorded in this object and not in channel_.
        channel = std::make_shared<DebugAnswer>();
        Channel::Set(channel);
        auto login = StartModel<LoginModel>();
        // The login data is optional and has to exist before the invite code can be written into
        // it.
        login->loginData.emplace();
        login->loginData->invite_code = "K7Q2";
    }
    void EnterLobby() {
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby);
        Frame();
    }
    // Null until a controller is started and its view is open, so it must be checked before use.
    CS603_gameWindows::com_waterMask* View() {
        return ctrl && ctrl->View() ? ctrl->View()->View() : nullptr;
    }

    std::shared_ptr<DebugAnswer> channel;
    std::shared_ptr<WaterMaskUICtrl> ctrl;
};

TEST_F(WaterMaskUITest, TheMarkShowsTheInviteCodePrefixedOnDebugBuildsAndStays) {
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug);
        channel->isDebug = debug;
        // Initialised again in each round, after the answer has changed, so the new controller
        // starts with this round's build kind.
        Channel::Init(channel);
        ctrl = Start<WaterMaskUICtrl>();
        EnterLobby();
        ASSERT_NE(View(), nullptr);
        EXPECT_EQ(View()->m_child0->text, debug ? "TestServer_K7Q2" : "K7Q2");
        const WaterMaskUI* first = ctrl->View().get();
        // A second entry to the lobby must leave the open view alone, which the equal address
        // shows.
        EnterLobby();
        EXPECT_EQ(ctrl->View().get(), first);
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseWaterMaskUI);
        Frame();
        EXPECT_FALSE(UIMgr::Instance()->IsExistUI(WaterMaskUI::Name));
        // Ends this round's controller so that it does not answer the next round's lobby message.
        // The fixture still holds it and disposes of it again in TearDown, so Dispose has to bear
        // a second call.
        ctrl->Dispose();
    }
}

TEST_F(WaterMaskUITest, WithTheWeakNetworkSwitchOffTheLightIsHiddenAndUntouched) {
    ctrl = Start<WaterMaskUICtrl>();
    EnterLobby();
    auto* light = View()->m_child1;
    EXPECT_FALSE(light->visible());
    const engine::Color before = light->color;
    // With the switch on, connecting would turn the light yellow; here the colour has to stay as
    // it was.
    WSNetMgr::Instance()->SetNetState(NetState::Connecting);
    WSNetMgr::Instance()->SetNetState(NetState::LoginSuccess);
    EXPECT_EQ(light->color, before);
}

TEST_F(WaterMaskUITest, WithTheWeakNetworkSwitchOnTheLightFollowsTheState) {
    FrameworkAppConfig().IsWeakNetworkEnabled = true;
    ctrl = Start<WaterMaskUICtrl>();
    EnterLobby();
    auto* light = View()->m_child1;
    EXPECT_TRUE(light->visible());
    // Red is the starting colour, seen before the test has set any network state.
    EXPECT_EQ(light->color, WaterMaskUI::kRed);

    WSNetMgr::Instance()->SetNetState(NetState::Connecting);
    EXPECT_EQ(light->color, WaterMaskUI::kYellow);

    // Green is expected with the socket connected and the user logged in, so both are arranged
    // before the state is announced.
    OnlineState().IsSocketConnected = [] { return true; };
    OnlineState().IsLoggedIn = true;
    WSNetMgr::Instance()->SetNetState(NetState::LoginSuccess);
    EXPECT_EQ(light->color, WaterMaskUI::kGreen);

    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    // The state is the same as before, yet announcing it again refreshes the light. Lost
    // reachability outweighs the login, so green becomes red.
    WSNetMgr::Instance()->SetNetState(NetState::LoginSuccess);
    EXPECT_EQ(light->color, WaterMaskUI::kRed);
    // The configuration is shared, so the switch is put back for later tests.
    FrameworkAppConfig().IsWeakNetworkEnabled = false;
}

}  // namespace
}  // namespace pelorim::test
