// The account-info controller on a real session against the local game server's scripts.
#include <gtest/gtest.h>

#include <memory>

#include "framework/core/dispatchers.h"
#include "framework/core/json_record.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/module_mgr.h"
#include "game/lobby/info_ctrl.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

// Runs the info controller beside a real login, so the merge is driven by the server script's
// replies. SetUp adds the controller once the base session fixture is up and counts each
// InfoMerged message; LogIn then connects and steps frames until the login has succeeded. TearDown
// releases the controller before the base fixture takes the session down.
class InfoSessionTest : public SessionTest {
  protected:
    void SetUp() override {
        // Set ahead of the base SetUp, so the choice is in place when that builds its controllers.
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
    // The login's plain merge sends no InfoMerged, so a count of 1 shows that the controller's
    // merge ran, and ran once.
    EXPECT_EQ(merged_, 1) << "the login's merge is the controller's";

    ctrl_->UploadPushToken();
    // The upload reaches the server only while frames run, so the test waits for its arrival
    // before reading it.
    ASSERT_TRUE(Pump([&] { return ReceivedOf("C2S_set_personal") == 1; }));
    const json::Json data = json::Json::parse(ReceivedList("C2S_set_personal")[0].json).at("data");
    // Only the token is set, also an empty one; the profile fields stay null.
    EXPECT_EQ(data["firebase_token"], "");
    // Null is distinct from the empty token above: these fields were not filled in at all.
    for (const char* field : {"nick", "icon", "sex", "mobile", "email"})
        EXPECT_TRUE(data[field].is_null()) << field;
}

// The personal record arrives at the top of the login data, or inside its extra_fields; either
// way the model holds it after the login, so the invitation state has a place to go.
TEST_F(InfoSessionTest, ThePersonalRecordIsTakenFromEitherPlaceInTheLoginReply) {
    const json::Json personal = {{"nick", "Ann"}, {"email", "ann@example.com"}, {"icon", "3"}};
    for (const json::Json& extra : {json::Json{{"personal", personal}},
                                    json::Json{{"extra_fields", {{"personal", personal}}}}}) {
        SCOPED_TRACE(extra.dump());
        auto* info = dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
        ASSERT_NE(info, nullptr);
        // Cleared in each round, so the record left by the first cannot satisfy the checks of the
        // second.
        info->infoData.personal.reset();
        // The script is replaced before connecting, so this round's login is answered with this
        // round's data.
        server_->On("C2S_reg_login",
                    server::LoginScript::Accept(book_, extra, [] { return kServerNow; }));
        // The second round starts with the connection of the first still open; it is closed so
        // that a new login takes place.
        if (Net().IsConnected()) {
            Net().Close();
            PumpFrames(2);
        }
        // A later login may be reported as a relogin, so both counts are added and compared with
        // their sum from before this attempt.
        const size_t logins =
            CtrlCount(CtrlMsg::LoginSucceeded) + CtrlCount(CtrlMsg::ReloginSucceeded);
        ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
        ASSERT_TRUE(Pump([&] {
            return CtrlCount(CtrlMsg::LoginSucceeded) + CtrlCount(CtrlMsg::ReloginSucceeded) >
                   logins;
        }));
        ASSERT_TRUE(info->infoData.personal);
        EXPECT_EQ(info->infoData.personal->nick, "Ann");
        EXPECT_EQ(info->infoData.personal->email, "ann@example.com");

        auto invited = std::make_shared<proto::S2C_invited>();
        const json::Json envelope = {{"type", "S2C_invited"}, {"data", {{"invited", 1}}}};
        invited->ReadEnvelope(envelope);
        invited->SetJson(envelope.dump());
        WSNetDispatcher::Instance()->Dispatch(invited);
        PumpFrames(1);
        // The invited state is written into the personal section, so this succeeds only if the
        // login left one in the model.
        EXPECT_EQ(info->infoData.personal->invited, 1);
        EXPECT_FALSE(log_.Contains("[InfoCtrl]OnInvited without personal info"));
    }
}

}  // namespace
}  // namespace pelorim::test
