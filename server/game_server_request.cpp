#include "server/game_server_request.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorim::server {

namespace {

using Json = json::Json;

std::atomic<uint64_t> totalKeys{0}, totalProbes{0};

// The key of the index's hash: drawn once per process from the system's random source, so that
// no client can know which keys share a slot.
const std::array<uint64_t, 2>& HashKey() {
    static const std::array<uint64_t, 2> key = [] {
        std::random_device random;
        std::array<uint64_t, 2> k{};
        for (uint64_t& word : k) word = (uint64_t(random()) << 32) ^ uint64_t(random());
        return k;
    }();
    return key;
}

constexpr uint64_t Rotl(uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

// SipHash with one compression round and three finalization rounds.
uint64_t SipHash13(std::string_view text, uint64_t k0, uint64_t k1) {
    uint64_t v0 = 0x736f6d6570736575ull ^ k0, v1 = 0x646f72616e646f6dull ^ k1;
    uint64_t v2 = 0x6c7967656e657261ull ^ k0, v3 = 0x7465646279746573ull ^ k1;
    auto round = [&] {
        v0 += v1;
        v1 = Rotl(v1, 13);
        v1 ^= v0;
        v0 = Rotl(v0, 32);
        v2 += v3;
        v3 = Rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = Rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = Rotl(v1, 17);
        v1 ^= v2;
        v2 = Rotl(v2, 32);
    };
    const size_t whole = text.size() & ~size_t(7);
    for (size_t i = 0; i < whole; i += 8) {
        uint64_t m = 0;
        for (int b = 0; b < 8; ++b)
            m |= uint64_t(static_cast<unsigned char>(text[i + b])) << (8 * b);
        v3 ^= m;
        round();
        v0 ^= m;
    }
    uint64_t last = uint64_t(text.size() & 0xff) << 56;
    for (size_t b = 0; whole + b < text.size(); ++b)
        last |= uint64_t(static_cast<unsigned char>(text[whole + b])) << (8 * b);
    v3 ^= last;
    round();
    v0 ^= last;
    v2 ^= 0xff;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
}

// Builds the value from the parser's events. An object's members are appended to its storage
// directly; a repeated key is found by a linear look among the first few keys and through a hash
// table of the object's member positions past them.
class LinearBuilder {
  public:
    LinearBuilder(Json& root, int maxNesting, size_t maxKeys)
        : root_(root), maxNesting_(maxNesting), maxKeys_(maxKeys) {}

    bool tooDeep = false;
    bool tooManyKeys = false;
    size_t keys = 0, probes = 0;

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
        if (skipped_ > 0) return true;
        // Past the bound, the key and its value are left out, and the request refused.
        if (++levels_.back().keys > maxKeys_) {
            tooManyKeys = true;
            dropNext_ = true;
            return true;
        }
        key_ = std::move(k);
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
        size_t keys = 0;  // the keys met so far, repeated ones too
    };

    static size_t Hash(std::string_view key) { return size_t(KeyHash(key)); }

    void Index(Level& level, const Members& members, size_t at) {
        const size_t mask = level.slots.size() - 1;
        size_t slot = Hash(members[at].first) & mask;
        for (; level.slots[slot] != 0; slot = (slot + 1) & mask) ++probes;
        level.slots[slot] = uint32_t(at + 1);
    }

    bool Put(Json v) {
        if (skipped_ > 0) return true;
        if (dropNext_)
            dropNext_ = false;
        else
            Place(std::move(v));
        return true;
    }

    bool Open(Json empty) {
        if (skipped_ == 0 && dropNext_) {
            dropNext_ = false;
            dropping_ = true;
            ++skipped_;
            return true;
        }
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
            // The place of a value skipped for its depth holds null; one past the keys' bound
            // has none.
            if (--skipped_ == 0) {
                if (dropping_)
                    dropping_ = false;
                else
                    Place(Json(nullptr));
            }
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
        ++keys;
        if (members.size() >= kIndexFrom && members.size() * 2 > level.slots.size()) {
            // Twice as many slots as members at least: a look-up probes few.
            level.slots.assign(std::max<size_t>(64, level.slots.size() * 2), 0);
            for (size_t i = 0; i < members.size(); ++i) Index(level, members, i);
        } else if (!level.slots.empty()) {
            Index(level, members, members.size() - 1);
        }
        return &members.back().second;
    }

    size_t Find(const Level& level, const Members& members) {
        if (!level.slots.empty()) {
            const size_t mask = level.slots.size() - 1;
            for (size_t slot = Hash(key_) & mask; level.slots[slot] != 0;
                 slot = (slot + 1) & mask) {
                ++probes;
                if (members[level.slots[slot] - 1].first == key_) return level.slots[slot] - 1;
            }
            return members.size();
        }
        for (size_t i = 0; i < members.size(); ++i) {
            ++probes;
            if (members[i].first == key_) return i;
        }
        return members.size();
    }

    Json& root_;
    int maxNesting_;
    size_t maxKeys_;
    std::vector<Level> levels_;
    std::string key_;
    int skipped_ = 0;        // how deep into a value past the nesting limit the parser is
    bool dropNext_ = false;  // the next value is a key's past the bound
    bool dropping_ = false;  // the value skipped is one past the bound
};

}  // namespace

uint64_t KeyHash(std::string_view key) {
    const auto& k = HashKey();
    return SipHash13(key, k[0], k[1]);
}

json::Json ParseStored(std::string_view text) {
    return ParseRequest(text, std::numeric_limits<int>::max(), std::numeric_limits<size_t>::max())
        .value;
}

ParseTotals ParsedSoFar() {
    return {totalKeys.load(std::memory_order_relaxed), totalProbes.load(std::memory_order_relaxed)};
}

RequestText ParseRequest(std::string_view text, int maxNesting, size_t maxKeys) {
    RequestText out;
    try {
        Json value;
        LinearBuilder builder(value, maxNesting, maxKeys);
        const bool ok = Json::sax_parse(text.begin(), text.end(), &builder,
                                        Json::input_format_t::json, /*strict=*/true,
                                        /*ignore_comments=*/false);
        out.keys = builder.keys;
        out.keyProbes = builder.probes;
        totalKeys.fetch_add(builder.keys, std::memory_order_relaxed);
        totalProbes.fetch_add(builder.probes, std::memory_order_relaxed);
        if (!ok) {
            out.value = Json(Json::value_t::discarded);
        } else {
            out.value = std::move(value);
            if (builder.tooDeep)
                out.refusal = kNestedTooDeep;
            else if (builder.tooManyKeys)
                out.refusal = kTooManyKeys;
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
