// The local game server's gift-card and invitation-reward redeems, kept per account the way the
// production server keeps them: each gift id and each invitation step is paid once per account.
//
// C2S_redeem (`id` the gift id, `redeem_email`, `mobile`) answers S2C_redeem, C2S_redeem_invite
// (`id` the invitation step, `redeem_email`) answers S2C_redeem_invite; "err" is empty on
// acceptance. Refused: a request of a connection that has not logged in, one without a positive
// id or without an address, and a gift id or step the account was already paid. Scripting the
// redeem (refuse with an "err", delay, drop) is done with the handlers of Script around these.
// Addresses are kept with the payouts and never logged. Safe from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/core/json_record.h"
#include "server/game_server.h"
#include "server/keyed_table.h"
#include "server/login_script.h"
#include "server/resident_rows.h"

namespace pelorim::server {

class PayoutBook {
  public:
    enum class Kind { Gift, Invite };

    static constexpr const char* kNotLoggedIn = "not logged in";
    static constexpr const char* kBadRequest = "bad redeem request";
    static constexpr const char* kAlreadyPaid = "already redeemed";

    explicit PayoutBook(std::shared_ptr<AccountBook> book);
    PayoutBook(const PayoutBook&) = delete;
    PayoutBook& operator=(const PayoutBook&) = delete;

    // Empty when the payout was booked, else why it was refused. A booked payout is kept in the
    // server's database; `ticket` (when given) receives its change's ticket.
    std::string Redeem(Kind kind, int session, const json::Json& data,
                       LedgerStore::Ticket* ticket = nullptr);
    // The reply actions of a booking: `then` once it is committed, else `orElse`.
    std::vector<ServerAction> Acknowledge(LedgerStore::Ticket ticket,
                                          std::vector<ServerAction> then,
                                          std::vector<ServerAction> orElse) const {
        return table_.Acknowledge(ticket, std::move(then), std::move(orElse));
    }
    bool IsPaid(const std::string& uid, Kind kind, int32_t id) const;
    // The address a booked payout goes to; empty when none was booked.
    std::string PayoutEmail(const std::string& uid, Kind kind, int32_t id) const;
    std::string UidOf(int session) const { return book_->UidOf(session); }
    // The payouts in memory: only those of the accounts the book holds, or with a change of them
    // not yet committed.
    size_t PayoutsInMemory() const;

  private:
    using Key = std::pair<Kind, int32_t>;
    using Paid = std::map<Key, std::string>;  // an account's: (kind, id) -> address
    Paid Stored(const std::string& uid) const;

    std::shared_ptr<AccountBook> book_;
    mutable std::mutex mutex_;
    // The payouts of the accounts in use, by uid.
    mutable ResidentRows<Paid> paid_;
    // Last: it waits for its queued changes before the members above go.
    KeyedTable table_;
};

namespace PayoutScript {
Handler Gift(std::shared_ptr<PayoutBook> redeems);
Handler Invite(std::shared_ptr<PayoutBook> redeems);

template <class Server>
void Install(Server& server, std::shared_ptr<PayoutBook> redeems) {
    server.On("C2S_redeem", Gift(redeems));
    server.On("C2S_redeem_invite", Invite(redeems));
}
}  // namespace PayoutScript

}  // namespace pelorim::server
