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

engine::FileWriteResult AccountBook::Save() const {
    if (file_.empty()) return {};
    json::Json doc = {{"logins", logins_}, {"devices", devices_}};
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

void InstallPlain(GameServer& server, std::shared_ptr<AccountBook> book) {
    server.On("C2S_reg_login", Accept(std::move(book)));
    server.On("C2S_heartbeat", Heartbeat());
}

}  // namespace LoginScript

}  // namespace pelorim::server
