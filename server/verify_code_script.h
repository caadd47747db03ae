// The local game server's phone verification: a code "sent" to a number (kept here, where a test
// reads it in place of the text message), checked once, and the account's verified number.
//
// C2S_get_verify_code (`phone_number`) answers S2C_get_verify_code with "status" 200 and a new
// six-digit code for that account and number, or 500 for a text that is not "+" and 6 to 15
// digits. C2S_verify_code (`phone_number`, `code`) answers S2C_verify_code with 200 when the code
// is the one sent to that number for that account, and only then sets the account's `mobile`;
// a wrong code, or none sent, answers 500, and five wrong codes void the one sent. A code is used
// once. Requests of a connection that has not logged in are refused with an "err". Safe from any
// thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/json_record.h"
#include "server/game_server.h"
#include "server/keyed_table.h"
#include "server/login_script.h"
#include "server/resident_rows.h"

namespace pelorim::server {

class PhoneBook {
  public:
    static constexpr const char* kNotLoggedIn = "not logged in";
    static constexpr int32_t kOk = 200;
    static constexpr int32_t kFailed = 500;
    static constexpr int kMaxWrongCodes = 5;

    struct Answer {
        std::string err;  // empty: answered with the status
        int32_t status = kFailed;
        // The change's ticket in the store (a code sent, a number verified); 0 when none.
        LedgerStore::Ticket ticket = 0;
    };

    explicit PhoneBook(std::shared_ptr<AccountBook> book);
    PhoneBook(const PhoneBook&) = delete;
    PhoneBook& operator=(const PhoneBook&) = delete;

    Answer SendCode(int session, const json::Json& data);
    Answer Verify(int session, const json::Json& data);
    // The code last sent to that account and number and not yet used, if any.
    std::optional<std::string> SentCode(const std::string& uid, const std::string& number) const;
    // The account's verified number ("" when none).
    std::string Mobile(const std::string& uid) const;
    std::string UidOf(int session) const { return book_->UidOf(session); }
    // The codes and numbers in memory: only those of the accounts the book holds, or with a change
    // of them not yet committed.
    size_t RowsInMemory() const;
    // The reply actions of an answer: `then` once its change is committed, else `orElse`.
    std::vector<ServerAction> Acknowledge(const Answer& answer, std::vector<ServerAction> then,
                                          std::vector<ServerAction> orElse) const {
        return table_.Acknowledge(answer.ticket, std::move(then), std::move(orElse));
    }

  private:
    struct Pending {
        std::string code;
        int wrong = 0;
    };
    // An account's: its verified number ("" when none) and the codes sent, by number.
    struct Phones {
        std::string mobile;
        std::map<std::string, Pending> codes;
    };
    std::shared_ptr<AccountBook> book_;
    mutable std::mutex mutex_;
    std::mt19937 random_;
    // The codes and numbers of the accounts in use, by uid.
    mutable ResidentRows<Phones> phones_;
    // Queues the account's row (mutex_ held).
    LedgerStore::Ticket Save(const std::string& uid, const Phones& phones);
    static Phones Read(const json::Json& stored);
    // An account's codes and number in the database; last, so that it waits for its queued
    // changes before the members above go.
    KeyedTable table_;
};

namespace VerifyCodeScript {
Handler GetVerifyCode(std::shared_ptr<PhoneBook> phones);
Handler VerifyCode(std::shared_ptr<PhoneBook> phones);

template <class Server>
void Install(Server& server, std::shared_ptr<PhoneBook> phones) {
    server.On("C2S_get_verify_code", GetVerifyCode(phones));
    server.On("C2S_verify_code", VerifyCode(phones));
}
}  // namespace VerifyCodeScript

}  // namespace pelorim::server
