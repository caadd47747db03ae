// Bringing the game settings (the configuration tables the server may override) up to date during
// the login, in one of two ways chosen by the connection's frame mode:
// - text mode, `LoginWssConfig`: the request names the hash of the settings held; the reply may
//   carry new settings as Base64 of zlib data, which are stored by hash;
// - binary mode, `LoginObsoleteConfig`: the reply names a URL, and the file is downloaded over
//   HTTPS with one retry and, when both fail, one background attempt 10 s later.
// Either way the login's continuation runs exactly once when the step ends, and the version in use
// is left in AppConst (WssConfigVersionCurrent, WssConfigVersionLoaded) for the parser.
//
// Names that come from the server (a hash, the last segment of a URL) become file names only when
// they are 1 to 64 of [A-Za-z0-9._-] and hold no ".."; anything else is logged and ignored, as are
// settings URLs that are not https. New settings are decoded and checked first, written to a
// temporary file and swapped in, and only then is their hash or URL stored: bad data keeps the
// settings held before. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/net/protocol/proto_messages.gen.h"

namespace pelorim {

class DownloadHandler;

using Continuation = std::function<void()>;

// Whether a text from the server may be used as (part of) a file name.
bool IsSafeFileName(std::string_view name);

class LoginWssConfig {
  public:
    // The hash the request names: the stored one when its file reads back, else the built-in
    // version.
    static void FillConfigHash(proto::C2S_reg_login_data& data);
    static void Sync(const proto::S2C_reg_login& reply, Continuation continuation);
    // The folder holds a file and a hash is stored.
    static bool HasGameSettings();
    // The stored hash's file exists and reads back as JSON.
    static bool CanReadGameSettings();

  private:
    static void StoreZippedSettings(const std::string& hash, const std::string& zip);
};

class LoginObsoleteConfig {
  public:
    static constexpr int32_t maxAttempts = 2;
    static constexpr int32_t kTimeoutSeconds = 5;
    static constexpr int32_t kDelayedTimeoutSeconds = 10;
    static constexpr float kDelayedDownloadSeconds = 10.0f;
    // The largest settings file accepted.
    static constexpr size_t kMaxSettingsBytes = 8u << 20;

    static void Sync(const proto::S2C_reg_login& reply, Continuation continuation);
    static std::string GetLocalUrl();
    static bool HasConfig();
    static bool CanReadConfig();

    // Downloads started in this run (never reset).
    static int32_t Attempts();

    static void Download();
    static void OnDownUpdateConfig(bool isError, const DownloadHandler& handler);
    static void OnDelayedDownload(bool isError, const DownloadHandler& handler);
    // Checks that the bytes decrypt to JSON, swaps them in as the file of `url` and stores the
    // URL; false (nothing changed) for bad data.
    [[nodiscard]] static bool SaveConfig(const std::string& url, const std::string& bytes);

    // The file name of a settings URL: its last segment with every ".json" removed.
    static std::string FileNameOf(const std::string& url);

  private:
    static void Finish();
    static void UseStoredOrBuiltIn();
};

}  // namespace pelorim
