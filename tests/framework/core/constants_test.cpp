/*
 * Checks the shared tables of screen metrics, constants, paths and names, then the loading of
 * settings. Some values are computed on first use and kept, so tests change the engine's state
 * after the first read to see what stays and what needs a refresh. Settings start as JSON text,
 * take overrides from environment variables, and reach the app configuration and the crypto keys
 * through ApplySettings. Failures surface as SettingsError, whose text must not reveal key values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/application.h"
#include "framework/core/app_const.h"
#include "framework/core/app_paths.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/framework_tables.h"
#include "framework/core/settings.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

class Constants : public FrameworkTest {};

TEST_F(Constants, ScreenConstOnA1080By1920Screen) {
    const ScreenConstTable& s = ScreenConst();
    // The design size is 720 by 1280, so both scales are 1.5 (1080 / 720 and 1920 / 1280).
    EXPECT_FLOAT_EQ(s.WidthScale, 1.5f);
    EXPECT_FLOAT_EQ(s.HeightScale, 1.5f);
    EXPECT_FLOAT_EQ(s.DesignAspect, 1280.0f / 720.0f);
    EXPECT_FLOAT_EQ(s.OrthoSize, 6.4f);
    EXPECT_EQ(s.ScreenSizeText, "1080x1920");
    EXPECT_EQ(s.DesignWidth(), 720);
    EXPECT_EQ(s.DesignHeight(), 1280);
    // Design aspect times screen height: 1.778 * 1920 is about 3413.3, which makes WidthFactor
    // about 0.316.
    EXPECT_FLOAT_EQ(s.ScaledHeight, 1280.0f / 720.0f * 1920.0f);
    EXPECT_FLOAT_EQ(s.WidthFactor, 1080.0f / s.ScaledHeight);
    engine::Screen::SetResolution(720, 1280);
    EXPECT_EQ(ScreenConst().ScreenSizeText, "1080x1920") << "kept from first use";
}

TEST_F(Constants, ResourceVersionsAreTwoArraysOfTheirOwn) {
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(AppConst().ResVersionLocal, (std::vector<std::string>{"0", "0", "0"}));
    // Writing to one list and reading the other shows that they share no storage.
    AppConst().ResVersionLocal[0] = "2";
    EXPECT_EQ(AppConst().ResVersionServer[0], "0");
}

TEST_F(Constants, InitReadsInPlaceOnEveryPlatform) {
    // Both flags first get the opposite of what Init must set, so the checks below cannot pass on
    // values that were already there.
    AppConst().IsReadInPlace = false;
    AppConst().IsHotUpdateAsset = true;
    AppConst().Init();
    EXPECT_TRUE(AppConst().IsReadInPlace);
    EXPECT_FALSE(AppConst().IsHotUpdateAsset);
    EXPECT_TRUE(AppConst().IsAssistDebug);
    EXPECT_EQ(AppConst().PackageName, kDefaultPackageName);
    EXPECT_EQ(AppConst().AppVersion(), "1.0.0");
    EXPECT_FLOAT_EQ(AppConst().ProgressAnimStep, 1.0f / 45.0f);
}

TEST_F(Constants, FrameIntervalFollowsTheTargetFrameRate) {
    // The rate is set before the first FrameInterval call because that call fixes the value. A
    // later change to 30 has no effect until RefreshFrameInterval runs, so code that changes the
    // frame rate must refresh too.
    engine::Application::set_targetFrameRate(45);
    EXPECT_FLOAT_EQ(AppConst().FrameInterval(), 1.0f / 45.0f);
    engine::Application::set_targetFrameRate(30);
    EXPECT_FLOAT_EQ(AppConst().FrameInterval(), 1.0f / 45.0f) << "kept until refreshed";
    AppConst().RefreshFrameInterval();
    EXPECT_FLOAT_EQ(AppConst().FrameInterval(), 1.0f / 30.0f);
    // The engine uses -1 for "no target", and dividing by it would give a negative interval; the
    // expected value is 1/60.
    engine::Application::set_targetFrameRate(-1);
    AppConst().RefreshFrameInterval();
    EXPECT_FLOAT_EQ(AppConst().FrameInterval(), 1.0f / 60.0f)
        << "no target: the engine's default rate";
}

TEST_F(Constants, AppPathsHangBelowThePersistentFolder) {
    const AppPathsTable& p = AppPaths();
    // Folder paths end in a slash, so deeper folders and file names are appended directly.
    std::string root = engine::Application::persistentDataPath() + "/";
    EXPECT_EQ(p.DataDir, root + "Data/");
    EXPECT_EQ(p.WssConfigDir, root + "Data/Config/WssConfig/");
    EXPECT_EQ(p.OperationConfigFile, root + "Data/Config/OperationConfig/OperationConfig.bytes");
    EXPECT_EQ(p.CacheLoginMsgFile, root + "Data/Cache/CacheLoginMsg.bytes");
    EXPECT_EQ(p.LogDir, root + "Log/");
    EXPECT_TRUE(p.WssConfigFile.empty());
}

TEST_F(Constants, SmallTables) {
    EXPECT_EQ(UILayerNames::All.size(), 11u);
    // Pins the position as well as the name, so inserting a layer before this one fails the test.
    EXPECT_STREQ(UILayerNames::All[4], "FullScreen");
    EXPECT_EQ(LayerIds::Default(), 0);
    EXPECT_EQ(LayerIds::UI(), 5);
    EXPECT_EQ(LayerIds::Everything(), -1) << "no layer carries that name";
    EXPECT_NE(AnimHashes::Idle(), AnimHashes::Move());
    EXPECT_STREQ(PrefsKeys::AudioMgrIsOpenBGM, "AudioMgr_isOpenBGM");
    EXPECT_EQ(AssistSettings().LogViewerCircles, 10);
    EXPECT_EQ(WorldConst::FartherPosition, (engine::Vector3{10000, 10000, 0}));
}

TEST_F(Constants, MainThreadIsTheFirstUser) {
    EXPECT_TRUE(DeviceInfo::IsMainThread());
    // Starts as true so that a thread that never wrote the flag would fail the check. The join
    // comes before the read, so the two threads do not race.
    bool other = true;
    std::thread([&] { other = DeviceInfo::IsMainThread(); }).join();
    EXPECT_FALSE(other);
}

// Settings: file, environment overrides, and errors that never show a secret.
class SettingsTest : public FrameworkTest {
  protected:
    // Environment variables belong to the whole process, so one left set would override settings
    // in later tests. A test that sets a new variable must add it to this list.
    void TearDown() override {
        for (const char* v :
             {"PELORIM_SETTINGS", "PELORIM_AES_KEY", "PELORIM_AES_IV", "PELORIM_WS_ENDPOINTS",
              "PELORIM_TRUST_STORE", "PELORIM_WEAK_NETWORK", "PELORIM_SIMULATED_CHANNEL_ANSWERS"})
            unsetenv(v);
        FrameworkTest::TearDown();
    }
    std::string Write(const std::string& text) {
        auto file = dir_.path() / "settings.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. A second call in the same test replaces the first file.
        std::ofstream(file) << text;
        return file.string();
    }
};

TEST_F(SettingsTest, TheShippedDevelopmentFileIsValid) {
    // Reads the real file from the source tree, so changing its number of endpoints or either flag
    // there fails this test.
    Settings s = Settings::LoadFile(std::string(PELORIM_SOURCE_DIR) + "/" + Settings::kDefaultFile);
    EXPECT_NO_THROW(s.Validate());
    EXPECT_EQ(s.wsEndpoints.size(), 3u);
    EXPECT_FALSE(s.weakNetwork);
    EXPECT_FALSE(s.simulatedChannelAnswers);
}

TEST_F(SettingsTest, EnvironmentOverridesSingleValues) {
    // setenv copies the value, so the temporary string behind c_str() need not outlive the call.
    setenv(
        "PELORIM_SETTINGS",
        Write(
            R"({"aesKey":"0123456789abcdef","aesIv":"fedcba9876543210","wsEndpoints":["wss://a"]})")
            .c_str(),
        1);
    // The variable replaces the file's whole list; it is split at the comma and the space after it
    // is dropped.
    setenv("PELORIM_WS_ENDPOINTS", "wss://x.example, wss://y.example", 1);
    setenv("PELORIM_WEAK_NETWORK", "1", 1);
    setenv("PELORIM_TRUST_STORE", "/etc/ssl/certs/ca.pem", 1);
    setenv("PELORIM_SIMULATED_CHANNEL_ANSWERS", "true", 1);
    Settings s = Settings::Load();
    // No variable is set for the key, so the file's value must survive the overrides.
    EXPECT_EQ(s.aesKey, "0123456789abcdef");
    EXPECT_EQ(s.wsEndpoints, (std::vector<std::string>{"wss://x.example", "wss://y.example"}));
    EXPECT_TRUE(s.weakNetwork);
    EXPECT_EQ(s.trustStore, "/etc/ssl/certs/ca.pem");

    FrameworkAppConfig().ApplySettings(s);
    // The host comes from the first endpoint, without its scheme.
    EXPECT_EQ(FrameworkAppConfig().ServerHost, "x.example");
    EXPECT_TRUE(FrameworkAppConfig().IsWeakNetworkEnabled);
    EXPECT_TRUE(FrameworkAppConfig().SimulatedChannelAnswers);
    EXPECT_EQ(CryptoKeys::Key(), "0123456789abcdef");
    EXPECT_EQ(CryptoKeys::IV(), "fedcba9876543210");
}

TEST_F(SettingsTest, ErrorsNameTheKeyButNotItsValue) {
    setenv(
        "PELORIM_SETTINGS",
        Write(R"({"aesKey":"short-secret","aesIv":"fedcba9876543210","wsEndpoints":["wss://a"]})")
            .c_str(),
        1);
    try {
        (void)Settings::Load();
        FAIL() << "a 12-character key must be refused";
    } catch (const SettingsError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("\"aesKey\" must be 16 characters"), std::string::npos);
        EXPECT_EQ(what.find("short-secret"), std::string::npos);
    }
    // Valid JSON of the wrong shape is refused as well: an array at the top, or a string where a
    // list belongs.
    EXPECT_THROW((void)Settings::Parse("[1,2]", "x"), SettingsError);
    EXPECT_THROW((void)Settings::Parse(R"({"wsEndpoints": "one"})", "x"), SettingsError);
    EXPECT_THROW((void)Settings::LoadFile(dir_.path() / "missing.json"), SettingsError);
    setenv("PELORIM_WEAK_NETWORK", "maybe", 1);
    Settings s;
    // Called directly on a default Settings, so the flag's unreadable text is what fails and not a
    // settings file.
    EXPECT_THROW(s.ApplyEnvironment(), SettingsError);
}

// What a developer reads when the file is not there or not JSON: the reason, and the place of
// the fault without the text found there (it may be a key).
TEST_F(SettingsTest, FileErrorsSayWhyAndWhere) {
    // Returns the error text, or "no error" when nothing was thrown, so a failed comparison shows
    // what happened.
    auto message = [](const std::function<void()>& load) {
        try {
            load();
        } catch (const SettingsError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const auto missing = dir_.path() / "missing.json";
    EXPECT_EQ(message([&] { (void)Settings::LoadFile(missing); }),
              "cannot read the settings file " + missing.generic_string() +
                  ": No such file or directory");
    // Opening a folder gets its own reason instead of passing as a parse error.
    EXPECT_EQ(message([&] { (void)Settings::LoadFile(dir_.path()); }),
              "cannot read the settings file " + dir_.path().generic_string() + ": it is a folder");
    // Lines and columns count from 1, and the position is that of the first bad character: the "o"
    // after two spaces on the third line.
    EXPECT_EQ(message([] {
                  (void)Settings::Parse("{\n  \"aesKey\": \"Secret0123456789\",\n  oops\n}",
                                        "s.json");
              }),
              "s.json: not valid JSON at line 3, column 3");
    // The text is 29 characters long and ends too early, so the error sits one past the end, at
    // column 30.
    EXPECT_EQ(message([] { (void)Settings::Parse("{\"aesKey\": \"Secret0123456789\"", "s.json"); }),
              "s.json: not valid JSON at line 1, column 30");
}

}  // namespace
