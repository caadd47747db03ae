/*
 * Converts between the JSON of the native SDK and the game's records. An incoming text goes
 * through ParsePlessorJson and then one of the record parsers, which require an object and fill a
 * default-made record through the typed readers. Absent or null fields keep their defaults, while
 * a wrong type or an out-of-range number throws PlessorParseError, so a caller gets a whole record
 * or none. In the other direction the to_json functions build ordered JSON, with enums written as
 * numbers. Two factory functions turn a failure into a PlessorSDKError that can be handed to a
 * callback.
 */
#include "game/platform/plessor_records.h"

#include <limits>

namespace pelorim {

namespace {

// Needed before any field is read: find() on an array or a number simply reports nothing found, so
// without this check the answer [] would pass as a record with all its fields at their defaults.
const nlohmann::json& RequireObject(const nlohmann::json& j, std::string_view record) {
    if (!j.is_object()) throw PlessorParseError(std::string(record) + " is not a JSON object");
    return j;
}

// A missing key or a JSON null leaves the field as it is.
const nlohmann::json* Field(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    // Points into j, so it is valid only as long as j lives and is not changed.
    return &*it;
}

// Nothing is converted: the number 5 where a text is expected throws instead of becoming "5". The
// key goes into the message, so the error names the field at fault.
void ReadText(const nlohmann::json& j, const char* key, std::string& out) {
    if (const nlohmann::json* v = Field(j, key)) {
        if (!v->is_string()) throw PlessorParseError(std::string(key) + " is not a text");
        out = v->get<std::string>();
    }
}

// T is deduced from the field, so the permitted range follows the field's type: 2147483648 is
// refused for an int32_t but fits an int64_t. A number written with a fraction, even 3.0, is not
// an integer here.
template <class T>
void ReadInt(const nlohmann::json& j, const char* key, T& out) {
    if (const nlohmann::json* v = Field(j, key)) {
        if (!v->is_number_integer())
            throw PlessorParseError(std::string(key) + " is not an integer");
        // The parser stores non-negative integers as unsigned, so they are compared as such. Read
        // as int64_t first, 18446744073709551615 would turn into -1 and slip past the range check.
        if (v->is_number_unsigned()) {
            const auto u = v->get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                throw PlessorParseError(std::string(key) + " is out of range");
            out = static_cast<T>(u);
            return;
        }
        const auto s = v->get<int64_t>();
        // Negative numbers arrive here: for an int32_t, -2147483648 passes and -2147483649 throws.
        // Both limits of T must fit int64_t, so this does not work for a uint64_t field, whose
        // maximum would become -1.
        if (s < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            s > static_cast<int64_t>(std::numeric_limits<T>::max()))
            throw PlessorParseError(std::string(key) + " is out of range");
        out = static_cast<T>(s);
    }
}

// Reads through an int32_t that starts with the field's present value, so an absent key changes
// nothing. The number is not compared with the enumerators: a state of 99 is kept as 99, and a
// switch over such a field needs a default branch.
template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& out) {
    int32_t raw = static_cast<int32_t>(out);
    ReadInt(j, key, raw);
    out = static_cast<E>(raw);
}

}  // namespace

// Meant for reading, not for parsing: values are neither quoted nor escaped. The exception field
// is left out here, though to_json writes it.
std::string PlessorSDKError::ToString() const {
    return "{errorDomain=" + errorDomain + ",domainCode=" + std::to_string(domainCode) +
           ", domainMessage=" + domainMessage + ", clientCode=" + std::to_string(clientCode) +
           ", clientMessage=" + clientMessage + "}";
}

// The fields not set here keep their defaults. ParseFailure("login", "accountID is not a text")
// gives the clientMessage "malformed answer to login: accountID is not a text".
PlessorSDKError PlessorSDKError::ParseFailure(std::string_view method, std::string_view reason) {
    PlessorSDKError e;
    e.errorDomain = kParseDomain;
    e.clientCode = kParseCode;
    e.clientMessage = "malformed answer to " + std::string(method) + ": " + std::string(reason);
    return e;
}

// Uses its own domain and code constants, separate from those of ParseFailure, for a call that
// failed in the bridge as opposed to an answer that could not be read.
PlessorSDKError PlessorSDKError::BridgeFailure(std::string_view operation,
                                               std::string_view reason) {
    PlessorSDKError e;
    e.errorDomain = kBridgeDomain;
    e.clientCode = kBridgeCode;
    e.clientMessage = std::string(operation) + " failed in the bridge: " + std::string(reason);
    return e;
}

std::string PlessorSDKPaymentItemDetails::ToString() const {
    // The conversion finds the to_json overload for this type by argument-dependent lookup. dump()
    // throws if a text is not valid UTF-8.
    nlohmann::ordered_json j = *this;
    return j.dump();
}

// ordered_json keeps keys in the order written here, while plain nlohmann::json would sort them.
// Reordering these lines changes the text produced.
void to_json(nlohmann::ordered_json& j, const PlessorSDKError& r) {
    j = {{"errorDomain", r.errorDomain},     {"domainCode", r.domainCode},
         {"domainMessage", r.domainMessage}, {"clientCode", r.clientCode},
         {"clientMessage", r.clientMessage}, {"exception", r.exception}};
}
// The explicit object matters: a JSON value left alone is null, so the result would be written as
// null instead of {}.
void to_json(nlohmann::ordered_json& j, const InitSuccessResult&) {
    j = nlohmann::ordered_json::object();
}
// Both pairs of braces are needed. The outer one is the list of members, the inner one a key with
// its value; with a single pair the result would be an array of two elements.
void to_json(nlohmann::ordered_json& j, const PlessorSdkThirdPartyAccount& r) {
    j = {{"accountType", static_cast<int32_t>(r.accountType)}};
}
// Each account is converted by the overload above, giving for example
// {"accounts":[{"accountType":1}]}. An empty list is written as [].
void to_json(nlohmann::ordered_json& j, const PlessorSdkLinkedAccount& r) {
    j = {{"accounts", r.accounts}};
}
void to_json(nlohmann::ordered_json& j, const PlessorSdkAccessToken& r) {
    j = {{"accountID", r.accountID},
         {"sessionToken", r.sessionToken},
         {"linkedAccount", r.linkedAccount},
         {"lastLoginTimestamp", r.lastLoginTimestamp},
         {"currentNickName", r.currentNickName}};
}
void to_json(nlohmann::ordered_json& j, const LoginSuccessResult& r) {
    j = {{"accessToken", r.accessToken}};
}
void to_json(nlohmann::ordered_json& j, const PlessorSDKLinkWithGameCenterResult&) {
    j = nlohmann::ordered_json::object();
}
void to_json(nlohmann::ordered_json& j, const PlessorSDKPurchasedItem& r) {
    j = {{"itemID", r.itemID},
         {"sdkOrderID", r.sdkOrderID},
         {"purchaseTimeMS", r.purchaseTimeMS},
         {"consumeTimeMS", r.consumeTimeMS},
         {"consumeState", static_cast<int32_t>(r.consumeState)}};
}
void to_json(nlohmann::ordered_json& j, const PlessorSDKSubscriptionItem& r) {
    j = {{"itemID", r.itemID},
         {"sdkOrderID", r.sdkOrderID},
         {"validTimeMS", r.validTimeMS},
         {"invalidTimeMS", r.invalidTimeMS},
         {"state", static_cast<int32_t>(r.state)}};
}
void to_json(nlohmann::ordered_json& j, const PlessorSDKPaymentItemDetails& r) {
    j = {{"itemID", r.itemID},
         {"displayName", r.displayName},
         {"price", r.price},
         {"currency", r.currency},
         {"formattedPrice", r.formattedPrice},
         {"type", static_cast<int32_t>(r.type)}};
}
void to_json(nlohmann::ordered_json& j, const PlessorSDKPaymentInfo& r) {
    j = {{"itemID", r.itemID},           {"cpOrderID", r.cpOrderID},
         {"sdkOrderID", r.sdkOrderID},   {"price", r.price},
         {"currency", r.currency},       {"characterName", r.characterName},
         {"characterID", r.characterID}, {"serverName", r.serverName},
         {"serverID", r.serverID}};
}
// Has no sdkOrderID, price or currency; those appear in PlessorSDKPaymentInfo.
void to_json(nlohmann::ordered_json& j, const PlessorSDKStartPaymentInfo& r) {
    j = {{"itemID", r.itemID},
         {"cpOrderID", r.cpOrderID},
         {"characterName", r.characterName},
         {"characterID", r.characterID},
         {"serverName", r.serverName},
         {"serverID", r.serverID}};
}
void to_json(nlohmann::ordered_json& j, const PlessorAdInfo& r) {
    j = {{"networkType", r.networkType}, {"adUnitId", r.adUnitId}, {"placementId", r.placementId}};
}

// No field is required: {} gives a record of defaults, and {"clientCode":7} sets just that code.
PlessorSDKError ParsePlessorSDKError(const nlohmann::json& j) {
    RequireObject(j, "PlessorSDKError");
    PlessorSDKError r;
    ReadText(j, "errorDomain", r.errorDomain);
    ReadInt(j, "domainCode", r.domainCode);
    ReadText(j, "domainMessage", r.domainMessage);
    ReadInt(j, "clientCode", r.clientCode);
    ReadText(j, "clientMessage", r.clientMessage);
    ReadText(j, "exception", r.exception);
    return r;
}

PlessorSdkAccessToken ParsePlessorSdkAccessToken(const nlohmann::json& j) {
    RequireObject(j, "PlessorSdkAccessToken");
    PlessorSdkAccessToken r;
    ReadText(j, "accountID", r.accountID);
    ReadText(j, "sessionToken", r.sessionToken);
    // If linkedAccount or the accounts inside it is absent or null, the account list stays empty
    // and the token is still accepted.
    if (const nlohmann::json* linked = Field(j, "linkedAccount")) {
        RequireObject(*linked, "linkedAccount");
        if (const nlohmann::json* accounts = Field(*linked, "accounts")) {
            if (!accounts->is_array()) throw PlessorParseError("accounts is not a list");
            for (const auto& a : *accounts) {
                RequireObject(a, "PlessorSdkThirdPartyAccount");
                PlessorSdkThirdPartyAccount account;
                // An entry without accountType is still added, with the default type. An entry
                // that is not an object, or has a non-integer type, throws and discards the whole
                // token.
                ReadEnum(a, "accountType", account.accountType);
                r.linkedAccount.accounts.push_back(account);
            }
        }
    }
    ReadText(j, "lastLoginTimestamp", r.lastLoginTimestamp);
    ReadText(j, "currentNickName", r.currentNickName);
    return r;
}

PlessorSDKPurchasedItem ParsePlessorSDKPurchasedItem(const nlohmann::json& j) {
    RequireObject(j, "PlessorSDKPurchasedItem");
    PlessorSDKPurchasedItem r;
    ReadText(j, "itemID", r.itemID);
    ReadText(j, "sdkOrderID", r.sdkOrderID);
    ReadInt(j, "purchaseTimeMS", r.purchaseTimeMS);
    ReadInt(j, "consumeTimeMS", r.consumeTimeMS);
    ReadEnum(j, "consumeState", r.consumeState);
    return r;
}

PlessorSDKSubscriptionItem ParsePlessorSDKSubscriptionItem(const nlohmann::json& j) {
    RequireObject(j, "PlessorSDKSubscriptionItem");
    PlessorSDKSubscriptionItem r;
    ReadText(j, "itemID", r.itemID);
    ReadText(j, "sdkOrderID", r.sdkOrderID);
    ReadInt(j, "validTimeMS", r.validTimeMS);
    ReadInt(j, "invalidTimeMS", r.invalidTimeMS);
    ReadEnum(j, "state", r.state);
    return r;
}

// The price is read as an integer, so 4.99 or "499" throws; the text form for display is the
// separate formattedPrice.
PlessorSDKPaymentItemDetails ParsePlessorSDKPaymentItemDetails(const nlohmann::json& j) {
    RequireObject(j, "PlessorSDKPaymentItemDetails");
    PlessorSDKPaymentItemDetails r;
    ReadText(j, "itemID", r.itemID);
    ReadText(j, "displayName", r.displayName);
    ReadInt(j, "price", r.price);
    ReadText(j, "currency", r.currency);
    ReadText(j, "formattedPrice", r.formattedPrice);
    ReadEnum(j, "type", r.type);
    return r;
}

PlessorSDKPaymentInfo ParsePlessorSDKPaymentInfo(const nlohmann::json& j) {
    RequireObject(j, "PlessorSDKPaymentInfo");
    PlessorSDKPaymentInfo r;
    ReadText(j, "itemID", r.itemID);
    ReadText(j, "cpOrderID", r.cpOrderID);
    ReadText(j, "sdkOrderID", r.sdkOrderID);
    ReadInt(j, "price", r.price);
    ReadText(j, "currency", r.currency);
    ReadText(j, "characterName", r.characterName);
    ReadText(j, "characterID", r.characterID);
    ReadText(j, "serverName", r.serverName);
    ReadText(j, "serverID", r.serverID);
    return r;
}

PlessorAdInfo ParsePlessorAdInfo(const nlohmann::json& j) {
    RequireObject(j, "PlessorAdInfo");
    PlessorAdInfo r;
    ReadText(j, "networkType", r.networkType);
    ReadText(j, "adUnitId", r.adUnitId);
    ReadText(j, "placementId", r.placementId);
    return r;
}

nlohmann::json ParsePlessorJson(std::string_view text) {
    // The final false makes the parser return a discarded value instead of throwing its own
    // exception, so callers have one exception type to catch. Empty text and trailing characters
    // after the value are refused. The text null is valid JSON and passes here; RequireObject then
    // rejects it.
    auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) throw PlessorParseError("not JSON");
    return j;
}

}  // namespace pelorim
