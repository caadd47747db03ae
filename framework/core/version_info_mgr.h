// The application's identity and version for the rest of the system, copied from AppInfo when the
// managers are initialised.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/mgr.h"

namespace pelorim {

class VersionInfoMgr : public BaseMgr<VersionInfoMgr> {
  public:
    // The base step, then CopyAppInfo.
    void Init() override;

    // App name, channel type, channel name, release flag, version, bundle version code, then the
    // version parts (the version split at ".").
    void CopyAppInfo();

    int ChannelType() const { return channelType_; }
    void SetChannelType(int v) { channelType_ = v; }
    const std::string& AppName() const { return appName_; }
    void SetAppName(std::string v) { appName_ = std::move(v); }
    const std::string& ChannelName() const { return channelName_; }
    void SetChannelName(std::string v) { channelName_ = std::move(v); }
    bool IsRelease() const { return isRelease_; }
    void SetIsRelease(bool v) { isRelease_ = v; }
    const std::string& AppVersion() const { return appVersion_; }
    void SetAppVersion(std::string v) { appVersion_ = std::move(v); }
    int64_t BundleVersionCode() const { return bundleVersionCode_; }
    void SetBundleVersionCode(int64_t v) { bundleVersionCode_ = v; }
    const std::vector<std::string>& VersionParts() const { return versionParts_; }
    void SetVersionParts(std::vector<std::string> v) { versionParts_ = std::move(v); }

    // Part 0, 1 or 2 of a version as a number: 0 when the text is not a number or the part is
    // missing.
    static int GetMajor(const std::vector<std::string>& parts);
    static int GetMinor(const std::vector<std::string>& parts);
    static int GetPatch(const std::vector<std::string>& parts);
    static std::string JoinVersion(const std::vector<std::string>& parts);
    static std::vector<std::string> SplitVersion(const std::string& version);

  private:
    int channelType_ = 0;
    std::string appName_;
    std::string channelName_;
    bool isRelease_ = false;
    std::string appVersion_;
    int64_t bundleVersionCode_ = 0;
    std::vector<std::string> versionParts_;
};

}  // namespace pelorim
