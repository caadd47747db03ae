// The start-up pop-up chain and the session helpers' set-up. When the save record is loaded the
// session helpers are initialised; when the lobby is entered the invitation task takes the
// account's invite count; the chain (started by CtrlMsg InitChainContinue) shows, one at a time and
// each only when it applies, the daily check-in, the long-offline return, one offer (VIP or the
// referral code) and the second start of the day, each waiting for CtrlMsg ReferralCodeDone.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/action_sequence.h"
#include "framework/ui/base_ctrl.h"

namespace pelorim {

// What the start-up controllers ask of the session helpers (check-in rules, invitations, task
// counters). Unless other answers are installed (tests do), the lobby's session helpers answer
// (SessionStartUpAnswers); the base class's own answers ask nothing: the check-in counts as
// settled, the player as not invited, and task counters are left as they are.
class StartUpSessionHelpers {
  public:
    virtual ~StartUpSessionHelpers() = default;
    // CheckInHelper, InviteHelper and TaskProgressHelper set up, in that order.
    virtual void Init() {}
    virtual bool IsCheckInSettled() { return true; }
    virtual bool IsInvited() { return false; }
    virtual void SetTaskMax(const std::string& key, int32_t count) {}
    virtual void AddTask(const std::string& key, int32_t count) {}

    // The helpers in use for the current engine.
    static StartUpSessionHelpers& Current();
    static void Install(std::shared_ptr<StartUpSessionHelpers> helpers);
};

class CommonInitCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "CommonInitCtrl";

    // Builds and runs a new chain; the start count goes up by one first.
    void StartChain(const std::any& arg = {});
    // Finishes the step that waits, which starts the next one.
    void ContinueChain(const std::any& arg = {});
    void InitHelpers(const std::any& arg = {});
    void OnInviteCount(const std::any& arg);
    void OnEnterLobby(const std::any& arg = {});

    bool IsWaiting() const { return waiting_ != nullptr; }

  protected:
    void OnInit() override {}
    void OnDispose() override;
    void AddListener() override;

  private:
    enum class Offer { Vip, ReferralCode };
    Offer ChooseOffer(int32_t startCount);
    // A step that asks for its pop-up and waits when `shows` answers true, else finishes at once.
    void AddPopUpStep(ActionSequence& chain, bool on, std::function<bool()> shows,
                      uint32_t popUpId);

    std::unique_ptr<ActionSequence> chain_;
    std::shared_ptr<SequenceStep> waiting_;
};

}  // namespace pelorim
