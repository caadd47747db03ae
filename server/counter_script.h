// The local game server's redeem counters and gift-card catalogue, kept per account as the
// production server keeps them.
//
// C2S_get_counter (`name`, `type`) answers S2C_get_counter with the account's count under that
// name; a "daily" counter starts again from 0 on each new UTC day of the server's clock, any other
// type counts for good. C2S_add_counter adds its `cnt` to the count and is not answered (the
// client awaits nothing). C2S_gift_list answers S2C_gift_list with the groups set for its
// `country`: a country set with an empty list, or not set at all, gets an empty `gift_list`.
// Requests of a connection that has not logged in are refused with an "err". Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "framework/core/json_record.h"
#include "server/game_server.h"
#include "server/keyed_table.h"
#include "server/login_script.h"
#include "server/resident_rows.h"

namespace pelorim::server {

class CounterBook {
  public:
    static constexpr const char* kNotLoggedIn = "not logged in";
    static constexpr const char* kBadRequest = "bad counter request";
    static constexpr const char* kDaily = "daily";

    // `now` gives the server's Unix seconds (the system clock when empty).
    explicit CounterBook(std::shared_ptr<AccountBook> book, std::function<int64_t()> now = {});
    CounterBook(const CounterBook&) = delete;
    CounterBook& operator=(const CounterBook&) = delete;

    struct Answer {
        std::string err;  // empty: accepted
        int32_t cnt = 0;
        LedgerStore::Ticket ticket = 0;  // the count's change, 0 when none was queued
    };
    Answer Get(int session, const json::Json& data);
    Answer Add(int session, const json::Json& data);
    // The count as memory holds it, else as the database does.
    int32_t Count(const std::string& uid, const std::string& name, const std::string& type) const;
    // The counts in memory: only those of the accounts the book holds, or with a change of them
    // not yet committed.
    size_t CountsInMemory() const;

    // The groups (each `provider` and `gifts`) offered in a country; an empty array is kept as
    // an empty catalogue.
    void SetGiftList(const std::string& country, json::Json groups);
    json::Json GiftList(const std::string& country) const;
    std::string UidOfSession(int session) const { return book_->UidOf(session); }
    const std::shared_ptr<LedgerStore>& Store() const { return table_.Store(); }

  private:
    struct Entry {
        int64_t day = 0;  // the UTC day a daily count belongs to
        int32_t cnt = 0;
    };
    using Counts = std::map<std::string, Entry>;  // an account's, by name
    Entry& EntryOf(Counts& counts, const std::string& name, const std::string& type);
    Counts Stored(const std::string& uid) const;
    // Queues the count (mutex_ held).
    LedgerStore::Ticket Save(const std::string& uid, const std::string& name, const Entry& entry);

    std::shared_ptr<AccountBook> book_;
    std::function<int64_t()> now_;
    mutable std::mutex mutex_;
    // The counts of the accounts in use, by uid.
    mutable ResidentRows<Counts> counts_;
    std::map<std::string, json::Json> giftLists_;  // country -> groups
    // The counts in the database, by uid and name; last, so that it waits for its queued
    // changes before the members above go.
    KeyedTable table_;
};

namespace CounterScript {
Handler GetCounter(std::shared_ptr<CounterBook> counters);
Handler AddCounter(std::shared_ptr<CounterBook> counters);
Handler GiftList(std::shared_ptr<CounterBook> counters);

template <class Server>
void Install(Server& server, std::shared_ptr<CounterBook> counters) {
    server.On("C2S_get_counter", GetCounter(counters));
    server.On("C2S_add_counter", AddCounter(counters));
    server.On("C2S_gift_list", GiftList(counters));
}
}  // namespace CounterScript

}  // namespace pelorim::server
