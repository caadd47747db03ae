/*
 * Copies the application's details out of AppInfo into fields that the getters hand out, and
 * converts version strings to parts and back. Init runs the copy, so the getters give the defaults
 * until then. The static functions work on the parts passed to them, not on the stored ones.
 */
#include "framework/core/version_info_mgr.h"

#include <charconv>

#include "framework/core/app_info.h"

namespace pelorim {

namespace {
int PartAsInt(const std::vector<std::string>& parts, size_t index) {
    if (index >= parts.size()) return 0;
    const std::string& text = parts[index];
    int value = 0;
    // The whole part has to be consumed: "12" gives 12, while "12b", an empty part and a number
    // too large for int give 0.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}
}  // namespace

void VersionInfoMgr::Init() {
    BaseMgr::Init();
    CopyAppInfo();
}

void VersionInfoMgr::CopyAppInfo() {
    appName_ = AppInfo().AppName;
    channelType_ = static_cast<int>(AppInfo().ChannelType);
    channelName_ = AppInfo().ChannelName;
    isRelease_ = AppInfo().IsRelease;
    appVersion_ = AppInfo().AppVersion;
    bundleVersionCode_ = AppInfo().BundleVersionCode;
    // Must follow the assignment of appVersion_. SetAppVersion does not repeat this split, so the
    // parts then keep their earlier value.
    versionParts_ = SplitVersion(appVersion_);
}

int VersionInfoMgr::GetMajor(const std::vector<std::string>& parts) {
    return PartAsInt(parts, 0);
}
int VersionInfoMgr::GetMinor(const std::vector<std::string>& parts) {
    return PartAsInt(parts, 1);
}
int VersionInfoMgr::GetPatch(const std::vector<std::string>& parts) {
    return PartAsInt(parts, 2);
}

std::string VersionInfoMgr::JoinVersion(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "." : "") + parts[i];
    return out;
}

std::vector<std::string> VersionInfoMgr::SplitVersion(const std::string& version) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are kept, so JoinVersion restores the exact string: "1..2" gives "1", "" and
    // "2", and an empty version gives one empty part.
    while (true) {
        size_t dot = version.find('.', start);
        parts.push_back(
            version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace pelorim
