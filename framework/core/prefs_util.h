// PrefsUtil: the framework's front over the engine's preference store. It fixes how values are
// encoded (booleans as 1 for true and 2 for false, objects as compact JSON from JsonUtil) and
// writes every read and write to the log while logging is on. Values under keys that hold ids or
// tokens are logged as "***". Main thread only. The key table is in stored_keys.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/json_util.h"
#include "framework/core/log_util.h"

namespace pelorim {

class PrefsUtil {
  public:
    static constexpr int kTrue = 1;
    static constexpr int kFalse = 2;
    static constexpr std::string_view kRedacted = "***";

    static void WriteInt(std::string_view key, int32_t value);
    static void WriteBool(std::string_view key, bool value);
    static void WriteString(std::string_view key, std::string_view value);
    template <class T>
    static void WriteObject(std::string_view key, const T& value) {
        WriteObjectText(key, JsonUtil::ToJson(value));
    }

    // Logs the value read, or the default when the key is absent.
    static int32_t ReadInt(std::string_view key, int32_t defaultValue);
    // Only a stored 1 reads as true. An absent key gives the default and logs nothing.
    static bool ReadBool(std::string_view key, bool defaultValue);
    // The empty text when the key is absent.
    static std::string ReadString(std::string_view key);
    // No value when the key is absent, holds the empty text, or holds text that is not JSON of
    // type T (that last case is logged as an error and the stored text is left as it is).
    template <class T>
    [[nodiscard]] static std::optional<T> ReadObject(std::string_view key) {
        std::optional<std::string> text = ReadObjectText(key);
        if (!text) return std::nullopt;
        try {
            return JsonUtil::FromJson<T>(*text);
        } catch (const JsonError& e) {
            LogParseError(key, e.what());
            return std::nullopt;
        }
    }

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Keys whose values are not written to the log: a last name part ending in "uid" or
    // containing "token", in any letter case ("LoginCtrl_localUid", "X_pushToken").
    static bool IsSecretKey(std::string_view key);

  private:
    static void WriteObjectText(std::string_view key, const std::string& json);
    [[nodiscard]] static std::optional<std::string> ReadObjectText(std::string_view key);
    static void LogParseError(std::string_view key, std::string_view error);
};

}  // namespace pelorim
