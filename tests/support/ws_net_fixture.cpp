/*
 * Runs the connection manager against test servers and records what it announces. SetUp gives the
 * client the same codec settings that the extra servers get, then attaches the event log. Net
 * initialises the manager on first use, and StoredScores reads back the score history saved in the
 * preferences.
 */
#include "tests/support/ws_net_fixture.h"

#include <algorithm>

#include "engine/prefs.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/protocol_setup.h"
#include "framework/net/ws_net_proxy_mgr.h"

namespace pelorim::test {

void NetEventLog::Attach() {
    for (uint32_t id : {AppMsg::NetStateChanged, AppMsg::NetConnecting, AppMsg::NetConnected,
                        AppMsg::NetClosed, AppMsg::NetException, AppMsg::PreferencesParseError})
        AppMsgDispatcher::Instance()->AddListener(
            id, AppMsgDispatcher::ListenerType(this, [this, id](const std::any& arg) {
                ids.push_back(id);
                // Only state changes carry a NetState, and any_cast throws on another type. So
                // states can be shorter than ids: a NetConnecting followed by a NetStateChanged
                // gives two ids and one state.
                if (id == AppMsg::NetStateChanged) states.push_back(std::any_cast<NetState>(arg));
            }));
}

bool NetEventLog::Saw(uint32_t id) const {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

template <class Base>
void BasicWSNetTest<Base>::SetUp() {
    Base::SetUp();
    const auto codec = TestCodecSettings();
    FrameworkAppConfig().AesKey = codec.aesKey;
    FrameworkAppConfig().AesIV = codec.aesIv;
    FrameworkAppConfig().PackageName = codec.packageId;
    events_.Attach();
}

template <class Base>
void BasicWSNetTest<Base>::TearDown() {
    // Sockets go with the engine's managers, while the servers are still there.
    this->engine_.reset();
    for (auto& s : extra_) s->Stop();
    Base::TearDown();
}

template <class Base>
WSNetMgr& BasicWSNetTest<Base>::Net() {
    WSNetMgr* mgr = WSNetMgr::Instance();
    // Set-up waits for the first call, so a test can choose its endpoints with UseBases
    // beforehand.
    if (!mgr->IsInit()) {
        mgr->Init();
        ProtocolSetup::Setup();
        ProtocolSetup::SetupQuietTypes();
    }
    return *mgr;
}

template <class Base>
void BasicWSNetTest<Base>::UseBases(std::vector<std::string> bases) {
    FrameworkAppConfig().WsEndpoints = std::move(bases);
}

template <class Base>
std::string BasicWSNetTest<Base>::ExtraServerBase(std::chrono::milliseconds acceptDelay) {
    server::GameServerOptions options;
    options.codec = TestCodecSettings();
    extra_.push_back(this->MakeServer(options));
    // Set before Start, so even the first handshake waits. Servers are kept in call order: the
    // first call's server is ExtraServer(0).
    extra_.back()->SetAcceptDelay(acceptDelay);
    extra_.back()->Start();
    return extra_.back()->WsUrl("");
}

// The member bodies are in this source file, so a further base needs its own line here or its
// tests will not link.
template class BasicWSNetTest<LocalServerTest>;
template class BasicWSNetTest<MemoryServerTest>;

// With {"a": {"sort": [2, 5]}} stored, "a" gives {2, 5} and "b" gives no value, as does an empty
// preference.
std::optional<std::vector<int>> StoredScores(const std::string& url) {
    const std::string text = engine::PlayerPrefs::GetString(WSNetProxyMgr::WeightsKey);
    if (text.empty()) return std::nullopt;
    const auto tree = json::Json::parse(text);
    auto it = tree.find(url);
    if (it == tree.end()) return std::nullopt;
    return it->at("sort").get<std::vector<int>>();
}

}  // namespace pelorim::test
