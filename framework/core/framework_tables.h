// The framework's small static tables: launch switches, stored-preference keys, UI layer names,
// engine layers, audio names, animator states, far-away positions, vectors and platform names.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/math.h"
#include "framework/core/stored_keys.h"

namespace pelorim {

// Launch switches read by the launcher's first step.
struct AssistSettingsTable {
    bool EnableLog = true;
    bool ShowLogViewer = true;
    int LogViewerCircles = 10;
};
AssistSettingsTable& AssistSettings();

// Stored-preference keys of the framework under their table names. The texts are spelled once,
// in StoredKeys; these names only point at them.
struct PrefsKeys {
    static constexpr const char* ApplicationIsHDMode = StoredKeys::Application_isHDMode.data();
    static constexpr const char* ApplicationIsHFRMode = StoredKeys::Application_isHFRMode.data();
    static constexpr const char* VersionUpdateMgrBeforeInstallCode =
        StoredKeys::VersionUpdateMgr_beforeInstallCode.data();
    static constexpr const char* AudioMgrIsOpenBGM = StoredKeys::AudioMgr_isOpenBGM.data();
    static constexpr const char* AudioMgrIsOpenEffect = StoredKeys::AudioMgr_isOpenEffect.data();
    static constexpr const char* ChannelNewAidTest = StoredKeys::Channel_newAidTest.data();
    static constexpr const char* RedDotDispatcherBeforeRedDotRecords =
        StoredKeys::RedDotDispatcher_beforeRedDotRecords.data();
    static constexpr const char* CommonIsOpenVibration = StoredKeys::Common_isOpenVibration.data();
    static constexpr const char* LoginCtrlWssServerConfigLocalHash =
        StoredKeys::LoginCtrl_wssServerConfigLocalHash.data();
};

// The eleven UI layers, in order.
struct UILayerNames {
    static constexpr const char* Background = "Background";
    static constexpr const char* Bottom = "Bottom";
    static constexpr const char* Normal = "Normal";
    static constexpr const char* Top = "Top";
    static constexpr const char* FullScreen = "FullScreen";
    static constexpr const char* Popup = "Popup";
    static constexpr const char* Highest = "Highest";
    static constexpr const char* Animation = "Animation";
    static constexpr const char* Tips = "Tips";
    static constexpr const char* Loading = "Loading";
    static constexpr const char* System = "System";
    static constexpr std::array<const char*, 11> All = {Background, Bottom,  Normal,  Top,
                                                        FullScreen, Popup,   Highest, Animation,
                                                        Tips,       Loading, System};
};

// Engine layer numbers looked up by name at first use (-1 for a name that names no layer).
struct LayerIds {
    static int Everything();
    static int Default();
    static int UI();
};

struct SortingLayerNames {
    static constexpr const char* Default = "Default";
    static constexpr const char* UI = "UI";
};

struct AudioNames {
    static constexpr const char* ButtonDefault = "ui_ButtonDefault";
    static constexpr const char* BgmMainScene = "bgm_MainScene";
    static constexpr const char* BgmLobbyScene = "bgm_LobbyScene";
    static constexpr const char* BgmGamePlayScene = "bgm_GamePlayScene";
};

// Animator state names and their engine hashes.
struct AnimHashes {
    static constexpr const char* IdleName = "Idle";
    static constexpr const char* MoveName = "Move";
    static constexpr const char* AtkName = "Atk";
    static constexpr const char* SkillName = "Skill";
    static constexpr const char* DizzyName = "Dizzy";
    static constexpr const char* RiseName = "Rise";
    static int Idle();
    static int Move();
    static int Atk();
    static int Skill();
    static int Dizzy();
    static int Rise();
};

struct WorldConst {
    static constexpr engine::Vector3 FarPosition{100, 100, 0};
    // Where the UI root "[UI]" is placed.
    static constexpr engine::Vector3 FartherPosition{10000, 10000, 0};
};

struct VectorConst {
    static constexpr engine::Vector3 Zero{0, 0, 0};
    static constexpr engine::Vector3 One{1, 1, 1};
    static constexpr engine::Vector3 OneHundred{100, 100, 100};
    static constexpr engine::Vector3 Half{0.5f, 0.5f, 0.5f};
    static constexpr engine::Vector3 Mirror{-1, 1, 1};
};

struct PlatformNames {
    static constexpr const char* Base = "Base";
    static constexpr const char* Windows = "Windows";
    static constexpr const char* Android = "Android";
    static constexpr const char* iOS = "iOS";
    // The publisher channel's name.
    static constexpr const char* Talvero = "Talvero";
};

}  // namespace pelorim
