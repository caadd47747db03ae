/*
 * Turns a JSON text asset into the shared app-info record, checking each member by itself so that
 * one bad member does not cost the others.
 */
#include "framework/core/app_info.h"

#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"

namespace pelorim {

AppInfoRecord& AppInfo() {
    return PerEngine<AppInfoRecord>();
}

namespace {

// A mistyped value, such as the number 5, gives the same empty string as a missing key, so
// "AppVersion" then loses its default "0.0.0".
std::string Text(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

void AppInfoLoader::Init() {
    Parse();
}

void AppInfoLoader::Parse() {
    // Resetting first means that a repeated parse which stops early leaves the defaults, not the
    // previous values.
    AppInfo() = AppInfoRecord{};
    auto text = engine::Resources::LoadText(AssetPath);
    if (!text || text->empty()) return;
    // With exceptions turned off, malformed text comes back as a discarded value for the next
    // check to catch.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        LogUtil::LogError("[AppInfo]AppInfo is not a JSON object; the defaults stay");
        return;
    }
    AppInfo().AppName = Text(doc, "AppName");
    AppInfo().ChannelName = Text(doc, "ChannelName");
    AppInfo().AppVersion = Text(doc, "AppVersion");
    if (auto it = doc.find("ChannelType"); it != doc.end() && it->is_number_integer()) {
        int v = it->get<int>();
        // Keeps the cast within the declared enumerators: 3 or -1 leaves LocalDebug.
        if (v >= 0 && v <= 2) AppInfo().ChannelType = static_cast<ChannelType>(v);
    }
    if (auto it = doc.find("IsRelease"); it != doc.end() && it->is_boolean())
        AppInfo().IsRelease = it->get<bool>();
    if (auto it = doc.find("BundleVersionCode"); it != doc.end() && it->is_number_integer())
        AppInfo().BundleVersionCode = it->get<int64_t>();
    LogUtil::LogFormat("[AppInfo]AppInfo:\n{0}", *text);
}

}  // namespace pelorim
