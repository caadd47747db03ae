#include "server/game_server_request.h"

#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pelorim::server {

namespace {

using Json = json::Json;

// Builds the value from the parser's events. An object's members are appended to its storage
// directly; a repeated key is found by a linear look for the first few keys and through an index
// of the object's keys past them.
class LinearBuilder {
  public:
    explicit LinearBuilder(Json& root, int maxNesting) : root_(root), maxNesting_(maxNesting) {}

    bool tooDeep = false;

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(Json(v)); }
    bool string(Json::string_t& v) { return Put(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& k) {
        if (skipped_ == 0) key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

  private:
    static constexpr size_t kIndexFrom = 16;

    struct Level {
        Json* value;
        std::unordered_map<std::string, size_t> index;  // key to position, once it is wide
    };

    bool Put(Json v) {
        if (skipped_ == 0) Place(std::move(v));
        return true;
    }

    bool Open(Json empty) {
        if (skipped_ > 0 || int(levels_.size()) >= maxNesting_) {
            tooDeep = true;
            ++skipped_;
            return true;
        }
        levels_.push_back({Place(std::move(empty)), {}});
        return true;
    }

    bool Close() {
        if (skipped_ > 0) {
            // The skipped value's place holds null.
            if (--skipped_ == 0) Place(Json(nullptr));
            return true;
        }
        levels_.pop_back();
        return true;
    }

    // Puts `v` where the parser is and returns where it went.
    Json* Place(Json v) {
        if (levels_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Level& level = levels_.back();
        if (level.value->is_array()) {
            auto& items = level.value->get_ref<Json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        auto& members = level.value->get_ref<Json::object_t&>();
        // ordered_map is a vector of its members: appending skips its own look-up of the key.
        auto& storage = static_cast<std::vector<std::pair<const std::string, Json>>&>(members);
        if (auto at = Find(level, storage); at < storage.size()) {
            storage[at].second = std::move(v);
            return &storage[at].second;
        }
        storage.emplace_back(std::move(key_), std::move(v));
        if (!level.index.empty() || storage.size() == kIndexFrom) {
            if (level.index.empty())
                for (size_t i = 0; i < storage.size(); ++i)
                    level.index.emplace(storage[i].first, i);
            else
                level.index.emplace(storage.back().first, storage.size() - 1);
        }
        return &storage.back().second;
    }

    size_t Find(const Level& level,
                const std::vector<std::pair<const std::string, Json>>& storage) {
        if (!level.index.empty()) {
            auto it = level.index.find(key_);
            return it == level.index.end() ? storage.size() : it->second;
        }
        for (size_t i = 0; i < storage.size(); ++i)
            if (storage[i].first == key_) return i;
        return storage.size();
    }

    Json& root_;
    int maxNesting_;
    std::vector<Level> levels_;
    std::string key_;
    int skipped_ = 0;  // how deep into a value past the nesting limit the parser is
};

}  // namespace

RequestText ParseRequest(std::string_view text, int maxNesting) {
    RequestText out;
    try {
        Json value;
        LinearBuilder builder(value, maxNesting);
        const bool ok = Json::sax_parse(text.begin(), text.end(), &builder,
                                        Json::input_format_t::json, /*strict=*/true,
                                        /*ignore_comments=*/false);
        if (!ok) {
            out.value = Json(Json::value_t::discarded);
        } else {
            out.value = std::move(value);
            if (builder.tooDeep) out.refusal = kNestedTooDeep;
        }
    } catch (const std::bad_alloc&) {
        out.value = Json(Json::value_t::discarded);
        out.refusal = kOutOfMemory;
    } catch (const std::exception&) {
        out.value = Json(Json::value_t::discarded);
    }
    return out;
}

}  // namespace pelorim::server
