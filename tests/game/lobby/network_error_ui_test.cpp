// The network-error window on the real "com_networkError" package: opened only by its id (which
// the weak-network controller sends only with the switch on), the state text refreshed once a
// second, and the two choices with the remember toggle.
#include <gtest/gtest.h>

#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/reconnect_ctrl.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/lobby/network_error_ui_ctrl.h"
#include "game/ui/bindings/ui_bindings.h"
#include "tests/game/lobby/windows_fixture.h"

namespace pelorim::test {
namespace {

// These tests open the window through its controller message, or through the weak-network
// controller's offline check, and tap its parts. A tap's outcome shows up twice: as a bool in the
// recorded AutoReconnectChanged message and as two flags in the shared model. The remembered flag
// then decides whether the next offline check opens the window again.
class NetworkErrorUITest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        model = StartModel<NetworkErrorModel>();
        Start<NetworkErrorCtrl>();
        ctrl = Start<NetworkErrorUICtrl>();
        WatchCtrl({CtrlMsg::AutoReconnectChanged});
    }
    void Open() {
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::OpenNetworkError);
        Frame();
    }
    // Null while the window is closed; the controller drops its view on closing, so a pointer from
    // an earlier opening must not be kept across a close.
    CS603_gameWindows::com_networkError* View() {
        return ctrl->View() ? ctrl->View()->View() : nullptr;
    }
    bool IsOpen() { return UIMgr::Instance()->IsExistUI(NetworkErrorUI::Name); }
    // Needs at least one recorded message, since back() on an empty container is undefined. The
    // any_cast throws if the payload is not a bool.
    bool LastChoice() { return std::any_cast<bool>(ctrl_.back().second); }

    std::shared_ptr<NetworkErrorModel> model;
    std::shared_ptr<NetworkErrorUICtrl> ctrl;
};

TEST_F(NetworkErrorUITest, WithTheWeakNetworkSwitchOffTheOfflineCheckNeverOpensIt) {
    ASSERT_FALSE(FrameworkAppConfig().IsWeakNetworkEnabled);
    auto weak = Start<WeakNetworkCtrl>();
    EXPECT_FALSE(weak->CheckOffline());
    Frame();
    EXPECT_FALSE(IsOpen());
}

TEST_F(NetworkErrorUITest, TheStateTextChangesAtMostOnceASecond) {
    WSNetMgr::Instance()->SetNetState(NetState::Closed);
    Open();
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(View()->m_child6->text, "Closed");
    // Kept only to compare addresses: opening again while the window is up must reuse the view and
    // not build a second one.
    const NetworkErrorUI* first = ctrl->View().get();
    Open();
    EXPECT_EQ(ctrl->View().get(), first);

    WSNetMgr::Instance()->SetNetState(NetState::NoNetwork);
    // At 0.5 s the text must still be the old one, although the state has already changed. The
    // next step brings the total to 1.1 s, past the one-second refresh.
    StepSeconds(0.5f);
    EXPECT_EQ(View()->m_child6->text, "Closed");
    StepSeconds(0.6f);
    EXPECT_EQ(View()->m_child6->text, "NoNetwork");
}

TEST_F(NetworkErrorUITest, EachButtonMakesItsChoiceKeepsTheToggleAndCloses) {
    Open();
    // The toggle is set before the choice because the choice button closes the window; m_child7
    // answers true and m_child8 answers false.
    Tap(View()->m_child11);
    EXPECT_TRUE(View()->m_child11->selected);
    Tap(View()->m_child7);
    Frame();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(ctrl->View(), nullptr);
    EXPECT_TRUE(LastChoice());
    EXPECT_TRUE(model->isAutoReconnect);
    EXPECT_TRUE(model->isRememberChoice);

    // With the toggle clear, the choice is not remembered, so the next loss asks again.
    Open();
    ASSERT_FALSE(View()->m_child11->selected);
    Tap(View()->m_child8);
    Frame();
    EXPECT_FALSE(IsOpen());
    EXPECT_FALSE(LastChoice());
    EXPECT_FALSE(model->isAutoReconnect);
    EXPECT_FALSE(model->isRememberChoice);
}

TEST_F(NetworkErrorUITest, ARememberedChoiceIsNotAskedAgain) {
    FrameworkAppConfig().IsWeakNetworkEnabled = true;
    auto weak = Start<WeakNetworkCtrl>();
    // With the switch on, the check returns true and the window follows on the next frame.
    EXPECT_TRUE(weak->CheckOffline());
    Frame();
    ASSERT_TRUE(IsOpen());
    Tap(View()->m_child8);  // offline, toggle clear
    Frame();
    EXPECT_TRUE(weak->CheckOffline());
    Frame();
    ASSERT_TRUE(IsOpen());
    Tap(View()->m_child11);
    Tap(View()->m_child8);
    Frame();
    // The check still returns true after the choice is remembered. Only the window stays away, so
    // the return value does not tell whether the player was asked.
    EXPECT_TRUE(weak->CheckOffline());
    Frame();
    EXPECT_FALSE(IsOpen());
    FrameworkAppConfig().IsWeakNetworkEnabled = false;
}

}  // namespace
}  // namespace pelorim::test
