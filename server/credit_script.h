// The local game server's diamond balances (the account's "credit"), kept the way the production
// server keeps them: the server is the authority over each account's balance.
//
// C2S_update_credit applies its `change` (S2C_update_credit with the `change` and the new
// `credit`). Refused with an "err" (the balance unchanged and named in the reply): a spend above
// the balance, a change that is not a whole number or would leave the 32-bit range, and a request
// of a connection that has not logged in. The balances are kept in the server's database (table
// "credits"); a reply that acknowledges a change goes out once it is committed, and a change whose
// commit failed is answered with "not saved" and the balance as it was. Safe from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/json_record.h"
#include "server/game_server.h"
#include "server/keyed_table.h"
#include "server/login_script.h"

namespace pelorim::server {

class CreditLedger {
  public:
    static constexpr const char* kNotLoggedIn = "not logged in";
    static constexpr const char* kTooLow = "not enough diamonds";
    static constexpr const char* kBadChange = "bad credit change";

    struct Verdict {
        std::string err;  // empty: accepted
        int64_t change = 0;
        int32_t credit = 0;
        // The change's ticket in the store; 0 when nothing changed or nothing is stored.
        LedgerStore::Ticket ticket = 0;
    };

    explicit CreditLedger(std::shared_ptr<AccountBook> book);
    CreditLedger(const CreditLedger&) = delete;
    CreditLedger& operator=(const CreditLedger&) = delete;

    void SetStartBalance(int32_t credit);
    void SetBalance(const std::string& uid, int32_t credit);
    int32_t Balance(const std::string& uid) const;
    std::string UidOf(int session) const { return book_->UidOf(session); }

    // A change of the account's balance; a negative one only when the balance covers it.
    Verdict Apply(const std::string& uid, int64_t change);
    Verdict Update(int session, const json::Json& data);
    // The reply actions of a verdict: `then` once its change is committed, else the refusal
    // `orElse` gives.
    std::vector<ServerAction> Acknowledge(const Verdict& verdict, std::vector<ServerAction> then,
                                          std::vector<ServerAction> orElse) const;

    // The database the balances are kept in; null when in memory only.
    const std::shared_ptr<LedgerStore>& Store() const { return table_.Store(); }

  private:
    LedgerStore::Ticket Save(const std::string& uid, int32_t credit);

    std::shared_ptr<AccountBook> book_;
    mutable std::mutex mutex_;
    int32_t startBalance_ = 0;
    std::unordered_map<std::string, int32_t> balances_;
    // Last: it waits for its queued changes before the members above go.
    KeyedTable table_;
};

namespace CreditScript {
// The S2C_update_credit of a verdict.
std::string Reply(const CreditLedger::Verdict& verdict);
// The S2C_update_credit of an accepted verdict whose change was not saved: the balance before.
std::string NotSavedReply(const CreditLedger::Verdict& verdict);
Handler Update(std::shared_ptr<CreditLedger> ledger);
// Wraps a login handler: its accepted reply carries the account's balance in basic.credit.
Handler WithCredit(std::shared_ptr<CreditLedger> ledger, Handler login);

template <class Server>
void Install(Server& server, std::shared_ptr<CreditLedger> ledger) {
    server.On("C2S_update_credit", Update(std::move(ledger)));
}
}  // namespace CreditScript

}  // namespace pelorim::server
