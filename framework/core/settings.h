// Deployment settings, read once at start-up: the AES key and initialisation vector, the game
// server's WebSocket endpoints, the TLS trust store and the weak-network switch.
//
// Source: the JSON file named by the environment variable PELORIM_SETTINGS, else the development
// file assets/settings.dev.json (relative to the working folder). Single values may then be
// overridden by PELORIM_AES_KEY, PELORIM_AES_IV, PELORIM_WS_ENDPOINTS (comma-separated),
// PELORIM_TRUST_STORE, PELORIM_WEAK_NETWORK and PELORIM_SIMULATED_CHANNEL_ANSWERS
// ("true"/"false"/"1"/"0").
//
// File keys: "aesKey", "aesIv" (16 characters each), "wsEndpoints" (list of texts), "trustStore"
// (text, may be empty: the system's store), "weakNetwork" (bool), "simulatedChannelAnswers" (bool,
// a test setting: the desktop channel's fake account answers; off when absent). Errors name the
// key, never its value, so that no secret reaches a log line.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelorim {

class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Settings {
    static constexpr const char* kDefaultFile = "assets/settings.dev.json";

    std::string aesKey;
    std::string aesIv;
    std::vector<std::string> wsEndpoints;
    std::string trustStore;
    bool weakNetwork = false;
    bool simulatedChannelAnswers = false;
    // The file the values came from.
    std::filesystem::path source;

    // Reads the file, then applies the environment's overrides; throws SettingsError.
    [[nodiscard]] static Settings Load();
    [[nodiscard]] static Settings LoadFile(const std::filesystem::path& file);
    // Reads a settings document; `origin` names it in error texts.
    [[nodiscard]] static Settings Parse(const std::string& text, const std::string& origin);
    void ApplyEnvironment();
    // Checks the lengths of the key and IV and the endpoint list.
    void Validate() const;

    // The settings of this run, loaded on first use.
    static const Settings& Current();
};

}  // namespace pelorim
