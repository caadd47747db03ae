// Account, product and purchase records exchanged with the native side and the game server.
// Plain data: built empty, then filled from JSON or field by field. Every JSON key is the field
// name as written here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/json_record.h"

namespace pelorim::data {

// The result of a platform account sign-in or account link.
struct FirebaseUserInfo {
    bool isSuccess = false;
    std::optional<std::string> type;  // "facebook", "google", ...
    std::optional<std::string> id;
    std::optional<std::string> nick;
    std::optional<std::string> icon;
    std::optional<std::string> sex;
    std::optional<std::string> mobile;
    std::optional<std::string> email;
    std::optional<std::string> firebase_token;
};
PELORIM_JSON_RECORD(FirebaseUserInfo, isSuccess, type, id, nick, icon, sex, mobile, email,
                    firebase_token)

// The product ids to query from the store; both lists start empty.
struct ProductDetailsData {
    std::vector<std::string> iap_list;
    std::vector<std::string> subs_list;
};
PELORIM_JSON_RECORD(ProductDetailsData, iap_list, subs_list)

// One purchased item as the server's account information lists it. The entitlement times are
// server Unix seconds.
struct IAPItem {
    std::optional<std::string> platform;
    std::optional<std::string> id;
    std::optional<std::string> order_id;
    std::optional<std::string> name;
    int32_t count = 0;
    int64_t start_time = 0;
    int64_t expire_time = 0;
};
PELORIM_JSON_RECORD(IAPItem, platform, id, order_id, name, count, start_time, expire_time)

// A store purchase as delivered for server verification.
struct IapPurchaseData {
    std::optional<std::string> purchaseData;
    std::optional<std::string> dataSignature;
    std::optional<std::string> packageName;
};
PELORIM_JSON_RECORD(IapPurchaseData, purchaseData, dataSignature, packageName)

// A store purchase or subscription as the native side reports it.
struct PurchaseData {
    std::optional<std::string> orderId;
    std::optional<std::string> packageName;
    std::optional<std::string> productId;
    int64_t purchaseTime = 0;  // milliseconds since 1970
    int32_t purchaseState = 0;
    std::optional<std::string> purchaseToken;
    bool autoRenewing = false;
};
PELORIM_JSON_RECORD(PurchaseData, orderId, packageName, productId, purchaseTime, purchaseState,
                    purchaseToken, autoRenewing)

// The notice that an item was shipped to the player.
struct PurchaseIAPItem {
    bool status = false;
    std::optional<::pelorim::data::IAPItem> IAPItem;
};
PELORIM_JSON_RECORD(PurchaseIAPItem, status, IAPItem)

}  // namespace pelorim::data
