/*
 * Runs an SDK test bench as one immediate-mode screen: every GUI pass redraws the panels and
 * button rows, and a pressed row calls the SDK on the spot. Start has to come first, because it
 * decides whether the bench may run, sizes the layout and registers the listeners; Update and
 * OnGUI return at once without its permission. Results come back through callbacks that hold a
 * handle to the bench and append to its message list, so they show on a later pass. Purchases,
 * subscriptions and finished reward videos also change the player package, and a fetched item list
 * adds buy rows to the column.
 */
#include "game/devtools/list_demo_manager.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/event_system.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "game/devtools/dev_build.h"

namespace pelorim {

namespace {

using engine::GUI;
using engine::Rect;

constexpr const char* kSeparator = "\n*************\n";
// Used for both the rewarded video and the interstitial calls; the native ad calls have a
// placement of their own.
constexpr const char* kVideoPlacement = "wheel";
constexpr const char* kNativePlacement = "default";
// The part of a field row taken by its label; the text field gets the rest of buttonWidth.
constexpr float kFieldLabelWidth = 130;

// A type of its own lets PerEngine<OnFrontFlag>() name this one flag. It starts as true, so the
// bench draws until set_onFront(false) is called.
struct OnFrontFlag {
    bool value = true;
};

// The record as compact JSON (an empty record: "{}").
template <class T>
std::string JsonOf(const T& record) {
    // For an empty type the other branch is discarded at compile time, so such a record needs no
    // to_json overload.
    if constexpr (std::is_empty_v<T>) {
        return "{}";
    } else {
        nlohmann::ordered_json j;
        // The unqualified call finds the overload that belongs to the record's type. The ordered
        // JSON keeps the fields in the order in which to_json writes them.
        to_json(j, record);
        return j.dump();
    }
}

// A login result without its session token.
std::string JsonOf(const LoginSuccessResult& result) {
    // As a non-template, this overload is preferred to the template above for a
    // LoginSuccessResult, so Says<LoginSuccessResult> masks the token before the text reaches the
    // message panel.
    nlohmann::ordered_json j;
    to_json(j, result);
    // Both contains tests come before the assignment because operator[] on a mutable JSON object
    // inserts a missing key, which would add a token field to a result that has none.
    if (j.contains("accessToken") && j["accessToken"].contains("sessionToken"))
        j["accessToken"]["sessionToken"] = "***";
    return j.dump();
}

// Each record ends with a newline, the last one too. An empty list gives an empty string, which is
// why listOrNone in DrawPurchaseRows tests for empty before calling this.
template <class T>
std::string JsonLines(const std::vector<T>& records) {
    std::string text;
    for (const auto& r : records) text += JsonOf(r) + "\n";
    return text;
}

// A callback that adds `text` and, when asked, the record's JSON.
template <class T>
PlessorCallback<T> Says(engine::Ref<ListDemoManager> bench, std::string text, bool withJson) {
    // The handle and the text are captured by value, so the callback can outlive the GUI pass that
    // made it. Once the bench is gone, get() gives null and the report is dropped.
    return [bench, text, withJson](const T& record) {
        if (ListDemoManager* b = bench.get()) {
            b->AddMessage(text);
            // The JSON is a message of its own, so a report with a record uses two of the
            // maxMessages places.
            if (withJson) b->AddMessage(JsonOf(record));
        }
    };
}

// A failure is reported like a success with a record: first the text, then the error as JSON.
PlessorErrorCallback Fails(engine::Ref<ListDemoManager> bench, std::string text) {
    return Says<PlessorSDKError>(std::move(bench), std::move(text), true);
}

std::string TrueFalse(bool v) {
    return v ? "True" : "False";
}

// Nothing is put between prefix and unit, so the prefix must bring its own trailing space: "show
// reward click " with unit "wheel" begins "show reward click wheel,network: ".
std::string AdText(const std::string& prefix, const std::string& unit, const PlessorAdInfo& info) {
    return prefix + unit + ",network: " + info.networkType + ", adUnitId: " + info.adUnitId +
           ", placementId: " + info.placementId;
}

void Tell(const engine::Ref<ListDemoManager>& bench, std::string text) {
    if (ListDemoManager* b = bench.get()) b->AddMessage(std::move(text));
}

// Each update adds the heading and then one message per entry, so an empty map adds the heading
// alone. With 30 entries there are 31 messages, and at the default maxMessages the heading, as the
// oldest of them, is dropped on the next drawn pass.
PlessorParamsListener ParamsListener(engine::Ref<ListDemoManager> bench, std::string heading,
                                     std::string entry) {
    return [bench, heading, entry](const PlessorParams& params) {
        Tell(bench, heading);
        for (const auto& [key, value] : params)
            Tell(bench, entry + "key=" + key + ", value=" + value);
    };
}

// The local wall clock of the engine run.
std::tm LocalTime(int64_t& localMs) {
    engine::Engine& eng = engine::Engine::Get();
    // The zone offset is added to the UTC time here, and gmtime_r below then splits the shifted
    // value without applying the host's own zone. An offset of 480 minutes adds 28,800,000 ms,
    // which is 8 hours.
    localMs = eng.UtcNowMs() + static_cast<int64_t>(eng.timeZoneOffsetMinutes()) * 60000;
    const std::time_t seconds = static_cast<std::time_t>(localMs / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return tm;
}

std::string Strftime(const std::tm& tm, const char* format) {
    // strftime returns 0 when the result and its terminator do not fit, and the string is then
    // empty. The longest format used here, "%Y%m%d", needs 8 characters for a four-digit year.
    char text[32];
    const size_t n = std::strftime(text, sizeof text, format, &tm);
    return std::string(text, n);
}

// 100-nanosecond ticks since 0001-01-01 of the local time, as an order id of the caller's own.
std::string LocalTicks() {
    int64_t localMs = 0;
    LocalTime(localMs);
    constexpr int64_t kTicksAtUnixEpoch = 621355968000000000;
    // One millisecond is 10,000 ticks, so the last four digits are zero: localMs 1 gives
    // 621355968000010000.
    return std::to_string(localMs * 10000 + kTicksAtUnixEpoch);
}

}  // namespace

// ---- start-up callbacks and listeners ----

void ListDemoStartCallbacks::OnUnconsumedItems(const std::vector<PlessorSDKPurchasedItem>& items) {
    // With the bench gone the whole list is left alone: nothing is added and, just as important,
    // nothing is consumed.
    ListDemoManager* b = bench.get();
    if (!b) return;
    b->AddMessage("find uncomsuesItems");
    for (const auto& item : items) {
        // The set remembers which orders have already been paid out. If order "A" is reported
        // twice, the package gets its item once.
        if (!hasSendedSdkOrders.count(item.sdkOrderID)) {
            b->AddMessage("will add item to player's package, sdkOrderID: " + item.sdkOrderID);
            b->AddItem(item.itemID);
            hasSendedSdkOrders.insert(item.sdkOrderID);
        }
        // This stands outside the test on purpose of the repeat case: an order reported again
        // after its item was added is still consumed, without a second item. The item goes into
        // the package before its order is consumed.
        PlessorApi::Instance().consumePurchase(item.sdkOrderID);
    }
}

void ListDemoStartCallbacks::OnSubscriptionItems(
    const std::vector<PlessorSDKSubscriptionItem>& items) {
    ListDemoManager* b = bench.get();
    if (!b) return;
    b->AddMessage("find subscription items");
    // Read once, so that all items of the list are judged against the same moment.
    const int64_t now = engine::Engine::Get().UtcNowMs();
    for (const auto& item : items) {
        // Both ends are exclusive: with validTimeMS 1000 and invalidTimeMS 2000, the item counts
        // from 1001 to 1999. A subscription in its grace state counts the same as an active one.
        const bool current = item.validTimeMS < now && now < item.invalidTimeMS &&
                             (item.state == PlessorSubscriptionState::ACTIVE ||
                              item.state == PlessorSubscriptionState::GRACE);
        if (!current) {
            b->RemoveItem(item.itemID);
        } else if (!hasSendedSdkOrders.count(item.sdkOrderID)) {
            // The set is the one OnUnconsumedItems uses, so an id recorded by either callback is
            // not added again by the other. Unlike purchases, subscription orders are not
            // consumed.
            b->AddMessage("will active subscription item to player's package, sdkOrderID: " +
                          item.sdkOrderID);
            b->AddItem(item.itemID);
            hasSendedSdkOrders.insert(item.sdkOrderID);
        }
    }
}

void ListDemoRewardedListener::onRewardedVideoStarted(const std::string& unit,
                                                      const PlessorAdInfo& info) {
    // The start of a video is the one ad event that goes to the log as well as to the panel.
    const std::string text = AdText("show reward start ", unit, info);
    Tell(bench_, text);
    LogUtil::Log(text);
}
// The error code and message are left unnamed and are not reported; the panel shows only the unit.
void ListDemoRewardedListener::onRewardedVideoPlaybackError(const std::string& unit, int32_t,
                                                            const std::string&) {
    Tell(bench_, "show reward error " + unit);
}
void ListDemoRewardedListener::onRewardedVideoClicked(const std::string& unit,
                                                      const PlessorAdInfo& info) {
    Tell(bench_, AdText("show reward click ", unit, info));
}
void ListDemoRewardedListener::onRewardedVideoClosed(const std::string& unit,
                                                     const PlessorAdInfo& info) {
    Tell(bench_, AdText("show reward close ", unit, info));
}
void ListDemoRewardedListener::onRewardedVideoCompleted(const std::string& unit,
                                                        const PlessorAdInfo& info) {
    Tell(bench_, AdText("show reward complete ", unit, info));
    // The reward depends on completion, not on closing, so a video closed early earns nothing
    // here. AddItem writes a second message of its own.
    if (ListDemoManager* b = bench_.get()) b->AddItem("reward_item");
}

// Interstitial events are only reported; they leave the package unchanged.
void ListDemoInterstitialListener::onInterstitialShown(const std::string& unit,
                                                       const PlessorAdInfo& info) {
    Tell(bench_, AdText("show Interstitial with ", unit, info));
}
void ListDemoInterstitialListener::onInterstitialClicked(const std::string& unit,
                                                         const PlessorAdInfo& info) {
    Tell(bench_, AdText("Interstitial click ", unit, info));
}
void ListDemoInterstitialListener::onInterstitialDismissed(const std::string& unit,
                                                           const PlessorAdInfo& info) {
    Tell(bench_, AdText("Interstitial dismiss ", unit, info));
}

void ListDemoNativeAdListener::onNativeAdDidShown(const std::string& unit) {
    Tell(bench_, "NativeAd Did Shown: " + unit);
}
void ListDemoNativeAdListener::onNativeAdDismissed(const std::string& unit) {
    Tell(bench_, "NativeAd Did Dismissed: " + unit);
}
void ListDemoNativeAdListener::onNativeAdClicked(const std::string& unit) {
    Tell(bench_, "NativeAd Did Clicked: " + unit);
}

// ---- the bench ----

bool ListDemoManager::onFront() {
    return PerEngine<OnFrontFlag>().value;
}

void ListDemoManager::set_onFront(bool on) {
    PerEngine<OnFrontFlag>().value = on;
}

void ListDemoManager::AddItem(const std::string& itemId) {
    // A new id starts at 0 through operator[], so its first item makes the count 1.
    ++package[itemId];
    AddMessage("add item to player's package " + itemId);
}

void ListDemoManager::RemoveItem(const std::string& itemId) {
    // Taking the last one erases the entry, so a count of 2 goes to 1 and then the id vanishes
    // from PackageText instead of showing 0. An id that is not in the package changes nothing.
    if (auto it = package.find(itemId); it != package.end()) {
        if (it->second <= 1)
            package.erase(it);
        else
            --it->second;
    }
    // Added even when there was nothing to remove.
    AddMessage("remove item from player's package " + itemId);
}

void ListDemoManager::AddMessage(std::string message) {
    // Nothing is trimmed here; OnGUI does that, so the list may be longer than maxMessages between
    // drawn passes.
    messages.push_back(std::move(message));
}

std::string ListDemoManager::MessagesText() const {
    std::string text;
    // Messages are stored oldest first, so walking backwards puts the newest on top: "a" then "b"
    // is shown as "b", separator, "a", separator.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) text += *it + kSeparator;
    return text;
}

std::string ListDemoManager::PackageText() const {
    std::string text = "player packages:\n";
    for (const auto& [item, count] : package) text += item + " : " + std::to_string(count) + " \n";
    return text;
}

void ListDemoManager::Start() {
    // On refusal no listener is registered and start_ stays null, while allowed_ keeps Update and
    // OnGUI idle.
    allowed_ = AllowDeveloperTool("[ListDemoManager]", "the native SDK demo bench");
    if (!allowed_) return;
    screenWidth = engine::Screen::width();
    screenHeight = engine::Screen::height();
    // The sizes are taken once, in whole pixels: a 1080 by 1920 screen gives buttons 540 wide and
    // 147 high. A later change of screen size does not reach the layout.
    buttonWidth = screenWidth / 2;
    buttonHeight = screenHeight / 13;
    messageScroll = buttonScroll = engine::Vector2{0, 0};

    PlessorApi& api = PlessorApi::Instance();
    // A fresh object means an empty set of paid-out order ids, so what was added is remembered
    // only as long as this object lives.
    start_ = std::make_shared<ListDemoStartCallbacks>();
    start_->bench = Self();
    // The two lambdas below hold a weak_ptr, so registering them does not prolong the life of the
    // shared state. Once it has been released, lock() fails and a late report does nothing.
    std::weak_ptr<ListDemoStartCallbacks> shared = start_;
    api.setUnconsumedItemUpdatedListener([shared](const std::vector<PlessorSDKPurchasedItem>& i) {
        if (auto s = shared.lock()) s->OnUnconsumedItems(i);
    });
    api.setSubscriptionItemUpdatedListener(
        [shared](const std::vector<PlessorSDKSubscriptionItem>& i) {
            if (auto s = shared.lock()) s->OnSubscriptionItems(i);
        });
    // The bench keeps no pointer to these three listeners. Each has its own handle to the bench
    // and checks it before reporting.
    api.setRewardedVideoListener(std::make_shared<ListDemoRewardedListener>(Self()));
    api.setInterstitialAdListener(std::make_shared<ListDemoInterstitialListener>(Self()));
    api.setNativeAdListener(std::make_shared<ListDemoNativeAdListener>(Self()));
    api.getInGameOnlineParams(
        ParamsListener(Self(), "ingame params update", "find ingame params, "));
    api.setAdvertisingInGameParamsListener(
        ParamsListener(Self(), "ad ingame params update", "find ad ingame params, "));
    api.getAFInstallConversionData(ParamsListener(Self(), "af data update", "find af data, "));
    // Without a distributor the message is just the prefix.
    AddMessage("App distributor:" + api.getAppDistributor().value_or(""));
}

void ListDemoManager::Update() {
    // The count is tested first because GetTouch(0) below needs at least one touch. Further
    // fingers are ignored.
    if (!allowed_ || engine::PointerInput::touchCount() < 1) return;
    const engine::Touch touch = engine::PointerInput::GetTouch(0);
    if (touch.phase != engine::TouchPhase::Moved) return;
    // The split matches OnGUI, which gives a quarter of the height to the messages and the rest to
    // the buttons. At height 1920 the limit is 1440: a touch at y 1439 scrolls the buttons, one at
    // 1440 the messages.
    if (touch.position.y < static_cast<float>(screenHeight / 4 * 3)) {
        buttonScroll.y += touch.deltaPosition.y;
    } else {
        // The messages scroll both ways, the buttons only vertically.
        messageScroll.x -= touch.deltaPosition.x;
        messageScroll.y += touch.deltaPosition.y;
    }
}

bool ListDemoManager::Row(Layout& at, const std::string& text) {
    const Rect place{0, at.y, static_cast<float>(buttonWidth), static_cast<float>(buttonHeight)};
    // The position moves on whether or not the button is pressed, so a press never shifts the rows
    // below. The gap is 15 after the first row and 10 after the others: with height 80 and a start
    // at 100, the next rows begin at 195 and 285.
    at.y += static_cast<float>(buttonHeight) + (at.rows++ == 0 ? 15.0f : 10.0f);
    return GUI::Button(place, text, buttonStyle_);
}

void ListDemoManager::FieldRow(Layout& at, const std::string& label, std::string& value) {
    const float h = static_cast<float>(buttonHeight);
    GUI::Label(Rect{0, at.y, kFieldLabelWidth, h}, label, labelStyle_);
    // Set between the label and the text field, so that the name is meant for the field. The label
    // text doubles as the name, so labels should differ from row to row.
    GUI::SetNextControlName(label);
    // The field returns the text as edited in this pass; writing it back through the reference is
    // what keeps the input from one pass to the next.
    value = GUI::TextField(
        Rect{kFieldLabelWidth, at.y, static_cast<float>(buttonWidth) - kFieldLabelWidth, h}, value,
        fieldStyle_);
    at.y += h + (at.rows++ == 0 ? 15.0f : 10.0f);
}

void ListDemoManager::OnGUI() {
    if (!allowed_) return;
    // While the bench is off front, the trimming below is skipped too, so messages from callbacks
    // pile up until it draws again.
    if (!onFront()) {
        LogUtil::Log("no on front return");
        return;
    }
    while (static_cast<int>(messages.size()) > maxMessages) messages.erase(messages.begin());

    // The styles are set before any drawing because Row and FieldRow read them. They are copies,
    // so the changes to font, colour and wrapping leave the skin itself as it was.
    const engine::GUISkin& skin = GUI::skin();
    labelStyle_ = engine::GUIStyle{
        "label", 30, true, engine::TextAnchor::UpperLeft, engine::Color::white(), false};
    fieldStyle_ = skin.textField;
    fieldStyle_.fontSize = 30;
    fieldStyle_.textColor = engine::Color::white();
    fieldStyle_.wordWrap = true;
    buttonStyle_ = skin.button;
    buttonStyle_.alignment = engine::TextAnchor::MiddleCenter;
    buttonStyle_.fontSize = 28;
    buttonStyle_.textColor = engine::Color::white();
    buttonStyle_.wordWrap = true;

    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    const float quarter = static_cast<float>(screenHeight / 4);
    // The returned position is stored and passed in again on the next pass, which is also how the
    // changes made by Update take effect.
    messageScroll =
        GUI::BeginScrollView(Rect{5, 0, w - 5, quarter}, messageScroll, Rect{0, 0, w - 10, 2000});
    GUI::Label(Rect{0, 0, w - 15, quarter}, MessagesText(), labelStyle_);
    GUI::EndScrollView();

    // Drawn between the two scroll views, so the package list stays in place while either of them
    // moves.
    GUI::Label(Rect{static_cast<float>(buttonWidth) + 10, quarter + 15,
                    w - static_cast<float>(buttonWidth) - 20, 150},
               PackageText(), labelStyle_);

    // The content height must be known before the rows are laid out, so this uses the value from
    // the previous pass, at first the default 1000. Buy rows that have just appeared are counted
    // from the next pass on.
    buttonScroll = GUI::BeginScrollView(Rect{0, quarter + 5, w, h - quarter - 5}, buttonScroll,
                                        Rect{0, 0, w, static_cast<float>(contentHeight)});
    Layout at{quarter + 5, 0};
    DrawRows(at);
    // at.y stands past the last row and its gap, so taking off one row height and the gap of 10
    // gives the top of that row. If rows of height 80 begin at 100 and 195, at.y ends at 285,
    // lastTop is 195 and contentHeight becomes 295. This relies on more than one row, as the first
    // gap is 15.
    const float lastTop = at.y - static_cast<float>(buttonHeight) - 10;
    contentHeight = static_cast<int>(lastTop) + 100;
    GUI::EndScrollView();
}

// The groups share one Layout, so their order here is their order in the column and each begins
// where the one before it ended.
void ListDemoManager::DrawRows(Layout& at) {
    DrawAccountRows(at);
    DrawPurchaseRows(at);
    DrawAdRows(at);
    DrawEventRows(at);
    DrawServiceRows(at);
}

void ListDemoManager::DrawAccountRows(Layout& at) {
    PlessorApi& api = PlessorApi::Instance();
    // Callbacks capture this handle instead of the raw this pointer, because a result may arrive
    // after the bench is gone.
    const auto self = Self();
    if (Row(at, "init")) {
        AddMessage("call init");
        api.init(
            contentVersion,
            [self](const InitSuccessResult& r) {
                Tell(self, "init success");
                Tell(self, JsonOf(r));
                // The region is asked for inside the success callback, so it is the value known
                // once init has finished.
                Tell(self, "region: " + PlessorApi::Instance().getRegion().value_or(""));
            },
            Fails(self, "init failed"));
    }
    if (Row(at, "login")) {
        AddMessage("call login");
        api.login(Says<LoginSuccessResult>(self, "login success", true),
                  Fails(self, "login failed"));
    }
    FieldRow(at, "激活码：", activeCode);
    if (Row(at, "loginWithDevice")) {
        AddMessage("call loginWithDevice activeCode:" + activeCode);
        api.loginWithDevice(activeCode,
                            Says<LoginSuccessResult>(self, "loginWithDevice success", true),
                            Fails(self, "loginWithDevice failed"));
        // The code is cleared right after the call, not when the result arrives, so a failed login
        // needs it typed again. The same field serves the device, WeChat and mobile logins.
        activeCode.clear();
    }
    if (Row(at, "loginWithWeChat")) {
        AddMessage("call loginWithWeChat activeCode:" + activeCode);
        api.loginWithWeChat(activeCode,
                            Says<LoginSuccessResult>(self, "loginWithWeChat success", true),
                            Fails(self, "loginWithWeChat failed"));
        activeCode.clear();
    }
    FieldRow(at, "手机号：", phoneNum);
    if (Row(at, "fetchMobileAuthCode")) {
        // The phone number is kept after this press because loginWithMobile sends it again with
        // the code; that row clears it.
        AddMessage("call fetchMobileAuthCode");
        api.fetchMobileAuthCode(
            phoneNum, Says<FetchSuccessResult>(self, "fetchMobileAuthCode success", false),
            Fails(self, "fetchMobileAuthCode failed"));
    }
    FieldRow(at, "验证码：", authCode);
    if (Row(at, "loginWithMobile")) {
        AddMessage("call loginWithMobile activeCode:" + activeCode);
        api.loginWithMobile(phoneNum, authCode, activeCode,
                            Says<LoginSuccessResult>(self, "loginWithMobile success", true),
                            Fails(self, "loginWithMobile failed"));
        phoneNum.clear();
        authCode.clear();
        activeCode.clear();
    }
    if (Row(at, "verifySessionToken")) {
        AddMessage("call verifySessionToken");
        // Without a current token there is nothing to verify, so the SDK is not called.
        if (const auto token = api.currentAccessToken()) {
            api.verifySessionToken(
                token->sessionToken,
                Says<VerifySuccessResult>(self, "verifySessionToken success", false),
                Fails(self, "verifySessionToken failed"));
        } else {
            AddMessage("no token");
        }
    }
    if (Row(at, "createInviteCode")) {
        AddMessage("call createInviteCode");
        api.createInviteCode(
            [self](const std::string& code) {
                Tell(self, "createInviteCode success inviteCode:" + code);
            },
            Fails(self, "createInviteCode failed"));
    }
    if (Row(at, "fetchInviteeList")) {
        AddMessage("call fetchInviteeList");
        api.fetchInviteeList(
            [self](const std::vector<std::string>& invitees) {
                std::string joined;
                // The comma goes before each entry but the first: "a" and "b" give "a,b", and an
                // empty list shows empty brackets.
                for (size_t i = 0; i < invitees.size(); ++i) joined += (i ? "," : "") + invitees[i];
                Tell(self, "fetchInviteeList success:受邀者[" + joined + "]");
            },
            Fails(self, "fetchInviteeList failed"));
    }
    FieldRow(at, "邀请码：", inviteCode);
    if (Row(at, "uploadInviteCode")) {
        AddMessage("call uploadInviteCode");
        api.uploadInviteCode(
            inviteCode,
            [self](const std::string& id) {
                Tell(self, "uploadInviteCode success gameAccountId:" + id);
            },
            Fails(self, "uploadInviteCode failed"));
        inviteCode.clear();
    }
    if (Row(at, "currentToken")) {
        AddMessage("call currentAccessToken");
        const auto token = api.currentAccessToken();
        AddMessage(token ? "token: yes, session token length " +
                               std::to_string(token->sessionToken.size())
                         : "token: none");
    }
    if (Row(at, "puid")) {
        AddMessage("call puid");
        AddMessage(api.getPuid().value_or(""));
    }
    if (Row(at, "showRegion")) {
        AddMessage("call showRegion");
        AddMessage("region: " + api.getRegion().value_or(""));
    }
    if (Row(at, "linkGameCenter")) {
        AddMessage("call linkgamecenter");
        api.linkWithGameCenter(
            Says<PlessorSDKLinkWithGameCenterResult>(self, "linkGameCenter success", true),
            Fails(self, "linkGameCenter failed"));
    }
    if (Row(at, "linkFacebook")) {
        AddMessage("call linkfacebook");
        api.linkWithFacebook(
            Says<PlessorSDKLinkWithFacebookResult>(self, "linkFacebook success", true),
            Fails(self, "linkFacebook failed"));
    }
    if (Row(at, "linkWeChat")) {
        AddMessage("call linkwechat");
        api.linkWithWeChat(Says<PlessorSDKLinkWithWeChatResult>(self, "linkWeChat success", true),
                           Fails(self, "linkWeChat failed"));
    }
}

void ListDemoManager::DrawPurchaseRows(Layout& at) {
    PlessorApi& api = PlessorApi::Instance();
    const auto self = Self();
    if (Row(at, "fetchItemDetails")) {
        AddMessage("call fetchItemDetails");
        // No failure callback is given, so this row reports nothing beyond the call itself if the
        // fetch fails.
        api.fetchPaymentItemDetails(
            [self](const std::vector<PlessorSDKPaymentItemDetails>& details) {
                ListDemoManager* b = self.get();
                if (!b) return;
                b->AddMessage("call fetchItemDetails success");
                b->AddMessage(JsonLines(details));
                // This replaces the earlier list as a whole. Until the first success itemDetails
                // has no value and no buy rows are drawn.
                b->itemDetails = details;
            },
            nullptr);
    }
    if (itemDetails) {
        // A copy: a press may replace the list while the rows are drawn.
        const auto details = *itemDetails;
        for (const auto& detail : details) {
            if (!Row(at, "buy itemId:" + detail.itemID)) continue;
            AddMessage("call startPayment with " + detail.itemID + " ");
            // One id is made per press and captured together with the item id, so the later
            // success message names the same order that was sent.
            const std::string cpOrderID = LocalTicks();
            const std::string itemID = detail.itemID;
            api.startPayment(
                PlessorSDKStartPaymentInfo(itemID, cpOrderID, "char_people_1", "1", "world", "1"),
                [self, itemID, cpOrderID](const PlessorSDKPaymentInfo&) {
                    // Success here only means that the payment was submitted. The package is not
                    // touched; items enter it through OnUnconsumedItems.
                    Tell(self, "payment have submit success " + itemID + " " + cpOrderID);
                },
                [self](const PlessorSDKPaymentInfo&, const PlessorSDKError& error) {
                    Tell(self, "payment failed");
                    Tell(self, JsonOf(error));
                });
        }
    }
    // The inner lambda is generic because the purchase and subscription queries hand over lists of
    // different record types. Each use brings its own text for the empty list.
    auto listOrNone = [self](std::string none) {
        return [self, none](const auto& items) {
            Tell(self, items.empty() ? none : JsonLines(items));
        };
    };
    if (Row(at, "fetchUnconsumeItems")) {
        AddMessage("call fetchUnconsumeItems");
        api.fetchUnconsumedPurchasedItems(listOrNone("none Unconsumed Purchased Items"), nullptr);
    }
    if (Row(at, "fetchAllPurchasedItems")) {
        AddMessage("call fetchAllPurchasedItems");
        api.fetchAllPurchasedItems(listOrNone("none Purchased Items"), nullptr);
    }
    if (Row(at, "fetch all purchased subscription items")) {
        AddMessage("call fetchAllPurchasedSubscriptionItems");
        api.fetchAllPurchasedSubscriptionItems(listOrNone("nones Purchased subscription "));
    }
    if (Row(at, "restore subscription")) {
        AddMessage("call restoreSubscription");
        api.restoreSubscription(
            [self] { Tell(self, "restore success"); },
            [self](const PlessorSDKError&) { Tell(self, "restore failed, please retry"); });
    }
}

void ListDemoManager::DrawAdRows(Layout& at) {
    PlessorApi& api = PlessorApi::Instance();
    if (Row(at, "hasReward"))
        AddMessage("call hasRewardedVideo " + TrueFalse(api.hasRewardedVideo(kVideoPlacement)));
    // This does not ask hasRewardedVideo first. What happens next is reported by the listener
    // registered in Start, which also adds the reward item.
    if (Row(at, "showRewardVideoAd")) {
        AddMessage("call showRewardVideoAd ");
        api.showRewardedVideo(kVideoPlacement);
    }
    if (Row(at, "hasInterstitial"))
        AddMessage("call hasInterstitial " + TrueFalse(api.hasInterstitial(kVideoPlacement)) + " ");
    if (Row(at, "showInterstitialAd")) {
        AddMessage("call showInterstitialAd ");
        api.showInterstitialAd(kVideoPlacement);
    }
    if (Row(at, "show native when loaded")) {
        AddMessage("call hasNativeAd ");
        // Unlike the video rows, this one checks for a loaded ad and shows it only if there is
        // one.
        if (api.hasNativeAd(kNativePlacement)) {
            AddMessage("call showNativeAd ");
            api.showNativeAdFixed(kNativePlacement, PlessorNativeAdPosition::bottomCenter, 0);
        } else {
            AddMessage("don't have native ad");
        }
    }
    if (Row(at, "close native ad")) {
        AddMessage("call closeNativeAd ");
        api.closeNativeAd(kNativePlacement);
    }
    // Start registers no banner listener, so the two banner rows report only the call.
    if (Row(at, "showBannerAd")) {
        AddMessage("call showBannerAd ");
        api.showBanner(PlessorBannerPosition::bottomCenter);
    }
    if (Row(at, "dissmisBannerAd")) {
        AddMessage("call dismissBannerAd ");
        api.dismissBanner();
    }
}

void ListDemoManager::DrawEventRows(Layout& at) {
    PlessorApi& api = PlessorApi::Instance();
    if (Row(at, "logCustomAFEvent")) {
        AddMessage("call logCustomAFEvent");
        // The quantity is passed as an int32_t, the other two values as text.
        api.logCustomAFEvent("testLogCustomAFEvent",
                             PlessorAFEventParams{{"af_content_type", "consume"},
                                                  {"af_content_id", "1001"},
                                                  {"af_quantity", int32_t{1}}});
    }
    if (Row(at, "testLog")) {
        AddMessage("call testLog ");
        // nullopt sends the event without parameters.
        api.logCustomEvent("testLog", std::nullopt);
    }
    // One row of the table: a button, its message, and the SDK method to call with one string. A
    // method fits only if it takes a const std::string& and returns nothing; a new entry in kRows
    // is then enough to add a button.
    struct LevelRow {
        const char* button;
        const char* message;
        void (PlessorPlatform::*call)(const std::string&);
        const char* argument;
    };
    static const LevelRow kRows[] = {
        {"logStartLevel", "call logStartLevel ", &PlessorPlatform::logStartLevel, kTestLevel},
        {"logFinishLevel", "call logFinishLevel ", &PlessorPlatform::logFinishLevel, kTestLevel},
        {"logUnlockLevel", "call logUnlockLevel ", &PlessorPlatform::logUnlockLevel,
         "testLogUnlockLevel"},
        {"logSkipLevel", "call logSkipLevel ", &PlessorPlatform::logSkipLevel, "testLogSkipLevel"},
        {"logSkinUsed", "call logSkinUsed ", &PlessorPlatform::logSkinUsed, "testLogSkinUsed"},
        {"logAdEntrancePresent", "call logAdEntrancePresent ",
         &PlessorPlatform::logAdEntrancePresent, "testLogAdEntrancePresent"},
    };
    for (const LevelRow& row : kRows) {
        // Row runs for every entry, pressed or not, because it both draws the button and advances
        // the layout.
        if (!Row(at, row.button)) continue;
        AddMessage(row.message);
        (api.*row.call)(row.argument);
    }
}

void ListDemoManager::DrawServiceRows(Layout& at) {
    PlessorApi& api = PlessorApi::Instance();
    if (Row(at, "jump to chat app")) {
        AddMessage("call openJoinChatGroup ");
        AddMessage(api.openJoinChatGroup() ? "Jump success" : "Jump failed");
    }
    if (Row(at, "open rating view")) {
        AddMessage("call openRatingView ");
        AddMessage(api.openRatingView() ? "open success" : "open failed");
    }
    if (Row(at, "add local notification")) {
        AddMessage("call addLocalNotification");
        int64_t localMs = 0;
        // The time is read once and all three parts come from it, so date, hour and minute agree
        // even at the turn of a minute. At 07:09 on 5 March 2024 they are "20240305", "07" and
        // "09".
        const std::tm now = LocalTime(localMs);
        const bool added = api.addLocalNotification(
            PlessorSDKLocalMsg("this is title", "this is content", Strftime(now, "%Y%m%d"),
                               Strftime(now, "%H"), Strftime(now, "%M")));
        AddMessage(added ? "add success" : "add failed");
    }
    if (Row(at, "launch customer system")) {
        AddMessage("call launchCustomer");
        api.launchCustomer();
    }
}

}  // namespace pelorim
