/*
 * Keeps named counters for each account in memory, backed by a table, and turns client messages
 * into calls on them. A request's connection is resolved to a uid first; the account's counts are
 * then brought into memory with Use, read or changed under mutex_, and given back with Settle
 * after the lock is released. A change is made in memory at once and queued for the table, whose
 * callback puts the stored value back into memory. The handlers at the end wrap this in replies.
 */
#include "server/counter_script.h"

#include <chrono>
#include <limits>
#include <vector>

#include "server/request_fields.h"

namespace pelorim::server {

namespace {

using Script::RequestData;

// Dividing Unix seconds by this numbers the UTC days: 1,700,000,000 falls on day 19675.
constexpr int64_t kDaySeconds = 86400;

using Field::Text;

}  // namespace

// The loader given to counts_ reads table_, which is built after it, so it must not run before the
// constructor is done.
CounterBook::CounterBook(std::shared_ptr<AccountBook> book, std::function<int64_t()> now)
    : book_(std::move(book)),
      now_(now ? std::move(now) : LoginScript::SystemNow),
      counts_(book_, mutex_, [this](const std::string& uid) { return Stored(uid); }),
      table_(book_ ? book_->Store() : nullptr, "counters") {}

CounterBook::Counts CounterBook::Stored(const std::string& uid) const {
    // A count's key is the JSON text of [uid, name]: an account's keys all begin with that of
    // [uid] without its closing bracket, and no other account's do.
    std::string prefix = json::Json::array({uid}).dump();
    // Turns ["u1"] into ["u1", which begins the key ["u1","gold"] but not one of the account
    // "u10".
    prefix.back() = ',';
    Counts counts;
    table_.StoredFrom(prefix, [&](const std::string&, const json::Json& value) {
        if (!value.is_object() || value.value("uid", "") != uid) return;
        const std::string name = value.value("name", "");
        if (!name.empty())
            counts[name] = Entry{value.value("day", int64_t{0}), value.value("cnt", 0)};
    });
    return counts;
}

// The callback locks mutex_ itself while the caller of Save holds it, so it has to run after that
// lock is released. It puts back what the table holds, or drops the name when the table has no
// object for it.
LedgerStore::Ticket CounterBook::Save(const std::string& uid, const std::string& name,
                                      const Entry& entry) {
    // A count is added without a reply, so nothing waits for its commit; one that fails is
    // logged and taken back.
    return table_.Put(
        json::Json::array({uid, name}).dump(),
        {{"uid", uid}, {"name", name}, {"day", entry.day}, {"cnt", entry.cnt}},
        [this, uid, name](const std::string&, const json::Json& stored) {
            std::lock_guard lock(mutex_);
            // In memory until this change was attempted.
            Counts* counts = counts_.Find(uid);
            // The account's counts have left memory, so there is nothing to correct; the next Use
            // loads them from the table.
            if (!counts) return;
            if (stored.is_object())
                (*counts)[name] = Entry{stored.value("day", int64_t{0}), stored.value("cnt", 0)};
            else
                counts->erase(name);
        });
}

// Makes the entry when the name is new, so a caller that must not add one tests for it first. A
// daily entry of another day starts over: {19675, 3} met on day 19676 becomes {19676, 0}. The type
// is not stored with the count, so the one in the request decides. The reference is good while
// mutex_ is held.
CounterBook::Entry& CounterBook::EntryOf(Counts& counts, const std::string& name,
                                         const std::string& type) {
    Entry& entry = counts[name];
    if (type == kDaily) {
        const int64_t today = now_() / kDaySeconds;
        if (entry.day != today) entry = Entry{today, 0};
    }
    return entry;
}

// A daily count that rolls over here changes in memory without a Save: the older day in the table
// gives the same 0 when it is read again.
CounterBook::Answer CounterBook::Get(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return {kNotLoggedIn, 0};
    const std::string name = Text(data, "name");
    if (name.empty()) return {kBadRequest, 0};
    Answer answer;
    {
        std::unique_lock lock(mutex_);
        Counts& counts = counts_.Use(lock, uid);
        // A name never added is read as 0 without keeping an entry for it.
        if (counts.count(name)) answer.cnt = EntryOf(counts, name, Text(data, "type")).cnt;
    }
    // Pairs with Use, outside the block so that mutex_ is free by then; Add does the same.
    counts_.Settle(uid);
    return answer;
}

CounterBook::Answer CounterBook::Add(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return {kNotLoggedIn, 0};
    const std::string name = Text(data, "name");
    const std::optional<int64_t> cnt = Field::IfValid<int64_t>(data, "cnt");
    if (name.empty() || !cnt) return {kBadRequest, 0};
    // Tested before the account's counts are touched, so an overlong name leaves no entry.
    if (name.size() > LedgerStore::kMaxNameBytes) return {LedgerStore::kTooLong, 0};
    const int64_t amount = *cnt;
    Answer answer;
    {
        std::unique_lock lock(mutex_);
        Counts& counts = counts_.Use(lock, uid);
        // The cap holds back new names; an account that has reached it can go on adding to the
        // names it has.
        if (!counts.count(name) && counts.size() >= LedgerStore::kMaxKeysPerAccount) {
            answer.err = LedgerStore::kTooManyKeys;
        } else {
            Entry& entry = EntryOf(counts, name, Text(data, "type"));
            const int64_t sum = entry.cnt + amount;
            // Set before the range test, so that a refused add still answers the count as it
            // stood.
            answer.cnt = entry.cnt;
            if (sum > std::numeric_limits<int32_t>::max() ||
                sum < std::numeric_limits<int32_t>::min()) {
                answer.err = kBadRequest;
            } else {
                entry.cnt = answer.cnt = static_cast<int32_t>(sum);
                // Queued under the same lock as the change in memory, so that two adds to one name
                // are queued in the order they were applied. The ticket then goes to counts_,
                // which keeps the account's counts in memory until the change is committed.
                answer.ticket = Save(uid, name, entry);
                counts_.Changed(uid, answer.ticket);
            }
        }
    }
    counts_.Settle(uid);
    return answer;
}

// Looks without changing a thing: a daily count of an earlier day reads as 0 but keeps its entry,
// and an unknown name gives 0.
int32_t CounterBook::Count(const std::string& uid, const std::string& name,
                           const std::string& type) const {
    int32_t cnt = 0;
    std::unique_lock lock(mutex_);
    counts_.Peek(lock, uid, [&](const Counts& counts) {
        auto it = counts.find(name);
        if (it == counts.end()) return;
        if (type == kDaily && it->second.day != now_() / kDaySeconds) return;
        cnt = it->second.cnt;
    });
    return cnt;
}

size_t CounterBook::CountsInMemory() const {
    std::lock_guard lock(mutex_);
    return counts_.Count([](const Counts& counts) { return counts.size(); });
}

// A value that is not an array is kept as an empty one, so readers can rely on getting an array.
void CounterBook::SetGiftList(const std::string& country, json::Json groups) {
    std::lock_guard lock(mutex_);
    giftLists_[country] = groups.is_array() ? std::move(groups) : json::Json::array();
}

// Returns a copy made under the lock, which a later SetGiftList does not affect.
json::Json CounterBook::GiftList(const std::string& country) const {
    std::lock_guard lock(mutex_);
    auto it = giftLists_.find(country);
    return it == giftLists_.end() ? json::Json::array() : it->second;
}

namespace CounterScript {

Handler GetCounter(std::shared_ptr<CounterBook> counters) {
    return [counters = std::move(counters)](const ReceivedMessage& m) {
        const json::Json data = RequestData(m);
        const CounterBook::Answer answer = counters->Get(m.session, data);
        json::Json reply = {{"type", "S2C_get_counter"},
                            {"err", answer.err},
                            {"data", {{"name", Text(data, "name")}, {"cnt", answer.cnt}}}};
        return std::vector{ServerAction::Send(reply.dump())};
    };
}

Handler AddCounter(std::shared_ptr<CounterBook> counters) {
    return [counters = std::move(counters)](const ReceivedMessage& m) {
        const CounterBook::Answer answer = counters->Add(m.session, RequestData(m));
        std::vector<ServerAction> actions;
        // A count has no reply but a refusal (a bad request, no login, too many names), so that
        // a client learns why it stops counting.
        if (!answer.err.empty())
            actions.push_back(ServerAction::Send(json::Json{
                {"type", "S2C_add_counter"},
                {"err", answer.err},
                {"data", json::Json::object()}}.dump()));
        // Nothing waits for a count's commit, so a flood would queue without bound: past the
        // backlog, the connection's next message is read once this count was attempted.
        const std::shared_ptr<LedgerStore>& store = counters->Store();
        // A refused add has ticket 0 and does not wait. An accepted one waits when the backlog is
        // over the limit and the store has something to wait for.
        if (answer.ticket != 0 && store && store->Backlog() > LedgerStore::kMaxBacklog)
            if (auto wait = store->AwaitDurable(answer.ticket)) actions.push_back(std::move(*wait));
        return actions;
    };
}

// A connection without a login gets the error and an empty list, whatever the country.
Handler GiftList(std::shared_ptr<CounterBook> counters) {
    return [counters = std::move(counters)](const ReceivedMessage& m) {
        const std::string country = Text(RequestData(m), "country");
        const bool known = !counters->UidOfSession(m.session).empty();
        json::Json reply = {
            {"type", "S2C_gift_list"},
            {"err", known ? "" : CounterBook::kNotLoggedIn},
            {"data", {{"gift_list", known ? counters->GiftList(country) : json::Json::array()}}}};
        return std::vector{ServerAction::Send(reply.dump())};
    };
}

}  // namespace CounterScript

}  // namespace pelorim::server
