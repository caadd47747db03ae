// The local game server's PayPal balances (the currency "PP") and the cash-out requests on them,
// kept the way the production server keeps them: the server is the authority over each account's
// balance.
//
// C2S_redeem_spec_coin pays out `amount` from the balance (S2C_redeem_spec_coin, "err" empty on
// acceptance); C2S_update_spec_coin applies `change` (S2C_update_spec_coin with `change` and the
// new `spec_coin`). Refused: a redeem or a spend above the balance, a request of a connection that
// has not logged in, a one-time reward source (the bind rewards) a second time for one account,
// and a change to a fast card's row that is not the card's own spend. A server card's redeem (its
// id and its denomination) owes the card's difference (denomination less value, or less free
// value: the server does not know the client's free day); a change to that card's row of that
// difference takes one owed difference, whenever it comes, and nothing else does. A refusal names
// the change asked for, so the client can tell which request it answers. Scripting the redeem
// (refuse with an "err", delay, drop) is done with the handlers of Script around these.
// The balances, the one-time rewards paid and the differences owed are kept in the server's
// database (table "paypal_balances", one row per account, so a redeem and the difference it owes
// are one write, as are a top-up and the difference it takes); a reply that acknowledges a change
// goes out once it is committed, and a change whose commit failed is answered with "not saved" and
// the balance as it was, and the row as the database still has it comes back to memory. Safe from
// any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/core/json_record.h"
#include "server/game_server.h"
#include "server/keyed_table.h"
#include "server/login_script.h"

namespace pelorim::server {

class SpecCoinLedger {
  public:
    // What the server knows of a fast card (a row of the FastCard table, by its row index).
    struct FastCardTerms {
        int32_t index = 0;
        int32_t id = 0;
        bool isServer = false;
        float denomination = 0;
        float value = 0;
        float freeValue = 0;
    };
    struct Verdict {
        std::string err;  // empty: accepted
        float change = 0;
        float balance = 0;
        // The change's ticket in the store; 0 when nothing changed or nothing is stored.
        LedgerStore::Ticket ticket = 0;
    };

    static constexpr const char* kNotLoggedIn = "not logged in";
    static constexpr const char* kTooLow = "balance too low";
    static constexpr const char* kBadAmount = "bad amount";
    static constexpr const char* kAlreadyRewarded = "reward already received";
    static constexpr const char* kNotTheCardsSpend = "not the card's spend";
    // The largest change and balance in dollars, far above any real one: a float still holds
    // cents there, and sums of them cannot overflow.
    static constexpr float kMaxAmount = 100000.0f;

    explicit SpecCoinLedger(std::shared_ptr<AccountBook> book);
    SpecCoinLedger(const SpecCoinLedger&) = delete;
    SpecCoinLedger& operator=(const SpecCoinLedger&) = delete;

    void SetBalance(const std::string& uid, float balance);
    float Balance(const std::string& uid) const;
    // A new account's balance.
    void SetStartBalance(float balance);
    void SetFastCards(std::vector<FastCardTerms> cards);
    // A change whose "from" is this text pays the named reward once per account.
    void SetOnceSource(const std::string& from, const std::string& rewardName);
    // The fast cards and the bind rewards of the shipped client tables (ReadClientTables), each
    // row named as the client names it, by its index in its table.
    void UseClientTables(const json::Json& clientTables);

    Verdict Redeem(int session, const json::Json& data);
    Verdict Update(int session, const json::Json& data);
    std::string UidOf(int session) const { return book_->UidOf(session); }
    // The reply actions of a verdict: `then` once its change is committed, else `orElse`.
    std::vector<ServerAction> Acknowledge(const Verdict& verdict, std::vector<ServerAction> then,
                                          std::vector<ServerAction> orElse) const {
        return table_.Acknowledge(verdict.ticket, std::move(then), std::move(orElse));
    }

  private:
    // What a change to a fast card's row is: no card's (nullopt), refused, or accepted; an
    // accepted server card's difference takes the owed entry at `owed`.
    struct CardSpend {
        std::string err;
        std::optional<size_t> owed;
    };
    float& BalanceOf(const std::string& uid);
    // Queues the account's row: balance, rewards paid and differences owed (mutex_ held). When
    // its commit fails, the row as the database has it comes back (Restore).
    LedgerStore::Ticket Save(const std::string& uid);
    void Restore(const std::string& uid, const json::Json& stored);
    std::optional<CardSpend> CheckCardSpend(const std::string& uid, const json::Json& data,
                                            float change) const;
    const FastCardTerms* ServerCard(int32_t id) const;

    std::shared_ptr<AccountBook> book_;
    mutable std::mutex mutex_;
    float startBalance_ = 0;
    std::map<std::string, float> balances_;
    std::map<int32_t, FastCardTerms> cardsByIndex_;
    std::map<std::string, std::string> onceSources_;         // from -> reward name
    std::map<std::string, std::set<std::string>> rewarded_;  // uid -> reward names
    // uid -> the server cards whose differences are owed, one entry per accepted redeem.
    std::map<std::string, std::vector<int32_t>> owed_;
    // Last: it waits for its queued changes before the members above go.
    KeyedTable table_;
};

namespace SpecCoinScript {
Handler Redeem(std::shared_ptr<SpecCoinLedger> ledger);
Handler Update(std::shared_ptr<SpecCoinLedger> ledger);
// The S2C_update_spec_coin reply actions of a verdict of `ledger->Update`.
std::vector<ServerAction> Answer(const std::shared_ptr<SpecCoinLedger>& ledger,
                                 const SpecCoinLedger::Verdict& verdict);
// Wraps a login handler: its accepted reply carries the account's balance in basic.SPEC_COIN.PP.
Handler WithBalance(std::shared_ptr<SpecCoinLedger> ledger, Handler login);

template <class Server>
void Install(Server& server, std::shared_ptr<SpecCoinLedger> ledger) {
    server.On("C2S_redeem_spec_coin", Redeem(ledger));
    server.On("C2S_update_spec_coin", Update(ledger));
}
}  // namespace SpecCoinScript

}  // namespace pelorim::server
