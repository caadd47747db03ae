// The three-day PayPal track: a one-time cash-out of the whole PayPal balance offered to every
// player. From the first time the lobby shows, a countdown runs for the track's open time; the
// player binds an account meanwhile and, where the track asks for it, reaches a target balance;
// then the balance may be cashed out once, and the day card runs through the large card's states.
//
// `Exchange_dayCtrl` holds the track's rules and decides which of its screens opens;
// `Exchange_dayModel` only holds the save record. The state lives in the save record and reaches
// the server with it: the track sends no message of its own. Main thread only.
#pragma once

#include <any>
#include <cstdint>

#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"

namespace pelorim {

class PreferencesMgr;

class Exchange_dayModel final : public BaseModel {
  public:
    static constexpr const char* Name = "Exchange_dayModel";
    PreferencesMgr* Prefs() const { return prefs_; }

  protected:
    void OnInit() override;
    void OnDispose() override { prefs_ = nullptr; }

  private:
    PreferencesMgr* prefs_ = nullptr;
};

class Exchange_dayCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "Exchange_dayCtrl";
    static constexpr int64_t DaySeconds = 86400;
    static constexpr int32_t DebugOpenSeconds = 60;

    // Set from init to dispose.
    static Exchange_dayCtrl* Instance();

    // The track's open time: 60 s in the Debug build type, else the configured one.
    int32_t GetOpenSeconds() const;
    // Seconds until the cash-out opens, never below 0. The first call starts the countdown.
    int64_t GetSecondsUntilOpen();
    // The open time in whole days, rounded up.
    int32_t GetDaysShown() const;
    // The target balance was reached once, or the balance reaches it now.
    bool IsConditionMet() const;
    bool HasBoundAccount() const;
    // The gifts switch is off, the track is switched off, or the cash-out was taken.
    bool IsDayTrackClosed() const;
    // No day card runs: the track is off, the card has ended, or its state is None.
    bool IsDayCardIdle() const;

    // The resets of every login's first lobby: a new user's flags, the lucky number drawn once,
    // a switched-off track closed, the condition checked.
    void ApplyLoginResets(const std::any& = {});
    // Marks the condition met once the balance reaches the target; it stays met.
    void CheckCondition(const std::any& = {});
    void OpenDayTrackIfOpen(const std::any& = {});
    // Opens the screen the track is at: condition, countdown or confirm.
    void OpenDayScreen(const std::any& = {});

    Exchange_dayModel* Model() const { return model_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    Exchange_dayModel* model_ = nullptr;
};

}  // namespace pelorim
