#include "framework/kernel/framework_app_config.h"

#include <optional>

#include "framework/kernel/settings.h"
#include "framework/kernel/static_state.h"

namespace pelorim {

FrameworkAppConfigTable FrameworkAppConfig;

namespace {
struct Keys {
    std::optional<std::string> key, iv;
};
Keys g_keys;

const bool g_registered = (StaticState::OnReset([] {
                               FrameworkAppConfig = FrameworkAppConfigTable{};
                               g_keys = Keys{};
                           }),
                           true);

// "wss://host/..." -> "host".
std::string HostOf(const std::string& url) {
    auto start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    auto end = url.find_first_of(":/", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
}  // namespace

void FrameworkAppConfigTable::ApplySettings(const Settings& settings) {
    AesKey = settings.aesKey;
    AesIV = settings.aesIv;
    WsEndpoints = settings.wsEndpoints;
    ServerHost = WsEndpoints.empty() ? std::string() : HostOf(WsEndpoints.front());
    IsWeakNetworkEnabled = settings.weakNetwork;
}

const std::string& CryptoKeys::Key() {
    if (!g_keys.key) g_keys.key = FrameworkAppConfig.AesKey;
    return *g_keys.key;
}

const std::string& CryptoKeys::IV() {
    if (!g_keys.iv) g_keys.iv = FrameworkAppConfig.AesIV;
    return *g_keys.iv;
}

}  // namespace pelorim
