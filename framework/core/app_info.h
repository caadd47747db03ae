// The app-info record, read once at launch from the text asset "Preset/VersionMgr/AppInfo".
#pragma once

#include <cstdint>
#include <string>

namespace pelorim {

enum class ChannelType { LocalDebug = 0, NetCheck = 1, NetRelease = 2 };

struct AppInfoRecord {
    std::string AppName = "开发环境";
    pelorim::ChannelType ChannelType = ChannelType::LocalDebug;
    std::string ChannelName = "内网测试";
    bool IsRelease = false;
    std::string AppVersion = "0.0.0";
    int64_t BundleVersionCode = 0;
};

AppInfoRecord& AppInfo();

struct AppInfoLoader {
    static constexpr const char* AssetPath = "Preset/VersionMgr/AppInfo";

    // Reads the asset into AppInfo().
    static void Init();
    // A JSON object with "AppName", "ChannelType", "ChannelName", "IsRelease", "AppVersion" and
    // "BundleVersionCode". An absent or empty asset leaves the defaults, silently; within an asset
    // a missing text member is empty, and a missing or mistyped number or flag keeps its default.
    static void Parse();
};

}  // namespace pelorim
