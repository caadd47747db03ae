/*
 * Brings up the session and the two record managers for a test, logs in through LoginCtrl, and
 * turns JSON into typed server messages and received messages back into JSON. The base set-up runs
 * before the managers start, and LogIn waits for a new success message before it checks the online
 * state.
 */
#include "tests/game/data/game_data_fixture.h"

#include "framework/core/session.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/protocol/proto_messages.gen.h"

namespace pelorim::test {

void GameDataSessionTest::SetUp() {
    controllers_.reconnect = false;  // the attempts here are made by the test
    SessionTest::SetUp();
    StartManagers();
}

void GameDataSessionTest::StartManagers() {
    gameData_ = GameDataMgr::Instance();
    prefs_ = PreferencesMgr::Instance();
    // Both managers finish Init before either StartUp runs; keep the two passes apart.
    gameData_->Init();
    prefs_->Init();
    gameData_->StartUp();
    prefs_->StartUp();
}

void GameDataSessionTest::LogIn() {
    // Either message ends the wait. The total taken before connecting keeps an earlier login from
    // satisfying it: with 1 counted already, the pump runs until the total is 2.
    const size_t logins = CtrlCount(CtrlMsg::LoginSucceeded) + CtrlCount(CtrlMsg::ReloginSucceeded);
    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([&] {
        return CtrlCount(CtrlMsg::LoginSucceeded) + CtrlCount(CtrlMsg::ReloginSucceeded) > logins;
    }));
    ASSERT_TRUE(OnlineState().IsOnline());
}

std::vector<json::Json> GameDataSessionTest::ReceivedData(const std::string& type) const {
    std::vector<json::Json> out;
    for (const auto& m : ReceivedList(type)) out.push_back(json::Json::parse(m.json).at("data"));
    return out;
}

NetMessage GameDataSessionTest::ServerMessage(const json::Json& envelope) {
    const std::string type = envelope.at("type");
    // The last branch takes whatever the earlier names do not match, so another message type needs
    // its own branch above it.
    std::shared_ptr<proto::BaseS2CJsonProto> message;
    if (type == "S2C_info")
        message = std::make_shared<proto::S2C_info>();
    else if (type == "S2C_update_usd")
        message = std::make_shared<proto::S2C_update_usd>();
    else if (type == "S2C_update_credit")
        message = std::make_shared<proto::S2C_update_credit>();
    else
        message = std::make_shared<proto::S2C_update_spec_coin>();
    message->ReadEnvelope(envelope);
    message->SetJson(envelope.dump());
    return message;
}

}  // namespace pelorim::test
