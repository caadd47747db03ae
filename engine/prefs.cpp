/*
 * Keeps typed preferences in a map in memory and mirrors them to a JSON file, where each key holds
 * an object with a type tag "t" and a value "v". The constructor loads the file once; from then on
 * reads and changes touch only the map, and changes set a dirty flag that Save looks at. One mutex
 * guards the map and the flag together, but is not held during file access. PlayerPrefs forwards
 * its static calls to the store of the current engine.
 */
#include "engine/prefs.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/atomic_file.h"
#include "engine/debug.h"
#include "engine/engine.h"

namespace engine {

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

namespace {

// The value of one entry, or none when its shape or type is wrong. Numbers out of the range of
// their type are wrong too: converting them would not give the stored value.
std::optional<PrefsStore::Value> EntryValue(const nlohmann::json& entry) {
    // A valid entry looks like {"t": "i", "v": 5}. Other fields in the object are ignored.
    if (!entry.is_object()) return std::nullopt;
    auto t = entry.find("t");
    auto v = entry.find("v");
    if (t == entry.end() || v == entry.end() || !t->is_string()) return std::nullopt;
    const std::string& type = t->get_ref<const std::string&>();
    if (type == "i") {
        // The parser stores non-negative integers as unsigned. They are checked as uint64_t first,
        // because 18446744073709551615 read as int64_t would turn into -1 and pass the range
        // check.
        if (v->is_number_unsigned()) {
            const auto n = v->get<uint64_t>();
            if (n > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return PrefsStore::Value(static_cast<int>(n));
        }
        // Negative integers are what remains here; a number with a fraction part, even 5.0, is
        // refused for an int.
        if (!v->is_number_integer()) return std::nullopt;
        const auto n = v->get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return PrefsStore::Value(static_cast<int>(n));
    }
    if (type == "f") {
        // Whole numbers are accepted too, so a stored 3 loads as 3.0f.
        if (!v->is_number()) return std::nullopt;
        const double d = v->get<double>();
        // The range is checked while still in double: 1e39 is finite there but beyond the largest
        // float, about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return std::nullopt;
        return PrefsStore::Value(static_cast<float>(d));
    }
    if (type == "s" && v->is_string()) return PrefsStore::Value(v->get<std::string>());
    return std::nullopt;
}

}  // namespace

// Touches no store state and logs nothing; Load does the reporting from the returned flags and
// keys.
PrefsStore::Parsed PrefsStore::Parse(std::string_view text) {
    Parsed parsed;
    // The `false` turns parser exceptions off, so broken text comes back as a discarded value.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return parsed;
    parsed.readable = true;
    for (auto& [key, entry] : doc.items()) {
        if (auto value = EntryValue(entry))
            parsed.values[key] = std::move(*value);
        else
            parsed.skippedKeys.push_back(key);
    }
    return parsed;
}

// Runs only from the constructor, before the object can be shared, so it takes no lock. It leaves
// the dirty flag unset: loading alone causes no write, and skipped entries or an unreadable file
// stay on disk until a later change is saved over them.
void PrefsStore::Load() {
    std::error_code ec;
    // A missing file is no error; the store simply starts empty.
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    Parsed parsed = Parse(ss.str());
    if (!parsed.readable) {
        Debug::LogError("[PlayerPrefs]Store is unreadable, starting empty: " + file_.string());
        return;
    }
    for (const std::string& key : parsed.skippedKeys)
        Debug::LogWarning("[PlayerPrefs]Skipped an entry of a wrong type: " + key);
    values_ = std::move(parsed.values);
}

// Replaces an existing entry together with its type. The flag is set even when the value is
// unchanged.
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
// The stored type must match exactly, with no conversion: after SetFloat on a key, GetInt on it
// returns the fallback.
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
// Returns a copy, made under the lock, so later changes to the entry do not affect it.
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
    // Deleting an absent key changes nothing and so asks for no write.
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

// Copies the map into a JSON document under the lock and writes it after releasing the lock, so
// other threads are not held up by the disk.
void PrefsStore::Save() {
    nlohmann::json doc = nlohmann::json::object();
    {
        std::lock_guard l(mutex_);
        if (!dirty_) return;
        for (auto& [key, v] : values_) {
            // The tags written here must stay in step with those EntryValue accepts.
            if (auto i = std::get_if<int>(&v))
                doc[key] = {{"t", "i"}, {"v", *i}};
            else if (auto f = std::get_if<float>(&v))
                doc[key] = {{"t", "f"}, {"v", *f}};
            else
                doc[key] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
        }
        // Cleared in the same locked section as the copy, so a change made during the write sets
        // it again and is picked up by the next Save.
        dirty_ = false;
    }
    std::error_code ec;
    // A bare file name has no parent folder to create.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    // The `replace` handler swaps invalid UTF-8 in strings for the replacement character; the
    // default handler would throw. An indent of -1 gives compact output on one line.
    const FileWriteResult written = WriteFileAtomically(
        file_, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Setting the flag again lets the next Save retry, since the file does not hold these changes.
    if (!written) {
        Debug::LogError("[PlayerPrefs]Could not save: " + written.message());
        std::lock_guard l(mutex_);
        dirty_ = true;
    }
}

// The store is looked up on each call, so these functions follow whichever engine is current.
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
