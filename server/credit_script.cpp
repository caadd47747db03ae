/*
 * Holds the credit balance of each account in memory and writes changes through to a table. Update
 * checks a client's request and passes it to Apply, which decides under mutex_ and returns a
 * verdict with the balance and the ticket of the queued write. The handler builds both the
 * accepted and the "not saved" reply from that verdict, and Acknowledge picks one by the outcome
 * of the ticket. WithCredit adds the balance to the login reply.
 */
#include "server/credit_script.h"

#include <limits>
#include <utility>
#include <vector>

#include "server/request_fields.h"

namespace pelorim::server {

CreditLedger::CreditLedger(std::shared_ptr<AccountBook> book)
    : book_(std::move(book)), table_(book_ ? book_->Store() : nullptr, "credits") {
    // A row without a whole-number credit is skipped, so its account reads as the start balance.
    table_.Load([this](const std::string& uid, const json::Json& value) {
        if (value.is_object() && value.value("credit", json::Json()).is_number_integer())
            balances_[uid] = value["credit"].get<int32_t>();
    });
}

// Called with mutex_ held, which keeps the queued writes in the order of the changes. The callback
// locks mutex_ itself and must therefore run later, not within Put. It restores the stored
// balance, or drops the entry so that the start balance applies again.
LedgerStore::Ticket CreditLedger::Save(const std::string& uid, int32_t credit) {
    return table_.Put(
        uid, json::Json{{"credit", credit}},
        [this](const std::string& key, const json::Json& stored) {
            std::lock_guard lock(mutex_);
            if (stored.is_object() && stored.value("credit", json::Json()).is_number_integer())
                balances_[key] = stored["credit"].get<int32_t>();
            else
                balances_.erase(key);
        });
}

std::vector<ServerAction> CreditLedger::Acknowledge(const Verdict& verdict,
                                                    std::vector<ServerAction> then,
                                                    std::vector<ServerAction> orElse) const {
    return table_.Acknowledge(verdict.ticket, std::move(then), std::move(orElse));
}

void CreditLedger::SetStartBalance(int32_t credit) {
    std::lock_guard lock(mutex_);
    startBalance_ = credit;
}

// Sets the value without the checks of Apply, so it can also make a balance negative. The ticket
// is dropped: the caller cannot wait for the commit.
void CreditLedger::SetBalance(const std::string& uid, int32_t credit) {
    std::lock_guard lock(mutex_);
    balances_[uid] = credit;
    Save(uid, credit);
}

int32_t CreditLedger::Balance(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    auto it = balances_.find(uid);
    return it == balances_.end() ? startBalance_ : it->second;
}

CreditLedger::Verdict CreditLedger::Apply(const std::string& uid, int64_t change) {
    Verdict verdict;
    verdict.change = change;
    if (uid.empty()) {
        verdict.err = kNotLoggedIn;
        return verdict;
    }
    std::lock_guard lock(mutex_);
    // An account seen for the first time gets its start balance fixed here, even if the change is
    // then refused; a later SetStartBalance no longer reaches it.
    int32_t& balance = balances_.try_emplace(uid, startBalance_).first->second;
    verdict.credit = balance;
    // Worked out in 64 bits, so that 2,147,483,600 + 100 is seen to pass the 32-bit maximum
    // instead of wrapping.
    const int64_t next = int64_t{balance} + change;
    // Only a spend can be too low: on a balance of -50 a change of 20 is accepted and leaves -30.
    if (change < 0 && next < 0) {
        verdict.err = kTooLow;
    } else if (next > std::numeric_limits<int32_t>::max()) {
        verdict.err = kBadChange;
    } else {
        balance = static_cast<int32_t>(next);
        verdict.credit = balance;
        // A change of 0 is accepted with ticket 0, as there is nothing to store.
        if (change != 0) verdict.ticket = Save(uid, balance);
    }
    return verdict;
}

CreditLedger::Verdict CreditLedger::Update(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    const std::optional<int64_t> change = Field::IfValid<int64_t>(data, "change");
    // Changes far outside 32 bits are refused rather than wrapped.
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    // The limits are symmetric, so -2,147,483,648 is refused too. A refusal here leaves the
    // verdict's change at 0 and, with a login, names the present balance.
    if (uid.empty() || !change || *change > kLimit || *change < -kLimit) {
        Verdict verdict;
        verdict.err = uid.empty() ? kNotLoggedIn : kBadChange;
        if (!uid.empty()) verdict.credit = Balance(uid);
        return verdict;
    }
    return Apply(uid, *change);
}

namespace CreditScript {

std::string Reply(const CreditLedger::Verdict& verdict) {
    json::Json reply = {{"type", "S2C_update_credit"},
                        {"err", verdict.err},
                        {"data", {{"change", verdict.change}, {"credit", verdict.credit}}}};
    return reply.dump();
}

std::string NotSavedReply(const CreditLedger::Verdict& verdict) {
    CreditLedger::Verdict before = verdict;
    before.err = LedgerStore::kNotSaved;
    // Takes the change back out: a change of -30 that left 70 gives 100. This holds for an
    // accepted verdict, whose credit already includes the change.
    before.credit = static_cast<int32_t>(int64_t{verdict.credit} - verdict.change);
    return Reply(before);
}

Handler Update(std::shared_ptr<CreditLedger> ledger) {
    return [ledger = std::move(ledger)](const ReceivedMessage& m) {
        const CreditLedger::Verdict verdict = ledger->Update(m.session, Script::RequestData(m));
        return ledger->Acknowledge(verdict, {ServerAction::Send(Reply(verdict))},
                                   {ServerAction::Send(NotSavedReply(verdict))});
    };
}

// The amend runs after the login handler, so the session's uid is looked up once that handler has
// done its work.
Handler WithCredit(std::shared_ptr<CreditLedger> ledger, Handler login) {
    return Script::AmendLogin(
        std::move(login), [ledger = std::move(ledger)](const ReceivedMessage& m, json::Json& data) {
            const std::string uid = ledger->UidOf(m.session);
            if (!uid.empty()) Script::ObjectAt(data, "basic")["credit"] = ledger->Balance(uid);
        });
}

}  // namespace CreditScript

}  // namespace pelorim::server
