#include "server/redeem_script.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace pelorim::server {

namespace {

using Script::RequestData;

using Script::Number;
using Script::Text;

// The section's empty value: the record lists are arrays, the two PayPal-balance sections objects.
json::Json EmptySection(const std::string& name) {
    return name == "gifts" || name == "redeem_cashes" ? json::Json::array() : json::Json::object();
}

std::vector<ServerAction> Reply(const char* type, const RedeemBook::Verdict& verdict) {
    json::Json reply = {{"type", type}, {"err", verdict.err}, {"data", verdict.data}};
    return std::vector{ServerAction::Send(reply.dump())};
}

}  // namespace

RedeemBook::RedeemBook(std::shared_ptr<AccountBook> book, std::function<int64_t()> now)
    : book_(std::move(book)), now_(now ? std::move(now) : LoginScript::SystemNow) {}

bool RedeemBook::IsSection(const std::string& name) {
    return name == "gifts" || name == "redeem_cashes" || name == "SPEC_COINs" ||
           name == "SPEC_COIN_records";
}

RedeemBook::Account& RedeemBook::AccountOf(const std::string& uid) {
    auto [it, made] = accounts_.try_emplace(uid);
    if (made) {
        it->second.cash = startCash_;
        it->second.diamonds = startDiamonds_;
    }
    return it->second;
}

const RedeemBook::Account* RedeemBook::Find(const std::string& uid) const {
    auto it = accounts_.find(uid);
    return it == accounts_.end() ? nullptr : &it->second;
}

void RedeemBook::SetStartCash(double dollars) {
    std::lock_guard lock(mutex_);
    startCash_ = dollars;
}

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
}

void RedeemBook::SetDiamonds(const std::string& uid, int32_t diamonds) {
    std::lock_guard lock(mutex_);
    if (credits_)
        credits_->SetBalance(uid, diamonds);
    else
        AccountOf(uid).diamonds = diamonds;
}

double RedeemBook::Cash(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    const Account* account = Find(uid);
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

void RedeemBook::SetDiamondRate(double dollarsPerDiamond) {
    std::lock_guard lock(mutex_);
    diamondRate_ = dollarsPerDiamond;
}

void RedeemBook::SetSection(const std::string& uid, const std::string& name, json::Json value) {
    std::lock_guard lock(mutex_);
    AccountOf(uid).sections[name] = std::move(value);
}

void RedeemBook::AddSpecCoinRecord(const std::string& uid, const std::string& type,
                                   json::Json record) {
    std::lock_guard lock(mutex_);
    json::Json& list = AccountOf(uid).specCoinRecords[type];
    if (!list.is_array()) list = json::Json::array();
    list.push_back(std::move(record));
}

RedeemBook::Verdict RedeemBook::RedeemCash(int session, const json::Json& data) {
    Verdict verdict;
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) {
        verdict.err = kNotLoggedIn;
        return verdict;
    }
    const double amount = Number(data, "amount", NAN);
    std::lock_guard lock(mutex_);
    Account& account = AccountOf(uid);
    if (!std::isfinite(amount) || amount <= 0) {
        verdict.err = kBadAmount;
        return verdict;
    }
    bool offered = false;
    for (double allowed : cashAmounts_) offered |= std::fabs(allowed - amount) <= kCashEpsilon;
    if (!offered) {
        verdict.err = kNotOffered;
        return verdict;
    }
    if (amount > account.cash + kCashEpsilon) {
        verdict.err = kTooLow;
        return verdict;
    }
    account.cash -= amount;
    json::Json& list = account.sections["redeem_cashes"];
    if (!list.is_array()) list = json::Json::array();
    list.push_back({{"time", now_()},
                    {"status", 0},
                    {"diamond", 0},
                    {"USD", amount},
                    {"amount", amount},
                    {"country", Text(data, "country")},
                    {"currency", "$"}});
    return verdict;
}

RedeemBook::Verdict RedeemBook::Credit2Usd(int session, const json::Json& data) {
    Verdict verdict;
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) {
        verdict.err = kNotLoggedIn;
        return verdict;
    }
    auto credit = data.find("credit");
    std::lock_guard lock(mutex_);
    Account& account = AccountOf(uid);
    verdict.data = {{"USD", account.cash}};
    if (credit == data.end() || !credit->is_number_integer() || credit->get<int64_t>() <= 0 ||
        credit->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        verdict.err = kBadAmount;
        return verdict;
    }
    const auto diamonds = static_cast<int32_t>(credit->get<int64_t>());
    if (credits_) {
        if (!credits_->Apply(uid, -int64_t{diamonds}).err.empty()) {
            verdict.err = kNotEnoughDiamonds;
            return verdict;
        }
    } else {
        if (diamonds > account.diamonds) {
            verdict.err = kNotEnoughDiamonds;
            return verdict;
        }
        account.diamonds -= diamonds;
    }
    account.cash += diamonds * diamondRate_;
    verdict.data = {{"USD", account.cash}};
    return verdict;
}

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
    auto fields = data.find("fields");
    if (fields == data.end() || !fields->is_array()) return verdict;
    std::lock_guard lock(mutex_);
    const Account* account = Find(uid);
    for (const json::Json& field : *fields) {
        if (!field.is_string() || !IsSection(field.get<std::string>())) continue;
        const std::string name = field.get<std::string>();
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
        return Reply("S2C_redeem_cash", verdict);
    };
}

Handler Credit2Usd(std::shared_ptr<RedeemBook> book) {
    return [book = std::move(book)](const ReceivedMessage& m) {
        return Reply("S2C_credit2USD", book->Credit2Usd(m.session, RequestData(m)));
    };
}

Handler History(std::shared_ptr<RedeemBook> book) {
    return [book = std::move(book)](const ReceivedMessage& m) {
        return Reply("S2C_redeem_history", book->History(m.session, RequestData(m)));
    };
}

Handler Info(std::shared_ptr<RedeemBook> book, Handler others) {
    return [book = std::move(book), others = std::move(others)](const ReceivedMessage& m) {
        const RedeemBook::Verdict mine = book->Info(m.session, RequestData(m));
        std::vector<ServerAction> actions = others ? others(m) : std::vector<ServerAction>{};
        for (ServerAction& action : actions) {
            if (action.kind != ServerAction::Kind::Send) continue;
            json::Json reply = json::Json::parse(action.json, nullptr, false);
            if (!reply.is_object() || reply.value("type", "") != "S2C_info") continue;
            if (!reply["data"].is_object()) reply["data"] = json::Json::object();
            for (const auto& [name, value] : mine.data.items()) reply["data"][name] = value;
            if (reply.value("err", "").empty() && !mine.err.empty()) reply["err"] = mine.err;
            action.json = reply.dump();
            return actions;
        }
        std::vector<ServerAction> own = Reply("S2C_info", mine);
        actions.insert(actions.end(), own.begin(), own.end());
        return actions;
    };
}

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

}  // namespace RedeemScript

}  // namespace pelorim::server
