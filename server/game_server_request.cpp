#include "server/game_server_request.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorim::server {

namespace {

using Json = json::Json;

// Builds the value from the parser's events. An object's members are appended to its storage
// directly; a repeated key is found by a linear look among the first few keys and through a hash
// table of the object's member positions past them.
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

    using Members = std::vector<std::pair<const std::string, Json>>;

    struct Level {
        Json* value;
        // An open-addressing table of the members' positions (plus one; 0 is free), once the
        // object is wide: no allocation per key.
        std::vector<uint32_t> slots;
    };

    static size_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }

    static void Index(Level& level, const Members& members, size_t at) {
        const size_t mask = level.slots.size() - 1;
        size_t slot = Hash(members[at].first) & mask;
        while (level.slots[slot] != 0) slot = (slot + 1) & mask;
        level.slots[slot] = uint32_t(at + 1);
    }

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
        auto& object = level.value->get_ref<Json::object_t&>();
        // ordered_map is a vector of its members: appending skips its own look-up of the key.
        auto& members = static_cast<Members&>(object);
        if (auto at = Find(level, members); at < members.size()) {
            members[at].second = std::move(v);
            return &members[at].second;
        }
        members.emplace_back(std::move(key_), std::move(v));
        if (members.size() >= kIndexFrom && members.size() * 2 > level.slots.size()) {
            // Twice as many slots as members at least: a look-up probes few.
            level.slots.assign(std::max<size_t>(64, level.slots.size() * 2), 0);
            for (size_t i = 0; i < members.size(); ++i) Index(level, members, i);
        } else if (!level.slots.empty()) {
            Index(level, members, members.size() - 1);
        }
        return &members.back().second;
    }

    size_t Find(const Level& level, const Members& members) const {
        if (!level.slots.empty()) {
            const size_t mask = level.slots.size() - 1;
            for (size_t slot = Hash(key_) & mask; level.slots[slot] != 0; slot = (slot + 1) & mask)
                if (members[level.slots[slot] - 1].first == key_) return level.slots[slot] - 1;
            return members.size();
        }
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i].first == key_) return i;
        return members.size();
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
