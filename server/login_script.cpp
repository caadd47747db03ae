#include "server/login_script.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "server/request_fields.h"

namespace pelorim::server {

namespace {

std::string DeviceKey(const json::Json& crypt) {
    for (const char* key : {"aid", "umid", "idfa"})
        if (std::string id = Field::Text(crypt, key); !id.empty()) return key + (":" + id);
    return {};
}

using Field::Text;

Handler Send(std::function<json::Json(const ReceivedMessage&)> make) {
    return [make = std::move(make)](const ReceivedMessage& m) {
        return std::vector{ServerAction::Send(make(m).dump())};
    };
}

}  // namespace

AccountBook::AccountBook(std::filesystem::path database, std::filesystem::path legacy) {
    if (database.empty()) return;
    if (legacy.empty()) legacy = database.parent_path() / kLegacyFile;
    store_ = std::make_shared<LedgerStore>(database);
    store_->WithDatabase([&](Database& db) {
        db.Exec(
            "CREATE TABLE IF NOT EXISTS accounts (uid TEXT PRIMARY KEY, login_count INTEGER NOT "
            "NULL) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS devices (device TEXT PRIMARY KEY, uid TEXT NOT NULL) "
            "WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS records (uid TEXT NOT NULL, name TEXT NOT NULL, data "
            "TEXT NOT NULL, PRIMARY KEY (uid, name)) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL) "
            "WITHOUT ROWID;");
        // A database named like the legacy book is no book to import.
        std::error_code ec;
        if (std::filesystem::is_regular_file(legacy, ec) &&
            !std::filesystem::equivalent(legacy, database, ec))
            Import(db, legacy);
        Load(db);
    });
}

AccountBook::~AccountBook() {
    // The undo of a change queued by this book refers to it.
    if (store_) store_->Drain();
}

void AccountBook::Import(Database& db, const std::filesystem::path& legacy) {
    json::Json doc;
    {
        std::ifstream in(legacy);
        doc = json::Json::parse(in, nullptr, false);
    }
    if (!doc.is_object())
        throw DatabaseError(legacy.string() + " is not an account book (not a JSON object)", 0);
    Statement& done = db.Prepare("SELECT value FROM settings WHERE key = 'imported'");
    const bool imported = done.Step();
    done.Reset();
    if (imported) {
        // Not read, not renamed over the copy of the book imported before: whoever put it there
        // decides what it is.
        std::cerr << "game_server: " << legacy.string()
                  << " left in place and not imported: " << store_->File().string()
                  << " imported an account book before" << std::endl;
        return;
    }
    {
        Transaction transaction(db);
        if (auto it = doc.find("logins"); it != doc.end() && it->is_object())
            for (auto& [uid, count] : it->items())
                if (count.is_number_integer())
                    db.Prepare("INSERT OR IGNORE INTO accounts (uid, login_count) VALUES (?, ?)")
                        .Bind(1, uid)
                        .Bind(2, count.get<int64_t>())
                        .Run();
        if (auto it = doc.find("devices"); it != doc.end() && it->is_object())
            for (auto& [device, uid] : it->items())
                if (uid.is_string())
                    db.Prepare("INSERT OR IGNORE INTO devices (device, uid) VALUES (?, ?)")
                        .Bind(1, device)
                        .Bind(2, uid.get<std::string>())
                        .Run();
        if (auto it = doc.find("records"); it != doc.end() && it->is_object())
            for (auto& [uid, records] : it->items())
                if (records.is_object())
                    for (auto& [name, record] : records.items())
                        if (record.is_object())
                            db.Prepare(
                                  "INSERT OR IGNORE INTO records (uid, name, data) VALUES (?, ?, "
                                  "?)")
                                .Bind(1, uid)
                                .Bind(2, name)
                                .Bind(3, record.dump())
                                .Run();
        db.Prepare("INSERT OR REPLACE INTO settings (key, value) VALUES ('imported', ?)")
            .Bind(1, legacy.string())
            .Run();
        transaction.Commit();
    }
    // Kept aside rather than deleted: the earlier version's book stays at hand.
    std::error_code ec;
    std::filesystem::rename(legacy, legacy.string() + ".imported", ec);
    if (ec)
        std::cerr << "game_server: imported " << legacy.string()
                  << " but cannot rename it: " << ec.message() << std::endl;
    else
        std::cerr << "game_server: imported " << legacy.string() << " into "
                  << store_->File().string() << std::endl;
}

void AccountBook::Load(Database& db) {
    std::lock_guard lock(mutex_);
    Statement& accounts = db.Prepare("SELECT uid, login_count FROM accounts");
    while (accounts.Step()) logins_[accounts.Text(0)] = int32_t(accounts.Int(1));
    Statement& devices = db.Prepare("SELECT device, uid FROM devices");
    while (devices.Step()) devices_[devices.Text(0)] = devices.Text(1);
    Statement& records = db.Prepare("SELECT uid, name, data FROM records");
    while (records.Step()) {
        json::Json record = json::Json::parse(records.Text(2), nullptr, false);
        if (record.is_object()) records_[records.Text(0)][records.Text(1)] = std::move(record);
    }
    nextNumber_ = logins_.size();
    Statement& counter = db.Prepare("SELECT value FROM settings WHERE key = 'next_uid'");
    if (counter.Step())
        nextNumber_ =
            std::max<uint64_t>(nextNumber_, std::strtoull(counter.Text(0).c_str(), nullptr, 10));
    counter.Reset();
}

std::string AccountBook::NewUid() {
    // Numbers are never handed out twice, also when the login that took one was not saved.
    for (;;) {
        std::string uid = "u" + std::to_string(100001 + nextNumber_++);
        if (!logins_.count(uid)) return uid;
    }
}

AccountBook::Login AccountBook::LogIn(const json::Json& request) {
    Login login = BeginLogIn(request);
    if (login.err.empty()) login.saved = WaitDurable(login.ticket);
    return login;
}

AccountBook::Login AccountBook::BeginLogIn(const json::Json& request, int session) {
    const json::Json crypt = Field::Object(request, "crypt_info");
    std::string uid = crypt.is_object() ? Text(crypt, "uid") : std::string();
    const std::string device = crypt.is_object() ? DeviceKey(crypt) : std::string();
    if (device.size() > LedgerStore::kMaxNameBytes) {
        Login refused;
        refused.saved = false;
        refused.err = LedgerStore::kTooLong;
        return refused;
    }
    std::lock_guard lock(mutex_);
    std::optional<uint64_t> counter;
    if (uid.empty() || !logins_.count(uid)) {
        auto known = devices_.find(device);
        if (!device.empty() && known != devices_.end()) {
            uid = known->second;
        } else {
            uid = NewUid();
            counter = nextNumber_;
        }
    }
    if (!device.empty()) devices_[device] = uid;
    const int32_t count = ++logins_[uid];
    std::optional<std::string> boundBefore;
    if (session != 0) {
        if (auto bound = sessions_.find(session); bound != sessions_.end())
            boundBefore = bound->second;
        sessions_[session] = uid;
    }
    if (!store_) return {uid, count, true, 0, {}};
    // Queued under the lock, so that the writes of one account go in the order they were made.
    const Ticket ticket = store_->Enqueue(
        [uid, device, count, counter](Database& db) {
            if (counter)
                db.Prepare(
                      "INSERT INTO settings (key, value) VALUES ('next_uid', ?) ON CONFLICT (key) "
                      "DO UPDATE SET value = excluded.value")
                    .Bind(1, std::to_string(*counter))
                    .Run();
            db.Prepare(
                  "INSERT INTO accounts (uid, login_count) VALUES (?, ?) ON CONFLICT (uid) DO "
                  "UPDATE SET login_count = excluded.login_count")
                .Bind(1, uid)
                .Bind(2, int64_t{count})
                .Run();
            if (!device.empty())
                db.Prepare(
                      "INSERT INTO devices (device, uid) VALUES (?, ?) ON CONFLICT (device) DO "
                      "UPDATE SET uid = excluded.uid")
                    .Bind(1, device)
                    .Bind(2, uid)
                    .Run();
        },
        [this, uid, device, session, boundBefore](Database& db) {
            Reread(db, uid, device, session, boundBefore);
        });
    return {uid, count, true, ticket, {}};
}

void AccountBook::Reread(Database& db, const std::string& uid, const std::string& device,
                         int session, const std::optional<std::string>& boundBefore) {
    Statement& account = db.Prepare("SELECT login_count FROM accounts WHERE uid = ?");
    account.Bind(1, uid);
    std::optional<int32_t> count;
    if (account.Step()) count = int32_t(account.Int(0));
    account.Reset();
    std::optional<std::string> owner;
    if (!device.empty()) {
        Statement& known = db.Prepare("SELECT uid FROM devices WHERE device = ?");
        known.Bind(1, device);
        if (known.Step()) owner = known.Text(0);
        known.Reset();
    }
    std::lock_guard lock(mutex_);
    if (count)
        logins_[uid] = *count;
    else
        logins_.erase(uid);
    if (!device.empty()) {
        if (owner)
            devices_[device] = *owner;
        else
            devices_.erase(device);
    }
    // The login did not happen: the connection is bound as it was before it.
    if (auto bound = sessions_.find(session);
        session != 0 && bound != sessions_.end() && bound->second == uid) {
        if (boundBefore && logins_.count(*boundBefore))
            bound->second = *boundBefore;
        else
            sessions_.erase(bound);
    }
}

size_t AccountBook::Count() const {
    std::lock_guard lock(mutex_);
    return logins_.size();
}

void AccountBook::BindSession(int session, const std::string& uid) {
    std::lock_guard lock(mutex_);
    sessions_[session] = uid;
}

void AccountBook::EndSession(int session) {
    std::lock_guard lock(mutex_);
    sessions_.erase(session);
}

size_t AccountBook::SessionCount() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

std::string AccountBook::UidOf(int session) const {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(session);
    return it == sessions_.end() ? std::string() : it->second;
}

bool AccountBook::MergeRecord(int session, const std::string& name, const json::Json& fields) {
    std::optional<Ticket> ticket = BeginMergeRecord(session, name, fields);
    // A failed commit is logged by the writer, and the record is as it was.
    if (ticket) (void)WaitDurable(*ticket);
    return ticket.has_value();
}

std::optional<AccountBook::Ticket> AccountBook::BeginMergeRecord(int session,
                                                                 const std::string& name,
                                                                 const json::Json& fields,
                                                                 std::string* err) {
    if (!fields.is_object()) return std::nullopt;
    // The merged record holds every uploaded field as it was uploaded, so an upload larger than a
    // whole record may be is refused before the book is locked: its text costs no other player.
    if (fields.dump().size() > LedgerStore::kMaxRecordBytes) {
        if (err) *err = LedgerStore::kTooLong;
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    auto found = sessions_.find(session);
    if (found == sessions_.end()) return std::nullopt;
    const std::string uid = found->second;
    auto& records = records_[uid];
    auto known = records.find(name);
    json::Json record =
        known != records.end() && known->second.is_object() ? known->second : json::Json::object();
    size_t added = 0;
    for (auto it = fields.begin(); it != fields.end(); ++it) added += !record.contains(it.key());
    auto refuse = [&](const char* why) -> std::optional<Ticket> {
        if (records.empty()) records_.erase(uid);
        if (err) *err = why;
        return std::nullopt;
    };
    if (record.size() + added > LedgerStore::kMaxKeysPerAccount)
        return refuse(LedgerStore::kTooManyKeys);
    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = *it;
    // The whole record is written again with each upload: it is bounded as stored.
    std::string data = record.dump();
    if (data.size() > LedgerStore::kMaxRecordBytes) return refuse(LedgerStore::kTooLong);
    records[name] = std::move(record);
    if (!store_) return Ticket{0};
    return store_->Enqueue(
        [uid, name, data = std::move(data)](Database& db) {
            db.Prepare(
                  "INSERT INTO records (uid, name, data) VALUES (?, ?, ?) ON CONFLICT (uid, "
                  "name) DO UPDATE SET data = excluded.data")
                .Bind(1, uid)
                .Bind(2, name)
                .Bind(3, data)
                .Run();
        },
        [this, uid, name](Database& db) { RereadRecord(db, uid, name); });
}

void AccountBook::RereadRecord(Database& db, const std::string& uid, const std::string& name) {
    Statement& stored = db.Prepare("SELECT data FROM records WHERE uid = ? AND name = ?");
    stored.Bind(1, uid).Bind(2, name);
    json::Json record;
    if (stored.Step()) record = json::Json::parse(stored.Text(0), nullptr, false);
    stored.Reset();
    std::lock_guard lock(mutex_);
    if (record.is_object())
        records_[uid][name] = std::move(record);
    else if (auto player = records_.find(uid); player != records_.end())
        player->second.erase(name);
}

json::Json AccountBook::Record(const std::string& uid, const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto player = records_.find(uid);
    if (player == records_.end()) return nullptr;
    auto record = player->second.find(name);
    return record == player->second.end() ? json::Json() : record->second;
}

void AccountBook::ForEachRecord(
    const std::string& name,
    const std::function<void(const std::string& uid, const json::Json& record)>& each) const {
    std::lock_guard lock(mutex_);
    for (const auto& [uid, records] : records_)
        if (auto record = records.find(name); record != records.end()) each(uid, record->second);
}

void AccountBook::WhenDurable(Ticket ticket, DurableCallback done) {
    if (!store_ || ticket == 0) return done(true);
    store_->WhenDurable(ticket, std::move(done));
}

bool AccountBook::WaitDurable(Ticket ticket) {
    if (!store_ || ticket == 0) return true;
    return store_->WaitDurable(ticket);
}

std::optional<ServerAction> AccountBook::AwaitDurable(Ticket ticket) {
    if (!store_ || ticket == 0) return std::nullopt;
    return store_->AwaitDurable(ticket);
}

std::vector<ServerAction> AccountBook::Acknowledge(Ticket ticket, std::vector<ServerAction> then,
                                                   std::vector<ServerAction> orElse) {
    if (!store_ || ticket == 0) return then;
    return store_->Acknowledge(ticket, std::move(then), std::move(orElse));
}

uint64_t AccountBook::FlushCount() const {
    return store_ ? store_->CommitCount() : 0;
}

namespace LoginScript {

int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Handler Accept(std::shared_ptr<AccountBook> book, json::Json extra, Clock now) {
    return [book = std::move(book), extra = std::move(extra), now](const ReceivedMessage& m) {
        const json::Json& request = Script::Request(m);
        AccountBook::Login login = book->BeginLogIn(
            request.is_object() ? request.value("data", json::Json()) : json::Json(), m.session);
        if (!login.err.empty())
            return std::vector{ServerAction::Send(json::Json{
                {"type", "S2C_reg_login"},
                {"err", login.err},
                {"data", nullptr}}.dump())};
        json::Json data = {{"uid", login.uid},
                           {"login_cnt", login.loginCount},
                           {"login_days", 1},
                           {"now", now()},
                           {"reg_time", now()}};
        for (const char* name : {"preferences", "game_data"})
            if (json::Json stored = book->Record(login.uid, name); !stored.is_null())
                data[name] = std::move(stored);
        data.update(extra);
        // The reply acknowledges the login: it goes out once the login is committed; when the
        // commit fails, the login is refused instead.
        std::vector<ServerAction> failed{ServerAction::Send(json::Json{
            {"type", "S2C_reg_login"},
            {"err", LedgerStore::kNotSaved},
            {"data", nullptr}}.dump())};
        std::vector<ServerAction> accepted{ServerAction::Send(
            json::Json{{"type", "S2C_reg_login"}, {"err", ""}, {"data", data}}.dump())};
        return book->Acknowledge(login.ticket, std::move(accepted), std::move(failed));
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
        const json::Json& request = Script::Request(m);
        std::vector<ServerAction> actions;
        if (!request.is_object()) return actions;
        std::string err;
        if (auto ticket =
                book->BeginMergeRecord(m.session, name, request.value("data", json::Json()), &err))
            if (auto wait = book->AwaitDurable(*ticket)) actions.push_back(std::move(*wait));
        // An upload has no reply but this refusal.
        if (!err.empty())
            actions.push_back(ServerAction::Send(json::Json{
                {"type", Script::ReplyType(m.type)},
                {"err", err},
                {"data", json::Json::object()}}.dump()));
        return actions;
    };
}

}  // namespace LoginScript

}  // namespace pelorim::server
