#include "server/payout_script.h"

#include <utility>
#include <vector>

namespace pelorim::server {

namespace {

using Script::RequestData;

Handler Answering(std::shared_ptr<PayoutBook> redeems, PayoutBook::Kind kind, const char* type) {
    return [redeems = std::move(redeems), kind, type](const ReceivedMessage& m) {
        const std::string err = redeems->Redeem(kind, m.session, RequestData(m));
        json::Json reply = {{"type", type}, {"err", err}, {"data", json::Json::object()}};
        return std::vector{ServerAction::Send(reply.dump())};
    };
}

}  // namespace

PayoutBook::PayoutBook(std::shared_ptr<AccountBook> book) : book_(std::move(book)) {}

std::string PayoutBook::Redeem(Kind kind, int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return kNotLoggedIn;
    auto id = data.find("id");
    auto email = data.find("redeem_email");
    if (id == data.end() || !id->is_number_integer() || id->get<int64_t>() <= 0 ||
        id->get<int64_t>() > INT32_MAX || email == data.end() || !email->is_string() ||
        email->get<std::string>().empty())
        return kBadRequest;
    std::lock_guard lock(mutex_);
    auto [it, added] =
        paid_[uid].try_emplace({kind, id->get<int32_t>()}, email->get<std::string>());
    return added ? std::string() : std::string(kAlreadyPaid);
}

bool PayoutBook::IsPaid(const std::string& uid, Kind kind, int32_t id) const {
    std::lock_guard lock(mutex_);
    auto account = paid_.find(uid);
    return account != paid_.end() && account->second.count({kind, id}) > 0;
}

std::string PayoutBook::PayoutEmail(const std::string& uid, Kind kind, int32_t id) const {
    std::lock_guard lock(mutex_);
    auto account = paid_.find(uid);
    if (account == paid_.end()) return {};
    auto it = account->second.find({kind, id});
    return it == account->second.end() ? std::string() : it->second;
}

namespace PayoutScript {

Handler Gift(std::shared_ptr<PayoutBook> redeems) {
    return Answering(std::move(redeems), PayoutBook::Kind::Gift, "S2C_redeem");
}

Handler Invite(std::shared_ptr<PayoutBook> redeems) {
    return Answering(std::move(redeems), PayoutBook::Kind::Invite, "S2C_redeem_invite");
}

}  // namespace PayoutScript

}  // namespace pelorim::server
