/*
 * Checks that VersionInfoMgr takes its values from the global AppInfo record at Init, and that
 * AppConst reports the same ones after Refresh. The order is to fill AppInfo, call Init, then
 * Refresh. The static version helpers need no instance and are tested without the fixture.
 */
#include "framework/core/version_info_mgr.h"

#include <gtest/gtest.h>

#include "framework/core/app_const.h"
#include "framework/core/app_info.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

class VersionInfo : public FrameworkTest {};

TEST_F(VersionInfo, InitCopiesAppInfoAndSplitsTheVersion) {
    // Must be set before Init, which copies the values.
    AppInfo() = AppInfoRecord{"Pel", ChannelType::NetCheck, "Check", true, "1.2.3", 77};
    VersionInfoMgr* v = VersionInfoMgr::Instance();
    v->Init();
    EXPECT_TRUE(v->IsInit());
    EXPECT_EQ(v->AppName(), "Pel");
    // The channel is exposed as a plain number; NetCheck reads as 1.
    EXPECT_EQ(v->ChannelType(), 1);
    EXPECT_EQ(v->ChannelName(), "Check");
    EXPECT_TRUE(v->IsRelease());
    EXPECT_EQ(v->BundleVersionCode(), 77);
    EXPECT_EQ(v->VersionParts(), (std::vector<std::string>{"1", "2", "3"}));
    AppConst().Refresh();
    EXPECT_TRUE(AppConst().IsRelease);
    EXPECT_EQ(AppConst().ChannelType, 1);
    EXPECT_EQ(AppConst().VersionParts, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(VersionInfo, WithoutAppInfoTheDevelopmentDefaultsAreCopied) {
    VersionInfoMgr* v = VersionInfoMgr::Instance();
    v->Init();
    EXPECT_EQ(v->AppName(), "开发环境");
    EXPECT_EQ(v->ChannelName(), "内网测试");
    EXPECT_EQ(v->AppVersion(), "0.0.0");
    EXPECT_EQ(v->ChannelType(), 0);
}

TEST(VersionParts, NumbersOfADottedVersion) {
    auto parts = VersionInfoMgr::SplitVersion("1.2.3");
    EXPECT_EQ(VersionInfoMgr::GetMajor(parts), 1);
    EXPECT_EQ(VersionInfoMgr::GetMinor(parts), 2);
    EXPECT_EQ(VersionInfoMgr::GetPatch(parts), 3);
    EXPECT_EQ(VersionInfoMgr::JoinVersion(parts), "1.2.3");
    // A part that is not a number reads as 0, so "1.2.x" and "1.2.0" give the same patch number.
    EXPECT_EQ(VersionInfoMgr::GetPatch(VersionInfoMgr::SplitVersion("1.2.x")), 0);
    EXPECT_EQ(VersionInfoMgr::GetPatch(VersionInfoMgr::SplitVersion("1.2")), 0)
        << "too few parts read as 0";
}

}  // namespace
