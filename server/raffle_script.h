// The local game server's raffle: the price tiers, each account's tickets, video tickets, won
// diamonds and the draw history, with the diamonds charged and paid on the account's credit.
//
// C2S_common_raffle_extra_info answers the account's state; C2S_common_raffle_history the draw
// history; C2S_common_raffle_pool_buy_ticket (`price_type`, a tier's index) charges the tier's
// price and adds its tickets; C2S_common_raffle_pool_free_ticket (`ad` true) adds one ticket while
// video tickets are left and the wait since the last one has passed; C2S_get_common_raffle_reward
// pays the won diamonds once. A buy or claim that changes the balance names the new balance in
// its reply's "credit". Refused with an "err": an unknown tier, a price above
// the balance, a free ticket without a video, none left or too early, and requests of a
// connection that has not logged in. Each account's raffle state is kept in the server's database
// (table "raffle"); a reply to a change goes out once it is committed, else it is refused with
// "not saved". Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/json_record.h"
#include "server/credit_script.h"
#include "server/game_server.h"
#include "server/keyed_table.h"

namespace pelorim::server {

class RaffleBook {
  public:
    static constexpr const char* kNotLoggedIn = "not logged in";
    static constexpr const char* kNoSuchTier = "no such price tier";
    static constexpr const char* kNoVideo = "no video watched";
    static constexpr const char* kNoFreeTicket = "no free ticket now";

    struct Tier {
        int32_t price = 0;
        int32_t tickets = 0;
    };
    struct Answer {
        std::string err;  // empty: accepted
        json::Json data = json::Json::object();
        bool creditChanged = false;
        CreditLedger::Verdict credit;
    };

    // `now` gives the server's Unix seconds (the system clock when empty).
    RaffleBook(std::shared_ptr<CreditLedger> credits, std::function<int64_t()> now = {});
    RaffleBook(const RaffleBook&) = delete;
    RaffleBook& operator=(const RaffleBook&) = delete;

    // The tiers and the video wait, as the login reply's configuration gives them to the client.
    void SetShop(std::vector<Tier> tiers, int32_t adWaitMinutes, int32_t adTicketsPerAccount);
    // Diamonds an account has won and may claim.
    void SetWonCredit(const std::string& uid, int32_t credit);
    void SetReveal(const std::string& uid, int64_t revealTime, json::Json probability);
    void SetHistory(json::Json history);
    int32_t Tickets(const std::string& uid) const;

    Answer ExtraInfo(int session);
    Answer History(int session);
    Answer Buy(int session, const json::Json& data);
    Answer FreeTicket(int session, const json::Json& data);
    Answer Reward(int session);
    // The changes (first and last ticket) the connection's last request made; none when it
    // made none. Taken once.
    std::pair<LedgerStore::Ticket, LedgerStore::Ticket> TakeChanges(int session);
    const std::shared_ptr<LedgerStore>& Store() const { return credits_->Store(); }

  private:
    struct Account {
        int32_t tickets = 0;
        int32_t wonCredit = 0;
        int64_t lastAdBuyTime = 0;
        int32_t adLefts = 0;
        int64_t revealTime = 0;
        json::Json probability = {{"reward1", 0.0}, {"reward2", 0.0}, {"reward3", 0.0}};
        std::vector<int32_t> buyCounts;
    };
    Account& AccountOf(const std::string& uid);
    // Queues the account's state (mutex_ held), noted as a change of `session` when given.
    void Save(const std::string& uid, int session = 0, LedgerStore::Ticket first = 0);
    void Restore(const std::string& uid, const json::Json& stored);

    std::shared_ptr<CreditLedger> credits_;
    std::function<int64_t()> now_;
    mutable std::mutex mutex_;
    std::vector<Tier> tiers_;
    int32_t adWaitMinutes_ = 0;
    int32_t adTickets_ = 0;
    json::Json history_ = json::Json::array();
    std::map<std::string, Account> accounts_;
    std::map<int, std::pair<LedgerStore::Ticket, LedgerStore::Ticket>> changes_;
    // Last: it waits for its queued changes before the members above go.
    KeyedTable table_;
};

namespace RaffleScript {
Handler ExtraInfo(std::shared_ptr<RaffleBook> book);
Handler History(std::shared_ptr<RaffleBook> book);
Handler Buy(std::shared_ptr<RaffleBook> book);
Handler FreeTicket(std::shared_ptr<RaffleBook> book);
Handler Reward(std::shared_ptr<RaffleBook> book);

template <class Server>
void Install(Server& server, std::shared_ptr<RaffleBook> book) {
    server.On("C2S_common_raffle_extra_info", ExtraInfo(book));
    server.On("C2S_common_raffle_history", History(book));
    server.On("C2S_common_raffle_pool_buy_ticket", Buy(book));
    server.On("C2S_common_raffle_pool_free_ticket", FreeTicket(book));
    server.On("C2S_get_common_raffle_reward", Reward(book));
}
}  // namespace RaffleScript

}  // namespace pelorim::server
