/*
 * Checks the desktop BaseChannel, the static Channel and CoreSDK entry points and the scene
 * objects they create. Plain queries and log lines are tested on a BaseChannel made on the spot;
 * what it posts is tested through Bound(), which runs Channel::Init so that a receiver exists, and
 * then listens. Posted answers arrive at the next Frame(). Simulated logins, rewarded videos and
 * purchases follow FrameworkAppConfig().SimulatedChannelAnswers, and a later test shows how a
 * channel's own answers set the type, release flag and debug settings.
 */
#include "framework/net/channel.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/application.h"
#include "engine/object.h"
#include "framework/core/app_const.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/framework_tables.h"
#include "framework/core/json_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/core/subscription.h"
#include "framework/net/channel_callback_api.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

class BaseChannelTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
    }
    // Initialises a desktop channel on "[Channel]" and listens to every ChannelRawMsg id.
    BaseChannel& Bound() {
        // Passing no channel makes Init fall back to a BaseChannel whose receiver carries the name
        // "Base".
        Channel::Init(nullptr);
        // Walks the ids as one unbroken range, both ends included. An id placed before ReportError
        // or after OnBillingIapPurchased would go unrecorded until these bounds change.
        for (uint32_t id = ChannelRawMsg::ReportError; id <= ChannelRawMsg::OnBillingIapPurchased;
             ++id)
            subs_.push_back(ChannelDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(this, [this, id](const std::any& a) {
                    std::string text;
                    if (auto* s = std::any_cast<std::string>(&a)) text = *s;
                    if (auto* b = std::any_cast<bool>(&a)) text = *b ? "true" : "false";
                    if (auto* i = std::any_cast<int32_t>(&a)) text = std::to_string(*i);
                    got_.emplace_back(id, text);
                })));
        return Channel::Current();
    }
    std::vector<Subscription> subs_;
    std::vector<std::pair<uint32_t, std::string>> got_;
};

TEST_F(BaseChannelTest, DeviceAndBuildAnswersAreTheDesktopDefaults) {
    AppConst().PackageName = "com.example.pkg";
    BaseChannel channel;
    const std::pair<std::string, std::string> texts[] = {
        {channel.lang(), "en"},
        {channel.dev_fac(), "dell"},
        {channel.dev_model(), "alien"},
        {channel.pg(), "com.example.pkg"},
        {channel.ver(), engine::Application::version()},
        {channel.os_ver(), ""},
        {channel.channel(), ""},
        {channel.imsi(), ""},
        {channel.idfa(), ""},
        {channel.hash(), ""},
        {channel.network(), "wifi"},
        {channel.getCountry(), "test"},
        {channel.getAdWords(), ""},
        {channel.getAppName(), engine::Application::productName()},
        {channel.getBillingProductPrice("p1"), "US$0"},
        {channel.getBillingProductOriginalPrice("p1"), "US$0"},
    };
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(texts[i].first, texts[i].second) << "row " << i;
    EXPECT_EQ(channel.sdk_int(), 26);
    EXPECT_EQ(channel.ver_code(), 1);
    EXPECT_TRUE(channel.debug());
    EXPECT_EQ(channel.buildType(), BuildType::Debug);
    EXPECT_TRUE(channel.isPreLoadIntersititialAd("k"));
    EXPECT_TRUE(channel.isNetworkAvailable());
    // Changed on a live channel: reachability is read at the call and not kept from construction.
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(channel.isNetworkAvailable());
}

TEST_F(BaseChannelTest, TheDeviceIdIsMadeOnceAndKeptAcrossRestarts) {
    std::string first;
    {
        // The block ends this channel before the restart, so no member of it can carry the id
        // over; the second channel has to find it in the stored preferences.
        BaseChannel channel;
        first = channel.aid();
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos) << first;
        EXPECT_EQ(PrefsUtil::ReadString("Channel_newAidTest"), first);
        EXPECT_EQ(channel.umid(), first);
    }
    RestartEngine();
    BaseChannel again;
    EXPECT_EQ(again.aid(), first);
}

// Gives a language the test sets and counts how often it is asked, which shows whether
// GetLanguageCode used its cache.
class LangChannel : public BaseChannel {
  public:
    std::string answer;
    int asked = 0;
    std::string lang() override {
        ++asked;
        return answer;
    }
};

TEST_F(BaseChannelTest, TheLanguageCodeIsCutAtTheFirstSeparatorAndCachedOnceFound) {
    // The cut needs at least one character in front: "en-US" gives "en", but "_x" has its
    // separator at position 0 and stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"en-US", "en"}, {"zh_CN", "zh"}, {"pt", "pt"}, {"_x", "_x"}, {"", ""}};
    for (auto [lang, code] : cases) {
        LangChannel channel;
        channel.answer = lang;
        EXPECT_EQ(channel.GetLanguageCode(), code) << lang;
    }
    LangChannel channel;
    EXPECT_EQ(channel.GetLanguageCode(), "");
    channel.answer = "fr-FR";
    EXPECT_EQ(channel.GetLanguageCode(), "fr");  // nothing was cached while there was no answer
    channel.answer = "de";
    EXPECT_EQ(channel.GetLanguageCode(), "fr");
    // lang() ran for the empty answer and for "fr-FR"; the third call took "fr" from the cache, so
    // "de" was not even asked for.
    EXPECT_EQ(channel.asked, 2);
}

TEST_F(BaseChannelTest, OperationsWriteTheirLogLines) {
    BaseChannel channel;
    // The calls wait in lambdas until the loop has cleared the log, so a line can come only from
    // its own row. The sendUID line carries no id.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { channel.setAdConfig(""); }, "[BaseChannel]设置广告配置 配置为空"},
        {[&] { channel.setAdConfig("{}"); }, "[BaseChannel]设置广告配置 adsConfig:{}"},
        {[&] { channel.setAdLimitConfig(""); }, "[BaseChannel]设置广告限制配置 配置为空"},
        {[&] { channel.setIntstitlAdInterval(30); },
         "[BaseChannel]设置插屏时间间隔 timeInterval:30"},
        {[&] { channel.onEventValue("k", 5, true); }, "[BaseChannel]友盟时长统计 key:k value:5"},
        {[&] { channel.onEventParam("k", "v"); }, "[BaseChannel]友盟带参数统计 key:k value:v"},
        {[&] { channel.onFBEvent("k", 1.5, "{}"); },
         "[BaseChannel]FB统计 key:k valueToSum:1.5parametersJson:{}"},
        {[&] { channel.sendUID("u1"); }, "[BaseChannel]发送UID"},
        {[&] { channel.isPreLoadIntersititialAd("k"); },
         "[BaseChannel]是否缓存插屏广告完成 placementKey:k isPreLoad:True"},
        {[&] { channel.getBillingProductPrice("p"); },
         "[BaseChannel]获取现在的购买价格: productID:p price:US$0"},
        {[&] { channel.rate(); }, "[BaseChannel]跳转Google Play商店 pg:com.pelorim.dicegame"},
        {[&] { channel.copy("abc", "h"); }, "[BaseChannel]拷贝到剪切板 copy:abc hint：h"},
        {[&] { channel.toast("hi"); }, "[BaseChannel]消息框:hi"},
    };
    for (auto& [call, line] : cases) {
        log_.Clear();
        call();
        EXPECT_TRUE(log_.Contains(line)) << line;
    }
    // The copy row ran in the loop above, and its effect on the clipboard is checked here; the
    // hint is not part of it.
    EXPECT_EQ(engine::Application::systemCopyBuffer(), "abc");
    log_.Clear();
    // The last argument switches the log line off; the log is cleared first so that even a single
    // stray line shows.
    channel.onEventValue("k", 5, false);
    EXPECT_TRUE(log_.texts().empty());

    BaseCoreSDK core;
    // The ad id is the one argument missing from the line.
    core.logAd("talvero", "video", "secret-id", "place", "impression", 0.5);
    EXPECT_TRUE(log_.Contains(
        "[BaseCoreSDK]logAd sdk:talvero type:video name:place eventname:impression revenue:0.5"));
    EXPECT_FALSE(log_.ContainsSubstring("secret-id"));
}

TEST_F(BaseChannelTest, StorePagesOpenOnlyThePlaceholderAddress) {
    BaseChannel channel;
    channel.openAppInGooglePlay();
    // The address in the JSON is ignored: this call and the one before it both open the channel's
    // own constant address, hence two equal entries.
    channel.updateApp("{\"url\":\"file:///etc/passwd\"}");
    const std::vector<std::string> opened(2, BaseChannel::kPlaceholderStoreUrl);
    EXPECT_EQ(eng().app().openedUrls, opened);
}

// What the simulated callbacks post, with the test setting off (as shipped) and on. Nothing is
// delivered inside the call; everything arrives on the next drain.
struct SimulatedCase {
    const char* name;
    std::function<void(BaseChannel&)> call;
    // Expected (id, text) pairs in order of arrival; an empty list means that nothing may be
    // posted.
    std::vector<std::pair<uint32_t, std::string>> off, on;
};

// Expected login payload as JSON. A failed login sets nothing but the type, so the other fields go
// out with their defaults; the test compares the whole text, so a field the channel adds or omits
// breaks it.
std::string Login(const char* type, bool success) {
    data::FirebaseUserInfo info;
    info.type = type;
    if (success) {
        info.isSuccess = true;
        info.id = "TestID";
        info.sex = "2";
        info.nick = BaseChannel::kTestNick;
        info.mobile = BaseChannel::kTestMobile;
        info.email = BaseChannel::kTestEmail;
        info.firebase_token = "testfirebase_token";
    }
    return JsonUtil::ToJson(info);
}

// Only productId is set; the other fields keep their defaults, and the full text has to match.
std::string Subscription(const char* productId) {
    data::PurchaseData purchase;
    purchase.productId = productId;
    return JsonUtil::ToJson(purchase);
}

TEST_F(BaseChannelTest, SimulatedAnswersAreOffUnlessTheTestSettingTurnsThemOn) {
    using R = ChannelRawMsg;
    // The lambdas take the channel as a parameter because the table is built before Bound()
    // creates it. launchBillingFlow splits on the product's prefix: with the setting on,
    // "subs_vip" yields a purchase record while "gem_1" posts nothing; off, both post a result.
    // share and showInterstitialAd answer alike either way.
    const SimulatedCase cases[] = {
        {"facebookLogin",
         [](BaseChannel& c) { c.facebookLogin(); },
         {{R::OnLoginBindToken, Login("facebook", false)}},
         {{R::OnLoginBindToken, Login("facebook", true)}}},
        {"googleLogin",
         [](BaseChannel& c) { c.googleLogin(); },
         {{R::OnLoginBindToken, Login("google", false)}},
         {{R::OnLoginBindToken, Login("google", true)}}},
        {"accountKitTokenCheck",
         [](BaseChannel& c) { c.accountKitTokenCheck("t"); },
         {},
         {{R::OnAccountKitMobile, BaseChannel::kTestMobile}}},
        {"showVideoAd",
         [](BaseChannel& c) { c.showVideoAd("RewardVideo_fs_mediation", 3); },
         {{R::OnVideoAdFaiToLoaded, "RewardVideo_fs_mediation"}},
         {{R::OnVideoAdRewarded, "RewardVideo_fs_mediation"}}},
        {"launchBillingFlow subs_",
         [](BaseChannel& c) { c.launchBillingFlow("subs_vip"); },
         {{R::OnBillingPurchasesResult, "3"}},
         {{R::OnBillingSubscribePurchased, Subscription("subs_vip")}}},
        {"launchBillingFlow goods",
         [](BaseChannel& c) { c.launchBillingFlow("gem_1"); },
         {{R::OnBillingPurchasesResult, "3"}},
         {}},
        {"share",
         [](BaseChannel& c) { c.share("{}"); },
         {{R::ShareSuccess, "true"}},
         {{R::ShareSuccess, "true"}}},
        {"showInterstitialAd",
         [](BaseChannel& c) { c.showInterstitialAd("gameover_fs_close"); },
         {{R::OnInterstitialAdClose, "gameover_fs_close"}},
         {{R::OnInterstitialAdClose, "gameover_fs_close"}}},
    };
    BaseChannel& channel = Bound();
    // One channel serves both passes, so the setting has to be read at each call; a value kept
    // from Init would fail the second pass.
    for (bool on : {false, true}) {
        FrameworkAppConfig().SimulatedChannelAnswers = on;
        for (const SimulatedCase& c : cases) {
            got_.clear();
            c.call(channel);
            EXPECT_TRUE(got_.empty()) << c.name << ": delivered inside the call";
            Frame();
            EXPECT_EQ(got_, on ? c.on : c.off) << c.name << (on ? " (on)" : " (off)");
        }
        EXPECT_EQ(channel.firebaseIsLogin(), on);
        EXPECT_EQ(channel.isPreLoadVideoAdSuccess("RewardVideo_fs_mediation"), on);
        EXPECT_EQ(channel.isBillingInitSuccess(), on);
        EXPECT_EQ(channel.getFirebaseToken().empty(), !on);
    }
}

TEST_F(BaseChannelTest, ChannelInitBindsTheReceiverOnTheChannelObjectUnderTheRoot) {
    BaseChannel& channel = Bound();
    engine::GameObject* obj = Channel::ChannelObject();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->name(), "[Channel]");
    EXPECT_EQ(FrameObjects().Channel.get(), obj);
    EXPECT_EQ(obj->transform()->parent(), FrameObjects().FrameRoot->transform());
    ASSERT_NE(channel.CallBackApi(), nullptr);
    EXPECT_EQ(channel.CallBackApi()->gameObject(), obj);
    EXPECT_EQ(channel.CallBackApi()->ChannelDefine(), "Base");
    EXPECT_EQ(Channel::ChannelName(), "Base");
    EXPECT_TRUE(log_.Contains("[Channel]Init"));
}

// Answers debug() and buildType() from its constructor arguments. The build type comes as an int,
// so a table row can pass any number, named in the enum or not.
class BuildChannel : public BaseChannel {
  public:
    BuildChannel(bool debug, int build) : debug_(debug), build_(build) {}
    bool debug() override { return debug_; }
    BuildType buildType() override { return static_cast<BuildType>(build_); }

  private:
    bool debug_;
    int build_;
};

TEST_F(BaseChannelTest, TheChannelsAnswersDecideTheTypeTheReleaseFlagAndTheDebugCopy) {
    // Debug alone decides the type: build 2 or 4 with debug stays LocalDebug, and build 0 without
    // it is NetRelease. Release takes more, here build 3 with debug off, and only that row gets 50
    // circles instead of 10.
    struct Case {
        bool debug;
        int build;
        ChannelType type;
        bool release;
        int circles;
    } cases[] = {
        {true, 1, ChannelType::LocalDebug, false, 10},
        {false, 3, ChannelType::NetRelease, true, 50},
        {false, 0, ChannelType::NetRelease, false, 10},
        {true, 4, ChannelType::LocalDebug, false, 10},
        {true, 2, ChannelType::LocalDebug, false, 10},
    };
    for (const Case& c : cases) {
        // Init runs again for each row and must write the settings anew: the second row raises the
        // circles to 50, and the third expects 10 again.
        Channel::Init(std::make_shared<BuildChannel>(c.debug, c.build));
        EXPECT_EQ(Channel::GetChannelType(), c.type) << c.build;
        EXPECT_EQ(Channel::IsRelease(), c.release) << c.build;
        EXPECT_EQ(AssistSettings().LogViewerCircles, c.circles) << c.build;
        EXPECT_EQ(AppConst().IsDebugBuild, c.debug) << c.build;
    }
}

TEST_F(BaseChannelTest, CoreSdkInitBindsItsReceiverToItsName) {
    // As with Channel::Init, null selects the base implementation, so the receiver is bound under
    // "Base".
    CoreSDK::Init(nullptr);
    engine::GameObject* obj = CoreSDK::CoreObject();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->name(), "[CoreSDK]");
    EXPECT_EQ(obj->transform()->parent(), FrameObjects().FrameRoot->transform());
    ASSERT_NE(CoreSDK::CallBackApi(), nullptr);
    EXPECT_EQ(CoreSDK::CallBackApi()->channelDefine, "Base");
    EXPECT_TRUE(log_.Contains("[CoreSDK]Init"));
}

}  // namespace
}  // namespace pelorim
