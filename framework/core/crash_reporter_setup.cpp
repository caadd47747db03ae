/*
 * Records the crash-reporting settings in one State per engine, which Configure and Init fill and
 * Current exposes by reference. Init marks it configured only when the id for the running platform
 * is usable.
 */
#include "framework/core/crash_reporter_setup.h"

#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/plugin_platform.h"

namespace pelorim {

namespace {
CrashReporterSetup::State& CrashState() {
    return PerEngine<CrashReporterSetup::State>();
}
}  // namespace

void CrashReporterSetup::Configure(const std::string& channel, const std::string& version,
                                   const std::string& userId) {
    CrashState().channel = channel;
    CrashState().version = version;
    CrashState().userId = userId;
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
    // The match is case-sensitive and finds "No" anywhere in the id, so "AbNo12" is refused as
    // well. Leaving here keeps whatever the state held before.
    if (picked.empty() || picked.find("No") != std::string::npos) return;
    // Both ids are stored, though only the one for this platform was tested.
    CrashState().androidId = androidId;
    CrashState().iosId = iosId;
    CrashState().debugMode = false;
    CrashState().reportErrorsAutomatically = true;
    CrashState().exceptionHandlerOn = true;
    CrashState().sceneId = SceneId;
    CrashState().configured = true;
    LogUtil::Log("[CrashReporter]Init Done " + picked);
}

const CrashReporterSetup::State& CrashReporterSetup::Current() {
    return CrashState();
}

}  // namespace pelorim
