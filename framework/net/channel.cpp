/*
 * Plays the part of the native platform layer where there is none: BaseChannel's methods mostly
 * log the call and answer with fixed or configured values. Channel and CoreSDK each hold one
 * implementation per engine, which Init installs together with a scene object carrying its
 * callback component; without Init, the first use makes a plain one. Replies travel through that
 * component and are sent before the requesting method returns, so a caller must be ready for them
 * before it asks. One configuration switch, read through SimulatedAnswers, decides whether
 * sign-ins, reward videos and purchases answer with test data or a refusal.
 */
#include "framework/net/channel.h"

#include <algorithm>
#include <cctype>

#include "engine/application.h"
#include "engine/format.h"
#include "framework/app/app_facade.h"
#include "framework/components/vibration_setting.h"
#include "framework/core/app_const.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/engine_state.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_tables.h"
#include "framework/core/json_util.h"
#include "framework/core/log_util.h"
#include "framework/core/prefs_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel_callback_api.h"
#include "framework/net/json_encrypt_util.h"

namespace pelorim {

namespace {

// The billing library's "billing unavailable" result code.
constexpr const char* kBillingUnavailable = "3";

// Before Init the channel counts as LocalDebug and not as a release. Dispose clears `instance`
// alone; the other members keep their values until the next Init.
struct ChannelState {
    std::shared_ptr<BaseChannel> instance{};
    ChannelType type = ChannelType::LocalDebug;
    bool isRelease = false;
    engine::Ref<engine::GameObject> object{};
};
ChannelState& State() {
    return PerEngine<ChannelState>();
}

struct CoreSDKState {
    std::shared_ptr<BaseCoreSDK> instance{};
    engine::Ref<engine::GameObject> object{};
};
CoreSDKState& CoreState() {
    return PerEngine<CoreSDKState>();
}

// LocalEncrypt and LocalDecrypt both take their settings from here, so the two directions use the
// same key, vector and package name.
FrameCodecSettings LocalFileKeys() {
    return {CryptoKeys::Key(), CryptoKeys::IV(), FrameworkAppConfig().PackageName};
}

// A bracket-named object under the framework root, not keeping its world position.
engine::GameObject* MakeHolderObject(const char* name) {
    engine::GameObject* obj = engine::GameObject::Create(name);
    EngineObjectUtil::SetParent(obj, FrameObjects().FrameRoot.get(), false);
    return obj;
}

}  // namespace

// ---- BaseChannel: binding and helpers

void BaseChannel::Init(engine::GameObject* callBackObject) {
    // The name comes first because BindCallBack passes it to the callback component.
    InitName();
    InitNative();
    BindCallBack(callBackObject);
}

void BaseChannel::BindCallBack(engine::GameObject* callBackObject) {
    callBackObject_ = callBackObject;
    // Cleared before the null test, so binding to null detaches the channel: CallBackApi then
    // gives null and later replies are dropped.
    callBackApi_ = nullptr;
    if (!callBackObject) return;
    ChannelCallBackApi* api = callBackObject->AddComponent<ChannelCallBackApi>();
    callBackApi_ = api;
    api->InitCallBack(channelName_);
}

// Null while no callback object is bound; the methods below test for that before they reply.
ChannelCallBackApi* BaseChannel::CallBackApi() const {
    return callBackApi_.get();
}

void BaseChannel::InitName() {
    channelName_ = "Base";
}

// Reduces the language to the part before the first separator and remembers it: "zh-CN" becomes
// "zh_CN" and then "zh", while "en" stays as it is.
std::string BaseChannel::GetLanguageCode() {
    if (languageCode_) return *languageCode_;
    std::string code = lang();
    // An empty answer is not remembered, so the next call asks again.
    if (code.empty()) return {};
    std::replace(code.begin(), code.end(), '-', '_');
    const size_t cut = code.find('_');
    // A separator in first place is not cut at, since that would leave an empty code.
    if (cut != std::string::npos && cut >= 1) code.resize(cut);
    // From here on a different answer from lang() is not noticed by this method.
    languageCode_ = code;
    return code;
}

bool BaseChannel::IsWebAddress(std::string_view url) {
    // Eight characters are enough for the longer prefix, and a shorter address simply gives a
    // shorter copy.
    std::string lower(url.substr(0, std::min<size_t>(url.size(), 8)));
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t rest = 0;
    if (lower.starts_with("https://"))
        rest = 8;
    else if (lower.starts_with("http://"))
        rest = 7;
    else
        return false;
    if (rest >= url.size()) return false;
    const char first = url[rest];
    if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;
    // No blanks or control characters anywhere: the address goes to the system's opener whole.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

// Read from the configuration at each call, so a change of the switch takes effect at the next
// request.
bool BaseChannel::SimulatedAnswers() {
    return FrameworkAppConfig().SimulatedChannelAnswers;
}

std::string BaseChannel::LocalEncrypt(std::string_view text) const {
    return JsonEncryptUtil::EncryptText(text, LocalFileKeys());
}

std::optional<std::string> BaseChannel::LocalDecrypt(std::string_view cipherText) const {
    return JsonEncryptUtil::DecryptText(cipherText, LocalFileKeys());
}

// ---- device and build information

std::string BaseChannel::lang() {
    return AppConst().DefaultLanguage;
}
// A fixed text, not read from the machine; sdk_int and dev_model are fixed as well.
std::string BaseChannel::dev_fac() {
    return "dell";
}
int32_t BaseChannel::sdk_int() {
    return 26;
}
std::string BaseChannel::dev_model() {
    return "alien";
}
std::string BaseChannel::pg() {
    // The copy in AppConst wins when it is set; the configured package name is the fallback.
    const std::string& copied = AppConst().PackageName;
    return copied.empty() ? FrameworkAppConfig().PackageName : copied;
}
int32_t BaseChannel::ver_code() {
    return AppConst().DefaultVerCode;
}
std::string BaseChannel::ver() {
    return AppConst().AppVersion();
}
std::string BaseChannel::os_ver() {
    return "";
}
std::string BaseChannel::channel() {
    return "";
}
std::string BaseChannel::imsi() {
    return "";
}
// The first call makes an id from the present local seconds and stores it; later calls read it
// back. A first call at second 1700000000 gives "1700000000" for as long as the preference is
// kept.
std::string BaseChannel::aid() {
    std::string stored = PrefsUtil::ReadString(PrefsKeys::ChannelNewAidTest);
    if (!stored.empty()) return stored;
    stored = TimeMgr::Instance()->GetLocalUnixSecondsText();
    // Stored before it is returned, so that the next call finds the same id instead of making
    // another from a later time.
    PrefsUtil::WriteString(PrefsKeys::ChannelNewAidTest, stored);
    return stored;
}
std::string BaseChannel::umid() {
    return aid();
}
std::string BaseChannel::idfa() {
    return "";
}
std::string BaseChannel::hash() {
    return "";
}
bool BaseChannel::debug() {
    return AppConst().DefaultDebug;
}
// The cast checks nothing: DefaultBuildType must hold the number of a BuildType value.
BuildType BaseChannel::buildType() {
    return static_cast<BuildType>(AppConst().DefaultBuildType);
}
std::string BaseChannel::network() {
    return "wifi";
}
bool BaseChannel::isNetworkAvailable() {
    // Asks the engine directly, so an answer function installed in NetConst has no influence here.
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// ---- account, attribution and app services

std::string BaseChannel::getCountry() {
    LogUtil::Log("[BaseChannel]getCountry test");
    return "test";
}

std::string BaseChannel::getFirebaseToken() {
    LogUtil::Log("[BaseChannel]获取FirebaseToken");
    // A made-up push token would be uploaded to the player's account.
    return SimulatedAnswers() ? kTestPushToken : "";
}

bool BaseChannel::firebaseIsLogin() {
    LogUtil::Log("[BaseChannel]验证是否登入firebase");
    return SimulatedAnswers();
}

std::string BaseChannel::getAdWords() {
    LogUtil::Log("[BaseChannel]获取AdWords (安装来源)");
    return "";
}

void BaseChannel::clearAdWords() {
    LogUtil::Log("[BaseChannel]清除AdWords (安装来源)");
}

void BaseChannel::firebaseSignOut() {
    LogUtil::Log("[BaseChannel]登出firebase");
}

// The argument is ignored. With the simulated answers off, only a log line is written and no
// callback follows, unlike the sign-ins, which also report a failure.
void BaseChannel::accountKitTokenCheck(const std::string&) {
    LogUtil::Log("[BaseChannel]验证手机号");
    if (!SimulatedAnswers()) {
        LogUtil::Log("[BaseChannel]accountKitTokenCheck: no phone verification on this channel");
        return;
    }
    if (ChannelCallBackApi* api = CallBackApi()) api->onAccountKitMobile(kTestMobile);
}

namespace {
// The record a desktop sign-in answers with: a test account when the simulated answers are on,
// else a failed sign-in, so that a waiting caller hears "no".
data::FirebaseUserInfo LoginAnswer(const char* type, bool simulated) {
    data::FirebaseUserInfo info;
    // Set before the early return, so a failed answer also tells which sign-in it belongs to.
    info.type = type;
    if (!simulated) return info;
    info.isSuccess = true;
    info.id = "TestID";
    info.sex = "2";
    info.nick = BaseChannel::kTestNick;
    info.mobile = BaseChannel::kTestMobile;
    info.email = BaseChannel::kTestEmail;
    info.firebase_token = "testfirebase_token";
    return info;
}
}  // namespace

// One callback follows whether the answer is a success or a failure, provided a callback object is
// bound; googleLogin differs only in the type it reports.
void BaseChannel::facebookLogin() {
    LogUtil::Log("[BaseChannel]登入facebook");
    if (ChannelCallBackApi* api = CallBackApi())
        api->onLoginBindToken(JsonUtil::ToJson(LoginAnswer("facebook", SimulatedAnswers())));
}

void BaseChannel::googleLogin() {
    LogUtil::Log("[BaseChannel]登入google");
    if (ChannelCallBackApi* api = CallBackApi())
        api->onLoginBindToken(JsonUtil::ToJson(LoginAnswer("google", SimulatedAnswers())));
}

void BaseChannel::sendUID(const std::string&) {
    LogUtil::Log("[BaseChannel]发送UID");
}

void BaseChannel::directorInitSuccess() {
    LogUtil::Log("[BaseChannel]通知客户端场景已经初始化");
}

std::string BaseChannel::getAppName() {
    const std::string name = engine::Application::productName();
    LogUtil::Log("[BaseChannel]getAppName: " + name);
    return name;
}

void BaseChannel::hideSplashPage() {
    LogUtil::Log("[BaseChannel]隐藏闪屏");
}

void BaseChannel::feedback(const std::string& mailBox) {
    LogUtil::Log("[BaseChannel]邮箱反馈 (只传邮箱)" + mailBox);
}

// The text goes to the system clipboard; the hint is only logged and not shown to the player.
void BaseChannel::copy(const std::string& copy, const std::string& hint) {
    LogUtil::Log("[BaseChannel]拷贝到剪切板 copy:" + copy + " hint：" + hint);
    engine::Application::set_systemCopyBuffer(copy);
}

void BaseChannel::share(const std::string& jsonShareContent) {
    LogUtil::Log("[BaseChannel]分享 jsonShareContent:" + jsonShareContent);
    // Nothing is really shared, yet success is reported at once, whatever the simulated-answers
    // switch says, so that a flow waiting for the share can go on.
    if (ChannelCallBackApi* api = CallBackApi()) api->shareSuccess("true");
}

void BaseChannel::toast(const std::string& s) {
    LogUtil::Log("[BaseChannel]消息框:" + s);
    AppFacade::ShowTips(s);
}

// Ends in a log line here, because openAppInGooglePlayByPg opens nothing on this channel.
void BaseChannel::rate() {
    openAppInGooglePlayByPg(pg());
}

void BaseChannel::openAppInGooglePlay() {
    LogUtil::Log("[BaseChannel]跳转商店App界面");
    engine::Application::OpenURL(kPlaceholderStoreUrl);
}

// The JSON is only logged; the page opened is the same one as in openAppInGooglePlay.
void BaseChannel::updateApp(const std::string& json) {
    LogUtil::Log("[BaseChannel]跳转到GooglePlay更新App json:" + json);
    engine::Application::OpenURL(kPlaceholderStoreUrl);
}

// ---- adverts

void BaseChannel::setAdConfig(const std::string& adsConfig) {
    if (adsConfig.empty())
        LogUtil::Log("[BaseChannel]设置广告配置 配置为空");
    else
        LogUtil::Log("[BaseChannel]设置广告配置 adsConfig:" + adsConfig);
}

void BaseChannel::setAdLimitConfig(const std::string& adLimitJson) {
    if (adLimitJson.empty())
        LogUtil::Log("[BaseChannel]设置广告限制配置 配置为空");
    else
        LogUtil::Log("[BaseChannel]设置广告限制配置 adLimitJson:" + adLimitJson);
}

void BaseChannel::setIntstitlAdInterval(int32_t timeInterval) {
    LogUtil::Log("[BaseChannel]设置插屏时间间隔 timeInterval:" + std::to_string(timeInterval));
}

void BaseChannel::preLoadInterstitialAd(const std::string& placementKey) {
    LogUtil::Log("[BaseChannel]缓存插屏广告 placementKey:" + placementKey);
}

bool BaseChannel::isPreLoadIntersititialAd(const std::string& placementKey) {
    // The answer is one configured value for all placements; an earlier preLoadInterstitialAd call
    // does not change it.
    const bool ready = AppConst().DefaultPreloadInterstitial;
    LogUtil::LogFormat("[BaseChannel]是否缓存插屏广告完成 placementKey:{0} isPreLoad:{1}",
                       placementKey, ready);
    return ready;
}

void BaseChannel::showInterstitialAd(const std::string& placementKey) {
    LogUtil::Log("[BaseChannel]显示插屏广告 placementKey:" + placementKey);
    // No advert appears, so its closing is reported straight away and the caller's flow continues.
    // This does not depend on the simulated-answers switch.
    if (ChannelCallBackApi* api = CallBackApi()) api->onInterstitialAdClose(placementKey);
}

void BaseChannel::preLoadVideoAd(const std::string& placementKey) {
    LogUtil::Log("[BaseChannel]缓存视频广告 placementKey:" + placementKey);
}

bool BaseChannel::isPreLoadVideoAdSuccess(const std::string& placementKey) {
    // Without the simulated answers there is no video to watch, and none is ever rewarded.
    const bool ready = AppConst().DefaultPreloadVideo && SimulatedAnswers();
    LogUtil::LogFormat("[BaseChannel]视频广告是否缓存成功 placementKey:{0} {1}", placementKey,
                       ready);
    return ready;
}

// Sends one reply when a callback object is bound: a reward with the simulated answers on,
// otherwise a failure to load. The preload state is not consulted, so the reward also comes while
// DefaultPreloadVideo is off. The second argument is ignored.
void BaseChannel::showVideoAd(const std::string& placementKey, int32_t) {
    LogUtil::Log("[BaseChannel]展示视频广告 placementKey:" + placementKey);
    ChannelCallBackApi* api = CallBackApi();
    if (!api) return;
    if (SimulatedAnswers())
        api->onVideoAdRewarded(placementKey);
    else
        api->onVideoAdFaiToLoaded(placementKey);
}

// From here to openAppInGooglePlayByPg the calls only log: nothing is shown and no callback is
// sent.
void BaseChannel::showBannerAdView() {
    LogUtil::Log("[BaseChannel]显示底部横幅广告");
}
void BaseChannel::hideBannerAdView() {
    LogUtil::Log("[BaseChannel]隐藏底部横幅广告");
}
void BaseChannel::showCenterBannerAd() {
    LogUtil::Log("[BaseChannel]显示中部横幅广告");
}
void BaseChannel::hideCenterBannerAd() {
    LogUtil::Log("[BaseChannel]隐藏中部横幅广告");
}
void BaseChannel::openFyber() {
    LogUtil::Log("[BaseChannel]打开Fyber积分墙");
}
void BaseChannel::openIronsource() {
    LogUtil::Log("[BaseChannel]打开Ironsource积分墙");
}
void BaseChannel::openTayjor() {
    LogUtil::Log("[BaseChannel]打开Tayjor积分墙");
}
void BaseChannel::openAppInGooglePlayByPg(const std::string& pg) {
    LogUtil::Log("[BaseChannel]跳转Google Play商店 pg:" + pg);
}

void BaseChannel::openWebPage(const std::string& url) {
    LogUtil::Log("[BaseChannel]跳转网页 url:" + url);
    if (!IsWebAddress(url)) {
        LogUtil::LogError("[BaseChannel]openWebPage refused: not an http or https address");
        return;
    }
    engine::Application::OpenURL(url);
}

void BaseChannel::openApp(const std::string& pg) {
    LogUtil::Log("[BaseChannel]打开应用 pg:" + pg);
}

// ---- analytics

void BaseChannel::onEvent(const std::string& key) {
    LogUtil::Log("[BaseChannel]友盟不带参数统计 key:" + key);
}
void BaseChannel::onEventParam(const std::string& key, const std::string& value) {
    LogUtil::Log("[BaseChannel]友盟带参数统计 key:" + key + " value:" + value);
}
// The one analytics call whose log line can be switched off, through `logFlag`.
void BaseChannel::onEventValue(const std::string& key, int32_t value, bool logFlag) {
    if (logFlag)
        LogUtil::Log("[BaseChannel]友盟时长统计 key:" + key + " value:" + std::to_string(value));
}
void BaseChannel::onProfileSignIn(const std::string& id) {
    LogUtil::Log("[BaseChannel]统计玩家登录 id:" + id);
}
void BaseChannel::setPlayerLevel(int32_t level) {
    LogUtil::Log("[BaseChannel]统计玩家等级 level:" + std::to_string(level));
}
void BaseChannel::startLevel(const std::string& level) {
    LogUtil::Log("[BaseChannel]统计开始关卡 level:" + level);
}
void BaseChannel::finishLevel(const std::string& level) {
    LogUtil::Log("[BaseChannel]统计关卡通关成功 level:" + level);
}
void BaseChannel::failLevel(const std::string& level) {
    LogUtil::Log("[BaseChannel]统计关卡通关失败 level:" + level);
}
void BaseChannel::onFBEvent(const std::string& key) {
    LogUtil::Log("[BaseChannel]FB统计 key:" + key);
}
// An integer value also lands in this overload, since it converts to double and not to a string.
void BaseChannel::onFBEvent(const std::string& key, double value) {
    LogUtil::Log("[BaseChannel]FB统计 key:" + key + " value:" + engine::ToText(value));
}
void BaseChannel::onFBEvent(const std::string& key, const std::string& value) {
    LogUtil::Log("[BaseChannel]FB统计 key:" + key + " value:" + value);
}
void BaseChannel::onFBEvent(const std::string& key, double valueToSum,
                            const std::string& parametersJson) {
    LogUtil::Log("[BaseChannel]FB统计 key:" + key + " valueToSum:" + engine::ToText(valueToSum) +
                 "parametersJson:" + parametersJson);
}

// ---- device services, encryption and billing

void BaseChannel::vibrate(int64_t, int32_t) {
    VibrationSetting::Vibrate();
}

void BaseChannel::virateCancel() {
    LogUtil::Log("[BaseChannel]取消震动");
}

// The first and last arguments are ignored and the local file settings are used instead.
// decryptedString ignores the same two, so the pair fits together whatever a caller passes.
std::string BaseChannel::encryptedString(std::string_view, std::string_view text,
                                         std::string_view) {
    return LocalEncrypt(text);
}

std::optional<std::string> BaseChannel::decryptedString(std::string_view,
                                                        std::string_view cipherText,
                                                        std::string_view) {
    return LocalDecrypt(cipherText);
}

void BaseChannel::onAppsFlyerEvent(const std::string& key, const std::string& value) {
    LogUtil::Log("[BaseChannel]appsFlyer 应用内事件:" + key + " " + value);
}

void BaseChannel::clickInAppBtn(const std::string& skuId) {
    LogUtil::Log("[BaseChannel]点击内购按钮 skuId:" + skuId);
}

void BaseChannel::clickSubscribeBtn(const std::string& skuId) {
    LogUtil::Log("[BaseChannel]点击订阅按钮 skuId:" + skuId);
}

void BaseChannel::queryPurchaseHistory() {
    LogUtil::Log("[BaseChannel]查询订阅购买历史");
}

// The product list is ignored and no callback follows; prices come from the two getBillingProduct
// methods.
void BaseChannel::queryBillingProductDetails(const data::ProductDetailsData&) {
    LogUtil::Log("[BaseChannel]登录后查询商品属性");
}

void BaseChannel::queryBillingPurchaseHistory() {
    LogUtil::Log("[BaseChannel]查询订阅购买历史");
}

bool BaseChannel::isBillingInitSuccess() {
    // Follows the switch that launchBillingFlow tests, so billing is reported as ready just when a
    // purchase would not be answered as unavailable.
    const bool ready = SimulatedAnswers();
    LogUtil::Log("[BaseChannel]内购/订阅是否初始化状态: " + engine::ToText(ready));
    return ready;
}

// Gives the same text for every product. getBillingProductOriginalPrice returns it too, so the
// present and the original price are equal.
std::string BaseChannel::getBillingProductPrice(const std::string& productID) {
    LogUtil::LogFormat("[BaseChannel]获取现在的购买价格: productID:{0} price:{1}", productID,
                       "US$0");
    return "US$0";
}

std::string BaseChannel::getBillingProductOriginalPrice(const std::string& productID) {
    LogUtil::LogFormat("[BaseChannel]获取原来的购买价格: productID:{0} price:{1}", productID,
                       "US$0");
    return "US$0";
}

void BaseChannel::launchBillingFlow(const std::string& productID) {
    LogUtil::LogFormat("[BaseChannel]调起IAP: productID:{0}", productID);
    ChannelCallBackApi* api = CallBackApi();
    if (!api) return;
    if (!SimulatedAnswers()) {
        // Nothing is bought on the desktop: the store answers "unavailable" so that no purchase
        // waits for ever.
        api->onBillingPurchasesResult(kBillingUnavailable);
        return;
    }
    // The marker may stand anywhere in the id: "subs_month" and "vip_subs_1" both count as
    // subscriptions.
    if (productID.find("subs_") == std::string::npos) return;
    data::PurchaseData purchase;
    // Only the product id is filled in; the other members of the record keep their defaults.
    purchase.productId = productID;
    api->onBillingSubscribePurchased(JsonUtil::ToJson(purchase));
}

// Drops the report without even a log line.
void BaseChannel::reportError(const std::string&) {}

// ---- Channel

BaseChannel& Channel::Current() {
    auto& slot = State().instance;
    // An instance made here has not been through Init: it has no holder object and no callback
    // component, so it logs requests but its replies go nowhere.
    if (!slot) slot = std::make_shared<BaseChannel>();
    return *slot;
}

// Swaps the instance and nothing else: Init is not run on it, and the channel type and release
// flag stay as they were. After a null, the next Current makes a plain BaseChannel.
void Channel::Set(std::shared_ptr<BaseChannel> channel) {
    State().instance = std::move(channel);
}

void Channel::Init(std::shared_ptr<BaseChannel> channel) {
    // Lets go of the previous instance first. The parameter holds its own reference, so passing
    // the channel already in use keeps it alive.
    Dispose();
    LogUtil::Log("[Channel]Init");
    ChannelState& state = State();
    engine::GameObject* obj = MakeHolderObject(FrameObjectsTable::ChannelName);
    // Recorded before the channel's own Init runs, so that code called from there can already find
    // the object.
    FrameObjects().Channel = obj;
    state.object = obj;
    state.instance = channel ? std::move(channel) : std::make_shared<BaseChannel>();
    // InitName and InitNative run in here, so the channel is asked for its debug flag and build
    // type only afterwards.
    state.instance->Init(obj);
    // Decided once from the channel's own answers; a later change on the native side is not seen.
    const bool debug = state.instance->debug();
    // The type follows debug() while the release flag follows buildType(), and the two are
    // independent: a channel without debug whose build type is not Release gives NetRelease with
    // IsRelease false.
    state.type = debug ? ChannelType::LocalDebug : ChannelType::NetRelease;
    state.isRelease = state.instance->buildType() == BuildType::Release;
    AssistSettings().LogViewerCircles =
        state.isRelease ? kReleaseLogViewerCircles : kOtherLogViewerCircles;
    AppConst().IsDebugBuild = debug;
}

// The holder object, type and release flag stay, so GetChannelType goes on giving the last answer,
// while the next Current makes a plain channel.
void Channel::Dispose() {
    State().instance.reset();
}

ChannelType Channel::GetChannelType() {
    return State().type;
}
bool Channel::IsRelease() {
    return State().isRelease;
}
std::string Channel::ChannelName() {
    return Current().ChannelName();
}
ChannelCallBackApi* Channel::CallBackApi() {
    // Goes through Current, so asking before Init creates a plain channel and gives null.
    return Current().CallBackApi();
}
// Init is what sets this object; Set and Current do not create one.
engine::GameObject* Channel::ChannelObject() {
    return State().object.get();
}

// ---- core analytics SDK

void BaseCoreSDK::Init(engine::GameObject* callBackObject) {
    // The name must be known before the component is set up below, since it is copied into
    // `channelDefine`.
    InitName();
    InitNative();
    callBackObject_ = callBackObject;
    // Cleared first, so that an Init without an object leaves no callback component from an
    // earlier one.
    callBackApi_ = nullptr;
    if (!callBackObject) return;
    CoreSDKCallBackApi* api = callBackObject->AddComponent<CoreSDKCallBackApi>();
    api->channelDefine = channelName_;
    callBackApi_ = api;
}

void BaseCoreSDK::onLoginSuccess(const std::string&, const std::string&) {
    LogUtil::Log("[BaseCoreSDK]onLoginSuccess");
}

// The third argument is accepted but left out of the log line.
void BaseCoreSDK::logAd(const std::string& sdk, const std::string& type, const std::string&,
                        const std::string& name, const std::string& eventname, double revenue) {
    LogUtil::LogFormat("[BaseCoreSDK]logAd sdk:{0} type:{1} name:{2} eventname:{3} revenue:{4}",
                       sdk, type, name, eventname, revenue);
}

void BaseCoreSDK::logUserEvent(const std::string& e, int32_t times) {
    LogUtil::LogFormat("[BaseCoreSDK]logUserEvent e:{0} times:{1}", e, times);
}

void BaseCoreSDK::logUserStatus(const std::string& name, const std::string& value) {
    LogUtil::LogFormat("[BaseCoreSDK]logUserStatus name:{0} value:{1}", name, value);
}

BaseCoreSDK& CoreSDK::Current() {
    auto& slot = CoreState().instance;
    // Works as in Channel::Current: an SDK made here on demand has not been through Init and has
    // no callback component.
    if (!slot) slot = std::make_shared<BaseCoreSDK>();
    return *slot;
}

void CoreSDK::Set(std::shared_ptr<BaseCoreSDK> sdk) {
    CoreState().instance = std::move(sdk);
}

void CoreSDK::Init(std::shared_ptr<BaseCoreSDK> sdk) {
    // Same order as in Channel::Init: the old instance goes, the holder object is made and stored,
    // and only then is the new SDK initialised with it. A null argument installs the plain
    // BaseCoreSDK.
    Dispose();
    LogUtil::Log("[CoreSDK]Init");
    CoreSDKState& state = CoreState();
    // Not recorded among the framework's scene objects.
    engine::GameObject* obj = MakeHolderObject("[CoreSDK]");
    state.object = obj;
    state.instance = sdk ? std::move(sdk) : std::make_shared<BaseCoreSDK>();
    state.instance->Init(obj);
}

void CoreSDK::Dispose() {
    // Only the instance goes; CoreObject still answers with the stored holder object.
    CoreState().instance.reset();
}

std::string CoreSDK::ChannelName() {
    return Current().ChannelName();
}
CoreSDKCallBackApi* CoreSDK::CallBackApi() {
    return Current().CallBackApi();
}
engine::GameObject* CoreSDK::CoreObject() {
    return CoreState().object.get();
}

}  // namespace pelorim
