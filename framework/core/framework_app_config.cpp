/*
 * Copies the deployment settings into the shared configuration table and hands out the AES key and
 * IV from a separate cache. That cache fills from the table on first read, so ApplySettings or
 * CryptoKeys::Set has to run before anything asks for a key.
 */
#include "framework/core/framework_app_config.h"

#include <optional>

#include "framework/core/engine_state.h"
#include "framework/core/settings.h"

namespace pelorim {

FrameworkAppConfigTable& FrameworkAppConfig() {
    return PerEngine<FrameworkAppConfigTable>();
}

namespace {
struct Keys {
    std::optional<std::string> key, iv;
};
Keys& KeysState() {
    return PerEngine<Keys>();
}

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
    SimulatedChannelAnswers = settings.simulatedChannelAnswers;
}

const std::string& CryptoKeys::Key() {
    // Later table changes don't reach a cached key; Set does.
    if (!KeysState().key) KeysState().key = FrameworkAppConfig().AesKey;
    return *KeysState().key;
}

const std::string& CryptoKeys::IV() {
    if (!KeysState().iv) KeysState().iv = FrameworkAppConfig().AesIV;
    return *KeysState().iv;
}

void CryptoKeys::Set(std::string key, std::string iv) {
    KeysState().key = std::move(key);
    KeysState().iv = std::move(iv);
}

}  // namespace pelorim
