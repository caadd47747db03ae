// The account-info controller on a real session against the local game server's scripts.
#include <gtest/gtest.h>

#include <memory>

#include "framework/core/dispatchers.h"
#include "framework/core/json_record.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_ctrl.h"
#include "game/lobby/info_ctrl.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

class InfoSessionTest : public SessionTest {
  protected:
    void SetUp() override {
        controllers_.reconnect = false;
        SessionTest::SetUp();
        ctrl_ = std::make_shared<InfoCtrl>();
        ctrl_->Construct();
        ctrl_->Init();
        merges_ = CtrlMsgDispatcher::Instance()->Subscribe(
            CtrlMsg::InfoMerged, Listener<std::any>(this, [this](const std::any&) { ++merged_; }));
    }
    void TearDown() override {
        ctrl_.reset();
        SessionTest::TearDown();
    }
    void LogIn() {
        ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
        ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::LoginSucceeded) > 0; }));
    }
    std::shared_ptr<InfoCtrl> ctrl_;
    Subscription merges_;
    int merged_ = 0;
};

TEST_F(InfoSessionTest, TheLoginReplyIsMergedByTheControllerAndThePushTokenUploaded) {
    LogIn();
    EXPECT_EQ(merged_, 1) << "the login's merge is the controller's";

    ctrl_->UploadPushToken();
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_set_personal") == 1; }));
    const json::Json data = json::Json::parse(ReceivedList("C2S_set_personal")[0].json).at("data");
    // Only the token is set, also an empty one; the profile fields stay null.
    EXPECT_EQ(data["firebase_token"], "");
    for (const char* field : {"nick", "icon", "sex", "mobile", "email"})
        EXPECT_TRUE(data[field].is_null()) << field;
}

}  // namespace
}  // namespace pelorim::test
