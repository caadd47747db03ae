/*
 * Decides redeems and balance changes for each account and turns the decisions into replies.
 * UseClientTables feeds the card and one-time reward rules that Redeem and Update consult. Both
 * methods resolve the account, take the mutex, run their checks and touch the balance once nothing
 * can refuse any more; Save then queues the account's whole row and the verdict carries its
 * ticket. The handlers give that verdict and two prepared replies to Acknowledge. A failed commit
 * comes back through Restore, which replaces the account's state in memory.
 */
#include "server/paypal_balance_script.h"

#include <cmath>
#include <utility>

#include "server/invite_script.h"
#include "server/request_fields.h"

namespace pelorim::server {

namespace {

using Script::RequestData;

// Sums of cents in floats miss their exact value slightly. Amounts within 0.0005 of each other
// count as equal, which is far less than the 0.01 between two neighbouring cent values.
constexpr float kCentTolerance = 0.0005f;

// The NAN fallback keeps a missing amount apart from a real 0. Redeem and Update test for it
// before they do arithmetic on the balance.
float Number(const json::Json& data, const char* key) {
    return Field::Read<float>(data, key, NAN);
}

// A comparison with NaN is false, so a missing amount matches no card.
bool Same(float a, float b) {
    return std::fabs(a - b) <= kCentTolerance;
}

}  // namespace

SpecCoinLedger::SpecCoinLedger(std::shared_ptr<AccountBook> book)
    : book_(std::move(book)), table_(book_ ? book_->Store() : nullptr, "paypal_balances") {
    // Restore runs without the mutex here, as no other thread can have the object while it is
    // being constructed.
    table_.Load([this](const std::string& uid, const json::Json& value) { Restore(uid, value); });
}

// The row is rebuilt in full from memory, so it must be called after the maps have their new
// values. BalanceOf inserts the start balance for an account without an entry, and saving fixes
// that balance for the account.
LedgerStore::Ticket SpecCoinLedger::Save(const std::string& uid) {
    json::Json row = {{"balance", BalanceOf(uid)}, {"rewarded", json::Json::array()}};
    if (auto it = rewarded_.find(uid); it != rewarded_.end())
        for (const std::string& name : it->second) row["rewarded"].push_back(name);
    if (auto it = owed_.find(uid); it != owed_.end() && !it->second.empty())
        row["owed"] = it->second;
    // The callback locks mutex_ itself, and std::mutex is not recursive, so it must not run inside
    // this call, where the caller still holds the lock.
    return table_.Put(uid, std::move(row),
                      [this](const std::string& key, const json::Json& stored) {
                          std::lock_guard lock(mutex_);
                          Restore(key, stored);
                      });
}

// The three entries are cleared first so that whatever the stored row lacks disappears from memory
// as well. A value that is not an object leaves the account as a new one: start balance, no
// rewards paid, nothing owed.
void SpecCoinLedger::Restore(const std::string& uid, const json::Json& stored) {
    balances_.erase(uid);
    rewarded_.erase(uid);
    owed_.erase(uid);
    if (!stored.is_object()) return;
    if (auto balance = stored.find("balance"); balance != stored.end() && balance->is_number())
        balances_[uid] = balance->get<float>();
    if (auto names = stored.find("rewarded"); names != stored.end() && names->is_array())
        for (const json::Json& name : *names)
            if (name.is_string()) rewarded_[uid].insert(name.get<std::string>());
    if (auto cards = stored.find("owed"); cards != stored.end() && cards->is_array())
        for (const json::Json& card : *cards)
            if (card.is_number_integer()) owed_[uid].push_back(card.get<int32_t>());
}

// The ticket of the save is dropped, so the caller does not learn whether it was committed; after
// a failed commit Restore brings the stored balance back.
void SpecCoinLedger::SetBalance(const std::string& uid, float balance) {
    std::lock_guard lock(mutex_);
    balances_[uid] = balance;
    Save(uid);
}

// An account without an entry reads the current start balance and gets no entry, so a later
// SetStartBalance still applies to it.
float SpecCoinLedger::Balance(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    auto it = balances_.find(uid);
    return it == balances_.end() ? startBalance_ : it->second;
}

void SpecCoinLedger::SetStartBalance(float balance) {
    std::lock_guard lock(mutex_);
    startBalance_ = balance;
}

// Replaces the whole set; of two cards with the same index the later one stays. Owed differences
// are kept by card id and not by index, so they outlive a reload that moves rows.
void SpecCoinLedger::SetFastCards(std::vector<FastCardTerms> cards) {
    std::lock_guard lock(mutex_);
    cardsByIndex_.clear();
    for (const FastCardTerms& card : cards) cardsByIndex_[card.index] = card;
}

// Several sources may name the same reward. It is then paid once across them, because accounts
// record the reward name and not the source.
void SpecCoinLedger::SetOnceSource(const std::string& from, const std::string& rewardName) {
    std::lock_guard lock(mutex_);
    onceSources_[from] = rewardName;
}

// Holds no lock of its own: SetOnceSource and SetFastCards each take the mutex, and holding it
// here would deadlock.
void SpecCoinLedger::UseClientTables(const json::Json& clientTables) {
    // The client names a row by its index in its table ("ExchangeCommon_6_staticValue").
    const json::Json& common = ClientTableRows(clientTables, "ExchangeCommon");
    for (size_t i = 0; i < common.size(); ++i) {
        const std::string key = Field::IfValid<std::string>(common[i], "staticKey").value_or("");
        if (key == "BindPaypal" || key == "BindEmall")
            SetOnceSource("ExchangeCommon_" + std::to_string(i) + "_staticValue", key);
    }
    // A row the server cannot read is left out: a change to it is then checked as any other.
    std::vector<FastCardTerms> cards;
    const json::Json& fast = ClientTableRows(clientTables, "FastCard");
    for (size_t i = 0; i < fast.size(); ++i) {
        const json::Json& row = fast[i];
        const std::optional<int32_t> id = Field::IfValid<int32_t>(row, "id");
        const std::optional<float> denomination = Field::IfValid<float>(row, "CardDenomination");
        const std::optional<float> value = Field::IfValid<float>(row, "CardValue");
        if (!id || !denomination || !value) continue;
        // The index is the row's position in the table, skipped rows included, since conf_pos
        // counts that way. Without a FreeCardValue the card's value stands in, so both amounts
        // that CheckCardSpend accepts become the same.
        cards.push_back({static_cast<int32_t>(i), *id,
                         Field::IfValid<bool>(row, "isServer").value_or(false), *denomination,
                         *value, Field::IfValid<float>(row, "FreeCardValue").value_or(*value)});
    }
    SetFastCards(std::move(cards));
}

// Searches by id because the map is keyed by row index; with duplicate ids the lowest index wins.
// The pointer leads into cardsByIndex_, so it may be used only while the mutex is held.
const SpecCoinLedger::FastCardTerms* SpecCoinLedger::ServerCard(int32_t id) const {
    for (const auto& [index, card] : cardsByIndex_)
        if (card.isServer && card.id == id) return &card;
    return nullptr;
}

// Creates the entry on first use. Redeem and Update call this before their checks, so even a
// refused request pins the start balance in memory for that account.
float& SpecCoinLedger::BalanceOf(const std::string& uid) {
    return balances_.try_emplace(uid, startBalance_).first->second;
}

SpecCoinLedger::Verdict SpecCoinLedger::Redeem(int session, const json::Json& data) {
    Verdict verdict;
    const std::string uid = book_->UidOf(session);
    const float amount = Number(data, "amount");
    const std::optional<int32_t> item = Field::Optional<int32_t>(data, "item_id");
    // The change carries the sign it has on the balance: a redeem of 20 is reported as -20.
    verdict.change = std::isnan(amount) ? 0 : -amount;
    std::lock_guard lock(mutex_);
    if (uid.empty()) {
        verdict.err = kNotLoggedIn;
        return verdict;
    }
    float& balance = BalanceOf(uid);
    verdict.balance = balance;
    // The redeem of a server card at its denomination owes the card's difference.
    const FastCardTerms* card = item ? ServerCard(*item) : nullptr;
    // With denomination 10, value 8 and free value 5, a redeem of 10 owes a later top-up of 2 or
    // 5. If both values equal the denomination there is no difference to pay, and no entry is
    // made.
    const bool owes =
        card && Same(amount, card->denomination) &&
        !(Same(card->value, card->denomination) && Same(card->freeValue, card->denomination));
    // Refusing zero and negative amounts keeps a redeem from raising the balance.
    if (std::isnan(amount) || amount <= 0 || !std::isfinite(amount) || amount > kMaxAmount) {
        verdict.err = kBadAmount;
    } else if (amount > balance + kCentTolerance) {
        // The tolerance lets an account empty itself despite float error: 20 is accepted from a
        // balance of 19.9999.
        verdict.err = kTooLow;
    } else if (owes && owed_[uid].size() >= LedgerStore::kMaxKeysPerAccount) {
        verdict.err = LedgerStore::kTooManyKeys;
    } else {
        balance -= amount;
        verdict.balance = balance;
        // The same id may stand here several times, once for each redeem whose difference is still
        // open.
        if (owes) owed_[uid].push_back(card->id);
        // One row change: a redeem that was not saved owes nothing either.
        verdict.ticket = Save(uid);
    }
    return verdict;
}

// Call with mutex_ held: the returned position in the owed list is valid only until that list
// changes. A conf_pos such as ["FastCard", 3] selects the card of row 3; anything of another
// shape, or an unknown row, returns nullopt and Update goes on with its ordinary checks.
std::optional<SpecCoinLedger::CardSpend> SpecCoinLedger::CheckCardSpend(const std::string& uid,
                                                                        const json::Json& data,
                                                                        float change) const {
    auto pos = data.find("conf_pos");
    if (pos == data.end() || !pos->is_array() || pos->size() < 2 || !(*pos)[0].is_string() ||
        (*pos)[0].get<std::string>() != "FastCard" || !(*pos)[1].is_number_integer())
        return std::nullopt;
    auto card = cardsByIndex_.find((*pos)[1].get<int32_t>());
    if (card == cardsByIndex_.end()) return std::nullopt;
    const FastCardTerms& terms = card->second;
    if (!terms.isServer) {
        // A card that is not a server card is paid for directly: with value 8 and free value 5,
        // changes of -8 and -5 pass and -10 is refused.
        if (Same(change, -terms.value) || Same(change, -terms.freeValue)) return CardSpend{};
        return CardSpend{kNotTheCardsSpend, std::nullopt};
    }
    // The difference of one of the card's redeems, once each.
    if (!Same(change, terms.denomination - terms.value) &&
        !Same(change, terms.denomination - terms.freeValue))
        return CardSpend{kNotTheCardsSpend, std::nullopt};
    auto owed = owed_.find(uid);
    if (owed == owed_.end()) return CardSpend{kNotTheCardsSpend, std::nullopt};
    // Entries with the same id are interchangeable, so the first match will do.
    for (size_t i = 0; i < owed->second.size(); ++i)
        if (owed->second[i] == terms.id) return CardSpend{std::string(), i};
    return CardSpend{kNotTheCardsSpend, std::nullopt};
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
    // Only spends are held against the balance; a top-up has passed its upper limit above.
    if (change < 0 && -change > balance + kCentTolerance) {
        verdict.err = kTooLow;
        return verdict;
    }
    // Has to come before the reward check below, which records the reward as paid: a refusal after
    // that would use up the reward without paying it.
    const std::optional<CardSpend> card = CheckCardSpend(uid, data, change);
    if (card && !card->err.empty()) {
        verdict.err = card->err;
        return verdict;
    }
    if (from) {
        auto once = onceSources_.find(*from);
        // The insert both tests and records: its second member is false when the account already
        // has this reward.
        if (once != onceSources_.end() && !rewarded_[uid].insert(once->second).second) {
            verdict.err = kAlreadyRewarded;
            return verdict;
        }
    }
    balance += change;
    verdict.balance = balance;
    if (card && card->owed) {
        std::vector<int32_t>& owed = owed_[uid];
        // The position found by CheckCardSpend still fits, because the mutex has been held since.
        owed.erase(owed.begin() + static_cast<std::ptrdiff_t>(*card->owed));
        if (owed.empty()) owed_.erase(uid);
    }
    // One row change: a top-up that was not saved leaves the difference owed.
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
        // A refused verdict has ticket 0, as no change was queued for it.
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
    // The fallback takes the change back out: a top-up of 2 that gave 42 is answered with 40 if it
    // was not saved.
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
            // Without an account the login data is left as it is.
            if (!uid.empty())
                Script::ObjectAt(data, "basic")["SPEC_COIN"]["PP"] = ledger->Balance(uid);
        });
}

}  // namespace SpecCoinScript

}  // namespace pelorim::server
