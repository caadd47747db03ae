#include "server/paypal_balance_script.h"

#include <cmath>
#include <utility>

#include "server/request_fields.h"

namespace pelorim::server {

namespace {

using Script::RequestData;

constexpr float kCentTolerance = 0.0005f;

float Number(const json::Json& data, const char* key) {
    return Field::Read<float>(data, key, NAN);
}

bool Same(float a, float b) {
    return std::fabs(a - b) <= kCentTolerance;
}

}  // namespace

SpecCoinLedger::SpecCoinLedger(std::shared_ptr<AccountBook> book)
    : book_(std::move(book)), table_(book_ ? book_->Store() : nullptr, "paypal_balances") {
    table_.Load([this](const std::string& uid, const json::Json& value) { Restore(uid, value); });
}

LedgerStore::Ticket SpecCoinLedger::Save(const std::string& uid, std::function<void()> alsoUndo) {
    json::Json row = {{"balance", BalanceOf(uid)}, {"rewarded", json::Json::array()}};
    if (auto it = rewarded_.find(uid); it != rewarded_.end())
        for (const std::string& name : it->second) row["rewarded"].push_back(name);
    return table_.Put(
        uid, std::move(row),
        [this, alsoUndo = std::move(alsoUndo)](const std::string& key, const json::Json& stored) {
            std::lock_guard lock(mutex_);
            Restore(key, stored);
            if (alsoUndo) alsoUndo();
        });
}

void SpecCoinLedger::Restore(const std::string& uid, const json::Json& stored) {
    balances_.erase(uid);
    rewarded_.erase(uid);
    if (!stored.is_object()) return;
    if (auto balance = stored.find("balance"); balance != stored.end() && balance->is_number())
        balances_[uid] = balance->get<float>();
    if (auto names = stored.find("rewarded"); names != stored.end() && names->is_array())
        for (const json::Json& name : *names)
            if (name.is_string()) rewarded_[uid].insert(name.get<std::string>());
}

void SpecCoinLedger::SetBalance(const std::string& uid, float balance) {
    std::lock_guard lock(mutex_);
    balances_[uid] = balance;
    Save(uid);
}

float SpecCoinLedger::Balance(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    auto it = balances_.find(uid);
    return it == balances_.end() ? startBalance_ : it->second;
}

void SpecCoinLedger::SetStartBalance(float balance) {
    std::lock_guard lock(mutex_);
    startBalance_ = balance;
}

void SpecCoinLedger::SetFastCards(std::vector<FastCardTerms> cards) {
    std::lock_guard lock(mutex_);
    cardsByIndex_.clear();
    for (const FastCardTerms& card : cards) cardsByIndex_[card.index] = card;
}

void SpecCoinLedger::SetOnceSource(const std::string& from, const std::string& rewardName) {
    std::lock_guard lock(mutex_);
    onceSources_[from] = rewardName;
}

float& SpecCoinLedger::BalanceOf(const std::string& uid) {
    return balances_.try_emplace(uid, startBalance_).first->second;
}

SpecCoinLedger::Verdict SpecCoinLedger::Redeem(int session, const json::Json& data) {
    Verdict verdict;
    const std::string uid = book_->UidOf(session);
    const float amount = Number(data, "amount");
    const std::optional<int32_t> item = Field::Optional<int32_t>(data, "item_id");
    verdict.change = std::isnan(amount) ? 0 : -amount;
    std::lock_guard lock(mutex_);
    if (uid.empty()) {
        verdict.err = kNotLoggedIn;
        return verdict;
    }
    float& balance = BalanceOf(uid);
    verdict.balance = balance;
    lastRedeemedCard_.erase(uid);
    if (std::isnan(amount) || amount <= 0 || !std::isfinite(amount) || amount > kMaxAmount) {
        verdict.err = kBadAmount;
    } else if (amount > balance + kCentTolerance) {
        verdict.err = kTooLow;
    } else {
        balance -= amount;
        verdict.balance = balance;
        // A redeem that was not saved owes no difference.
        verdict.ticket = Save(uid, [this, uid, item] {
            if (auto owed = lastRedeemedCard_.find(uid);
                item && owed != lastRedeemedCard_.end() && owed->second == *item)
                lastRedeemedCard_.erase(owed);
        });
        if (item) lastRedeemedCard_[uid] = *item;
    }
    return verdict;
}

std::optional<std::string> SpecCoinLedger::CardSpendRefusal(const std::string& uid,
                                                            const json::Json& data, float change) {
    auto pos = data.find("conf_pos");
    if (pos == data.end() || !pos->is_array() || pos->size() < 2 || !(*pos)[0].is_string() ||
        (*pos)[0].get<std::string>() != "FastCard" || !(*pos)[1].is_number_integer())
        return std::nullopt;
    auto card = cardsByIndex_.find((*pos)[1].get<int32_t>());
    if (card == cardsByIndex_.end()) return std::nullopt;
    const FastCardTerms& terms = card->second;
    if (!terms.isServer) {
        if (Same(change, -terms.value) || Same(change, -terms.freeValue)) return std::nullopt;
        return std::string(kNotTheCardsSpend);
    }
    // The difference after the card's own redeem, once.
    auto owed = lastRedeemedCard_.find(uid);
    const bool follows = owed != lastRedeemedCard_.end() && owed->second == terms.id;
    if (follows) lastRedeemedCard_.erase(owed);
    if (follows && (Same(change, terms.denomination - terms.value) ||
                    Same(change, terms.denomination - terms.freeValue)))
        return std::nullopt;
    return std::string(kNotTheCardsSpend);
}

SpecCoinLedger::Verdict SpecCoinLedger::Update(int session, const json::Json& data) {
    Verdict verdict;
    const std::string uid = book_->UidOf(session);
    const float change = Number(data, "change");
    const std::optional<std::string> from = Field::Optional<std::string>(data, "from");
    verdict.change = std::isnan(change) ? 0 : change;
    std::lock_guard lock(mutex_);
    if (uid.empty()) {
        verdict.err = kNotLoggedIn;
        return verdict;
    }
    float& balance = BalanceOf(uid);
    verdict.balance = balance;
    if (std::isnan(change) || !std::isfinite(change) || std::fabs(change) > kMaxAmount ||
        balance + change > kMaxAmount) {
        verdict.err = kBadAmount;
        return verdict;
    }
    if (change < 0 && -change > balance + kCentTolerance) {
        verdict.err = kTooLow;
        return verdict;
    }
    if (std::optional<std::string> refusal = CardSpendRefusal(uid, data, change)) {
        verdict.err = *refusal;
        return verdict;
    }
    if (from) {
        auto once = onceSources_.find(*from);
        if (once != onceSources_.end() && !rewarded_[uid].insert(once->second).second) {
            verdict.err = kAlreadyRewarded;
            return verdict;
        }
    }
    balance += change;
    verdict.balance = balance;
    verdict.ticket = Save(uid);
    return verdict;
}

namespace SpecCoinScript {

Handler Redeem(std::shared_ptr<SpecCoinLedger> ledger) {
    return [ledger = std::move(ledger)](const ReceivedMessage& m) {
        const SpecCoinLedger::Verdict verdict = ledger->Redeem(m.session, RequestData(m));
        auto reply = [](const std::string& err) {
            return ServerAction::Send(json::Json{
                {"type", "S2C_redeem_spec_coin"}, {"err", err}, {"data", json::Json::object()}}
                                          .dump());
        };
        return ledger->Acknowledge(verdict, {reply(verdict.err)}, {reply(LedgerStore::kNotSaved)});
    };
}

std::vector<ServerAction> Answer(const std::shared_ptr<SpecCoinLedger>& ledger,
                                 const SpecCoinLedger::Verdict& verdict) {
    auto reply = [&verdict](const std::string& err, float balance) {
        return ServerAction::Send(json::Json{{"type", "S2C_update_spec_coin"},
                                             {"err", err},
                                             {"data",
                                              {{"type", "PP"},
                                               {"change", verdict.change},
                                               {"spec_coin", balance},
                                               {"switch_open", false}}}}
                                      .dump());
    };
    return ledger->Acknowledge(verdict, {reply(verdict.err, verdict.balance)},
                               {reply(LedgerStore::kNotSaved, verdict.balance - verdict.change)});
}

Handler Update(std::shared_ptr<SpecCoinLedger> ledger) {
    return [ledger = std::move(ledger)](const ReceivedMessage& m) {
        return Answer(ledger, ledger->Update(m.session, RequestData(m)));
    };
}

Handler WithBalance(std::shared_ptr<SpecCoinLedger> ledger, Handler login) {
    return Script::AmendLogin(
        std::move(login), [ledger = std::move(ledger)](const ReceivedMessage& m, json::Json& data) {
            const std::string uid = ledger->UidOf(m.session);
            if (!uid.empty())
                Script::ObjectAt(data, "basic")["SPEC_COIN"]["PP"] = ledger->Balance(uid);
        });
}

}  // namespace SpecCoinScript

}  // namespace pelorim::server
