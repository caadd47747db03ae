/*
 * Sells and gives out raffle tickets, pays out won credit and reports each account's raffle state.
 * A request passes through Answering, which runs one RaffleBook method and wraps its Answer in a
 * reply. A method that changes an account does so under the book's mutex and calls Save, which
 * queues the row and notes the change's tickets under the session. Acknowledged then collects
 * those tickets and ties the reply to their commit. Buy and Reward also move credit in the
 * CreditLedger, so their handlers put both changes in one entry.
 */
#include "server/raffle_script.h"

#include <chrono>
#include <utility>

#include "server/login_script.h"
#include "server/request_fields.h"

namespace pelorim::server {

namespace {

// Only `err` is set, so a refusal carries no balance and no account data.
RaffleBook::Answer Refused(const char* err) {
    RaffleBook::Answer answer;
    answer.err = err;
    return answer;
}

// The replies of a request that changed the account go out once its changes are committed; when
// they could not be saved, the request is refused in their place.
Handler Acknowledged(std::shared_ptr<RaffleBook> book, const char* replyType, Handler answer) {
    return [book = std::move(book), replyType,
            answer = std::move(answer)](const ReceivedMessage& m) {
        // The answer has to run first, because it is what records the session's changes that
        // TakeChanges collects next.
        std::vector<ServerAction> actions = answer(m);
        const auto [first, last] = book->TakeChanges(m.session);
        // A `last` of 0 means the request queued nothing, as with a refusal, so there is no commit
        // to wait for and the replies go out at once.
        if (last == 0 || !book->Store()) return actions;
        // The refusal uses the reply type of the request, so the client still gets the answer it
        // is waiting for.
        json::Json refusal = {
            {"type", replyType}, {"err", LedgerStore::kNotSaved}, {"data", json::Json::object()}};
        return book->Store()->Acknowledge(first, last, std::move(actions),
                                          {ServerAction::Send(refusal.dump())});
    };
}

}  // namespace

RaffleBook::RaffleBook(std::shared_ptr<CreditLedger> credits, std::function<int64_t()> now)
    : credits_(std::move(credits)),
      now_(now ? std::move(now) : LoginScript::SystemNow),
      table_(credits_ ? credits_->Store() : nullptr, "raffle") {
    // Restore expects the mutex to be held, but during construction no other thread can reach the
    // book, so no lock is taken.
    table_.Load([this](const std::string& uid, const json::Json& value) { Restore(uid, value); });
}

// Called with mutex_ held and after AccountOf has created the account, since at() throws for an
// unknown uid. `first` is the ticket of a credit change made for the same request, or 0 when there
// is none.
void RaffleBook::Save(const std::string& uid, int session, LedgerStore::Ticket first) {
    const Account& account = accounts_.at(uid);
    const LedgerStore::Ticket ticket =
        table_.Put(uid,
                   {{"tickets", account.tickets},
                    {"won_credit", account.wonCredit},
                    {"last_ad_buy_time", account.lastAdBuyTime},
                    {"ad_lefts", account.adLefts},
                    {"reveal_time", account.revealTime},
                    {"probability", account.probability},
                    {"buy_counts", account.buyCounts}},
                   [this](const std::string& key, const json::Json& stored) {
                       // The callback takes the mutex itself, so it must run when the caller of
                       // Save no longer holds it.
                       std::lock_guard lock(mutex_);
                       Restore(key, stored);
                   });
    // The range starts at the credit change when there is one: a charge with ticket 7 and a row
    // with ticket 8 give {7, 8}, while a free ticket's row alone gives {8, 8}. Session 0 stands
    // for a change that no reply waits for.
    if (session != 0 && ticket != 0) changes_[session] = {first != 0 ? first : ticket, ticket};
}

// Replaces the account in memory with its stored row. The erase comes first, so a value that is
// not an object leaves no account, and AccountOf later starts it afresh.
void RaffleBook::Restore(const std::string& uid, const json::Json& stored) {
    accounts_.erase(uid);
    if (!stored.is_object()) return;
    Account& account = AccountOf(uid);
    account.tickets = stored.value("tickets", 0);
    account.wonCredit = stored.value("won_credit", 0);
    account.lastAdBuyTime = stored.value("last_ad_buy_time", int64_t{0});
    // A row without this field gives 0, not the shop's allowance that AccountOf has just filled
    // in.
    account.adLefts = stored.value("ad_lefts", 0);
    account.revealTime = stored.value("reveal_time", int64_t{0});
    if (stored.contains("probability")) account.probability = stored["probability"];
    // AccountOf has sized the counts to three, so further entries are ignored, and one that is not
    // an integer leaves its count at 0: [2, "x", 5, 9] becomes 2, 0, 5.
    if (auto counts = stored.find("buy_counts"); counts != stored.end() && counts->is_array())
        for (size_t i = 0; i < counts->size() && i < account.buyCounts.size(); ++i)
            if ((*counts)[i].is_number_integer())
                account.buyCounts[i] = (*counts)[i].get<int32_t>();
}

std::pair<LedgerStore::Ticket, LedgerStore::Ticket> RaffleBook::TakeChanges(int session) {
    std::lock_guard lock(mutex_);
    auto it = changes_.find(session);
    if (it == changes_.end()) return {0, 0};
    const auto changes = it->second;
    // Erased as it is handed over, so the session's next request cannot wait on changes that are
    // not its own.
    changes_.erase(it);
    return changes;
}

void RaffleBook::SetShop(std::vector<Tier> tiers, int32_t adWaitMinutes,
                         int32_t adTicketsPerAccount) {
    std::lock_guard lock(mutex_);
    tiers_ = std::move(tiers);
    adWaitMinutes_ = adWaitMinutes;
    // Only accounts created from now on get this allowance; existing ones keep what they have
    // left. The tiers and the waiting time apply to everyone at once.
    adTickets_ = adTicketsPerAccount;
}

void RaffleBook::SetWonCredit(const std::string& uid, int32_t credit) {
    std::lock_guard lock(mutex_);
    // Replaces an unclaimed win rather than adding to it.
    AccountOf(uid).wonCredit = credit;
    Save(uid);
}

void RaffleBook::SetReveal(const std::string& uid, int64_t revealTime, json::Json probability) {
    std::lock_guard lock(mutex_);
    Account& account = AccountOf(uid);
    account.revealTime = revealTime;
    account.probability = std::move(probability);
    Save(uid);
}

void RaffleBook::SetHistory(json::Json history) {
    std::lock_guard lock(mutex_);
    // The history is shared by all accounts and is not written to the table.
    history_ = history.is_array() ? std::move(history) : json::Json::array();
}

int32_t RaffleBook::Tickets(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    // Uses find instead of AccountOf, so asking about an unknown account does not create it.
    auto it = accounts_.find(uid);
    return it == accounts_.end() ? 0 : it->second.tickets;
}

// Call with mutex_ held. Each call makes sure there are three buy counts, which lets ExtraInfo
// index 0 to 2 without a check.
RaffleBook::Account& RaffleBook::AccountOf(const std::string& uid) {
    auto [it, added] = accounts_.try_emplace(uid);
    if (added) it->second.adLefts = adTickets_;
    it->second.buyCounts.resize(3);
    return it->second;
}

RaffleBook::Answer RaffleBook::ExtraInfo(int session) {
    const std::string uid = credits_->UidOf(session);
    if (uid.empty()) return Refused(kNotLoggedIn);
    std::lock_guard lock(mutex_);
    const Account& account = AccountOf(uid);
    Answer answer;
    // "credit" is the unclaimed win here, whereas in the replies to Buy and Reward it is the
    // account's new balance.
    answer.data = {{"ticket", account.tickets},
                   {"reveal_time", account.revealTime},
                   {"now", now_()},
                   {"credit", account.wonCredit},
                   {"probability", account.probability},
                   {"last_ad_buy_time", account.lastAdBuyTime},
                   {"ad_lefts", account.adLefts},
                   {"cur_buy_cnt0", account.buyCounts[0]},
                   {"cur_buy_cnt1", account.buyCounts[1]},
                   {"cur_buy_cnt2", account.buyCounts[2]}};
    return answer;
}

RaffleBook::Answer RaffleBook::History(int session) {
    if (credits_->UidOf(session).empty()) return Refused(kNotLoggedIn);
    std::lock_guard lock(mutex_);
    Answer answer;
    answer.data = {{"history", history_}};
    return answer;
}

RaffleBook::Answer RaffleBook::Buy(int session, const json::Json& data) {
    const std::string uid = credits_->UidOf(session);
    if (uid.empty()) return Refused(kNotLoggedIn);
    const int64_t asked = Field::Read<int64_t>(data, "price_type", -1);
    std::lock_guard lock(mutex_);
    // A missing "price_type" reads as -1 and is refused here. The check is done on the signed
    // 64-bit value, before the cast to size_t could turn a negative number into a huge index.
    if (asked < 0 || asked >= static_cast<int64_t>(tiers_.size())) return Refused(kNoSuchTier);
    const size_t index = static_cast<size_t>(asked);
    const Tier tier = tiers_[index];
    Answer answer;
    // The charge comes before any ticket is added, so a refused one leaves the raffle account
    // unchanged.
    answer.credit = credits_->Apply(uid, -int64_t{tier.price});
    if (!answer.credit.err.empty()) {
        answer.err = answer.credit.err;
        return answer;
    }
    // A tier priced 0 moves no credit, so its reply carries no balance.
    answer.creditChanged = tier.price != 0;
    Account& account = AccountOf(uid);
    account.tickets += tier.tickets;
    // A fourth or later tier still gives its tickets, but has no counter.
    if (index < account.buyCounts.size()) ++account.buyCounts[index];
    Save(uid, session, answer.credit.ticket);
    return answer;
}

RaffleBook::Answer RaffleBook::FreeTicket(int session, const json::Json& data) {
    const std::string uid = credits_->UidOf(session);
    if (uid.empty()) return Refused(kNotLoggedIn);
    if (!Field::Read<bool>(data, "ad", false)) return Refused(kNoVideo);
    std::lock_guard lock(mutex_);
    Account& account = AccountOf(uid);
    const int64_t now = now_();
    // With a wait of 30 minutes and the last free ticket at 1000, the next is due at 1000 + 1800 =
    // 2800: 2799 is refused, 2800 accepted. The minutes are widened to 64 bits before the
    // multiplication.
    if (account.adLefts <= 0 || now < account.lastAdBuyTime + int64_t{adWaitMinutes_} * 60)
        return Refused(kNoFreeTicket);
    --account.adLefts;
    account.lastAdBuyTime = now;
    ++account.tickets;
    Save(uid, session);
    return {};
}

RaffleBook::Answer RaffleBook::Reward(int session) {
    const std::string uid = credits_->UidOf(session);
    if (uid.empty()) return Refused(kNotLoggedIn);
    std::lock_guard lock(mutex_);
    Account& account = AccountOf(uid);
    Answer answer;
    // Nothing to claim is not an error: the answer is empty and no row is saved, which is also
    // what a repeated claim gets.
    if (account.wonCredit <= 0) return answer;
    // The win is cleared only after the credit is accepted, so a refused payment leaves it to be
    // claimed again. A win of 50 adds 50 to the balance and then drops to 0.
    answer.credit = credits_->Apply(uid, account.wonCredit);
    if (!answer.credit.err.empty()) {
        answer.err = answer.credit.err;
        return answer;
    }
    // Paid once: the claim empties what was won.
    account.wonCredit = 0;
    answer.creditChanged = true;
    Save(uid, session, answer.credit.ticket);
    return answer;
}

namespace RaffleScript {

namespace {

using Step = RaffleBook::Answer (*)(RaffleBook&, const ReceivedMessage&);

Handler Answering(std::shared_ptr<RaffleBook> book, const char* replyType, Step step) {
    return [book = std::move(book), replyType, step](const ReceivedMessage& m) {
        const RaffleBook::Answer answer = step(*book, m);
        json::Json data = answer.data;
        // The new balance travels in the reply itself: a separate credit update would be taken
        // for the answer to the client's own next credit change request.
        if (answer.creditChanged) data["credit"] = answer.credit.credit;
        json::Json reply = {{"type", replyType}, {"err", answer.err}, {"data", std::move(data)}};
        return std::vector{ServerAction::Send(reply.dump())};
    };
}

}  // namespace

// Not wrapped in Acknowledged, since reading the state queues no row.
Handler ExtraInfo(std::shared_ptr<RaffleBook> book) {
    return Answering(
        std::move(book), "S2C_common_raffle_extra_info",
        [](RaffleBook& b, const ReceivedMessage& m) { return b.ExtraInfo(m.session); });
}

Handler History(std::shared_ptr<RaffleBook> book) {
    return Answering(std::move(book), "S2C_common_raffle_history",
                     [](RaffleBook& b, const ReceivedMessage& m) { return b.History(m.session); });
}

// The charge and the tickets (the win and its claim) are one entry: committed together or not at
// all.
Handler Buy(std::shared_ptr<RaffleBook> book) {
    // `book` is copied into each wrapper, because the order in which arguments are evaluated is
    // unspecified and a move could leave another one with a null pointer.
    return LedgerStore::InOneEntry(
        book->Store(), Acknowledged(book, "S2C_common_raffle_pool_buy_ticket",
                                    Answering(book, "S2C_common_raffle_pool_buy_ticket",
                                              [](RaffleBook& b, const ReceivedMessage& m) {
                                                  return b.Buy(m.session, Script::RequestData(m));
                                              })));
}

Handler FreeTicket(std::shared_ptr<RaffleBook> book) {
    // Only the raffle row changes here, so there is no credit change to join with it in one entry.
    return Acknowledged(book, "S2C_common_raffle_pool_free_ticket",
                        Answering(book, "S2C_common_raffle_pool_free_ticket",
                                  [](RaffleBook& b, const ReceivedMessage& m) {
                                      return b.FreeTicket(m.session, Script::RequestData(m));
                                  }));
}

Handler Reward(std::shared_ptr<RaffleBook> book) {
    return LedgerStore::InOneEntry(
        book->Store(), Acknowledged(book, "S2C_get_common_raffle_reward",
                                    Answering(book, "S2C_get_common_raffle_reward",
                                              [](RaffleBook& b, const ReceivedMessage& m) {
                                                  return b.Reward(m.session);
                                              })));
}

}  // namespace RaffleScript

}  // namespace pelorim::server
