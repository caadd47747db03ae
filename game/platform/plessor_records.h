// The records of the in-house native SDK and the listener interfaces of its answers. The records
// travel as JSON objects whose keys are the field names (exact letter case); keys that are no
// field are ignored, a missing key (or a JSON null) leaves the field empty, enumerations travel as
// integers. A value of the wrong JSON type is a malformed record: the parsers raise
// `PlessorParseError`, and the callback object turns that into a logged, dropped argument (and a
// failure callback where the operation has one).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pelorim {

class PlessorParseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class PlessorAccountType : int32_t {
    UNKNOWN = 0,
    DEVICE = 1,
    IOS_GAME_CENTER = 2,
    GOOGLE_PLAY_GAME = 3,
    FACEBOOK = 4,
    WE_CHAT = 5,
    MOBILE = 6
};

enum class PlessorSDKItemConsumeState : int32_t {
    PlessorSDKItemConsumeStateUnconsumed = 0,
    PlessorSDKItemConsumeStateConsumed = 1
};

enum class PlessorSubscriptionState : int32_t {
    REFUND = -2,
    TERMINATED = -1,
    INIT = 0,
    ACTIVE = 1,
    GRACE = 2,
    REVERSED = 3,
    CANCEL = 4
};

enum class PaymentItemType : int32_t {
    PaymentItemTypeConsumable = 1,
    PaymentItemTypeSubscription = 2
};

struct PlessorSDKError {
    std::string errorDomain;
    int32_t domainCode = 0;
    std::string domainMessage;
    int32_t clientCode = 0;
    std::string clientMessage;
    std::string exception;

    // "{errorDomain=..,domainCode=.., domainMessage=.., clientCode=.., clientMessage=..}"; the
    // exception is left out.
    std::string ToString() const;

    // The errors the game side makes itself, so that a caller always hears of a failure: an
    // answer of the native side that did not parse, and a call that failed in the bridge.
    static constexpr const char* kParseDomain = "PlessorParseError";
    static constexpr const char* kBridgeDomain = "PlessorBridgeError";
    static constexpr int32_t kParseCode = -1001;
    static constexpr int32_t kBridgeCode = -1002;
    [[nodiscard]] static PlessorSDKError ParseFailure(std::string_view method,
                                                      std::string_view reason);
    static PlessorSDKError BridgeFailure(std::string_view operation, std::string_view reason);
};

struct InitSuccessResult {};

struct PlessorSdkThirdPartyAccount {
    PlessorAccountType accountType = PlessorAccountType::UNKNOWN;
};

struct PlessorSdkLinkedAccount {
    std::vector<PlessorSdkThirdPartyAccount> accounts;
};

struct PlessorSdkAccessToken {
    std::string accountID;
    std::string sessionToken;
    PlessorSdkLinkedAccount linkedAccount;
    std::string lastLoginTimestamp;
    std::string currentNickName;
};

struct LoginSuccessResult {
    PlessorSdkAccessToken accessToken;
};

struct FetchSuccessResult {};
struct VerifySuccessResult {};
struct PlessorSDKLinkWithGameCenterResult {};
struct PlessorSDKLinkWithFacebookResult {};
struct PlessorSDKLinkWithWeChatResult {};

struct PlessorSDKPurchasedItem {
    std::string itemID;
    std::string sdkOrderID;
    int64_t purchaseTimeMS = 0;
    int64_t consumeTimeMS = 0;
    PlessorSDKItemConsumeState consumeState =
        PlessorSDKItemConsumeState::PlessorSDKItemConsumeStateUnconsumed;
};

struct PlessorSDKSubscriptionItem {
    std::string itemID;
    std::string sdkOrderID;
    int64_t validTimeMS = 0;
    int64_t invalidTimeMS = 0;
    PlessorSubscriptionState state = PlessorSubscriptionState::INIT;
};

struct PlessorSDKPaymentItemDetails {
    std::string itemID;
    std::string displayName;
    int64_t price = 0;
    std::string currency;
    std::string formattedPrice;
    PaymentItemType type = PaymentItemType::PaymentItemTypeConsumable;

    // Its compact JSON.
    std::string ToString() const;
};

struct PlessorSDKPaymentInfo {
    std::string itemID;
    std::string cpOrderID;
    std::string sdkOrderID;
    int64_t price = 0;
    std::string currency;
    std::string characterName;
    std::string characterID;
    std::string serverName;
    std::string serverID;
};

// Sent to the native side only.
struct PlessorSDKStartPaymentInfo {
    PlessorSDKStartPaymentInfo() = default;
    PlessorSDKStartPaymentInfo(std::string itemID, std::string cpOrderID, std::string characterName,
                               std::string characterID, std::string serverName,
                               std::string serverID)
        : itemID(std::move(itemID)),
          cpOrderID(std::move(cpOrderID)),
          characterName(std::move(characterName)),
          characterID(std::move(characterID)),
          serverName(std::move(serverName)),
          serverID(std::move(serverID)) {}
    std::string itemID, cpOrderID, characterName, characterID, serverName, serverID;
};

struct PlessorSDKLocalMsg {
    PlessorSDKLocalMsg() = default;
    PlessorSDKLocalMsg(std::string title, std::string content, std::string date, std::string hour,
                       std::string min)
        : title(std::move(title)),
          content(std::move(content)),
          date(std::move(date)),
          hour(std::move(hour)),
          min(std::move(min)) {}
    std::string title, content, date, hour, min;
};

struct PlessorAdInfo {
    std::string networkType;
    std::string adUnitId;
    std::string placementId;
};

// JSON of the records (compact serializer order = field order).
void to_json(nlohmann::ordered_json& j, const PlessorSDKError& r);
void to_json(nlohmann::ordered_json& j, const InitSuccessResult& r);
void to_json(nlohmann::ordered_json& j, const PlessorSdkThirdPartyAccount& r);
void to_json(nlohmann::ordered_json& j, const PlessorSdkLinkedAccount& r);
void to_json(nlohmann::ordered_json& j, const PlessorSdkAccessToken& r);
void to_json(nlohmann::ordered_json& j, const LoginSuccessResult& r);
void to_json(nlohmann::ordered_json& j, const PlessorSDKLinkWithGameCenterResult& r);
void to_json(nlohmann::ordered_json& j, const PlessorSDKPurchasedItem& r);
void to_json(nlohmann::ordered_json& j, const PlessorSDKSubscriptionItem& r);
void to_json(nlohmann::ordered_json& j, const PlessorSDKPaymentItemDetails& r);
void to_json(nlohmann::ordered_json& j, const PlessorSDKPaymentInfo& r);
void to_json(nlohmann::ordered_json& j, const PlessorSDKStartPaymentInfo& r);
void to_json(nlohmann::ordered_json& j, const PlessorAdInfo& r);

// Parsers of one record from a parsed JSON object (PlessorParseError when it is no object or a
// field has the wrong type).
[[nodiscard]] PlessorSDKError ParsePlessorSDKError(const nlohmann::json& j);
[[nodiscard]] PlessorSdkAccessToken ParsePlessorSdkAccessToken(const nlohmann::json& j);
[[nodiscard]] PlessorSDKPurchasedItem ParsePlessorSDKPurchasedItem(const nlohmann::json& j);
[[nodiscard]] PlessorSDKSubscriptionItem ParsePlessorSDKSubscriptionItem(const nlohmann::json& j);
[[nodiscard]] PlessorSDKPaymentItemDetails ParsePlessorSDKPaymentItemDetails(
    const nlohmann::json& j);
[[nodiscard]] PlessorSDKPaymentInfo ParsePlessorSDKPaymentInfo(const nlohmann::json& j);
[[nodiscard]] PlessorAdInfo ParsePlessorAdInfo(const nlohmann::json& j);

// Text to JSON; PlessorParseError when it is not JSON.
[[nodiscard]] nlohmann::json ParsePlessorJson(std::string_view text);

// Parameter maps: a map text to text, kept in key order.
using PlessorParams = std::map<std::string, std::string>;

// Listener interfaces of the ad answers; `placement` is the native side's "gameEntry" (empty when
// it was not a text).
class IPlessorInterstitialListener {
  public:
    virtual ~IPlessorInterstitialListener() = default;
    virtual void onInterstitialShown(const std::string& placement, const PlessorAdInfo& adInfo) = 0;
    virtual void onInterstitialClicked(const std::string& placement,
                                       const PlessorAdInfo& adInfo) = 0;
    virtual void onInterstitialDismissed(const std::string& placement,
                                         const PlessorAdInfo& adInfo) = 0;
};

class IPlessorNativeAdListener {
  public:
    virtual ~IPlessorNativeAdListener() = default;
    virtual void onNativeAdDidShown(const std::string& text) = 0;
    virtual void onNativeAdDismissed(const std::string& text) = 0;
    virtual void onNativeAdClicked(const std::string& text) = 0;
};

class IPlessorRewardedVideoListener {
  public:
    virtual ~IPlessorRewardedVideoListener() = default;
    virtual void onRewardedVideoStarted(const std::string& placement,
                                        const PlessorAdInfo& adInfo) = 0;
    virtual void onRewardedVideoPlaybackError(const std::string& placement, int32_t code,
                                              const std::string& message) = 0;
    virtual void onRewardedVideoClicked(const std::string& placement,
                                        const PlessorAdInfo& adInfo) = 0;
    virtual void onRewardedVideoClosed(const std::string& placement,
                                       const PlessorAdInfo& adInfo) = 0;
    virtual void onRewardedVideoCompleted(const std::string& placement,
                                          const PlessorAdInfo& adInfo) = 0;
};

}  // namespace pelorim
