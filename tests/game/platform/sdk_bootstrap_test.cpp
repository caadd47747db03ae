/*
 * Checks how a configured list of SDK objects becomes the running platform OS, channel and core
 * SDK. Sort() picks one object of each kind from the list, and Init() sets the chosen ones up in
 * that fixed order under the frame root, using the Android object for a kind the list lacks. The
 * list sits in the shared app config, so a test that needs one assigns it before calling Init(),
 * and then reads the result through the static accessors of the three managers.
 */
#include "game/platform/sdk_bootstrap.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "framework/core/frame_objects.h"
#include "framework/core/framework_app_config.h"
#include "framework/net/channel.h"
#include "framework/net/channel_callback_api.h"
#include "game/platform/channel_android.h"
#include "game/platform/platform_os.h"
#include "game/platform/sdk_core.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

// The dynamic type of the object a call returns, the call made outside typeid.
template <class T>
const std::type_info& TypeOf(const T& object) {
    // Gives the runtime class only when T has virtual functions. For other types typeid yields the
    // declared type.
    return typeid(object);
}

class SdkBootstrapTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        // The override replaces the base version, so the framework has to be set up explicitly
        // before the singleton root is made on top of it.
        FrameworkTest::SetUp();
        MakeSingletonRoot();
    }
};

// A channel whose name is chosen by the test, so that two objects of the same class can be told
// apart after the choice.
class NamedChannel : public BaseChannel {
  public:
    explicit NamedChannel(std::string name) : name_(std::move(name)) {}
    // The name given to the constructor becomes visible only when this hook runs, as the inherited
    // channelName_ is not set earlier.
    void InitName() override { channelName_ = name_; }

  private:
    std::string name_;
};

class NamedCoreSDK : public BaseCoreSDK {
  public:
    void InitName() override { channelName_ = "Named"; }
};

// Not a channel, core SDK or platform OS: the bootstrap ignores it.
class OtherSdk : public ISDK {};

TEST_F(SdkBootstrapTest, TheLastObjectOfEachKindIsChosenAndAbsentEntriesAreSkipped) {
    auto firstChannel = std::make_shared<NamedChannel>("First");
    auto lastChannel = std::make_shared<NamedChannel>("Last");
    auto firstOs = std::make_shared<AndroidPlatformOS>();
    auto lastOs = std::make_shared<iOSPlatformOS>();
    auto core = std::make_shared<NamedCoreSDK>();
    // Mixes two channels and two platform OS objects with a null entry and an object of no known
    // kind. The later one of each pair must win, and the entries between must not disturb the
    // choice.
    SDKBootstrap::Choice choice = SDKBootstrap::Sort(
        {firstChannel, nullptr, firstOs, std::make_shared<OtherSdk>(), core, lastChannel, lastOs});
    EXPECT_EQ(choice.channel, lastChannel);
    EXPECT_EQ(choice.platformOS, lastOs);
    EXPECT_EQ(choice.coreSdk, core);

    // With nothing usable in the list all three pointers stay null. Sort() itself adds no
    // fallback.
    choice = SDKBootstrap::Sort({nullptr});
    EXPECT_FALSE(choice.channel || choice.platformOS || choice.coreSdk);
}

TEST_F(SdkBootstrapTest, InitSetsUpPlatformOsThenChannelThenCoreSdkUnderTheRoot) {
    auto channel = std::make_shared<NamedChannel>("Configured");
    // Has a platform OS and two channels but no core SDK, so one Init() covers the plain choice,
    // the last-one-wins rule and the fallback.
    FrameworkAppConfig().SdkObjects = {std::make_shared<WindowsPlatformOS>(), channel,
                                       std::make_shared<NamedChannel>("Later")};
    SDKBootstrap::Init();

    EXPECT_EQ(PlatformOSMgr::GetPlatformKind(), PlatformKind::Window);
    EXPECT_EQ(Channel::ChannelName(), "Later");
    EXPECT_EQ(CoreSDK::ChannelName(), "Android");  // none configured: the Android object

    const engine::Transform* root = FrameObjects().FrameRoot->transform();
    for (engine::GameObject* obj :
         {PlatformOSMgr::OSObject(), Channel::ChannelObject(), CoreSDK::CoreObject()}) {
        // Asserted first because the next line dereferences the object even to print its name.
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->transform()->parent(), root) << obj->name();
    }
    EXPECT_EQ(FrameObjects().PlatformOS.get(), PlatformOSMgr::OSObject());
    EXPECT_NE(PlatformOSMgr::CallBackApi(), nullptr);
    const int os = log_.IndexOf("[PlatformOS]Init");
    const int ch = log_.IndexOf("[Channel]Init");
    const int sdk = log_.IndexOf("[CoreSDK]Init");
    // Testing only the first index against 0 is enough: the chain of comparisons then forces the
    // other two to be found as well.
    EXPECT_TRUE(os >= 0 && os < ch && ch < sdk) << os << " " << ch << " " << sdk;
}

TEST_F(SdkBootstrapTest, TheDesktopRunsTheBaseChannelWithTheWindowsOsAndTheBaseCoreSdk) {
    FrameworkAppConfig().SdkObjects = SDKBootstrap::DesktopSdkObjects();
    SDKBootstrap::Init();
    EXPECT_EQ(PlatformOSMgr::GetPlatformKind(), PlatformKind::Window);
    EXPECT_EQ(Channel::ChannelName(), "Base");
    // Compares the exact class, so a derived channel that kept the name "Base" would fail here
    // although it passes the check above.
    EXPECT_EQ(TypeOf(Channel::Current()), typeid(BaseChannel));
    EXPECT_EQ(TypeOf(CoreSDK::Current()), typeid(BaseCoreSDK));
    ASSERT_NE(Channel::CallBackApi(), nullptr);
    EXPECT_EQ(Channel::CallBackApi()->ChannelDefine(), "Base");
}

TEST_F(SdkBootstrapTest, WithoutAListEveryKindIsTheAndroidObjectWhoseCallsFailSoftly) {
    // No list is assigned, so all three kinds take the fallback path at once.
    SDKBootstrap::Init();
    EXPECT_EQ(PlatformOSMgr::GetPlatformKind(), PlatformKind::Android);
    EXPECT_EQ(TypeOf(Channel::Current()), typeid(AndroidChannel));
    EXPECT_EQ(TypeOf(CoreSDK::Current()), typeid(AndroidCoreSDK));
    EXPECT_EQ(Channel::CallBackApi()->ChannelDefine(), "Android");
    // Off Android the type and release flag come from the failed queries' defaults.
    EXPECT_EQ(Channel::GetChannelType(), ChannelType::NetRelease);
    EXPECT_FALSE(Channel::IsRelease());
    // The failed query was caught and logged instead of reaching the caller, which got a default
    // value.
    EXPECT_TRUE(log_.ContainsSubstring("[AndroidChannel]CallReturnApi Exception: "));
}

TEST_F(SdkBootstrapTest, TheIosListGivesTheThreeIosObjects) {
    FrameworkAppConfig().SdkObjects = SDKBootstrap::IosSdkObjects();
    SDKBootstrap::Init();
    EXPECT_EQ(PlatformOSMgr::GetPlatformKind(), PlatformKind::iOS);
    EXPECT_EQ(Channel::ChannelName(), "iOS");
    EXPECT_EQ(CoreSDK::ChannelName(), "iOS");
}

}  // namespace
}  // namespace pelorim
