// The network-error window's auto-reconnect choice: kept in the model for the run and announced;
// switching it on while offline makes the weak-network controller log in again.
#include <gtest/gtest.h>

#include <any>

#include "framework/core/dispatchers.h"
#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/reconnect_ctrl.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

class NetworkErrorCtrlTest : public SessionTest {
  protected:
    void SetUp() override {
        // The weak-network controller answers the choice; no other controller logs in.
        controllers_.weakNetwork = true;
        controllers_.reconnect = false;
        SessionTest::SetUp();
        CtrlMsgDispatcher::Instance()->AddListener(
            CtrlMsg::AutoReconnectChanged, Listener<std::any>(this, [this](const std::any& v) {
                announced_.push_back(std::any_cast<bool>(v));
            }));
    }
    std::vector<bool> announced_;
};

TEST_F(NetworkErrorCtrlTest, TheChoiceIsKeptAnnouncedAndSwitchingOnWhileOfflineLogsIn) {
    NetworkErrorCtrl* ctrl = NetworkErrorCtrl::Instance();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->Model(), nullptr);
    EXPECT_TRUE(ctrl->Model()->isAutoReconnect);
    ASSERT_FALSE(OnlineState().IsOnline());

    ctrl->DisableAutoReconnect();
    EXPECT_FALSE(ctrl->Model()->isAutoReconnect);
    EXPECT_EQ(announced_, std::vector<bool>{false});
    StepSeconds(1.0f);
    EXPECT_EQ(ReceivedOf("C2S_reg_login"), 0u) << "switching off starts no login";

    ctrl->EnableAutoReconnect();
    EXPECT_TRUE(ctrl->Model()->isAutoReconnect);
    EXPECT_EQ(announced_, (std::vector<bool>{false, true}));
    ASSERT_TRUE(Pump([&] { return OnlineState().IsLoggedIn; }));
    EXPECT_EQ(ReceivedOf("C2S_reg_login"), 1u);

    // Online already: switching on again is only announced.
    ctrl->EnableAutoReconnect();
    StepSeconds(1.0f);
    EXPECT_EQ(ReceivedOf("C2S_reg_login"), 1u);
    EXPECT_EQ(announced_.size(), 3u);
}

}  // namespace
}  // namespace pelorim::test
