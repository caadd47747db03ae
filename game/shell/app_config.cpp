/*
 * Builds the game's configuration from the deployment settings and copies it into the tables that
 * the framework reads. The record is created on first use and kept per engine. The setup fills the
 * framework's table first, takes the package name and the crypto keys from that table, and copies
 * the feature switches last. The fields are copied by value, so a later change to the game's
 * record or switches reaches the framework only through another copy.
 */
#include "game/shell/app_config.h"

#include <optional>

#include "framework/core/app_const.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/settings.h"
#include "framework/net/feature_switches.h"
#include "game/shell/feature_switches.h"

namespace pelorim {

AppConfigRecord AppConfigRecord::FromSettings(const Settings& settings) {
    AppConfigRecord record;
    record.ServerUrls = settings.wsEndpoints;
    record.AesKey = settings.aesKey;
    record.AesIv = settings.aesIv;
    record.UseWeakNetwork = settings.weakNetwork;
    record.SimulatedChannelAnswers = settings.simulatedChannelAnswers;
    return record;
}

AppConfigRecord& AppConfig() {
    struct Holder {
        std::optional<AppConfigRecord> record;
    };
    auto& holder = PerEngine<Holder>();
    // Settings are read once; changing them after this first call does not alter the record.
    // Callers get a mutable reference and can adjust the record before the setup copies it.
    if (!holder.record) holder.record = AppConfigRecord::FromSettings(Settings::Current());
    return *holder.record;
}

void AppConfigSetup::Run() {
    // Has to come first: CopyPackageId and CopyKeys read the framework's table, which this call
    // fills.
    CopyConfig();
    CopyPackageId();
    CopyKeys();
    CopyFeatureSwitches();
}

void AppConfigSetup::CopyFeatureSwitches() {
    // The connection and the game data sit below the game's switch table and read their own copy.
    const FeatureSwitchesTable& game = FeatureSwitches();
    ConnectionFeatureSwitchesTable& below = ConnectionFeatureSwitches();
    // The PayPal redeem start-up page is what asks the login for its PayPal-coin sections
    // ("SPEC_COINs", "SPEC_COIN_records").
    below.PPRedeemEnabled = game.SpecCoinRedeemOn;
    below.RewardFlyIn = game.RewardFlyOn;
    below.CongratulationView = game.CongratulateViewOn;
    below.TaskEnabled = game.TaskAchievementOn;
}

void AppConfigSetup::CopyConfig() {
    const AppConfigRecord& app = AppConfig();
    FrameworkAppConfigTable& fw = FrameworkAppConfig();
    fw.AppName = app.ProductCode;
    fw.PackageName = app.PackageId;
    fw.AesKey = app.AesKey;
    fw.AesIV = app.AesIv;
    fw.WsEndpoints = app.ServerUrls;
    // The host the endpoints name ("wss://host/..." gives "host").
    fw.ServerHost.clear();
    // Only the first endpoint names the host; without endpoints it stays empty.
    if (!fw.WsEndpoints.empty()) {
        const std::string& url = fw.WsEndpoints.front();
        size_t start = url.find("://");
        start = start == std::string::npos ? 0 : start + 3;
        fw.ServerHost = url.substr(start, url.find_first_of(":/", start) - start);
    }
    fw.ReleasePath = app.ReleasePath;
    fw.DebugPath = app.DebugPath;
    fw.SecondProductCode = app.NativeCallPrefix;
    fw.IsWeakNetworkEnabled = app.UseWeakNetwork;
    fw.SdkObjects = app.SdkObjects;
    fw.QueryBuildType = app.QueryBuildType;
    fw.CrashReporterAndroidId = app.CrashReportAndroidId;
    fw.CrashReporterIosId = app.CrashReportIosId;
    fw.SimulatedChannelAnswers = app.SimulatedChannelAnswers;
    // The hooks are static functions, so these lambdas capture nothing and depend on no object's
    // lifetime.
    fw.EnableHook = [] { AppConfigRecord::OnEnable(); };
    fw.SetupHook = [] { AppConfigRecord::OnSetup(); };
    fw.LaunchDoneHook = [] { AppConfigRecord::OnLaunchDone(); };
}

void AppConfigSetup::CopyPackageId() {
    AppConst().PackageName = FrameworkAppConfig().PackageName;
}

void AppConfigSetup::CopyKeys() {
    CryptoKeys::Set(FrameworkAppConfig().AesKey, FrameworkAppConfig().AesIV);
}

void BuildVersionStamp::Run() {
    AppConst().WssConfigVersionBuiltIn = kConfigVersion;
    AppConst().ConfigVersion = kConfigVersion;
}

}  // namespace pelorim
