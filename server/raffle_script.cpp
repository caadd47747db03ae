#include "server/raffle_script.h"

#include <chrono>
#include <utility>

#include "server/login_script.h"

namespace pelorim::server {

namespace {

RaffleBook::Answer Refused(const char* err) {
    RaffleBook::Answer answer;
    answer.err = err;
    return answer;
}

}  // namespace

RaffleBook::RaffleBook(std::shared_ptr<CreditLedger> credits, std::function<int64_t()> now)
    : credits_(std::move(credits)), now_(now ? std::move(now) : LoginScript::SystemNow) {}

void RaffleBook::SetShop(std::vector<Tier> tiers, int32_t adWaitMinutes,
                         int32_t adTicketsPerAccount) {
    std::lock_guard lock(mutex_);
    tiers_ = std::move(tiers);
    adWaitMinutes_ = adWaitMinutes;
    adTickets_ = adTicketsPerAccount;
}

void RaffleBook::SetWonCredit(const std::string& uid, int32_t credit) {
    std::lock_guard lock(mutex_);
    AccountOf(uid).wonCredit = credit;
}

void RaffleBook::SetReveal(const std::string& uid, int64_t revealTime, json::Json probability) {
    std::lock_guard lock(mutex_);
    Account& account = AccountOf(uid);
    account.revealTime = revealTime;
    account.probability = std::move(probability);
}

void RaffleBook::SetHistory(json::Json history) {
    std::lock_guard lock(mutex_);
    history_ = history.is_array() ? std::move(history) : json::Json::array();
}

int32_t RaffleBook::Tickets(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(uid);
    return it == accounts_.end() ? 0 : it->second.tickets;
}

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
    auto it = data.find("price_type");
    std::lock_guard lock(mutex_);
    if (it == data.end() || !it->is_number_integer() || it->get<int64_t>() < 0 ||
        it->get<int64_t>() >= static_cast<int64_t>(tiers_.size()))
        return Refused(kNoSuchTier);
    const size_t index = it->get<size_t>();
    const Tier tier = tiers_[index];
    Answer answer;
    answer.credit = credits_->Apply(uid, -int64_t{tier.price});
    if (!answer.credit.err.empty()) {
        answer.err = answer.credit.err;
        return answer;
    }
    answer.creditChanged = tier.price != 0;
    Account& account = AccountOf(uid);
    account.tickets += tier.tickets;
    if (index < account.buyCounts.size()) ++account.buyCounts[index];
    return answer;
}

RaffleBook::Answer RaffleBook::FreeTicket(int session, const json::Json& data) {
    const std::string uid = credits_->UidOf(session);
    if (uid.empty()) return Refused(kNotLoggedIn);
    if (data.value("ad", false) != true) return Refused(kNoVideo);
    std::lock_guard lock(mutex_);
    Account& account = AccountOf(uid);
    const int64_t now = now_();
    if (account.adLefts <= 0 || now < account.lastAdBuyTime + int64_t{adWaitMinutes_} * 60)
        return Refused(kNoFreeTicket);
    --account.adLefts;
    account.lastAdBuyTime = now;
    ++account.tickets;
    return {};
}

RaffleBook::Answer RaffleBook::Reward(int session) {
    const std::string uid = credits_->UidOf(session);
    if (uid.empty()) return Refused(kNotLoggedIn);
    std::lock_guard lock(mutex_);
    Account& account = AccountOf(uid);
    Answer answer;
    if (account.wonCredit <= 0) return answer;
    answer.credit = credits_->Apply(uid, account.wonCredit);
    if (!answer.credit.err.empty()) {
        answer.err = answer.credit.err;
        return answer;
    }
    // Paid once: the claim empties what was won.
    account.wonCredit = 0;
    answer.creditChanged = true;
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

Handler ExtraInfo(std::shared_ptr<RaffleBook> book) {
    return Answering(
        std::move(book), "S2C_common_raffle_extra_info",
        [](RaffleBook& b, const ReceivedMessage& m) { return b.ExtraInfo(m.session); });
}

Handler History(std::shared_ptr<RaffleBook> book) {
    return Answering(std::move(book), "S2C_common_raffle_history",
                     [](RaffleBook& b, const ReceivedMessage& m) { return b.History(m.session); });
}

Handler Buy(std::shared_ptr<RaffleBook> book) {
    return Answering(std::move(book), "S2C_common_raffle_pool_buy_ticket",
                     [](RaffleBook& b, const ReceivedMessage& m) {
                         return b.Buy(m.session, Script::RequestData(m));
                     });
}

Handler FreeTicket(std::shared_ptr<RaffleBook> book) {
    return Answering(std::move(book), "S2C_common_raffle_pool_free_ticket",
                     [](RaffleBook& b, const ReceivedMessage& m) {
                         return b.FreeTicket(m.session, Script::RequestData(m));
                     });
}

Handler Reward(std::shared_ptr<RaffleBook> book) {
    return Answering(std::move(book), "S2C_get_common_raffle_reward",
                     [](RaffleBook& b, const ReceivedMessage& m) { return b.Reward(m.session); });
}

}  // namespace RaffleScript

}  // namespace pelorim::server
