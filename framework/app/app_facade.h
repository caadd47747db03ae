// AppFacade: the static front door of the framework. It holds the application object, the
// current start-up stage and the logged-in user's session, offers restart and quit, reads the
// app configuration, and turns requests about the loading screen, the in-game loading overlay,
// tips, toasts and message boxes into AppMsg messages on AppMsgDispatcher; it draws nothing.
//
// Animated progress: each animated progress call adds one step (AppConst().ProgressAnimStep) to an
// accumulated delay and is dispatched that long after the call, so successive calls arrive one
// step apart in call order; an animated completion adds the completion delay and two steps, and
// when it fires it sets the accumulated delay back to 0. Delays run on TimerUtil's scaled simple
// timer. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "framework/core/session.h"

namespace pelorim {

class ZCApplication;

// The start-up stages; the values are the loading bar's percents.
enum class LaunchStage : int32_t {
    Unstart = -10,
    VersionUpdate = 0,
    AssetsInit = 20,
    PermanentAssetsInit = 25,
    ConnectLogin = 30,
    PreferencesInit = 60,
    ConfigInit = 70,
    PreloadStart = 80,
    ShowScene = 100,
};
// The member's name ("ConnectLogin").
const char* LaunchStageName(LaunchStage stage);

// Argument of AppMsg ShowGameLoadingUIFor: how long to show the overlay and what to call after.
struct DelayedAction {
    float waitTime = 0;
    std::function<void()> action;
};

// Argument of AppMsg ShowMessageBox: a question with a confirm and a cancel button; the box runs
// the action of the button pressed.
struct MessageBoxRequest {
    std::string text;
    std::string confirmText;
    std::string cancelText;
    std::function<void()> onConfirm;
    std::function<void()> onCancel;
};

class AppFacade {
  public:
    // Stores the application object, then runs its Init, then its Enable.
    static void SetApplication(ZCApplication* app);
    static ZCApplication* Application();
    static void Restart();
    static void Quit();

    // The last stage passed to SetLaunchStage (Unstart at first).
    static LaunchStage GetLaunchStage();

    // The app configuration's start-up hooks; an absent one does nothing.
    static void InvokeEnableHook();
    static void InvokeSetupHook();
    static void InvokeLaunchDoneHook();

    // The app configuration, as the framework reads it.
    static const std::string& GetAppName();
    static const std::vector<std::string>& GetWsEndpoints();
    static bool IsWeakNetworkEnabled();

    static const std::shared_ptr<UserSession>& Session();
    static void SetSession(std::shared_ptr<UserSession> session);

    // Loading screen.
    static void ShowLoadingUI();
    // Delayed: 0.5 s later.
    static void HideLoadingUI(bool delayed);
    static void SetLoadingText(const std::string& text);
    // The percent as a boxed int32; when animated, after the accumulated delay.
    static void SetLoadingUIProgress(int32_t percent, bool animated);
    // 100 as a boxed int32; not animated: now, keeping the accumulated delay.
    static void SetLoadingUIProgressComplete(bool animated);
    // Stores the stage, then sends its name as the loading text and its value as the percent.
    static void SetLaunchStage(LaunchStage stage, bool animated);
    static void SetLaunchStageByName(const std::string& name, int32_t percent, bool animated);
    // The accumulated delay of animated progress messages, in seconds.
    static float ProgressAnimDelay();

    // In-game loading overlay, tips, toasts, message boxes.
    static void ShowGameLoadingUI();
    static void ShowGameLoadingUIFor(float seconds, std::function<void()> callback);
    static void HideGameLoadingUI();
    static void ShowTips(const std::string& text);
    static void ShowChannelToast(const std::string& text);
    static void ShowMessageBox(const std::string& text, const std::string& confirmText,
                               const std::string& cancelText, std::function<void()> onConfirm,
                               std::function<void()> onCancel);
};

}  // namespace pelorim
