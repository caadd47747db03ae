/*
 * Books gift and invitation payouts per account, so that each pair of kind and id is accepted at
 * most once for a uid. A request handler passes the message to the book, which finds the uid by
 * session, checks the fields, changes the account's rows in memory and queues them to the table
 * under a ticket. The reply is then built from that ticket, so an acceptance is sent only after
 * its commit. One mutex guards the rows, which the redeems, the look-ups and the callback given to
 * the table share.
 */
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
        // A refusal leaves the ticket at 0 and carries its reason in the first reply; the second
        // replaces an acceptance whose commit failed.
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

// Adds to `paid` without clearing it. Rows without an integer id are skipped, and a kind other
// than "gift" is read as an invite.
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

// The loader given to paid_ reads table_, which is constructed after it, so it must not run before
// construction ends.
PayoutBook::PayoutBook(std::shared_ptr<AccountBook> book)
    : book_(std::move(book)),
      paid_(book_, mutex_, [this](const std::string& uid) { return Stored(uid); }),
      table_(book_ ? book_->Store() : nullptr, "payouts") {}

PayoutBook::Paid PayoutBook::Stored(const std::string& uid) const {
    Paid paid;
    ReadPayoutRows(table_.Stored(uid), paid);
    return paid;
}

std::string PayoutBook::Redeem(Kind kind, int session, const json::Json& data,
                               LedgerStore::Ticket* ticket) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return kNotLoggedIn;
    // A missing or invalid id becomes 0 and is refused below together with negative ones.
    const int32_t id = Field::IfValid<int32_t>(data, "id").value_or(0);
    const std::string email = Field::IfValid<std::string>(data, "redeem_email").value_or("");
    if (id <= 0 || email.empty()) return kBadRequest;
    if (email.size() > LedgerStore::kMaxEmailBytes) return LedgerStore::kTooLong;
    std::string err;
    {
        std::unique_lock lock(mutex_);
        Paid& paid = paid_.Use(lock, uid);
        // Checked before the limit, so a full account still learns that an id was already paid.
        // Gift 7 and invite 7 are different keys.
        if (paid.count({kind, id})) {
            err = kAlreadyPaid;
        } else if (paid.size() >= LedgerStore::kMaxKeysPerAccount) {
            err = LedgerStore::kTooManyKeys;
        } else {
            paid.emplace(Key{kind, id}, email);
            // The account's whole set is written, so the new entry must already be in `paid`.
            const LedgerStore::Ticket saved = table_.Put(
                uid, PayoutRows(paid), [this](const std::string& key, const json::Json& stored) {
                    // Takes mutex_ itself, so it must not be run from within Put, which is called
                    // with that lock held.
                    std::lock_guard relock(mutex_);
                    // In memory until this change was attempted.
                    if (Paid* rows = paid_.Find(key)) {
                        // Without the clear, a payout missing from the stored rows would stay in
                        // memory and block a retry as already redeemed.
                        rows->clear();
                        ReadPayoutRows(stored, *rows);
                    }
                });
            paid_.Changed(uid, saved);
            if (ticket) *ticket = saved;
        }
    }
    // Reached after the block released mutex_, for refusals made inside it too.
    paid_.Settle(uid);
    return err;
}

bool PayoutBook::IsPaid(const std::string& uid, Kind kind, int32_t id) const {
    bool paid = false;
    std::unique_lock lock(mutex_);
    paid_.Peek(lock, uid, [&](const Paid& rows) { paid = rows.count({kind, id}) > 0; });
    return paid;
}

std::string PayoutBook::PayoutEmail(const std::string& uid, Kind kind, int32_t id) const {
    std::string email;
    std::unique_lock lock(mutex_);
    paid_.Peek(lock, uid, [&](const Paid& rows) {
        if (auto it = rows.find({kind, id}); it != rows.end()) email = it->second;
    });
    return email;
}

size_t PayoutBook::PayoutsInMemory() const {
    std::lock_guard lock(mutex_);
    return paid_.Count([](const Paid& rows) { return rows.size(); });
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
