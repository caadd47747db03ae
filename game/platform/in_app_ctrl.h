// Keeps the server's list of purchased one-time items drained: once the lobby has been entered,
// every account-info reply that lists an "iap_" item with a positive count sends a consume
// request for it by product id (no memory of what was sent: each qualifying reply asks again).
// It also starts a purchase through the channel's purchase button with a short poll of the
// store's purchase history: 2, 4, 6, 8 and 10 s after the start, ended early by the server's
// answer to one of these consume requests or a locally confirmed publisher item. The answers to
// the purchase controller's consumes by order id (IAPCtrl, on every account-info merge) share the
// reply type and end nothing here: each reply goes to its own request (pending_replies.h).
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/timer.h"
#include "framework/net/pending_replies.h"
#include "framework/ui/base_ctrl.h"

namespace pelorim {

namespace proto {
struct Basic;
}

class InAppCtrl final : public BaseCtrl {
  public:
    static constexpr float PollSeconds = 2;
    static constexpr int32_t maxPolls = 5;

    static InAppCtrl* Instance();

    // The consume sweep over one basic section. The requests that went out wait for their
    // replies in the controller, when there is one.
    static void ConsumeIAPItems(const proto::Basic* basic);
    void BuyThroughChannel(const std::string& productId);

    bool LobbyEntered() const { return lobbyEntered_; }
    bool IsPolling() const { return pollTimer_ != nullptr; }
    int32_t PollCount() const { return pollCount_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void AddNetListener() override;

  private:
    void OnEnterLobby();
    void PollPurchaseHistory();
    void StopPurchasePoll();

    // The consume requests that wait for their replies; answered ones are dropped as new ones go.
    std::vector<PendingReply> consumes_;
    bool lobbyEntered_ = false;
    TimerRecordPtr pollTimer_;
    int32_t pollCount_ = 0;
    int32_t pollRuns_ = 0;
    float pollStart_ = 0;
};

}  // namespace pelorim
