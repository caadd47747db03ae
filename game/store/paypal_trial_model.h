// The PayPal trial's state: a one-time first PayPal cash-out of a fixed value, earned by reaching
// a total of valid online time (which the server counts and rewarded videos shorten) and a number
// of invited friends.
//
// `PayPalTrialModel` takes the trial's configuration from the login reply at every game start,
// whether or not the trial's screens are switched on, since the redeem store asks it whether the
// trial's cash-out may be offered. The account state and the friends' details are filled by the
// trial screen's view controller from the server's replies; nothing is saved. `CanRedeem` stays
// false until an account state has arrived: before that every account field is 0, which would
// read as a reached online goal. `PayPalTrialFriendsModel` is the friends list's empty model.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/subscription.h"
#include "framework/net/protocol/proto_records.gen.h"
#include "framework/ui/base_model.h"

namespace pelorim {

// One invited friend, as the server's friends details name them.
struct PayPalTrialFriend {
    std::string uid;
    std::string icon;
    std::string nick;
    int32_t validOnlineTime = 0;
};

class PayPalTrialModel final : public BaseModel {
  public:
    static constexpr const char* Name = "PayPalTrialModel";
    using FriendList = std::vector<std::shared_ptr<const PayPalTrialFriend>>;

    // Copies the login reply's "paypal_trial" configuration; without one the values stay.
    void OnGameStart(const std::any& = {});
    // Takes an account state that arrived at `now` (server seconds).
    void ApplyAccountState(const proto::PayPalTrialInfo& state, int64_t now);
    // Replaces the friends with the entries of a friends-details reply, in their order.
    void SetFriendsFrom(const std::vector<std::optional<proto::FriendInfo>>& result);

    // Not taken yet, the gifts switch on and a positive value.
    bool IsActive() const;
    // 1 once the online goal is reached (less than a second left), else 0.
    int32_t IsTimeUp() const;
    static constexpr int32_t TimeGoal() { return 1; }
    int32_t FriendCount() const;
    // No more videos: no more than the cut-off is left of the online goal.
    bool IsInAdCutoff() const;
    // The trial's cash-out may be offered: an account state arrived, the trial is active and
    // both goals are reached.
    bool CanRedeem() const;
    bool HasAccountState() const { return hasAccountState_; }

    bool GetIsGot() const { return isGot_; }
    void SetIsGot(bool value) { isGot_ = value; }
    double GetFirstRedeemUsd() const { return firstRedeemUsd_; }
    void SetFirstRedeemUsd(double value) { firstRedeemUsd_ = value; }
    int32_t GetRequireFriendsCount() const { return requireFriendsCount_; }
    void SetRequireFriendsCount(int32_t value) { requireFriendsCount_ = value; }
    int32_t GetRequireOnlineSeconds() const { return requireOnlineSeconds_; }
    void SetRequireOnlineSeconds(int32_t value) { requireOnlineSeconds_ = value; }
    int32_t GetValidOnlineSeconds() const { return validOnlineSeconds_; }
    void SetValidOnlineSeconds(int32_t value) { validOnlineSeconds_ = value; }
    int64_t GetTrialEndTime() const { return trialEndTime_; }
    void SetTrialEndTime(int64_t value) { trialEndTime_ = value; }
    int32_t GetTodayAdCount() const { return todayAdCount_; }
    void SetTodayAdCount(int32_t value) { todayAdCount_ = value; }
    int64_t GetNextAdTime() const { return nextAdTime_; }
    void SetNextAdTime(int64_t value) { nextAdTime_ = value; }
    int32_t GetAdCooldownSeconds() const { return adCooldownSeconds_; }
    void SetAdCooldownSeconds(int32_t value) { adCooldownSeconds_ = value; }
    int32_t GetAdDailyLimit() const { return adDailyLimit_; }
    void SetAdDailyLimit(int32_t value) { adDailyLimit_ = value; }
    float GetAdReduceHours() const { return adReduceHours_; }
    void SetAdReduceHours(float value) { adReduceHours_ = value; }
    int32_t GetAdCutoffSeconds() const { return adCutoffSeconds_; }
    void SetAdCutoffSeconds(int32_t value) { adCutoffSeconds_ = value; }
    // None before the first friends-details reply.
    const std::optional<FriendList>& GetFriends() const { return friends_; }
    void SetFriends(std::optional<FriendList> value) { friends_ = std::move(value); }

    // Hours of the configuration as whole seconds, truncated toward zero.
    static int32_t HoursToSeconds(float hours);

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    void AddListener() override;
    void RemoveListener() override { subs_.Clear(); }

  private:
    int64_t Now() const;

    bool isGot_ = false;
    double firstRedeemUsd_ = 0;
    int32_t requireFriendsCount_ = 0;
    int32_t requireOnlineSeconds_ = 0;
    int32_t validOnlineSeconds_ = 0;
    int64_t trialEndTime_ = 0;
    int32_t todayAdCount_ = 0;
    int64_t nextAdTime_ = 0;
    int32_t adCooldownSeconds_ = 0;
    int32_t adDailyLimit_ = 0;
    float adReduceHours_ = 0;
    int32_t adCutoffSeconds_ = 0;
    std::optional<FriendList> friends_;
    bool hasAccountState_ = false;
    SubscriptionList subs_;
};

class PayPalTrialFriendsModel final : public BaseModel {
  public:
    static constexpr const char* Name = "PayPalTrialFriendsModel";

  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

}  // namespace pelorim
