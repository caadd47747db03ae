#include "server/payout_script.h"

#include <utility>
#include <vector>

#include "server/request_fields.h"

namespace pelorim::server {

namespace {

using Script::RequestData;

Handler Answering(std::shared_ptr<PayoutBook> redeems, PayoutBook::Kind kind, const char* type) {
    return [redeems = std::move(redeems), kind, type](const ReceivedMessage& m) {
        LedgerStore::Ticket ticket = 0;
        const std::string err = redeems->Redeem(kind, m.session, RequestData(m), &ticket);
        auto reply = [type](const std::string& text) {
            return ServerAction::Send(
                json::Json{{"type", type}, {"err", text}, {"data", json::Json::object()}}.dump());
        };
        return redeems->Acknowledge(ticket, {reply(err)}, {reply(LedgerStore::kNotSaved)});
    };
}

json::Json PayoutRows(const std::map<std::pair<PayoutBook::Kind, int32_t>, std::string>& paid) {
    json::Json rows = json::Json::array();
    for (const auto& [key, email] : paid)
        rows.push_back({{"kind", key.first == PayoutBook::Kind::Gift ? "gift" : "invite"},
                        {"id", key.second},
                        {"email", email}});
    return rows;
}

void ReadPayoutRows(const json::Json& rows,
                    std::map<std::pair<PayoutBook::Kind, int32_t>, std::string>& paid) {
    if (!rows.is_array()) return;
    for (const json::Json& row : rows)
        if (row.is_object() && row.value("id", json::Json()).is_number_integer())
            paid[{
                row.value("kind", "") == "gift" ? PayoutBook::Kind::Gift : PayoutBook::Kind::Invite,
                row["id"].get<int32_t>()}] = row.value("email", "");
}

}  // namespace

PayoutBook::PayoutBook(std::shared_ptr<AccountBook> book)
    : book_(std::move(book)), table_(book_ ? book_->Store() : nullptr, "payouts") {
    table_.Load([this](const std::string& uid, const json::Json& rows) {
        ReadPayoutRows(rows, paid_[uid]);
    });
}

std::string PayoutBook::Redeem(Kind kind, int session, const json::Json& data,
                               LedgerStore::Ticket* ticket) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return kNotLoggedIn;
    const int32_t id = Field::IfValid<int32_t>(data, "id").value_or(0);
    const std::string email = Field::IfValid<std::string>(data, "redeem_email").value_or("");
    if (id <= 0 || email.empty()) return kBadRequest;
    if (email.size() > LedgerStore::kMaxEmailBytes) return LedgerStore::kTooLong;
    std::lock_guard lock(mutex_);
    auto [it, added] = paid_[uid].try_emplace({kind, id}, email);
    if (!added) return kAlreadyPaid;
    if (paid_[uid].size() > LedgerStore::kMaxKeysPerAccount) {
        paid_[uid].erase(it);
        return LedgerStore::kTooManyKeys;
    }
    const LedgerStore::Ticket saved = table_.Put(
        uid, PayoutRows(paid_[uid]), [this](const std::string& key, const json::Json& stored) {
            std::lock_guard relock(mutex_);
            paid_.erase(key);
            ReadPayoutRows(stored, paid_[key]);
        });
    if (ticket) *ticket = saved;
    return {};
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
