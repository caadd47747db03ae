// The local game server's redeem store, kept per account as the production server keeps it: the
// cash balance (dollars) and the diamonds, the cash amounts a PayPal card may ask for, and the
// account's record lists.
//
// C2S_redeem_cash pays `amount` out of the cash balance (S2C_redeem_cash, "err" empty on
// acceptance) and lists it under "redeem_cashes"; it is refused above the balance and for an
// amount unlike every configured one. C2S_credit2USD turns `credit` diamonds into cash at the gift
// exchange rate the login reply announces ("gifts_credit_exchange_rate", diamonds per gift unit of
// one dollar), so that a gift lot's diamonds credit the lot's dollars (S2C_credit2USD with the new
// `USD`); it is refused, the diamonds kept, above the diamonds, without a rate, and for an amount
// that is not a whole number of gift units. C2S_redeem_history
// answers the account's PayPal-balance cash-outs of its `type`. C2S_info answers the sections
// "gifts", "redeem_cashes", "SPEC_COINs" and "SPEC_COIN_records" among those asked for; its handler
// wraps another one that answers the other sections, and adds its own to that reply, so that
// several section scripts stack on the one message type. Requests of a connection that has not
// logged in are refused with an "err". Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/json_record.h"
#include "server/credit_script.h"
#include "server/game_server.h"
#include "server/keyed_table.h"
#include "server/login_script.h"

namespace pelorim::server {

class RedeemBook {
  public:
    static constexpr const char* kNotLoggedIn = "not logged in";
    static constexpr const char* kBadAmount = "bad amount";
    static constexpr const char* kNotOffered = "amount not offered";
    static constexpr const char* kTooLow = "balance too low";
    static constexpr const char* kNotEnoughDiamonds = "not enough diamonds";
    static constexpr const char* kNoExchangeRate = "no exchange rate";
    static constexpr const char* kNotWholeUnits = "not a whole number of gift units";
    // What one gift unit is worth.
    static constexpr double kDollarsPerGiftUnit = 1.0;
    // Two cash amounts closer than this are the same amount.
    static constexpr double kCashEpsilon = 1e-6;

    struct Verdict {
        std::string err;  // empty: accepted
        json::Json data = json::Json::object();
        // The changes' tickets in the store (first and last); 0 when nothing changed.
        LedgerStore::Ticket first = 0, last = 0;
    };

    // `now` gives the server's Unix seconds (the system clock when empty).
    explicit RedeemBook(std::shared_ptr<AccountBook> book, std::function<int64_t()> now = {});
    RedeemBook(const RedeemBook&) = delete;
    RedeemBook& operator=(const RedeemBook&) = delete;

    // The diamonds are those of `credits` (the ledger of spends and the raffle) from now on, so
    // that a conversion and a spend draw on one balance; without it the store keeps its own.
    void UseCreditLedger(std::shared_ptr<CreditLedger> credits);
    // A new account's balances.
    void SetStartCash(double dollars);
    void SetStartDiamonds(int32_t diamonds);
    void SetCash(const std::string& uid, double dollars);
    void SetDiamonds(const std::string& uid, int32_t diamonds);
    double Cash(const std::string& uid) const;
    int32_t Diamonds(const std::string& uid) const;
    // The amounts a cash redeem may ask for (none: every cash redeem is refused).
    void SetCashAmounts(std::vector<double> amounts);
    // Diamonds per gift unit of a conversion (0: none, every conversion is refused).
    void SetGiftExchangeRate(int32_t diamondsPerUnit);
    int32_t GiftExchangeRate() const;
    // Replaces one of the account's info sections ("gifts", "redeem_cashes", "SPEC_COINs",
    // "SPEC_COIN_records").
    void SetSection(const std::string& uid, const std::string& name, json::Json value);
    void AddSpecCoinRecord(const std::string& uid, const std::string& type, json::Json record);

    Verdict RedeemCash(int session, const json::Json& data);
    Verdict Credit2Usd(int session, const json::Json& data);
    Verdict History(int session, const json::Json& data) const;
    // The account's sections among `fields` ("err" when not logged in).
    Verdict Info(int session, const json::Json& data) const;
    std::string UidOf(int session) const { return book_->UidOf(session); }
    const std::shared_ptr<LedgerStore>& Store() const { return table_.Store(); }
    // The reply actions of a verdict: `then` once its changes are committed, else `orElse`.
    std::vector<ServerAction> Acknowledge(const Verdict& verdict, std::vector<ServerAction> then,
                                          std::vector<ServerAction> orElse) const;

    static bool IsSection(const std::string& name);

  private:
    struct Account {
        double cash = 0;
        int32_t diamonds = 0;
        std::map<std::string, json::Json> sections;
        std::map<std::string, json::Json> specCoinRecords;  // type -> array
    };
    Account& AccountOf(const std::string& uid);
    const Account* Find(const std::string& uid) const;
    // Queues the account's row (mutex_ held).
    LedgerStore::Ticket Save(const std::string& uid);
    void Restore(const std::string& uid, const json::Json& stored);

    std::shared_ptr<AccountBook> book_;
    std::function<int64_t()> now_;
    mutable std::mutex mutex_;
    std::shared_ptr<CreditLedger> credits_;
    double startCash_ = 0;
    int32_t startDiamonds_ = 0;
    int32_t giftExchangeRate_ = 0;
    std::vector<double> cashAmounts_;
    std::map<std::string, Account> accounts_;
    // Last: it waits for its queued changes before the members above go.
    KeyedTable table_;
};

namespace RedeemScript {
Handler RedeemCash(std::shared_ptr<RedeemBook> book);
Handler Credit2Usd(std::shared_ptr<RedeemBook> book);
Handler History(std::shared_ptr<RedeemBook> book);
// Answers the store's sections of a C2S_info and passes the request to `others` (may be empty)
// for the rest; the store's sections go into the S2C_info that `others` answers, or into one of
// its own when `others` answers none.
Handler Info(std::shared_ptr<RedeemBook> book, Handler others = {});
// Wraps a login handler: its accepted reply carries the account's cash in basic.USD and its
// diamonds in basic.credit.
Handler WithBalances(std::shared_ptr<RedeemBook> book, Handler login);
// Wraps a login handler: its accepted reply announces the conversions' rate as
// "gifts_credit_exchange_rate" (none while no rate is set).
Handler WithExchangeRate(std::shared_ptr<RedeemBook> book, Handler login);

template <class Server>
void Install(Server& server, std::shared_ptr<RedeemBook> book, Handler otherInfo = {}) {
    server.On("C2S_redeem_cash", RedeemCash(book));
    server.On("C2S_credit2USD", Credit2Usd(book));
    server.On("C2S_redeem_history", History(book));
    server.On("C2S_info", Info(book, std::move(otherInfo)));
}
}  // namespace RedeemScript

}  // namespace pelorim::server
