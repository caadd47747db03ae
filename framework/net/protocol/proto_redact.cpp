/*
 * Masks members of protocol JSON by exact key name. The caller's value is left alone: a recursive
 * walk changes a copy, and raw text is parsed first and written back from its masked copy.
 */
#include "framework/net/protocol/proto_redact.h"

#include <algorithm>
#include <array>

namespace pelorim::proto {
namespace {

constexpr std::array<std::string_view, 13> kSensitiveKeys = {
    "firebase_token", "purchaseToken", "purchase_token", "purchaseData",
    "dataSignature",  "imsi",          "idfa",           "aid",
    "umid",           "mobile",        "email",          "redeem_email",
    "token",
};

// Masked in log lines only (the phone number and the code of a verification, the referral code):
// records kept on the device still hold them.
constexpr std::array<std::string_view, 2> kLogOnlyKeys = {"phone_number", "code"};

bool IsSensitive(std::string_view key) {
    return std::find(kSensitiveKeys.begin(), kSensitiveKeys.end(), key) != kSensitiveKeys.end() ||
           std::find(kLogOnlyKeys.begin(), kLogOnlyKeys.end(), key) != kLogOnlyKeys.end();
}

void RedactInPlace(json::Json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A matching member is replaced whole and not entered, whatever its kind:
            // {"token":{"a":1}} becomes {"token":"***"}.
            if (IsSensitive(it.key()) && !it->is_null())
                *it = kRedactedValue;
            else
                RedactInPlace(*it);
        }
    } else if (value.is_array()) {
        for (auto& element : value) RedactInPlace(element);
    }
}

}  // namespace

// A view of static storage, so it stays valid; the log-only keys are left out.
std::span<const std::string_view> SensitiveKeys() {
    return kSensitiveKeys;
}

json::Json RedactSensitive(const json::Json& value) {
    json::Json copy = value;
    RedactInPlace(copy);
    return copy;
}

std::string RedactSensitiveText(std::string_view rawJson) {
    // With exceptions off, bad text gives a discarded value. Only its length is reported: "abc"
    // gives "<not JSON, 3 bytes>".
    auto parsed = json::Json::parse(rawJson, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return "<not JSON, " + std::to_string(rawJson.size()) + " bytes>";
    return RedactSensitive(parsed).dump();
}

}  // namespace pelorim::proto
