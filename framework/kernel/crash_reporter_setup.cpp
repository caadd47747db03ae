#include "framework/kernel/crash_reporter_setup.h"

#include "framework/kernel/log_util.h"
#include "framework/kernel/plugin_platform.h"
#include "framework/kernel/static_state.h"

namespace pelorim {

namespace {
CrashReporterSetup::State g_state;
const bool g_registered =
    (StaticState::OnReset([] { g_state = CrashReporterSetup::State{}; }), true);
}  // namespace

void CrashReporterSetup::Configure(const std::string& channel, const std::string& version,
                                   const std::string& userId) {
    g_state.channel = channel;
    g_state.version = version;
    g_state.userId = userId;
}

void CrashReporterSetup::Init(const std::string& androidId, const std::string& iosId) {
    const char* platform = PluginPlatform::CurrentName();
    std::string picked;
    if (platform && std::string(platform) == PluginPlatform::Android)
        picked = androidId;
    else if (platform && std::string(platform) == PluginPlatform::iOS)
        picked = iosId;
    else
        return;
    if (picked.empty() || picked.find("No") != std::string::npos) return;
    g_state.androidId = androidId;
    g_state.iosId = iosId;
    g_state.debugMode = false;
    g_state.reportErrorsAutomatically = true;
    g_state.exceptionHandlerOn = true;
    g_state.sceneId = SceneId;
    g_state.configured = true;
    LogUtil::Log("[CrashReporter]Init Done " + picked);
}

const CrashReporterSetup::State& CrashReporterSetup::Current() {
    return g_state;
}

}  // namespace pelorim
