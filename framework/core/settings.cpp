/*
 * Builds the run's settings in layers: defaults from the struct, then the JSON file, then
 * environment variables, and a check of the result at the end. Load runs these steps in order and
 * Current keeps its result for later calls. Parse, LoadFile and ApplyEnvironment do not call
 * Validate, so a caller using them directly must do so itself.
 */
#include "framework/core/settings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "framework/core/engine_state.h"
#include "framework/core/path_util.h"

namespace pelorim {

namespace {
// A variable set to empty text counts as unset, so the environment cannot blank out a value from
// the file.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Trims spaces and tabs around each item and drops blank ones: "a, ,b " gives "a" and "b".
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        auto b = item.find_first_not_of(" \t");
        auto e = item.find_last_not_of(" \t");
        if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
    }
    return out;
}

bool ParseBool(const std::string& text, const char* what) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    throw SettingsError(std::string(what) + " must be true, false, 1 or 0");
}

template <class T>
void ReadKey(const nlohmann::json& doc, const char* key, T& out, const std::string& origin) {
    auto it = doc.find(key);
    // A missing key or an explicit null leaves the field at the value it already had.
    if (it == doc.end() || it->is_null()) return;
    try {
        it->get_to(out);
    } catch (const nlohmann::json::exception&) {
        throw SettingsError(origin + ": \"" + key + "\" has the wrong type");
    }
}

std::unique_ptr<Settings>& CurrentSlot() {
    struct Holder {
        std::unique_ptr<Settings> value{};
    };
    return PerEngine<Holder>().value;
}
}  // namespace

Settings Settings::Parse(const std::string& text, const std::string& origin) {
    nlohmann::json doc;
    try {
        // The last two arguments make the parser throw on bad input and skip comments in the file.
        doc = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        // The place only: the parser's own text quotes what it read, which may be a key.
        const size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw SettingsError(origin + ": not valid JSON at line " + std::to_string(line) +
                            ", column " + std::to_string(column));
    }
    // Valid JSON may still be a list or a bare number, which has no keys to read.
    if (!doc.is_object()) throw SettingsError(origin + ": not a JSON object");
    Settings s;
    ReadKey(doc, "aesKey", s.aesKey, origin);
    ReadKey(doc, "aesIv", s.aesIv, origin);
    ReadKey(doc, "wsEndpoints", s.wsEndpoints, origin);
    ReadKey(doc, "trustStore", s.trustStore, origin);
    ReadKey(doc, "weakNetwork", s.weakNetwork, origin);
    ReadKey(doc, "simulatedChannelAnswers", s.simulatedChannelAnswers, origin);
    s.source = origin;
    return s;
}

Settings Settings::LoadFile(const std::filesystem::path& file) {
    if (const std::optional<std::string> why = FileUtil::WhyUnreadable(file))
        throw SettingsError("cannot read the settings file " + file.generic_string() + ": " + *why);
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), file.generic_string());
}

void Settings::ApplyEnvironment() {
    if (const char* v = Env("PELORIM_AES_KEY")) aesKey = v;
    if (const char* v = Env("PELORIM_AES_IV")) aesIv = v;
    // Replaces the file's whole list. Text with nothing but commas and blanks gives an empty list,
    // which Validate then refuses.
    if (const char* v = Env("PELORIM_WS_ENDPOINTS")) wsEndpoints = SplitList(v);
    if (const char* v = Env("PELORIM_TRUST_STORE")) trustStore = v;
    if (const char* v = Env("PELORIM_WEAK_NETWORK"))
        weakNetwork = ParseBool(v, "PELORIM_WEAK_NETWORK");
    if (const char* v = Env("PELORIM_SIMULATED_CHANNEL_ANSWERS"))
        simulatedChannelAnswers = ParseBool(v, "PELORIM_SIMULATED_CHANNEL_ANSWERS");
}

// Runs after the environment is applied, so a file may leave out a required value that a variable
// supplies.
void Settings::Validate() const {
    std::string origin = source.empty() ? std::string("settings") : source.generic_string();
    if (aesKey.size() != 16) throw SettingsError(origin + ": \"aesKey\" must be 16 characters");
    if (aesIv.size() != 16) throw SettingsError(origin + ": \"aesIv\" must be 16 characters");
    if (wsEndpoints.empty()) throw SettingsError(origin + ": \"wsEndpoints\" is empty");
}

Settings Settings::Load() {
    const char* named = Env("PELORIM_SETTINGS");
    Settings s =
        LoadFile(named ? std::filesystem::path(named) : std::filesystem::path(kDefaultFile));
    s.ApplyEnvironment();
    s.Validate();
    return s;
}

const Settings& Settings::Current() {
    auto& slot = CurrentSlot();
    // When Load throws, the slot stays empty and the next call tries again; after a success, later
    // changes to the file or environment are not picked up.
    if (!slot) slot = std::make_unique<Settings>(Load());
    return *slot;
}

}  // namespace pelorim
