/*
 * Holds the accounts' balances and record lists in memory and turns redeem requests into replies.
 * A handler in RedeemScript passes its request to the RedeemBook and gets back a Verdict with the
 * error text, the reply's data and the tickets of what changed. The changing methods check first,
 * then alter the account under mutex_ and queue its whole row with Save, so memory runs ahead of
 * the store. Acknowledge bridges that gap by tying a changing reply to those tickets, while reads
 * are answered at once. Diamonds live either in the account or, once UseCreditLedger was called,
 * in the shared ledger, and the code branches on credits_ wherever it touches them.
 */
#include "server/redeem_script.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "server/request_fields.h"

namespace pelorim::server {

namespace {

using Script::RequestData;

using Field::Text;

// The section's empty value: the record lists are arrays, the two PayPal-balance sections objects.
json::Json EmptySection(const std::string& name) {
    return name == "gifts" || name == "redeem_cashes" ? json::Json::array() : json::Json::object();
}

// "err" is present even when empty, and "data" goes out on a refusal too.
std::vector<ServerAction> Reply(const char* type, const RedeemBook::Verdict& verdict) {
    json::Json reply = {{"type", type}, {"err", verdict.err}, {"data", verdict.data}};
    return std::vector{ServerAction::Send(reply.dump())};
}

}  // namespace

// Loads the stored rows before the book can be shared, so this Restore needs no lock. table_ takes
// its store from the member book_, since the parameter has already been moved from.
RedeemBook::RedeemBook(std::shared_ptr<AccountBook> book, std::function<int64_t()> now)
    : book_(std::move(book)),
      now_(now ? std::move(now) : LoginScript::SystemNow),
      table_(book_ ? book_->Store() : nullptr, "redeems") {
    table_.Load([this](const std::string& uid, const json::Json& value) { Restore(uid, value); });
}

// The account must exist already, as at() throws for an unknown uid; callers go through AccountOf
// first. The row is the full account, so one Put covers however many fields the caller changed.
LedgerStore::Ticket RedeemBook::Save(const std::string& uid) {
    const Account& account = accounts_.at(uid);
    json::Json row = {{"cash", account.cash},
                      {"diamonds", account.diamonds},
                      {"sections", json::Json::object()},
                      {"spec_coin_records", json::Json::object()}};
    for (const auto& [name, value] : account.sections) row["sections"][name] = value;
    for (const auto& [type, list] : account.specCoinRecords) row["spec_coin_records"][type] = list;
    // The callback puts the row it is handed back into memory. It locks mutex_ itself, and the
    // caller of Save still holds that non-recursive mutex, so it must not run inside this call.
    return table_.Put(uid, std::move(row),
                      [this](const std::string& key, const json::Json& stored) {
                          std::lock_guard lock(mutex_);
                          Restore(key, stored);
                      });
}

// Replaces the account instead of merging, so nothing of the old state survives. A value that is
// no object leaves the account absent, and its next use begins with the starting balances. A row
// that merely lacks "cash" or "diamonds" gets 0 there, not the starting balance.
void RedeemBook::Restore(const std::string& uid, const json::Json& stored) {
    accounts_.erase(uid);
    if (!stored.is_object()) return;
    Account& account = accounts_[uid];
    account.cash = stored.value("cash", 0.0);
    account.diamonds = stored.value("diamonds", 0);
    if (auto sections = stored.find("sections"); sections != stored.end() && sections->is_object())
        for (const auto& [name, value] : sections->items()) account.sections[name] = value;
    if (auto records = stored.find("spec_coin_records");
        records != stored.end() && records->is_object())
        for (const auto& [type, list] : records->items()) account.specCoinRecords[type] = list;
}

std::vector<ServerAction> RedeemBook::Acknowledge(const Verdict& verdict,
                                                  std::vector<ServerAction> then,
                                                  std::vector<ServerAction> orElse) const {
    // A refused request has last == 0 and waits for nothing: its `then` already carries the
    // refusal. Without a store there is no commit to wait for either.
    if (verdict.last == 0 || !table_.Store()) return then;
    return table_.Store()->Acknowledge(verdict.first, verdict.last, std::move(then),
                                       std::move(orElse));
}

bool RedeemBook::IsSection(const std::string& name) {
    return name == "gifts" || name == "redeem_cashes" || name == "SPEC_COINs" ||
           name == "SPEC_COIN_records";
}

// Needs mutex_ held. The starting balances are copied in when the account is first made, so a
// later SetStartCash or SetStartDiamonds does not reach accounts that exist.
RedeemBook::Account& RedeemBook::AccountOf(const std::string& uid) {
    auto [it, made] = accounts_.try_emplace(uid);
    if (made) {
        it->second.cash = startCash_;
        it->second.diamonds = startDiamonds_;
    }
    return it->second;
}

// Needs mutex_ held. Unlike AccountOf it never creates an account, which lets the const readers
// use it.
const RedeemBook::Account* RedeemBook::Find(const std::string& uid) const {
    auto it = accounts_.find(uid);
    return it == accounts_.end() ? nullptr : &it->second;
}

void RedeemBook::SetStartCash(double dollars) {
    std::lock_guard lock(mutex_);
    startCash_ = dollars;
}

// Account diamonds held so far are not carried over to the ledger; they stay in the account's row
// but are no longer read or spent.
void RedeemBook::UseCreditLedger(std::shared_ptr<CreditLedger> credits) {
    std::lock_guard lock(mutex_);
    credits_ = std::move(credits);
}

void RedeemBook::SetStartDiamonds(int32_t diamonds) {
    std::lock_guard lock(mutex_);
    startDiamonds_ = diamonds;
}

void RedeemBook::SetCash(const std::string& uid, double dollars) {
    std::lock_guard lock(mutex_);
    AccountOf(uid).cash = dollars;
    Save(uid);
}

void RedeemBook::SetDiamonds(const std::string& uid, int32_t diamonds) {
    std::lock_guard lock(mutex_);
    // The ledger is called with mutex_ held, here and in Diamonds and Credit2Usd, so it must not
    // call back into this book on the same thread.
    if (credits_) {
        credits_->SetBalance(uid, diamonds);
    } else {
        AccountOf(uid).diamonds = diamonds;
        Save(uid);
    }
}

double RedeemBook::Cash(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    const Account* account = Find(uid);
    // An account not made yet reports what AccountOf would give it.
    return account ? account->cash : startCash_;
}

int32_t RedeemBook::Diamonds(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    if (credits_) return credits_->Balance(uid);
    const Account* account = Find(uid);
    return account ? account->diamonds : startDiamonds_;
}

void RedeemBook::SetCashAmounts(std::vector<double> amounts) {
    std::lock_guard lock(mutex_);
    cashAmounts_ = std::move(amounts);
}

void RedeemBook::SetGiftExchangeRate(int32_t diamondsPerUnit) {
    std::lock_guard lock(mutex_);
    // A negative rate becomes 0, which Credit2Usd refuses, so the division there never sees one.
    giftExchangeRate_ = std::max(diamondsPerUnit, 0);
}

int32_t RedeemBook::GiftExchangeRate() const {
    std::lock_guard lock(mutex_);
    return giftExchangeRate_;
}

// The name is not checked here: any name is stored and saved, but Info answers only those
// IsSection accepts.
void RedeemBook::SetSection(const std::string& uid, const std::string& name, json::Json value) {
    std::lock_guard lock(mutex_);
    AccountOf(uid).sections[name] = std::move(value);
    Save(uid);
}

void RedeemBook::AddSpecCoinRecord(const std::string& uid, const std::string& type,
                                   json::Json record) {
    std::lock_guard lock(mutex_);
    json::Json& list = AccountOf(uid).specCoinRecords[type];
    // A type seen for the first time is null here and must become an array; a stored value of
    // another kind is replaced by an empty list.
    if (!list.is_array()) list = json::Json::array();
    list.push_back(std::move(record));
    Save(uid);
}

RedeemBook::Verdict RedeemBook::RedeemCash(int session, const json::Json& data) {
    Verdict verdict;
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) {
        verdict.err = kNotLoggedIn;
        return verdict;
    }
    // A missing or invalid amount becomes NAN, which the isfinite test below turns into
    // kBadAmount.
    const double amount = Field::IfValid<double>(data, "amount").value_or(NAN);
    const std::string country = Text(data, "country");
    // The limit counts bytes, not characters. The country is stored in the row, so it is checked
    // before the account is touched.
    if (country.size() > LedgerStore::kMaxNameBytes) {
        verdict.err = LedgerStore::kTooLong;
        return verdict;
    }
    std::lock_guard lock(mutex_);
    Account& account = AccountOf(uid);
    if (!std::isfinite(amount) || amount <= 0) {
        verdict.err = kBadAmount;
        return verdict;
    }
    bool offered = false;
    // Compares with a tolerance because the amounts are doubles: with 10 configured, 10.0000005 is
    // accepted and 10.01 refused. An empty list offers nothing.
    for (double allowed : cashAmounts_) offered |= std::fabs(allowed - amount) <= kCashEpsilon;
    if (!offered) {
        verdict.err = kNotOffered;
        return verdict;
    }
    // The same tolerance keeps rounding in earlier sums from refusing a full cash-out: a balance
    // of 9.9999999 still pays 10.
    if (amount > account.cash + kCashEpsilon) {
        verdict.err = kTooLow;
        return verdict;
    }
    account.cash -= amount;
    // The record goes into the section that Info answers under this name, and the one Save below
    // writes it together with the lowered balance.
    json::Json& list = account.sections["redeem_cashes"];
    if (!list.is_array()) list = json::Json::array();
    list.push_back({{"time", now_()},
                    {"status", 0},
                    {"diamond", 0},
                    {"USD", amount},
                    {"amount", amount},
                    {"country", country},
                    {"currency", "$"}});
    // One row changed, so the range is a single ticket.
    verdict.first = verdict.last = Save(uid);
    return verdict;
}

// Converts in whole gift units. With a rate of 100, 500 diamonds give 500 / 100 = 5 units and add
// 5.0 dollars, while 550 leave a remainder of 50 and are refused.
RedeemBook::Verdict RedeemBook::Credit2Usd(int session, const json::Json& data) {
    Verdict verdict;
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) {
        verdict.err = kNotLoggedIn;
        return verdict;
    }
    const int64_t credit = Field::IfValid<int64_t>(data, "credit").value_or(0);
    std::lock_guard lock(mutex_);
    Account& account = AccountOf(uid);
    // Set before the checks, so a refusal of a logged-in account still tells the client its
    // unchanged cash.
    verdict.data = {{"USD", account.cash}};
    // The upper bound makes the narrowing to int32_t below lossless.
    if (credit <= 0 || credit > std::numeric_limits<int32_t>::max()) {
        verdict.err = kBadAmount;
        return verdict;
    }
    const auto diamonds = static_cast<int32_t>(credit);
    // Refused before anything is spent: the diamonds stay.
    if (giftExchangeRate_ <= 0) {
        verdict.err = kNoExchangeRate;
        return verdict;
    }
    if (diamonds % giftExchangeRate_ != 0) {
        verdict.err = kNotWholeUnits;
        return verdict;
    }
    if (credits_) {
        // The ledger checks and takes the diamonds in one call, so a spend elsewhere cannot slip
        // in between. Whatever its reason for refusing, the client is told kNotEnoughDiamonds, and
        // no cash has been added yet.
        const CreditLedger::Verdict spent = credits_->Apply(uid, -int64_t{diamonds});
        if (!spent.err.empty()) {
            verdict.err = kNotEnoughDiamonds;
            return verdict;
        }
        verdict.first = spent.ticket;
    } else {
        if (diamonds > account.diamonds) {
            verdict.err = kNotEnoughDiamonds;
            return verdict;
        }
        account.diamonds -= diamonds;
    }
    // The integer division is exact, because amounts with a remainder were refused above.
    account.cash += double(diamonds / giftExchangeRate_) * kDollarsPerGiftUnit;
    verdict.data = {{"USD", account.cash}};
    verdict.last = Save(uid);
    // Without a ledger ticket the range shrinks to the row's own. Otherwise it runs from the
    // diamonds' change to the cash's, and the reply depends on both.
    if (verdict.first == 0) verdict.first = verdict.last;
    return verdict;
}

// An account or type without records gets an empty list and no error. These are the lists
// AddSpecCoinRecord fills, kept apart from the sections that Info reads.
RedeemBook::Verdict RedeemBook::History(int session, const json::Json& data) const {
    Verdict verdict;
    const std::string type = Text(data, "type", "PP");
    verdict.data = {{"type", type}, {"records", json::Json::array()}};
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) {
        verdict.err = kNotLoggedIn;
        return verdict;
    }
    std::lock_guard lock(mutex_);
    if (const Account* account = Find(uid)) {
        auto it = account->specCoinRecords.find(type);
        if (it != account->specCoinRecords.end()) verdict.data["records"] = it->second;
    }
    return verdict;
}

RedeemBook::Verdict RedeemBook::Info(int session, const json::Json& data) const {
    Verdict verdict;
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) {
        verdict.err = kNotLoggedIn;
        return verdict;
    }
    const json::Json fields = Field::Array(data, "fields");
    std::lock_guard lock(mutex_);
    const Account* account = Find(uid);
    for (const json::Json& field : fields) {
        // Names of other sections are skipped without an error, since another handler may answer
        // them.
        if (!field.is_string() || !IsSection(field.get<std::string>())) continue;
        const std::string name = field.get<std::string>();
        // A known section with nothing stored is still answered, with its empty value.
        json::Json value = EmptySection(name);
        if (account) {
            auto it = account->sections.find(name);
            if (it != account->sections.end()) value = it->second;
        }
        verdict.data[name] = std::move(value);
    }
    return verdict;
}

namespace RedeemScript {

Handler RedeemCash(std::shared_ptr<RedeemBook> book) {
    return [book = std::move(book)](const ReceivedMessage& m) {
        RedeemBook::Verdict verdict = book->RedeemCash(m.session, RequestData(m));
        // Both replies are built up front, as the outcome of the commit is not known yet. The one
        // for a failed save carries no data, so it shows no balance that did not last.
        RedeemBook::Verdict lost;
        lost.err = LedgerStore::kNotSaved;
        return book->Acknowledge(verdict, Reply("S2C_redeem_cash", verdict),
                                 Reply("S2C_redeem_cash", lost));
    };
}

// The diamonds spent and the cash added are one entry.
Handler Credit2Usd(std::shared_ptr<RedeemBook> book) {
    // Fetched in its own statement because the call below moves `book` into the lambda, and the
    // order in which arguments are evaluated is not fixed.
    std::shared_ptr<LedgerStore> store = book->Store();
    return LedgerStore::InOneEntry(
        std::move(store), [book = std::move(book)](const ReceivedMessage& m) {
            const RedeemBook::Verdict verdict = book->Credit2Usd(m.session, RequestData(m));
            RedeemBook::Verdict lost;
            lost.err = LedgerStore::kNotSaved;
            return book->Acknowledge(verdict, Reply("S2C_credit2USD", verdict),
                                     Reply("S2C_credit2USD", lost));
        });
}

Handler History(std::shared_ptr<RedeemBook> book) {
    return [book = std::move(book)](const ReceivedMessage& m) {
        return Reply("S2C_redeem_history", book->History(m.session, RequestData(m)));
    };
}

// Merges into the first S2C_info that `others` sends and leaves its other actions as they are. On
// a section both answer, the book's value wins.
Handler Info(std::shared_ptr<RedeemBook> book, Handler others) {
    return [book = std::move(book), others = std::move(others)](const ReceivedMessage& m) {
        const RedeemBook::Verdict mine = book->Info(m.session, RequestData(m));
        std::vector<ServerAction> actions = others ? others(m) : std::vector<ServerAction>{};
        for (ServerAction& action : actions) {
            if (action.kind != ServerAction::Kind::Send) continue;
            // Parsing without exceptions yields a discarded value for bad text, which is no object
            // and so is passed over.
            json::Json reply = json::Json::parse(action.json, nullptr, false);
            if (!reply.is_object() || reply.value("type", "") != "S2C_info") continue;
            if (!reply["data"].is_object()) reply["data"] = json::Json::object();
            for (const auto& [name, value] : mine.data.items()) reply["data"][name] = value;
            // An error from `others` is kept; the book's own fills in only when there is none.
            if (reply.value("err", "").empty() && !mine.err.empty()) reply["err"] = mine.err;
            action.json = reply.dump();
            return actions;
        }
        // Reached when `others` is empty or sent no S2C_info: the book's reply is added after
        // whatever actions there are.
        std::vector<ServerAction> own = Reply("S2C_info", mine);
        actions.insert(actions.end(), own.begin(), own.end());
        return actions;
    };
}

// The balances are read after the uid is known, and reading them does not create the account.
// Without a uid the reply stays as it was.
Handler WithBalances(std::shared_ptr<RedeemBook> book, Handler login) {
    return Script::AmendLogin(std::move(login),
                              [book = std::move(book)](const ReceivedMessage& m, json::Json& data) {
                                  const std::string uid = book->UidOf(m.session);
                                  if (uid.empty()) return;
                                  json::Json& basic = Script::ObjectAt(data, "basic");
                                  basic["USD"] = book->Cash(uid);
                                  basic["credit"] = book->Diamonds(uid);
                              });
}

// The rate is read for each login reply, so a later change reaches a client only with its next
// login, while Credit2Usd applies it at once.
Handler WithExchangeRate(std::shared_ptr<RedeemBook> book, Handler login) {
    return Script::AmendLogin(std::move(login),
                              [book = std::move(book)](const ReceivedMessage&, json::Json& data) {
                                  if (const int32_t rate = book->GiftExchangeRate(); rate > 0)
                                      data["gifts_credit_exchange_rate"] = double(rate);
                              });
}

}  // namespace RedeemScript

}  // namespace pelorim::server
