/*
 * Checks how the game's configuration reaches the framework: AppConfigSetup::Run carries the app
 * record into the framework's table and the crypto keys, and the game's feature switches into
 * those the connection reads. The tables are global, so each test sets its input first, calls Run
 * and then reads the other side. When a switch changes, Run is called again before the result is
 * read.
 */
#include "game/shell/app_config.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/core/app_const.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/settings.h"
#include "framework/net/feature_switches.h"
#include "game/shell/feature_switches.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

class AppConfigTest : public test::FrameworkTest {};

TEST_F(AppConfigTest, TheSetUpCopiesTheRecordSettingsIncludedIntoTheFramework) {
    Settings settings = Settings::Parse(
        R"({"aesKey":"K123456789abcdef","aesIv":"I123456789abcdef",
            "wsEndpoints":["wss://a.test","wss://www.a.test","wss://b.a.test"],
            "trustStore":"","weakNetwork":false})",
        "test");
    AppConfig() = AppConfigRecord::FromSettings(settings);
    auto sdk = std::make_shared<ISDK>();
    AppConfig().SdkObjects = {sdk};
    AppConfigSetup::Run();
    BuildVersionStamp::Run();
    const FrameworkAppConfigTable& fw = FrameworkAppConfig();
    EXPECT_EQ(fw.AppName, "pel");
    EXPECT_EQ(fw.PackageName, "com.orvantagames.pel");
    EXPECT_EQ(AppConst().PackageName, "com.orvantagames.pel");
    EXPECT_EQ(fw.WsEndpoints.size(), 3u);
    EXPECT_EQ(fw.ServerHost, "a.test");
    EXPECT_EQ(fw.ReleasePath, "/8006/");
    EXPECT_EQ(fw.DebugPath, "/8056/");
    EXPECT_TRUE(fw.QueryBuildType);
    EXPECT_FALSE(fw.IsWeakNetworkEnabled);
    EXPECT_FALSE(fw.SimulatedChannelAnswers);
    ASSERT_EQ(fw.SdkObjects.size(), 1u);
    EXPECT_EQ(fw.SdkObjects.front(), sdk);
    EXPECT_EQ(CryptoKeys::Key(), "K123456789abcdef");
    EXPECT_EQ(CryptoKeys::IV(), "I123456789abcdef");
    EXPECT_NE(fw.CrashReporterAndroidId.find("No"), std::string::npos);
    // An assertion, so that an unset hook ends the test before the next line calls it. The hook is
    // called by hand because no launch takes place here.
    ASSERT_TRUE(fw.EnableHook && fw.SetupHook && fw.LaunchDoneHook);
    fw.LaunchDoneHook();
    EXPECT_EQ(AppConst().ConfigVersion, "20210219180455");
    EXPECT_EQ(AppConst().WssConfigVersionBuiltIn, "20210219180455");
}

TEST_F(AppConfigTest, TheConnectionAndGameDataReadTheGamesFeatureSwitches) {
    // The values alternate, so a mapping that swapped two neighbouring switches would fail.
    FeatureSwitches().SpecCoinRedeemOn = true;
    FeatureSwitches().RewardFlyOn = false;
    FeatureSwitches().CongratulateViewOn = true;
    FeatureSwitches().TaskAchievementOn = false;
    AppConfigSetup::Run();
    const ConnectionFeatureSwitchesTable& below = ConnectionFeatureSwitches();
    EXPECT_TRUE(below.PPRedeemEnabled);
    EXPECT_FALSE(below.RewardFlyIn);
    EXPECT_TRUE(below.CongratulationView);
    EXPECT_FALSE(below.TaskEnabled);

    // The login's PayPal-coin sections follow the PayPal redeem page, not the redeem store.
    FeatureSwitches().SpecCoinRedeemOn = false;
    // The two redeem switches are set opposite to each other; a false result shows which one is
    // followed.
    FeatureSwitches().RedeemOn = true;
    AppConfigSetup::Run();
    EXPECT_FALSE(ConnectionFeatureSwitches().PPRedeemEnabled);
}

// Assigns no record of its own. The expectations are read from the current settings instead of
// written out, so they hold whatever those settings contain.
TEST_F(AppConfigTest, WithoutAnExplicitRecordTheCurrentSettingsSupplyTheSecrets) {
    AppConfigSetup::Run();
    EXPECT_EQ(CryptoKeys::Key(), Settings::Current().aesKey);
    EXPECT_EQ(FrameworkAppConfig().WsEndpoints, Settings::Current().wsEndpoints);
}

}  // namespace
}  // namespace pelorim
