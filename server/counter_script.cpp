#include "server/counter_script.h"

#include <chrono>
#include <limits>
#include <vector>

#include "server/request_fields.h"

namespace pelorim::server {

namespace {

using Script::RequestData;

constexpr int64_t kDaySeconds = 86400;

using Field::Text;

}  // namespace

CounterBook::CounterBook(std::shared_ptr<AccountBook> book, std::function<int64_t()> now)
    : book_(std::move(book)),
      now_(now ? std::move(now) : LoginScript::SystemNow),
      table_(book_ ? book_->Store() : nullptr, "counters") {
    table_.Load([this](const std::string&, const json::Json& value) {
        if (!value.is_object()) return;
        const std::string uid = value.value("uid", ""), name = value.value("name", "");
        if (uid.empty() || name.empty()) return;
        counts_[{uid, name}] = Entry{value.value("day", int64_t{0}), value.value("cnt", 0)};
    });
}

LedgerStore::Ticket CounterBook::Save(const std::string& uid, const std::string& name,
                                      const Entry& entry) {
    // A count is added without a reply, so nothing waits for its commit; one that fails is
    // logged and taken back.
    return table_.Put(json::Json::array({uid, name}).dump(),
                      {{"uid", uid}, {"name", name}, {"day", entry.day}, {"cnt", entry.cnt}},
                      [this, uid, name](const std::string&, const json::Json& stored) {
                          std::lock_guard lock(mutex_);
                          if (stored.is_object())
                              counts_[{uid, name}] =
                                  Entry{stored.value("day", int64_t{0}), stored.value("cnt", 0)};
                          else
                              counts_.erase({uid, name});
                      });
}

CounterBook::Entry& CounterBook::EntryOf(const std::string& uid, const std::string& name,
                                         const std::string& type) {
    Entry& entry = counts_[{uid, name}];
    if (type == kDaily) {
        const int64_t today = now_() / kDaySeconds;
        if (entry.day != today) entry = Entry{today, 0};
    }
    return entry;
}

CounterBook::Answer CounterBook::Get(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return {kNotLoggedIn, 0};
    const std::string name = Text(data, "name");
    if (name.empty()) return {kBadRequest, 0};
    std::lock_guard lock(mutex_);
    // A name never added is read as 0 without keeping an entry for it.
    if (!counts_.count({uid, name})) return {"", 0};
    return {"", EntryOf(uid, name, Text(data, "type")).cnt};
}

CounterBook::Answer CounterBook::Add(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return {kNotLoggedIn, 0};
    const std::string name = Text(data, "name");
    const std::optional<int64_t> cnt = Field::IfValid<int64_t>(data, "cnt");
    if (name.empty() || !cnt) return {kBadRequest, 0};
    if (name.size() > LedgerStore::kMaxNameBytes) return {LedgerStore::kTooLong, 0};
    const int64_t amount = *cnt;
    std::lock_guard lock(mutex_);
    if (!counts_.count({uid, name})) {
        size_t names = 0;
        for (auto it = counts_.lower_bound({uid, ""});
             it != counts_.end() && it->first.first == uid; ++it)
            ++names;
        if (names >= LedgerStore::kMaxKeysPerAccount) return {LedgerStore::kTooManyKeys, 0};
    }
    Entry& entry = EntryOf(uid, name, Text(data, "type"));
    const int64_t sum = entry.cnt + amount;
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
        return {kBadRequest, entry.cnt};
    entry.cnt = static_cast<int32_t>(sum);
    return {"", entry.cnt, Save(uid, name, entry)};
}

int32_t CounterBook::Count(const std::string& uid, const std::string& name,
                           const std::string& type) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find({uid, name});
    if (it == counts_.end()) return 0;
    if (type == kDaily && it->second.day != now_() / kDaySeconds) return 0;
    return it->second.cnt;
}

void CounterBook::SetGiftList(const std::string& country, json::Json groups) {
    std::lock_guard lock(mutex_);
    giftLists_[country] = groups.is_array() ? std::move(groups) : json::Json::array();
}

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
        if (answer.ticket != 0 && store && store->Backlog() > LedgerStore::kMaxBacklog)
            if (auto wait = store->AwaitDurable(answer.ticket)) actions.push_back(std::move(*wait));
        return actions;
    };
}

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
