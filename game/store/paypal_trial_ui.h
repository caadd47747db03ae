// The PayPal trial's screens: the trial screen (`PayPalTrialUI`, opened by UICtrlMsg 10059) with
// its view controller and the server-message helper it owns, and the friends list
// (`PayPalTrialFriendsUI`, UICtrlMsg 10061) with one `PayPalTrialFriendItem` per friend.
//
// Both view controllers are behind `FeatureSwitches().PayPalTrialOn`: while it is off their Init
// and Dispose do nothing, so they never listen, the screens never open and the model's account
// state is never filled.
//
// The trial screen ("com_paypalTrial" of "CS610_paypalTrial") binds: the page controller (0 the
// video offer, 1 the video cool-down, 2 the online goal reached with friends missing, 3 ready to
// redeem), child 3 the value, child 4 close, child 6 the video button with its label, child 8
// the online goal, child 9 redeem, children 13, 14 and 15 the hours, minutes and seconds of the
// countdown, child 20 the cool-down, child 23 the friends goal, child 25 share and child 30 the
// friends button. While it is open it runs two one-second loops on the shared timer, the
// countdown to the online goal and the video cool-down; both end when it closes.
//
// A disabled button is one that takes no touches (the toolkit stand-in draws no grey look).
// Friends' avatars are asked for only at http or https addresses. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer.h"
#include "framework/core/subscription.h"
#include "framework/core/timer.h"
#include "framework/net/protocol/proto_records.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_item.h"
#include "game/board_ui/board_ui_common.h"
#include "game/shell/feature_switches.h"
#include "game/store/paypal_trial_model.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace trial_ui = CS610_paypalTrial;

class PayPalTrialUICtrl;

// The trial's server messages: the account state asked at game start, the reduce-time request
// of a watched video and the friends' details. Replies with an "err" are dropped here.
class PayPalTrialNet {
  public:
    explicit PayPalTrialNet(PayPalTrialUICtrl* owner) : owner_(owner) {}
    void AddNetListener();
    void RemoveNetListener() { subs_.Clear(); }

    static void SendInfo();
    static void SendReduceTime();
    static void SendFriendsInfo(const std::vector<std::string>& uids);

  private:
    void OnReduceTime(const NetMessage& message);
    void OnInfo(const NetMessage& message);
    void OnFriendInfoRespond(const NetMessage& message);

    PayPalTrialUICtrl* owner_;
    SubscriptionList subs_;
};

class PayPalTrialUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "PayPalTrialUI";
    PayPalTrialUI() : BaseUI(ViewName) {}

    trial_ui::com_paypalTrial* View() const { return view_; }
    void RefreshView();
    void UpdateState();
    void StartCountdown();
    void StopCountdown();
    void StartAdCooldown();
    void StopAdCooldown();
    void OnCountdownTick();
    void OnAdCooldownTick();
    bool CountdownRunning() const { return countdown_ != nullptr; }
    bool AdCooldownRunning() const { return cooldown_ != nullptr; }

    // Whole hours (not wrapped at 24), minutes and seconds, two digits at least, joined by ":";
    // "00:00:00" for a negative count.
    static std::string FormatHms(int64_t seconds);
    // "-" + the hours in their shortest form + "H Time".
    static std::string ReduceLabel(float hours);

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void OnClose() override;
    void ReleaseRefs() override;

  private:
    void SetVideoEnabled(bool on);
    int64_t Now() const;

    trial_ui::com_paypalTrial* view_ = nullptr;
    PayPalTrialModel* model_ = nullptr;
    TimerRecordPtr countdown_;
    TimerRecordPtr cooldown_;
    bool countdownStarted_ = false;
    bool cooldownStarted_ = false;
};

class PayPalTrialUICtrl final
    : public SwitchedViewUICtrl<PayPalTrialUI, &FeatureSwitchesTable::PayPalTrialOn> {
  public:
    static constexpr const char* Name = "PayPalTrialUICtrl";
    static constexpr const char* NoFriendsText = "You haven't invited friends yet.";
    PayPalTrialUICtrl();

    void OnReduceTime(const proto::S2C_paypaltrial_reduce_time_data& data);
    void OnInfo(const proto::S2C_info_data& data);
    void OnFriendInfoRespond(const proto::S2C_friends_info_data& data);
    void OnPayPalTrialInfoUpdate(const proto::S2C_info_data& data);
    void OnInviteInfoUpdate(const proto::S2C_info_data& data);
    void WatchAd();
    void OnAdResult(bool watched);
    void Redeem();
    void Share();
    void ShowFriends();
    void CloseView() { OnCloseUI({}); }

    // The "friends" of the last account info that had an "invite" record.
    const std::optional<std::vector<std::string>>& FriendUids() const { return friendUids_; }
    PayPalTrialModel* Model() const { return model_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void AddNetListener() override;
    void RemoveNetListener() override;
    void OnOpenUI(const std::any& arg) override;

  private:
    PayPalTrialModel* model_ = nullptr;
    std::unique_ptr<PayPalTrialNet> net_;
    std::optional<std::vector<std::string>> friendUids_;
    // Tells a video result that arrives after the controller is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// One friend of the list: the nick, the avatar and a wake-up button.
class PayPalTrialFriendItem final
    : public BaseUIItem<trial_ui::com_friendItem, const PayPalTrialFriend> {
  public:
    void Init() override;
    void Dispose() override;
    void Refresh() override;
    void OnWakeUpClick();
    void OnAvatarLoaded(std::shared_ptr<const engine::Sprite> sprite);
    // The address an avatar was last asked for; empty when none was (or it was refused).
    const std::string& AskedAvatar() const { return askedAvatar_; }

  private:
    struct WakeUpHandler {
        PayPalTrialFriendItem* item;
        void operator()(engine::ui::EventContext&) const { item->OnWakeUpClick(); }
    };
    std::string askedAvatar_;
    // Tells a late avatar download that the item is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class PayPalTrialFriendsUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "PayPalTrialFriendsUI";
    PayPalTrialFriendsUI() : BaseUI(ViewName) {}

    trial_ui::com_paypalTrialFriends* View() const { return view_; }
    void SetUpList();
    void RefreshView();
    void RenderItem(int index, engine::ui::UiObject* entry);
    PayPalTrialFriendItem* ItemOf(engine::ui::UiObject* entry) const;

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    trial_ui::com_paypalTrialFriends* view_ = nullptr;
    PayPalTrialFriendsModel* friendsModel_ = nullptr;
    PayPalTrialModel* model_ = nullptr;
    std::map<engine::ui::UiObject*, std::unique_ptr<PayPalTrialFriendItem>> items_;
};

class PayPalTrialFriendsUICtrl final
    : public SwitchedViewUICtrl<PayPalTrialFriendsUI, &FeatureSwitchesTable::PayPalTrialOn> {
  public:
    static constexpr const char* Name = "PayPalTrialFriendsUICtrl";
    PayPalTrialFriendsUICtrl();
    void CloseView() { OnCloseUI({}); }

  protected:
    void OnInit() override;

  private:
    PayPalTrialFriendsModel* model_ = nullptr;
};

}  // namespace pelorim
