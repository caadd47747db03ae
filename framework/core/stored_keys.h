// Every key the program keeps in the engine's preference store, in one place. A key is the owning
// class, "_" and the field, except where an older name was kept. Kind and default as the reader
// passes it are noted beside each; keys marked "direct" bypass PrefsUtil (and its log). Each text
// is spelled only here: other tables of key names (PrefsKeys) point at these. Every key is a
// string literal, so data() is a terminated text.
#pragma once

#include <string>
#include <string_view>

namespace pelorim::StoredKeys {

// int; written as 1 at the first start when absent (its absence marks a new install).
inline constexpr std::string_view isNewInstall = "isNewInstall";
// bool, default true: high-definition display and high-frame-rate switches.
inline constexpr std::string_view Application_isHDMode = "Application_isHDMode";
inline constexpr std::string_view Application_isHFRMode = "Application_isHFRMode";
// bool, default true: music, sound-effect and vibration switches.
inline constexpr std::string_view AudioMgr_isOpenBGM = "AudioMgr_isOpenBGM";
inline constexpr std::string_view AudioMgr_isOpenEffect = "AudioMgr_isOpenEffect";
inline constexpr std::string_view Common_isOpenVibration = "Common_isOpenVibration";
// object: list of unsigned 32-bit badge ids seen before; absent: nothing restored.
inline constexpr std::string_view RedDotDispatcher_beforeRedDotRecords =
    "RedDotDispatcher_beforeRedDotRecords";
// text: the user id, AES-encrypted and Base64-encoded; written only when absent.
inline constexpr std::string_view LoginCtrl_localUid = "LoginCtrl_localUid";
// text / int, default empty / 0: version name and code of the last run.
inline constexpr std::string_view LoginCtrl_beforeVerName = "LoginCtrl_beforeVerName";
inline constexpr std::string_view LoginCtrl_beforeVerCode = "LoginCtrl_beforeVerCode";
// text, default empty: hashes and address of the cached configuration files.
inline constexpr std::string_view LoginCtrl_operationConfigLocalHash =
    "LoginCtrl_operationConfigLocalHash";
inline constexpr std::string_view LoginCtrl_wssGameConfigLocalHash =
    "LoginCtrl_wssGameConfigLocalHash";
inline constexpr std::string_view LoginCtrl_configLocalUrl = "LoginCtrl_configLocalUrl";
// text; absent: no cached server-settings version.
inline constexpr std::string_view LoginCtrl_wssServerConfigLocalHash =
    "LoginCtrl_wssServerConfigLocalHash";
// text, default empty: install code of the last run, as decimal digits.
inline constexpr std::string_view VersionUpdateMgr_beforeInstallCode =
    "VersionUpdateMgr_beforeInstallCode";
// text, default empty: attribution channel; written only when not empty and not "organic".
inline constexpr std::string_view ChannelMgr_sdkChannel = "ChannelMgr_sdkChannel";
// object: list of order-id texts already delivered; absent: empty list.
inline constexpr std::string_view IAPCtrl_shippedGoodList = "IAPCtrl_shippedGoodList";
// object: map text to text of user statuses / map text to int32 of pending event counts.
inline constexpr std::string_view UserSessionCtrl_status = "UserSessionCtrl_status";
inline constexpr std::string_view UserSessionCtrl_events = "UserSessionCtrl_events";
// text, default empty: a test id made once; read through PrefsUtil, written direct.
inline constexpr std::string_view Channel_newAidTest = "Channel_newAidTest";
// text (JSON), direct: the per-endpoint score table.
inline constexpr std::string_view WSNetProxyMgr_UrlsWeight = "WSNetProxyMgr_UrlsWeight";
// text (JSON), direct: the running board game.
inline constexpr std::string_view PrefsKey_ChessData = "PrefsKey_ChessData";
// int, direct, 1 (on) or 0 (off): the in-game settings dialog's switches.
inline constexpr std::string_view SettingSoundKey = "SettingSoundKey";
inline constexpr std::string_view SettingVibrationKey = "SettingVibrationKey";
// float, defaults 450, 650 and 2: the debug console window.
inline constexpr std::string_view Key_DebuggerConsoleMB_Width = "Key_DebuggerConsoleMB_Width";
inline constexpr std::string_view Key_DebuggerConsoleMB_Height = "Key_DebuggerConsoleMB_Height";
inline constexpr std::string_view Key_DebuggerConsoleMB_WindowScale =
    "Key_DebuggerConsoleMB_WindowScale";
// text (JSON): record of the native-SDK demo scene.
inline constexpr std::string_view DemoPlayerDataSave = "DemoPlayerDataSave";

// object: one model's saved data, "M_" + model name + "_" + user id.
inline std::string ModelKey(std::string_view modelName, std::string_view userId) {
    return "M_" + std::string(modelName) + "_" + std::string(userId);
}

}  // namespace pelorim::StoredKeys
