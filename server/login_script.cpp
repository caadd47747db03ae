#include "server/login_script.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <iostream>

namespace pelorim::server {

namespace {

std::string DeviceKey(const json::Json& crypt) {
    for (const char* key : {"aid", "umid", "idfa"})
        if (auto it = crypt.find(key); it != crypt.end() && it->is_string() && !it->empty())
            return std::string(key) + ":" + it->get<std::string>();
    return {};
}

using Script::Text;

Handler Send(std::function<json::Json(const ReceivedMessage&)> make) {
    return [make = std::move(make)](const ReceivedMessage& m) {
        return std::vector{ServerAction::Send(make(m).dump())};
    };
}

}  // namespace

AccountBook::AccountBook(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    json::Json doc;
    if (std::ifstream in(file_); in) doc = json::Json::parse(in, nullptr, false);
    if (!doc.is_object()) doc = json::Json::object();
    if (auto it = doc.find("logins"); it != doc.end() && it->is_object())
        for (auto& [uid, count] : it->items())
            if (count.is_number_integer()) logins_[uid] = count.get<int32_t>();
    if (auto it = doc.find("devices"); it != doc.end() && it->is_object())
        for (auto& [device, uid] : it->items())
            if (uid.is_string()) devices_[device] = uid.get<std::string>();
    if (auto it = doc.find("records"); it != doc.end() && it->is_object())
        for (auto& [uid, records] : it->items())
            if (records.is_object())
                for (auto& [name, record] : records.items())
                    if (record.is_object()) records_[uid][name] = record;
    writer_ = std::thread([this] { WriterLoop(); });
}

AccountBook::~AccountBook() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
}

AccountBook::Login AccountBook::LogIn(const json::Json& request) {
    Login login = BeginLogIn(request);
    login.saved = WaitDurable(login.ticket);
    return login;
}

AccountBook::Login AccountBook::BeginLogIn(const json::Json& request) {
    std::lock_guard lock(mutex_);
    const json::Json crypt = request.is_object() ? request.value("crypt_info", json::Json::object())
                                                 : json::Json::object();
    std::string uid = crypt.is_object() ? Text(crypt, "uid") : std::string();
    const std::string device = crypt.is_object() ? DeviceKey(crypt) : std::string();
    if (uid.empty() || !logins_.count(uid)) {
        auto known = devices_.find(device);
        uid = !device.empty() && known != devices_.end()
                  ? known->second
                  : "u" + std::to_string(100001 + logins_.size());
    }
    if (!device.empty()) devices_[device] = uid;
    const int32_t count = ++logins_[uid];
    return {uid, count, true, Changed()};
}

size_t AccountBook::Count() const {
    std::lock_guard lock(mutex_);
    return logins_.size();
}

void AccountBook::BindSession(int session, const std::string& uid) {
    std::lock_guard lock(mutex_);
    sessions_[session] = uid;
}

std::string AccountBook::UidOf(int session) const {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(session);
    return it == sessions_.end() ? std::string() : it->second;
}

bool AccountBook::MergeRecord(int session, const std::string& name, const json::Json& fields) {
    std::optional<Ticket> ticket = BeginMergeRecord(session, name, fields);
    // A failed write is logged by the writer; the record stands for this run, as a login does.
    if (ticket) (void)WaitDurable(*ticket);
    return ticket.has_value();
}

std::optional<AccountBook::Ticket> AccountBook::BeginMergeRecord(int session,
                                                                 const std::string& name,
                                                                 const json::Json& fields) {
    std::lock_guard lock(mutex_);
    auto uid = sessions_.find(session);
    if (uid == sessions_.end() || !fields.is_object()) return std::nullopt;
    json::Json& record = records_[uid->second][name];
    if (!record.is_object()) record = json::Json::object();
    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = *it;
    return Changed();
}

json::Json AccountBook::Record(const std::string& uid, const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto player = records_.find(uid);
    if (player == records_.end()) return nullptr;
    auto record = player->second.find(name);
    return record == player->second.end() ? json::Json() : record->second;
}

AccountBook::Ticket AccountBook::Changed() {
    if (file_.empty()) return 0;
    ++changed_;
    wake_.notify_one();
    return changed_;
}

json::Json AccountBook::Snapshot() const {
    return {{"logins", logins_}, {"devices", devices_}, {"records", records_}};
}

void AccountBook::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || changed_ > written_; });
        if (changed_ == written_) return;  // stopping, and everything is written
        // Every change made up to here goes into this write; the ones made while it is in
        // flight wait for the next.
        const Ticket batch = changed_;
        const json::Json doc = Snapshot();
        lock.unlock();
        const engine::FileWriteResult written = engine::WriteFileAtomically(file_, doc.dump(2));
        if (!written) std::cerr << "game_server: accounts not saved: " << written.message() << "\n";
        lock.lock();
        written_ = batch;
        if (written) durable_ = batch;  // the whole book: also what earlier failed writes held
        ++flushes_;
        std::vector<DurableCallback> done;
        auto covered = std::stable_partition(waiting_.begin(), waiting_.end(),
                                             [batch](const auto& w) { return w.first > batch; });
        for (auto it = covered; it != waiting_.end(); ++it) done.push_back(std::move(it->second));
        waiting_.erase(covered, waiting_.end());
        // No lock is held while a waiter runs: it may post to a connection or take a ticket.
        lock.unlock();
        for (DurableCallback& callback : done) callback(written.ok());
        lock.lock();
    }
}

void AccountBook::WhenDurable(Ticket ticket, DurableCallback done) {
    bool saved = true;
    {
        std::lock_guard lock(mutex_);
        if (ticket > written_) {
            waiting_.emplace_back(ticket, std::move(done));
            return;
        }
        saved = ticket <= durable_;
    }
    done(saved);
}

bool AccountBook::WaitDurable(Ticket ticket) {
    std::promise<bool> saved;
    std::future<bool> result = saved.get_future();
    WhenDurable(ticket, [&saved](bool ok) { saved.set_value(ok); });
    return result.get();
}

std::optional<ServerAction> AccountBook::AwaitDurable(Ticket ticket) {
    {
        std::lock_guard lock(mutex_);
        if (ticket <= written_) return std::nullopt;
    }
    return ServerAction::Await([this, ticket](std::function<void()> resume) {
        WhenDurable(ticket, [resume = std::move(resume)](bool) { resume(); });
    });
}

uint64_t AccountBook::FlushCount() const {
    std::lock_guard lock(mutex_);
    return flushes_;
}

namespace LoginScript {

int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Handler Accept(std::shared_ptr<AccountBook> book, json::Json extra, Clock now) {
    return [book = std::move(book), extra = std::move(extra), now](const ReceivedMessage& m) {
        json::Json request = json::Json::parse(m.json, nullptr, false);
        AccountBook::Login login = book->BeginLogIn(
            request.is_object() ? request.value("data", json::Json()) : json::Json());
        json::Json data = {{"uid", login.uid},
                           {"login_cnt", login.loginCount},
                           {"login_days", 1},
                           {"now", now()},
                           {"reg_time", now()}};
        book->BindSession(m.session, login.uid);
        for (const char* name : {"preferences", "game_data"})
            if (json::Json stored = book->Record(login.uid, name); !stored.is_null())
                data[name] = std::move(stored);
        data.update(extra);
        // The reply acknowledges the login: it goes out once the login is on disk.
        std::vector<ServerAction> actions;
        if (auto wait = book->AwaitDurable(login.ticket)) actions.push_back(std::move(*wait));
        actions.push_back(ServerAction::Send(
            json::Json{{"type", "S2C_reg_login"}, {"err", ""}, {"data", data}}.dump()));
        return actions;
    };
}

Handler MustDelay(double seconds) {
    return Send([seconds](const ReceivedMessage&) {
        return json::Json{{"type", "S2C_reg_login"},
                          {"err", "RELOGIN MUST DELAY"},
                          {"data", {{"must_delay", seconds}}}};
    });
}

Handler MustUpdate(json::Json update) {
    return Send([update = std::move(update)](const ReceivedMessage&) {
        return json::Json{
            {"type", "S2C_reg_login"}, {"err", "MUST UPDATE"}, {"data", {{"update", update}}}};
    });
}

Handler Heartbeat(Clock now) {
    return Send([now](const ReceivedMessage&) {
        return json::Json{{"type", "S2C_heartbeat"}, {"err", ""}, {"data", {{"time", now()}}}};
    });
}

Handler StoreRecord(std::shared_ptr<AccountBook> book, std::string name) {
    return [book = std::move(book), name = std::move(name)](const ReceivedMessage& m) {
        json::Json request = json::Json::parse(m.json, nullptr, false);
        std::vector<ServerAction> actions;
        if (!request.is_object()) return actions;
        if (auto ticket =
                book->BeginMergeRecord(m.session, name, request.value("data", json::Json())))
            if (auto wait = book->AwaitDurable(*ticket)) actions.push_back(std::move(*wait));
        return actions;
    };
}

}  // namespace LoginScript

}  // namespace pelorim::server
