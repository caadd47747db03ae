#include "tests/support/ws_net_fixture.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "engine/prefs.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/protocol_setup.h"
#include "framework/net/ws_net_proxy_mgr.h"

namespace pelorim::test {

uint16_t RefusingPort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor probe(
        io, {boost::asio::ip::address_v4::loopback(), static_cast<uint16_t>(0)});
    return probe.local_endpoint().port();
}

void NetEventLog::Attach() {
    for (uint32_t id : {AppMsg::NetStateChanged, AppMsg::NetConnecting, AppMsg::NetConnected,
                        AppMsg::NetClosed, AppMsg::NetException, AppMsg::PreferencesParseError})
        AppMsgDispatcher::Instance()->AddListener(
            id, AppMsgDispatcher::ListenerType(this, [this, id](const std::any& arg) {
                ids.push_back(id);
                if (id == AppMsg::NetStateChanged) states.push_back(std::any_cast<NetState>(arg));
            }));
}

bool NetEventLog::Saw(uint32_t id) const {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void WSNetTest::SetUp() {
    LocalServerTest::SetUp();
    const auto codec = TestCodecSettings();
    FrameworkAppConfig().AesKey = codec.aesKey;
    FrameworkAppConfig().AesIV = codec.aesIv;
    FrameworkAppConfig().PackageName = codec.packageId;
    events_.Attach();
}

void WSNetTest::TearDown() {
    // Sockets go with the engine's managers, while the servers are still there.
    engine_.reset();
    for (auto& s : extra_) s->Stop();
    LocalServerTest::TearDown();
}

WSNetMgr& WSNetTest::Net() {
    WSNetMgr* mgr = WSNetMgr::Instance();
    if (!mgr->IsInit()) {
        mgr->Init();
        ProtocolSetup::Setup();
        ProtocolSetup::SetupQuietTypes();
    }
    return *mgr;
}

void WSNetTest::UseBases(std::vector<std::string> bases) {
    FrameworkAppConfig().WsEndpoints = std::move(bases);
}

std::string WSNetTest::ExtraServerBase(std::chrono::milliseconds acceptDelay) {
    server::GameServerOptions options;
    options.codec = TestCodecSettings();
    extra_.push_back(std::make_unique<server::GameServer>(options));
    extra_.back()->SetAcceptDelay(acceptDelay);
    extra_.back()->Start();
    return extra_.back()->WsUrl("");
}

std::string RefusingBase() {
    return "ws://127.0.0.1:" + std::to_string(RefusingPort());
}

std::optional<std::vector<int>> StoredScores(const std::string& url) {
    const std::string text = engine::PlayerPrefs::GetString(WSNetProxyMgr::WeightsKey);
    if (text.empty()) return std::nullopt;
    const auto tree = json::Json::parse(text);
    auto it = tree.find(url);
    if (it == tree.end()) return std::nullopt;
    return it->at("sort").get<std::vector<int>>();
}

}  // namespace pelorim::test
