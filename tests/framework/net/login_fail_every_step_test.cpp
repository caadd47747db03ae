// The connection and the login, failed once at every step: the transport of the first connection
// breaks at the open or at the k-th frame the client writes (refused, cut mid-frame, a close
// frame, garbage, silence). Whatever the step, the client must land in a sound state: the failure
// logged and a reconnect scheduled (or the garbage ignored), then exactly one live, logged-in
// connection, one login per connection, and nothing else left open or pending.
#include <gtest/gtest.h>

#include "framework/app/app_facade.h"
#include "framework/core/session.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/heartbeat_ctrl.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/reconnect_ctrl.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {
namespace {

// What the client writes during a login, in order; step 0 is the open before them.
constexpr const char* kLoginFrames[] = {"C2S_reg_login", "C2S_heartbeat"};
constexpr int kSteps = 1 + int(std::size(kLoginFrames));
constexpr int64_t kNow = 1750000000;  // the session fixture's server time

enum class Fault { Refused, CutMidFrame, CloseFrame, Garbage, Silence };

const char* FaultName(Fault f) {
    switch (f) {
        case Fault::Refused:
            return "Refused";
        case Fault::CutMidFrame:
            return "CutMidFrame";
        case Fault::CloseFrame:
            return "CloseFrame";
        case Fault::Garbage:
            return "Garbage";
        case Fault::Silence:
            return "Silence";
    }
    return "";
}

// A peer on its own port of the in-memory network that answers like the game server (its login
// and heartbeat scripts) and breaks the first connection at the chosen step.
class FaultyPeer {
  public:
    FaultyPeer(MemoryNetwork& network, std::shared_ptr<server::AccountBook> book, Fault fault,
               int step)
        : fault_(fault), step_(step) {
        login_ =
            server::LoginScript::Accept(std::move(book), json::Json::object(), [] { return kNow; });
        heartbeat_ = server::LoginScript::Heartbeat([] { return kNow + 6; });
        port_ = network.FreePort();
        network.Listen(port_, [this](const std::shared_ptr<MemoryConnection>& c) { Connect(c); });
    }

    std::string Base() const { return "wss://localhost:" + std::to_string(port_); }
    const std::vector<std::shared_ptr<MemoryConnection>>& Connections() const { return seen_; }
    // reg_login frames per connection.
    std::vector<int> logins;

  private:
    void Connect(const std::shared_ptr<MemoryConnection>& c) {
        seen_.push_back(c);
        logins.push_back(0);
        const bool faulty = seen_.size() == 1;
        const size_t index = seen_.size() - 1;
        std::weak_ptr<MemoryConnection> weak = c;
        auto frames = std::make_shared<int>(0);
        c->onFrame = [this, weak, faulty, frames, index](const std::string& data, bool) {
            auto conn = weak.lock();
            if (!conn) return;
            ++*frames;
            if (faulty && *frames == step_ && Break(*conn)) return;
            OnFrame(*conn, data, index);
        };
        if (faulty && step_ == 0 && Break(*c)) return;
        c->Accept();
    }

    // Applies the fault; true when the frame goes unanswered.
    bool Break(MemoryConnection& c) {
        const bool open = step_ > 0;
        switch (fault_) {
            case Fault::Refused:
                c.Fail(open ? WsError{WsErrorKind::Read, "read: Connection reset by peer"}
                            : WsError{WsErrorKind::Connect, "connect: Connection refused"});
                return true;
            case Fault::CutMidFrame:
                c.Fail(open ? WsError{WsErrorKind::Read, "read: stream truncated"}
                            : WsError{WsErrorKind::Handshake, "handshake: stream truncated"});
                return true;
            case Fault::CloseFrame:
                if (open)
                    c.DeliverClose(1011, "dropped");
                else
                    c.Fail({WsErrorKind::Handshake,
                            "handshake: The WebSocket handshake was declined by the remote peer"});
                return true;
            case Fault::Garbage:
                if (!open) {
                    c.Fail({WsErrorKind::Handshake, "handshake: bad version"});
                    return true;
                }
                // Frames no decoder takes, then the answer as usual.
                c.DeliverText("{\"type\":");
                c.DeliverText("[1,2,3]");
                c.DeliverBinary(Bytes{0x07, 0x31, 0x32, 0xFF});
                c.DeliverBinary(Bytes{0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0x00});
                c.DeliverBinary(Bytes{});
                return false;
            case Fault::Silence:
                // Before the open: the handshake is never answered; after it: neither frames nor
                // pings are.
                c.SetAnswersPings(false);
                silent_ = true;
                return true;
        }
        return false;
    }

    void OnFrame(MemoryConnection& c, const std::string& data, size_t index) {
        if (silent_ && index == 0) return;
        server::ReceivedMessage m;
        m.json = data;
        auto parsed = json::Json::parse(data, nullptr, false);
        if (parsed.is_object() && parsed.contains("type") && parsed["type"].is_string())
            m.type = parsed["type"];
        server::Handler handler;
        if (m.type == "C2S_reg_login") {
            ++logins[index];
            handler = login_;
        } else if (m.type == "C2S_heartbeat") {
            handler = heartbeat_;
        }
        if (!handler) return;
        for (auto& action : handler(m))
            if (action.kind == server::ServerAction::Kind::Send) c.DeliverText(action.json);
    }

    Fault fault_;
    int step_;
    bool silent_ = false;
    uint16_t port_ = 0;
    server::Handler login_, heartbeat_;
    std::vector<std::shared_ptr<MemoryConnection>> seen_;
};

// How the break shows in the log: during the endpoint selection as a failed selection, later
// as the socket's error (with the transport's text) or close.
std::string ExpectedLog(Fault fault, int step) {
    if (step == 0) return "[WSNetMgr]ProxyConnection Fail";
    switch (fault) {
        case Fault::Refused:
            return "[WSNetMgr]OnWebSocketError\nread: Connection reset by peer";
        case Fault::CutMidFrame:
            return "[WSNetMgr]OnWebSocketError\nread: stream truncated";
        case Fault::CloseFrame:
            return "[WSNetMgr]OnWebSocketClose code:1011 message:dropped";
        case Fault::Silence:
            return "[WSNetMgr]OnWebSocketError\nno message received for 15000 ms after a ping";
        case Fault::Garbage:
            break;
    }
    return {};
}

class LoginFailEveryStep : public SessionTest,
                           public ::testing::WithParamInterface<std::tuple<Fault, int>> {
  protected:
    bool RetryPending() {
        return TimerUtil::GetSimpleTimer()->IsPending(
            Action(ReconnectCtrl::Instance(), &ReconnectCtrl::RetryLogin));
    }
    size_t Logins() const {
        return CtrlCount(CtrlMsg::LoginSucceeded) + CtrlCount(CtrlMsg::ReloginSucceeded);
    }
};

TEST_F(SessionTest, TheLoginSequenceWritesTheseFrames) {
    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([&] { return CtrlCount(CtrlMsg::LoginSucceeded) == 1; }));
    ASSERT_TRUE(Pump([&] { return HeartBeatCtrl::Instance()->isAnswered; }));
    std::vector<std::string> types;
    for (auto& m : server_->Received()) types.push_back(m.type);
    EXPECT_EQ(types, std::vector<std::string>(std::begin(kLoginFrames), std::end(kLoginFrames)));
}

TEST_P(LoginFailEveryStep, EndsLoggedInOnceOnOneConnection) {
    const auto [fault, step] = GetParam();
    FaultyPeer peer(*network_, book_, fault, step);
    UseBases({peer.Base()});

    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    bool sawRetry = false;
    for (int frame = 0; frame < 2000; ++frame) {
        eng().Step(0.05f);
        sawRetry = sawRetry || RetryPending();
        if (Logins() > 0 && OnlineState().IsLoggedIn && HeartBeatCtrl::Instance()->isAnswered &&
            !RetryPending() && !ReconnectCtrl::Instance()->isAutoReConnecting)
            break;
    }
    PumpFrames(30);  // nothing further happens

    const bool recovers = fault != Fault::Garbage || step == 0;
    ASSERT_EQ(peer.Connections().size(), recovers ? 2u : 1u);
    EXPECT_EQ(sawRetry, recovers) << "a reconnect is scheduled exactly when the link broke";
    if (recovers) {
        EXPECT_TRUE(log_.ContainsSubstring(ExpectedLog(fault, step))) << ExpectedLog(fault, step);
        EXPECT_TRUE(peer.Connections()[0]->IsEnded());
    }
    if (fault == Fault::Garbage && step > 0) {
        EXPECT_TRUE(log_.ContainsSubstring("Exception: not JSON"));
        EXPECT_TRUE(log_.ContainsSubstring("Exception: the frame gave no text"));
    }
    // One live, logged-in connection; one login per connection, announced once each.
    const auto& live = peer.Connections().back();
    EXPECT_TRUE(live->IsOpen());
    EXPECT_TRUE(Net().IsConnected());
    EXPECT_TRUE(OnlineState().IsLoggedIn);
    EXPECT_EQ(AppFacade::Session()->Uid, "u100001");
    EXPECT_EQ(peer.logins.back(), 1);
    for (int n : peer.logins) EXPECT_LE(n, 1);
    int answered = 0;  // every login the peer saw was answered
    for (int n : peer.logins) answered += n;
    EXPECT_EQ(Logins(), size_t(answered));
    EXPECT_FALSE(RetryPending());
    EXPECT_FALSE(ReconnectCtrl::Instance()->isAutoReConnecting);
    EXPECT_EQ(ReconnectCtrl::Instance()->attemptCount, 0);
    EXPECT_TRUE(HeartBeatCtrl::Instance()->IsLoopRunning());
}

INSTANTIATE_TEST_SUITE_P(Login, LoginFailEveryStep,
                         ::testing::Combine(::testing::Values(Fault::Refused, Fault::CutMidFrame,
                                                              Fault::CloseFrame, Fault::Garbage,
                                                              Fault::Silence),
                                            ::testing::Range(0, kSteps)),
                         [](const auto& info) {
                             return std::string(FaultName(std::get<0>(info.param))) + "AtStep" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace pelorim::test
