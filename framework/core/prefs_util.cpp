/*
 * Passes reads and writes on to the engine's PlayerPrefs and logs them through LogValue, which
 * hides the values of secret keys. Object reads and writes come here as JSON text; the templates
 * in the header do the conversion and call LogParseError when it fails. Any new log line that
 * shows a value should go through LogValue, since that is where the hiding happens.
 */
#include "framework/core/prefs_util.h"

#include <algorithm>
#include <cctype>

#include "engine/prefs.h"

namespace pelorim {

namespace {

using engine::PlayerPrefs;

// Writes "<format>" with the key and the value, or the key and "***" for a secret key.
void LogValue(std::string_view format, std::string_view key, FormatArg value) {
    // Leaving early spares the key check and the formatting while logging is off.
    if (!LogUtil::IsEnableLog()) return;
    if (PrefsUtil::IsSecretKey(key)) value = FormatArg(PrefsUtil::kRedacted);
    LogUtil::LogFormat(format, key, std::move(value));
}

}  // namespace

// Only the part after the last underscore counts, or the whole key when there is none:
// "LoginCtrl_localUid" is tested as "localuid" and is secret, while "token_count" is tested as
// "count" and is not.
bool PrefsUtil::IsSecretKey(std::string_view key) {
    size_t underscore = key.rfind('_');
    std::string field(underscore == std::string_view::npos ? key : key.substr(underscore + 1));
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(field.begin(), field.end(), field.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return field.ends_with("uid") || field.find("token") != std::string::npos;
}

void PrefsUtil::WriteInt(std::string_view key, int32_t value) {
    PlayerPrefs::SetInt(std::string(key), value);
    LogValue("[PrefsUtil WriteInt]Key: {0}\n{1}", key, value);
}

void PrefsUtil::WriteBool(std::string_view key, bool value) {
    // False is stored as a value of its own, 2, so code that reads the raw number must not treat
    // nonzero as true.
    PlayerPrefs::SetInt(std::string(key), value ? kTrue : kFalse);
    LogValue("[PrefsUtil WriteBool]Key: {0}\n{1}", key, value);
}

void PrefsUtil::WriteString(std::string_view key, std::string_view value) {
    PlayerPrefs::SetString(std::string(key), std::string(value));
    LogValue("[PrefsUtil WriteString]Key: {0}\n{1}", key, value);
}

void PrefsUtil::WriteObjectText(std::string_view key, const std::string& json) {
    PlayerPrefs::SetString(std::string(key), json);
    LogValue("[PrefsUtil WriteObject]Key: {0}\n{1}", key, json);
}

int32_t PrefsUtil::ReadInt(std::string_view key, int32_t defaultValue) {
    int32_t value = PlayerPrefs::GetInt(std::string(key), defaultValue);
    LogValue("[PrefsUtil ReadInt]Key: {0}\n{1}", key, value);
    return value;
}

bool PrefsUtil::ReadBool(std::string_view key, bool defaultValue) {
    std::string k(key);
    // Presence is tested separately because any stored number other than 1 reads as false, not as
    // the default.
    if (!PlayerPrefs::HasKey(k)) return defaultValue;
    bool value = PlayerPrefs::GetInt(k) == kTrue;
    LogValue("[PrefsUtil ReadBool]Key: {0}\n{1}", key, value);
    return value;
}

std::string PrefsUtil::ReadString(std::string_view key) {
    std::string value = PlayerPrefs::GetString(std::string(key), "");
    LogValue("[PrefsUtil ReadString]Key: {0}\n{1}", key, value);
    return value;
}

// An absent key and an empty text both come back as no value, but each has its own log line. Those
// two lines name only the key, so they need no hiding.
std::optional<std::string> PrefsUtil::ReadObjectText(std::string_view key) {
    std::string k(key);
    if (!PlayerPrefs::HasKey(k)) {
        LogUtil::LogFormat("[PrefsUtil ReadObject]Key: {0}, Not Has Key", key);
        return std::nullopt;
    }
    std::string text = PlayerPrefs::GetString(k, "");
    if (text.empty()) {
        LogUtil::LogFormat("[PrefsUtil ReadObject]Key: {0}, Data Is Null", key);
        return std::nullopt;
    }
    LogValue("[PrefsUtil ReadObject]Key: {0}\n{1}", key, text);
    return text;
}

// Unlike LogValue, this does not test IsEnableLog itself.
void PrefsUtil::LogParseError(std::string_view key, std::string_view error) {
    // The parser's message quotes part of the text, so a secret key's message is withheld too.
    LogUtil::LogErrorFormat("[PrefsUtil ReadObject]Key: {0}, Parse Error: {1}", key,
                            IsSecretKey(key) ? kRedacted : error);
}

bool PrefsUtil::HasKey(std::string_view key) {
    return PlayerPrefs::HasKey(std::string(key));
}

void PrefsUtil::DeleteKey(std::string_view key) {
    std::string k(key);
    if (PlayerPrefs::HasKey(k)) PlayerPrefs::DeleteKey(k);
}

// Takes no key filter and, like HasKey and DeleteKey, writes no log line here.
void PrefsUtil::DeleteAll() {
    PlayerPrefs::DeleteAll();
}

}  // namespace pelorim
