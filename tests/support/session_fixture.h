// The session controllers (login, heartbeat, reconnect, offline mode) registered as start-up
// registers them, against the local game server's scripts over wss:// on the in-memory network,
// with helpers to step the game clock frame by frame.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/net/login_modules.h"
#include "server/login_script.h"
#include "tests/support/recording_channel.h"
#include "tests/support/ws_net_fixture.h"

namespace pelorim {
class ZCApplication;
}

namespace pelorim::test {

class SessionTest : public MemoryWSNetTest {
  protected:
    static constexpr int64_t kServerNow = 1750000000;

    using Controllers = LoginModules;

    void SetUp() override;
    // Registers the models and controllers and starts them; called by SetUp with the defaults
    // of `controllers_`, and again after a simulated restart.
    void Boot();
    // Ends the run as a quit would and starts a new one on the same data folder (the stored
    // preferences and cache files stay); the server keeps running. Call Boot afterwards.
    void Restart();
    // Stops the game server, and starts a new one on the same address (with only the heartbeat
    // answered: the test installs the login's answer).
    void ServerDown();
    void ServerBack();

    // Steps frames of `dt` (scaled by the time scale for the game clock) until `seconds` of
    // unscaled time have passed.
    void StepSeconds(float seconds, float dt = 0.05f);
    // Messages of one type the server received so far.
    size_t ReceivedOf(const std::string& type) const;
    std::vector<server::ReceivedMessage> ReceivedList(const std::string& type) const;
    size_t CtrlCount(uint32_t id) const;
    // A ZCApplication installed in AppFacade, for the pause flag.
    ZCApplication& App();

    Controllers controllers_;
    std::shared_ptr<RecordingChannel> channel_;
    std::shared_ptr<server::AccountBook> book_;
    std::vector<uint32_t> ctrl_;

  private:
    ZCApplication* app_ = nullptr;
    uint16_t port_ = 0;
};

}  // namespace pelorim::test
