#include "engine/prefs.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/debug.h"
#include "engine/engine.h"

namespace engine {

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

void PrefsStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("[PlayerPrefs]Store is unreadable, starting empty: " + file_.string());
        return;
    }
    for (auto& [key, entry] : doc.items()) {
        if (!entry.is_object() || !entry.contains("t") || !entry.contains("v")) continue;
        std::string t = entry["t"].get<std::string>();
        if (t == "i")
            values_[key] = entry["v"].get<int>();
        else if (t == "f")
            values_[key] = entry["v"].get<float>();
        else if (t == "s")
            values_[key] = entry["v"].get<std::string>();
    }
}

void PrefsStore::SetInt(const std::string& key, int value) {
    std::lock_guard l(mutex_);
    values_[key] = value;
    dirty_ = true;
}
void PrefsStore::SetFloat(const std::string& key, float value) {
    std::lock_guard l(mutex_);
    values_[key] = value;
    dirty_ = true;
}
void PrefsStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard l(mutex_);
    values_[key] = value;
    dirty_ = true;
}
int PrefsStore::GetInt(const std::string& key, int fallback) const {
    std::lock_guard l(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto p = std::get_if<int>(&it->second)) return *p;
    return fallback;
}
float PrefsStore::GetFloat(const std::string& key, float fallback) const {
    std::lock_guard l(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto p = std::get_if<float>(&it->second)) return *p;
    return fallback;
}
std::string PrefsStore::GetString(const std::string& key, const std::string& fallback) const {
    std::lock_guard l(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto p = std::get_if<std::string>(&it->second)) return *p;
    return fallback;
}
bool PrefsStore::HasKey(const std::string& key) const {
    std::lock_guard l(mutex_);
    return values_.count(key) != 0;
}
void PrefsStore::DeleteKey(const std::string& key) {
    std::lock_guard l(mutex_);
    if (values_.erase(key)) dirty_ = true;
}
void PrefsStore::DeleteAll() {
    std::lock_guard l(mutex_);
    values_.clear();
    dirty_ = true;
}
bool PrefsStore::dirty() const {
    std::lock_guard l(mutex_);
    return dirty_;
}

void PrefsStore::Save() {
    nlohmann::json doc = nlohmann::json::object();
    {
        std::lock_guard l(mutex_);
        if (!dirty_) return;
        for (auto& [key, v] : values_) {
            if (auto i = std::get_if<int>(&v))
                doc[key] = {{"t", "i"}, {"v", *i}};
            else if (auto f = std::get_if<float>(&v))
                doc[key] = {{"t", "f"}, {"v", *f}};
            else
                doc[key] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
        }
        dirty_ = false;
    }
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    auto tmp = file_;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out.flush();
        if (!out) {
            Debug::LogError("[PlayerPrefs]Could not write " + tmp.string());
            std::lock_guard l(mutex_);
            dirty_ = true;
            return;
        }
    }
    std::filesystem::rename(tmp, file_, ec);
    if (ec) {
        Debug::LogError("[PlayerPrefs]Could not replace " + file_.string() + ": " + ec.message());
        std::lock_guard l(mutex_);
        dirty_ = true;
    }
}

void PlayerPrefs::SetInt(const std::string& k, int v) {
    Engine::Get().prefs().SetInt(k, v);
}
void PlayerPrefs::SetFloat(const std::string& k, float v) {
    Engine::Get().prefs().SetFloat(k, v);
}
void PlayerPrefs::SetString(const std::string& k, const std::string& v) {
    Engine::Get().prefs().SetString(k, v);
}
int PlayerPrefs::GetInt(const std::string& k, int f) {
    return Engine::Get().prefs().GetInt(k, f);
}
float PlayerPrefs::GetFloat(const std::string& k, float f) {
    return Engine::Get().prefs().GetFloat(k, f);
}
std::string PlayerPrefs::GetString(const std::string& k, const std::string& f) {
    return Engine::Get().prefs().GetString(k, f);
}
bool PlayerPrefs::HasKey(const std::string& k) {
    return Engine::Get().prefs().HasKey(k);
}
void PlayerPrefs::DeleteKey(const std::string& k) {
    Engine::Get().prefs().DeleteKey(k);
}
void PlayerPrefs::DeleteAll() {
    Engine::Get().prefs().DeleteAll();
}
void PlayerPrefs::Save() {
    Engine::Get().prefs().Save();
}

}  // namespace engine
