// The raffle, a draw the game server runs: tickets bought with diamonds in one of the price tiers
// of the server configuration ("shop"), a free ticket after a rewarded video, the history of
// earlier draws and the claim of a won reward. `RaffleCtrl` takes its requests as controller
// messages from whatever raffle screen a build adds and announces the results; `RaffleModel`
// keeps the server's last answers and derives the odds and the free-ticket eligibility.
//
// Each request kind has one pending flag, set when the request went out and cleared by its reply,
// success or "err": a buy, a free ticket or a claim is ignored while one of its kind is on its
// way, and the refresh asks only for what is not already asked for. A new login clears the flags,
// since replies to the old connection never come. A buy whose link dropped before its answer may
// still have been charged: its tier is not bought again for the rest of the run (the other tiers
// are). Main thread only.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "framework/core/action_sequence.h"
#include "framework/core/subscription.h"
#include "framework/net/protocol/proto_records.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"

namespace pelorim {

class RaffleModel final : public BaseModel {
  public:
    static constexpr const char* Name = "RaffleModel";
    static constexpr std::array<float, 3> defaultProbabilities{0.05f, 0.13f, 0.27f};
    static constexpr std::array<const char*, 2> rulesImages{"img_raffleRules1", "img_raffleRules2"};
    static constexpr int32_t freeTicketCount = 1;

    std::optional<proto::S2C_common_raffle_extra_info_data> extraInfo;
    std::optional<proto::S2C_common_raffle_history_data> raffleHistory;

    // An extra info is held and its draw has a reveal time.
    bool IsRevealed() const;
    // The odds shown for tier 0, 1 or 2: the defaults before the reveal, then twice the server's.
    double GetTierProbability(int32_t tier) const;
    // Tier 0 only, with videos left and the configured wait since the last video ticket passed.
    bool CanGetFreeTicket(int32_t tier) const;

  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

class RaffleCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "RaffleCtrl";
    static constexpr const char* NotEnoughDiamonds = "NOT ENOUGH DIAMONDS";
    static constexpr const char* BuyClickEvent = "raffle_buy_ticket_btn_click";

    void Init() override;
    void Dispose() override;

    void StartEntrySequence();
    void FinishEntryStep();
    void BuyTicket(int32_t priceIndex);
    void RequestFreeTicket(bool watchedVideo);
    void RequestReward();
    void RequestInfoAndHistory();
    void RequestExtraInfo();
    void RequestHistory();

    RaffleModel* Model() const { return model_; }
    int32_t SelectedPriceIndex() const { return selectedPriceIndex_; }
    bool ExtraInfoPending() const { return extraInfoPending_; }
    bool HistoryPending() const { return historyPending_; }
    bool BuyPending() const { return buyPending_; }
    bool FreeTicketPending() const { return freeTicketPending_; }
    bool RewardPending() const { return rewardPending_; }
    // A buy of the tier went out and its link dropped before the answer.
    bool IsTierUnanswered(int32_t priceIndex) const {
        return unansweredTiers_.contains(priceIndex);
    }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void RemoveListener() override { subs_.Clear(); }
    void AddNetListener() override;
    void RemoveNetListener() override { netSubs_.Clear(); }

  private:
    void OnExtraInfo(const NetMessage& message);
    void OnHistory(const NetMessage& message);
    void OnBuyTicket(const NetMessage& message);
    void OnFreeTicket(const NetMessage& message);
    void OnReward(const NetMessage& message);
    // On a new login: the replies to the old connection never come.
    void ClearPending();

    RaffleModel* model_ = nullptr;
    bool extraInfoPending_ = false;
    bool historyPending_ = false;
    bool buyPending_ = false;
    bool freeTicketPending_ = false;
    bool rewardPending_ = false;
    int32_t selectedPriceIndex_ = -1;
    // The tier of the buy on its way, while buyPending_.
    int32_t pendingTier_ = -1;
    std::set<int32_t> unansweredTiers_;
    std::unique_ptr<ActionSequence> entrySequence_;
    std::shared_ptr<SequenceStep> entryStep_;
    SubscriptionList subs_;
    SubscriptionList netSubs_;
};

}  // namespace pelorim
