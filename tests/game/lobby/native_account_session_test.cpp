// What a native sign-in and a verified phone number send to the local game server: the profile
// with the account's own phone number, for the server to verify; the client's log shows neither
// the token nor the contact details.
#include <gtest/gtest.h>

#include "framework/core/json_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/protocol/purchase_records.h"
#include "framework/ui/module_mgr.h"
#include "game/lobby/channel_msg_common_ctrl.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

// Each test message enters through the channel dispatcher, as the native side would send it, and
// leaves as a C2S_set_personal upload that the tests read back from what the server received.
// SetUp registers the controller, completes a real login and then gives the info model a known
// phone number. That number is what tells the account's own data apart from the data in the
// sign-in record.
class NativeAccountSessionTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        ctrl = std::make_shared<ChannelMsg_CommonCtrl>();
        ModuleMgr::Instance()->AddCtrl(ChannelMsg_CommonCtrl::Name, ctrl);
        ctrl->Construct();
        ctrl->Init();
        ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
        // The login has to be finished before the model is touched: both the logged-in flag and at
        // least two recorded controller messages are awaited.
        ASSERT_TRUE(Pump([&] { return OnlineState().IsLoggedIn && ctrl_.size() >= 2; }));
        info = dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
        ASSERT_NE(info, nullptr);
        // A fresh personal record replaces whatever the login left there, so the stored phone
        // number is known exactly.
        info->infoData.personal.emplace();
        info->infoData.personal->mobile = "+15550001111";
    }
    void TearDown() override {
        ctrl->Dispose();
        SessionTest::TearDown();
    }
    // Gives a null Json when nothing has been uploaded yet; otherwise the data object of the
    // newest upload. Json's at() throws if that key is absent, which fails the test.
    json::Json LastUpload() {
        const auto list = ReceivedList("C2S_set_personal");
        return list.empty() ? json::Json() : json::Json::parse(list.back().json).at("data");
    }

    std::shared_ptr<ChannelMsg_CommonCtrl> ctrl;
    InfoModel* info = nullptr;
};

TEST_F(NativeAccountSessionTest, TheSignInAndThePhoneNumberReachTheServerAsHints) {
    data::FirebaseUserInfo user;
    user.isSuccess = true;
    user.type = "google";
    user.nick = "Ada";
    user.email = "ada@example.invalid";
    // This number differs from the stored one on purpose. The upload must carry +15550001111 from
    // the model, so finding +15559990000 there would show that the sign-in's number had been
    // taken.
    user.mobile = "+15559990000";
    user.firebase_token = "secret-token-123";
    ChannelDispatcher::Instance()->Dispatch(ChannelMsg::ChannelUserInfo, user);
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_set_personal") == 1; }));
    json::Json sent = LastUpload();
    EXPECT_EQ(sent.at("nick"), "Ada");
    EXPECT_EQ(sent.at("mobile"), "+15550001111");
    EXPECT_EQ(sent.at("firebase_token"), "secret-token-123");

    ChannelDispatcher::Instance()->Dispatch(ChannelRawMsg::OnAccountKitMobile,
                                            std::string("+15552223333"));
    // The count must reach 2, not merely be non-zero, or LastUpload could still return the
    // sign-in's message with the old number.
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_set_personal") == 2; }));
    EXPECT_EQ(LastUpload().at("mobile"), "+15552223333");

    // The search runs after both uploads, so it covers what was logged on either path. It looks
    // for substrings, so a value embedded in a longer line is found too.
    for (const char* secret :
         {"secret-token-123", "ada@example.invalid", "+15550001111", "+15559990000"})
        EXPECT_FALSE(log_.ContainsSubstring(secret)) << secret;
}

}  // namespace
}  // namespace pelorim::test
