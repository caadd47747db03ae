#include "server/login_script.h"

#include <chrono>
#include <fstream>
#include <iostream>

namespace pelorim::server {

namespace {

std::string DeviceKey(const json::Json& crypt) {
    for (const char* key : {"aid", "umid", "idfa"})
        if (auto it = crypt.find(key); it != crypt.end() && it->is_string() && !it->empty())
            return std::string(key) + ":" + it->get<std::string>();
    return {};
}

std::string Text(const json::Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Handler Send(std::function<json::Json(const ReceivedMessage&)> make) {
    return [make = std::move(make)](const ReceivedMessage& m) {
        return std::vector{ServerAction::Send(make(m).dump())};
    };
}

}  // namespace

AccountBook::AccountBook(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    std::ifstream in(file_);
    if (!in) return;
    json::Json doc = json::Json::parse(in, nullptr, false);
    if (!doc.is_object()) return;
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
}

AccountBook::Login AccountBook::LogIn(const json::Json& request) {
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
    const bool saved = Save().ok();
    return {uid, count, saved};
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
    std::lock_guard lock(mutex_);
    auto uid = sessions_.find(session);
    if (uid == sessions_.end() || !fields.is_object()) return false;
    json::Json& record = records_[uid->second][name];
    if (!record.is_object()) record = json::Json::object();
    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = *it;
    // A failed write is logged by Save; the record stands for this run, as a login does.
    (void)Save();
    return true;
}

json::Json AccountBook::Record(const std::string& uid, const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto player = records_.find(uid);
    if (player == records_.end()) return nullptr;
    auto record = player->second.find(name);
    return record == player->second.end() ? json::Json() : record->second;
}

engine::FileWriteResult AccountBook::Save() const {
    if (file_.empty()) return {};
    json::Json doc = {{"logins", logins_}, {"devices", devices_}, {"records", records_}};
    engine::FileWriteResult written = engine::WriteFileAtomically(file_, doc.dump(2));
    if (!written) std::cerr << "game_server: accounts not saved: " << written.message() << "\n";
    return written;
}

namespace LoginScript {

int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Handler Accept(std::shared_ptr<AccountBook> book, json::Json extra, Clock now) {
    return Send([book = std::move(book), extra = std::move(extra), now](const ReceivedMessage& m) {
        json::Json request = json::Json::parse(m.json, nullptr, false);
        AccountBook::Login login =
            book->LogIn(request.is_object() ? request.value("data", json::Json()) : json::Json());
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
        return json::Json{{"type", "S2C_reg_login"}, {"err", ""}, {"data", data}};
    });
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
        if (request.is_object())
            book->MergeRecord(m.session, name, request.value("data", json::Json()));
        return std::vector<ServerAction>{};
    };
}

}  // namespace LoginScript

}  // namespace pelorim::server
